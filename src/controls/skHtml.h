#pragma once
// TSkHtml: the scripted HTML view (type `html`). It routes clicked links
// (command links, clips, pictures, pages, other documents: linkRouter.h),
// shows the title of each page in a label, makes a linked content tree follow
// the page shown, and scrolls by dragging when asked to. Commands it produces
// leave through command(); the factory connects it to the dispatcher, so a
// command the dispatcher does not know (a clip's "swf*...") reaches the
// window's host hook.

#include "controls/historySource.h"
#include "controls/htmlEx.h"

#include <QLabel>
#include <QPointer>

#include <optional>

class QMenu;

namespace vedaris {

class TSkTree;
class TSkTreeEx;

class TSkHtml : public THtmlEx, public HistorySource {
    Q_OBJECT
public:
    explicit TSkHtml(QWidget *parent = nullptr);

    void describe(QJsonObject &out) const override;

    /// The label that shows the title of each page (label key `html_title`,
    /// view key `label_title`: the same link from either side).
    void SetTitleLabel(QLabel *label);
    QLabel *TitleLabel() const { return m_titleLabel.data(); }
    void SetLinkTree(TSkTree *tree);
    void SetLinkTreeEx(TSkTreeEx *tree);
    TSkTree *LinkTree() const;
    TSkTreeEx *LinkTreeEx() const;
    /// The view's popup menu (key `menu`).
    void SetPopupMenu(QMenu *menu);

    /// Dragging with the mouse scrolls the page; text cannot be selected meanwhile.
    void SetDragScroll(bool on);
    bool DragScroll() const { return m_dragScroll; }
    bool ViewPicture = true;  ///< picture links open the picture window (else: a command)
    int MinWidth = 0;         ///< key `min_width`, stored only
    int MinHeight = 0;        ///< key `min_height`, stored only

    /// Routes the link \a target; returns whether it was handled (the view
    /// then does nothing more with it). Unhandled links are followed by the
    /// view once the click has been handled (FollowLink, queued).
    bool HotSpotClick(const QString &target);
    /// What a click on a link with \a target does: HotSpotClick, then, for a
    /// link it leaves unhandled, the view's own following (queued).
    void activateLink(const QString &target);
    /// Makes the linked tree select the node of page \a page.
    void SyncTree(const QString &page);
    /// Shows \a picture (resolved against the directory of \a baseFile)
    /// alone; returns its full name.
    QString ShowPicture(const QString &baseFile, const QString &picture);
    /// Scrolls the first link whose target is exactly \a target into view and
    /// returns the viewport point in its middle; nullopt when the page has none.
    std::optional<QPoint> linkPosition(const QString &target);
    /// The link target exactly as the page writes it at viewport point \a pos.
    QString linkAt(const QPoint &pos) const { return anchorAt(pos); }

    // HistorySource ---------------------------------------------------------
    int historyIndex() const override { return HistoryIndex(); }
    QStringList historyFiles() const override { return HistoryFiles(); }
    QStringList historyTitles() const override { return HistoryTitles(); }

signals:
    /// A command produced by the view (a command link, a clip, a picture link
    /// without the picture window).
    void command(const vedaris::RHelpAction &action);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void HistoryChanged();
    void followLater(const QString &target);
    void emitCommand(const QString &commands);

    QPointer<QLabel> m_titleLabel;
    QPointer<QObject> m_linkTree;
    QPointer<QObject> m_linkTreeEx;
    QPointer<QMenu> m_menu;
    bool m_dragScroll = false;
    bool m_dragging = false;
    QPoint m_down;
    QString m_pressedLink; ///< the link under the last press, as written
};

} // namespace vedaris
