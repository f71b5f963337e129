/*
 * Shows HTML pages and decides what a clicked link does. Mouse releases and keyboard activations
 * meet in activateLink(), which lets HotSpotClick() act on the route found for the target: emit a
 * command, show a picture, move the linked tree or hand the target to the shell. A target not
 * reported as handled is followed by the view itself, from the event queue. History changes
 * refresh the title label, and with drag scrolling on, a held mouse button scrolls the page.
 */
#include "controls/skHtml.h"

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "archive/uUtils.h"
#include "controls/linkRouter.h"
#include "controls/pictureHook.h"
#include "controls/skLabel.h"
#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "platform/platform.h"

#include <QDir>
#include <QJsonArray>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>

namespace vedaris {

namespace {

// "P made absolute against the process's current directory".
QString absoluteAgainstCurrentDir(const QString &page)
{
    return isAbsoluteName(page) ? page : ResolvePath(page, AddSlash(QDir::currentPath()));
}

} // namespace

TSkHtml::TSkHtml(QWidget *parent) : THtmlEx(parent)
{
    connect(this, &THtmlEx::historyChanged, this, &TSkHtml::HistoryChanged);
    // Keyboard activation of a link (Tab, Enter) arrives here; mouse clicks
    // are taken at the release, where the link is known as written.
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        // During a mouse click m_pressedLink is still set while the base class handles the
        // release, so the signal it raises is ignored here and the link is not activated twice.
        // The URL is decoded back to plain text, "my%20page.htm" to "my page.htm", because routing
        // works on the target as text.
        if (m_pressedLink.isEmpty())
            activateLink(QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).toUtf8()));
    });
    connect(this, &QTextBrowser::highlighted, this, [this] { UpdateBars(); });
}

void TSkHtml::SetLinkTree(TSkTree *tree)
{
    m_linkTree = tree;
}

void TSkHtml::SetLinkTreeEx(TSkTreeEx *tree)
{
    m_linkTreeEx = tree;
}

TSkTree *TSkHtml::LinkTree() const
{
    return qobject_cast<TSkTree *>(m_linkTree.data());
}

TSkTreeEx *TSkHtml::LinkTreeEx() const
{
    return qobject_cast<TSkTreeEx *>(m_linkTreeEx.data());
}

void TSkHtml::SetTitleLabel(QLabel *label)
{
    m_titleLabel = label;
    // A label attached after a page has loaded gets the title at once; with no history yet its
    // text is left alone.
    if (label && HistoryIndex() >= 0)
        HistoryChanged();
}

void TSkHtml::SetPopupMenu(QMenu *menu)
{
    m_menu = menu;
    setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // Drops the connection of an earlier call; without this, a second SetPopupMenu() would make
    // one right click open the menu twice.
    disconnect(this, &QWidget::customContextMenuRequested, nullptr, nullptr);
    if (menu)
        connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
            // For a scroll area the signal's position is in viewport coordinates, hence the
            // mapping through viewport().
            if (m_menu)
                m_menu->popup(viewport()->mapToGlobal(pos));
        });
}

void TSkHtml::SetDragScroll(bool on)
{
    m_dragScroll = on;
    // Leaves out text selection, which would compete with dragging for the same mouse movement;
    // links keep working by mouse and keyboard.
    setTextInteractionFlags(on ? Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard
                               : Qt::TextBrowserInteraction);
}

void TSkHtml::HistoryChanged()
{
    if (m_titleLabel) {
        // A scripted label sizes itself to its caption.
        const QString title = HistoryTitles().value(HistoryIndex());
        if (auto *label = qobject_cast<TSkLabel *>(m_titleLabel.data()))
            label->SetCaption(title);
        else
            m_titleLabel->setText(title);
    }
    UpdateBars();
}

void TSkHtml::emitCommand(const QString &commands)
{
    RHelpAction a;
    a.Action = commands;
    emit command(a);
}

