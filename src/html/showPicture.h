#pragma once
// The picture view of the enlarged picture window: an HTML view showing one
// picture, moved with the mouse.

#include <QSize>
#include <QString>

class QTextBrowser;

namespace vedaris {

class TSkHtml;

/// Window-coloured background, no frame, drag-scrolling on.
void preparePictureView(TSkHtml *view);
/// Shows \a picture alone in \a view, resolved against the folder of
/// \a base; returns the picture's full name and its size in pixels (empty
/// when it does not decode).
QString showPictureIn(TSkHtml *view, const QString &base, const QString &picture, QSize *pictureSize);
/// The size of the document the view shows.
QSize pictureDocumentSize(const TSkHtml *view);
/// The viewer component whose document printing lays out.
QTextBrowser *pictureViewer(TSkHtml *view);

} // namespace vedaris
