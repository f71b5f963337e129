/*
 * Decides where a link goes by looking only at its text, the view's action, the current file and
 * the picture setting. The name helpers cut out directory and extension, and routeLink tests them
 * in a fixed order where the first match wins. The caller acts on the result; where handled stays
 * false, the view still has work to do.
 */
#include "controls/linkRouter.h"

#include "archive/gPackUtils.h"

namespace vedaris {

QString fileDirectory(const QString &fileName)
{
    // "pics/a.htm" gives "pics/", and "c:a.htm" gives "c:", as a colon ends a directory too.
    for (qsizetype i = fileName.size() - 1; i >= 0; --i)
        if (isSeparator(fileName.at(i)) || fileName.at(i) == u':')
            return fileName.left(i + 1);
    return QString();
}

QString fileExtension(const QString &fileName)
{
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        const QChar c = fileName.at(i);
        if (c == u'.')
            return fileName.mid(i).toLower();
        // Stops at the last directory, so the dot in "v1.2/readme" is not taken for an extension.
        if (isSeparator(c) || c == u':')
            break;
    }
    return QString();
}

bool isViewerPictureExtension(const QString &extension)
{
    // The comparison is exact, so pass the lower case, dotted form that fileExtension returns.
    return extension == QLatin1String(".bmp") || extension == QLatin1String(".gif")
           || extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg")
           || extension == QLatin1String(".png");
}

bool isPageExtension(const QString &extension)
{
    return extension == QLatin1String(".htm") || extension == QLatin1String(".html");
}

LinkRoute routeLink(const QString &target, const QString &action, const QString &currentFile,
                    bool viewPicture)
{
    LinkRoute r;
    const qsizetype hash = target.indexOf(u'#');
    r.filePart = hash < 0 ? target : target.left(hash);
    // Taken without the anchor, so "a.htm#b.jpg" is a page and not a picture.
    r.extension = fileExtension(r.filePart);
    // Tested before any extension, so "$show.jpg" is a command. With the action "open" it yields
    // "open*show.jpg", with none just "show.jpg".
    if (target.startsWith(u'$')) {
        r.kind = LinkRoute::Command;
        const QString command = target.mid(1);
        r.command = action.isEmpty() ? command : action + u'*' + command;
        r.handled = true;
    } else if (r.extension == QLatin1String(".swf")) {
        r.kind = LinkRoute::Clip;
        r.command = QStringLiteral("swf*") + ResolvePath(target, fileDirectory(currentFile));
        r.handled = true;
    } else if (r.extension == QLatin1String(".jpg") || r.extension == QLatin1String(".gif")
               || r.extension == QLatin1String(".bmp") || r.extension == QLatin1String(".png")) {
        r.kind = LinkRoute::Picture;
        // The command stays empty when the picture window is on.
        if (!viewPicture)
            r.command = action.isEmpty() ? target : action + u'*' + target;
        r.handled = true;
    } else if (isPageExtension(r.extension)) {
        r.kind = LinkRoute::Page;
    } else if (r.filePart.isEmpty()) {
        // An anchor of the page itself is no document the desktop could open.
        r.kind = LinkRoute::Anchor;
    } else {
        r.kind = LinkRoute::Shell;
    }
    return r;
}

} // namespace vedaris