// Carries out the side effect of a link and returns whether that settles it. On false,
// activateLink() goes on to load the target in this view.
bool TSkHtml::HotSpotClick(const QString &target)
{
    const LinkRoute route = routeLink(target, Action, CurrentFile(), ViewPicture);
    switch (route.kind) {
    case LinkRoute::Command:
    case LinkRoute::Clip:
        emitCommand(route.command);
        break;
    case LinkRoute::Picture:
        // With ViewPicture off the picture goes out as a command. With it on, an installed hook
        // takes precedence, and ShowPicture() replaces the page only when there is none.
        if (!ViewPicture)
            emitCommand(route.command);
        else if (const ShowPictureHook &hook = showPictureHook())
            hook(this, target, CurrentFile());
        else
            ShowPicture(CurrentFile(), target);
        break;
    case LinkRoute::Page:
        SyncTree(route.filePart);
        break;
    case LinkRoute::Shell:
        ShellOpen(target, QString(), QStringLiteral("open"));
        break;
    case LinkRoute::Anchor:
        break;
    }
    return route.handled;
}

void TSkHtml::activateLink(const QString &target)
{
    if (target.isEmpty() || HotSpotClick(target))
        return;
    followLater(target);
}

// The view follows a link after the click handler has returned, so the linked
// tree has followed before the page loads.
void TSkHtml::followLater(const QString &target)
{
    // The target is captured by value because the caller's string may be gone when the queued call
    // runs. With this as context object, Qt drops the call if the view is destroyed first.
    // Exceptions end here as a message, since they must not travel through Qt's event loop.
    QMetaObject::invokeMethod(this, [this, target] {
        try {
            FollowLink(target);
        } catch (const std::exception &e) {
            Platform::instance().showMessage(MessageKind::Plain, QString::fromUtf8(e.what()));
        }
    }, Qt::QueuedConnection);
}

// Moves the linked tree to the entry of a page. A TSkTreeEx takes precedence, and the plain tree
// is then not touched. In both cases a tree that already stands on the link, compared without
// regard to case, is left as it is.
void TSkHtml::SyncTree(const QString &page)
{
    if (TSkTreeEx *ex = LinkTreeEx()) {
        const QString n = StripAppDir(absoluteAgainstCurrentDir(page));
        if (n.compare(ex->FocusedLink(), Qt::CaseInsensitive) != 0)
            ex->FocusItem(ex->FindItemByLink(n));
        return;
    }
    TSkTree *tree = LinkTree();
    if (!tree)
        return;
    QString a = absoluteAgainstCurrentDir(page);
    // A page not found from the current directory is taken as relative to the folder of the page
    // now shown.
    if (!PackFileExists(a))
        a = ResolvePath(page, fileDirectory(CurrentFile()));
    const QString n = StripAppDir(a);
    if (n.compare(tree->SelectedLink(), Qt::CaseInsensitive) != 0)
        tree->SelectNode(tree->FindNodeByLink(n));
}

QString TSkHtml::ShowPicture(const QString &baseFile, const QString &picture)
{
    const QString full = ResolvePath(picture, fileDirectory(baseFile));
    // Escaping keeps an ampersand or a double quote in the file name from breaking the src
    // attribute.
    LoadLines({QStringLiteral("<img src=\"") + full.toHtmlEscaped() + QStringLiteral("\">")});
    return full;
}

