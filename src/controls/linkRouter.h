#pragma once
// Where a clicked link of an HTML view goes. The decision is a pure function
// of the link target and the view's state, so it can be tested and fuzzed
// without a window; TSkHtml::HotSpotClick carries it out.

#include <QString>

namespace vedaris {

struct LinkRoute {
    enum Kind {
        Command, ///< "$..." : `command` goes to the view's command event
        Clip,    ///< ".swf" : "swf*" + the clip resolved against the current page
        Picture, ///< ".jpg", ".gif", ".bmp", ".png": the picture window, or `command`
        Page,    ///< ".htm", ".html": the linked tree follows `filePart`, the view loads it
        Anchor,  ///< "#name" alone: the view moves to the anchor of its page
        Shell,   ///< anything else: the desktop opens the target
    };
    Kind kind = Shell;
    QString filePart;  ///< the target up to its first "#"
    QString extension; ///< of the file part, lower case, with the dot
    QString command;   ///< for Command, Clip and (without the picture window) Picture
    /// The view does nothing more of its own: picture links, command links and
    /// clips (the page loader would only report a missing "$..." file).
    bool handled = false;
};

/// Routes the link \a target of a view whose `action` is \a action, showing
/// \a currentFile, with the picture window on or off (\a viewPicture).
LinkRoute routeLink(const QString &target, const QString &action, const QString &currentFile,
                    bool viewPicture);

/// The directory part of a logical file name, with its trailing separator
/// ("" when it has none).
QString fileDirectory(const QString &fileName);
/// The extension of a logical file name, lower case, with its dot ("" when none).
QString fileExtension(const QString &fileName);

/// The extensions the view shows alone when a link names them.
bool isViewerPictureExtension(const QString &extension);
bool isPageExtension(const QString &extension);

} // namespace vedaris
