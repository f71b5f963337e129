#pragma once
// The one entry point through which a picture link of an HTML view opens the
// enlarged picture window. That window is a scripted window of a higher layer
// (it runs an engine of its own), so the controls cannot create it: the
// program installs the hook at start, as it installs the platform.
//
// Until a hook is installed, a picture link shows the picture alone in the
// view that was clicked, as the view does for picture links it does not route.

#include <QString>

#include <functional>

class QWidget;

namespace vedaris {

/// \a owner is the HTML view whose link was clicked; \a picture the link
/// target as written; \a baseFile the view's current file, against whose
/// directory the picture resolves.
using ShowPictureHook = std::function<void(QWidget *owner, const QString &picture, const QString &baseFile)>;

/// Installs \a hook (an empty function removes it).
void setShowPictureHook(ShowPictureHook hook);
/// The installed hook; empty when none is.
const ShowPictureHook &showPictureHook();

} // namespace vedaris
