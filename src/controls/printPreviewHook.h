#pragma once
// The print preview stands above the controls (it runs a scripted window of
// its own), so controls that print through it (pictures, grids) reach it
// through an entry point that the program installs at start. The hook runs
// the preview modally for a prepared HTML view and returns when it closes.

#include <functional>

class QTextBrowser;
class QWidget;

namespace vedaris {

using PrintPreviewHook = std::function<void(QTextBrowser *view, QWidget *owner)>;

/// Installs the preview (an empty hook uninstalls it).
void setPrintPreviewHook(PrintPreviewHook hook);
/// Shows \a view's document in the print preview owned by \a owner. Without
/// an installed preview nothing is shown.
void OpenPrintPreview(QTextBrowser *view, QWidget *owner);

} // namespace vedaris
