/*
 * Loads one image out of a pack and shows it as the whole content of an HTML view. The picture
 * name is resolved against the base page's folder, decoded, registered as a document resource and
 * pulled in by a one-tag page.
 */
#include "html/showPicture.h"

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "controls/skHtml.h"

#include <QImageReader>
#include <QTextDocument>
#include <QUrl>

namespace vedaris {

namespace {
QString folderOf(const QString &file)
{
    // A missing separator gives -1, so the later of the two wins: "a\b/c.htm" yields "a\b/", and
    // "c.htm" an empty folder.
    const qsizetype sep = std::max(file.lastIndexOf(QLatin1Char('\\')), file.lastIndexOf(QLatin1Char('/')));
    return sep < 0 ? QString() : file.left(sep + 1);
}
} // namespace

void preparePictureView(TSkHtml *view)
{
    view->setFrameShape(QFrame::NoFrame);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    view->setPalette(pal);
    view->viewport()->setCursor(Qt::OpenHandCursor);
}

QString showPictureIn(TSkHtml *view, const QString &base, const QString &picture, QSize *pictureSize)
{
    const QString full = ResolvePath(picture, folderOf(base));
    QImage image;
    if (PackFileExists(full)) {
        TPack pack(full);
        QImageReader reader(pack.device());
        image = reader.read();
    }
    if (pictureSize)
        *pictureSize = image.size();
    const QUrl url(QStringLiteral("picture:0"));
    // The name registered here must equal the img src below.
    view->document()->addResource(QTextDocument::ImageResource, url, image);
    view->setHtml(QStringLiteral("<img src=\"picture:0\">"));
    return full;
}

QSize pictureDocumentSize(const TSkHtml *view)
{
    return view->document()->size().toSize();
}

QTextBrowser *pictureViewer(TSkHtml *view)
{
    return view;
}

} // namespace vedaris