// Finds the first link whose href equals the target exactly and returns a point on it in viewport
// coordinates, or nullopt when there is none. It may scroll the view to bring the link into sight.
std::optional<QPoint> TSkHtml::linkPosition(const QString &target)
{
    document()->documentLayout()->documentSize(); // lays the page out
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isAnchor() || f.charFormat().anchorHref() != target)
                continue;
            // Between the carets before and after the link's first line: the
            // middle of its text, in a table cell as anywhere.
            const int rel = f.position() - block.position();
            const QTextLine line = block.layout()->lineForTextPosition(rel);
            if (!line.isValid())
                continue;
            // rel and the line's bounds count from the start of the block, so block.position()
            // turns the nearer end into a document position: a block at 100 with a 5-character
            // link at 110 in a line of 40 gives 115.
            const int end = block.position() + qMin(rel + f.length(), line.textStart() + line.textLength());
            auto middle = [&] {
                QTextCursor c(document());
                c.setPosition(f.position());
                const QRect a = cursorRect(c);
                c.setPosition(end);
                return QRect(a.topLeft(), cursorRect(c).bottomLeft()).center();
            };
            QPoint at = middle();
            if (!viewport()->rect().contains(at)) {
                // Aims to put the link a third of the way down: at y 900 in a viewport 300 high, a
                // bar at 0 goes to 800 and the link to y 100. The bars stop at their range and
                // caret positions shift with scrolling, so the point is measured again afterwards.
                verticalScrollBar()->setValue(verticalScrollBar()->value() + at.y() - viewport()->height() / 3);
                horizontalScrollBar()->setValue(horizontalScrollBar()->value() + at.x() - viewport()->width() / 3);
                at = middle();
            }
            return at;
        }
    }
    return std::nullopt;
}

void TSkHtml::mousePressEvent(QMouseEvent *event)
{
    // Remembered before the base class sees the press; a button other than the left clears it, so
    // its release activates nothing.
    m_pressedLink = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    if (m_dragScroll) {
        m_down = event->position().toPoint();
        m_dragging = true;
    }
    THtmlEx::mousePressEvent(event);
}

void TSkHtml::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragScroll && m_dragging) {
        // Every move away from the press point scrolls by the same step, so
        // the farther the pointer, the faster the page moves.
        const QPoint p = event->position().toPoint();
        // Integer division leaves a dead zone of 9 pixels around the press point. Pressed at y 200
        // and now at 150, each move event adds 5 to the vertical bar. The base class does not see
        // these moves.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + (m_down.x() - p.x()) / 10);
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (m_down.y() - p.y()) / 10);
        UpdateBars();
        return;
    }
    THtmlEx::mouseMoveEvent(event);
}

void TSkHtml::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    const QString pressed = m_pressedLink;
    // Checked before the base class runs, since handling the release there could change what lies
    // under the pointer. A release on another link, or beside the pressed one, activates nothing.
    const bool sameLink = !pressed.isEmpty() && event->button() == Qt::LeftButton
                          && anchorAt(event->position().toPoint()) == pressed;
    THtmlEx::mouseReleaseEvent(event);
    // Cleared only after the base class returns, because the anchorClicked handler relies on it;
    // activateLink() therefore works from the copy.
    m_pressedLink.clear();
    if (sameLink)
        activateLink(pressed);
}

void TSkHtml::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("title_label"), m_titleLabel ? m_titleLabel->objectName() : QString());
    out.insert(QStringLiteral("current_file"), CurrentFile());
    out.insert(QStringLiteral("title"), DocumentTitle());
    QJsonArray history;
    const QStringList files = HistoryFiles();
    const QStringList titles = HistoryTitles();
    for (int i = 0; i < files.size(); ++i)
        history.append(QJsonObject{{"file", files.at(i)}, {"title", titles.value(i)}});
    out.insert(QStringLiteral("history"), history);
    out.insert(QStringLiteral("history_index"), HistoryIndex());
    out.insert(QStringLiteral("scroll"), QJsonObject{{"x", horizontalScrollBar()->value()},
                                                    {"y", verticalScrollBar()->value()}});
    // isVisibleTo(this) tells whether a bar would show within the view, even while the view itself
    // is hidden.
    out.insert(QStringLiteral("bars"), QJsonObject{{"horizontal", horizontalScrollBar()->isVisibleTo(this)},
                                                  {"vertical", verticalScrollBar()->isVisibleTo(this)}});
    out.insert(QStringLiteral("text"), document()->toPlainText());
    out.insert(QStringLiteral("drag_scroll"), m_dragScroll);
    out.insert(QStringLiteral("view_picture"), ViewPicture);
    out.insert(QStringLiteral("link_tree"), LinkTree() ? LinkTree()->objectName() : QString());
    out.insert(QStringLiteral("link_tree_ex"), LinkTreeEx() ? LinkTreeEx()->objectName() : QString());
}

} // namespace vedaris
