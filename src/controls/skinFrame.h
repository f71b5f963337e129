#pragma once
// The frame of a scripted window. Every scripted window is a frameless native
// window; this widget fills it and draws the caption bar (system-menu button,
// caption, help, minimize, maximize and close buttons) and the resizing
// borders, so the window's outer bounds are the native window's own. Skins
// style it through object names ("SkinCaption", "SkinButtonClose", ...) and
// the `theme` property.

#include "controls/skSkin.h"

#include <QMenu>
#include <QPointer>
#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace vedaris {

class WindowDragTracker;

/// Runs a hook from inside a Qt event handler: an exception it throws is
/// reported as the application's default handler would (a plain message
/// with its text) instead of crossing the event loop.
void runGuarded(const std::function<void()> &hook);

class TSkSkinFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(int captionHeight READ captionHeight WRITE setCaptionHeight)
public:
    enum BorderIcon {
        SystemMenuIcon = 0x01,
        MinimizeIcon = 0x02,
        MaximizeIcon = 0x04,
        HelpIcon = 0x08,
        CloseIcon = 0x10,
    };
    enum class State { Normal, Maximized, Minimized };

    /// \a window is the top-level window the frame belongs to and fills.
    explicit TSkSkinFrame(QWidget *window);
    ~TSkSkinFrame() override;

    /// The area inside caption bar and borders; the window's notebook lives here.
    QWidget *clientArea() const { return m_client; }
    /// The client rectangle for a window of \a size, in window coordinates.
    QRect clientRectFor(const QSize &size) const;
    /// Lays frame and client out for the window's current size (also while
    /// the window is hidden, when Qt delivers no resize events). When the
    /// client size changes, resizing() is emitted before and clientResized() after.
    void syncGeometry();

    int borderIcons() const { return m_icons; }
    void setBorderIcons(int icons);
    void setBorderIcon(BorderIcon icon, bool on);
    bool hasBorderIcon(BorderIcon icon) const { return m_icons & icon; }

    bool resizable() const { return m_resizable; }
    void setResizable(bool on) { m_resizable = on; }

    /// true: no caption bar and no borders; the client fills the window.
    void setHideCaption(bool hide);
    bool hideCaption() const { return m_hideCaption; }

    int borderWidth() const { return m_border; }
    void setBorderWidth(int px);
    int captionHeight() const { return m_captionHeight; }
    void setCaptionHeight(int px);

    /// Minimum outer size of the window (form keys min_width, min_height).
    void setMinWidth(int px);
    void setMinHeight(int px);

    void setSystemMenu(QMenu *menu) { m_systemMenu = menu; }
    QMenu *systemMenu() const { return m_systemMenu; }

    // Theme link and object -------------------------------------------------
    /// The window is drawn with the link's style sheet; nullptr removes it.
    void setThemeLink(TSkThemeLink *link);
    TSkThemeLink *themeLink() const { return m_themeLink; }
    void setThemeObject(const QString &theme);
    QString themeObject() const;

    // Show animation -------------------------------------------------------
    void setShowAnimation(bool enabled, int durationMs, const QString &effect);
    bool showAnimationEnabled() const { return m_animate; }
    int showAnimationDuration() const { return m_animationMs; }
    QString showAnimationEffect() const { return m_effect; }
    /// Plays the show animation when it is enabled.
    void animateShow();

    // Window state ---------------------------------------------------------
    State state() const;
    bool isMaximized() const { return state() == State::Maximized; }
    bool isMinimized() const { return state() == State::Minimized; }
    /// Maximizes the window, or restores it when it is maximized. maximizing()
    /// is emitted first, while the old state still holds.
    void maximizeToggle();
    /// Minimizes the window, or restores it when it is minimized; minimizing() first.
    void minimizeToggle();

    /// Painting of the whole window stops until Resume (not counted).
    void Suspend();
    void Resume();
    bool isSuspended() const { return m_suspended; }

    /// Moves the window with the mouse from \a globalPos: the system's move
    /// when the platform offers one, else our own tracking of the mouse.
    void startMove(const QPoint &globalPos);
    /// Resizes by \a edges from \a globalPos, the same way.
    void startResize(Qt::Edges edges, const QPoint &globalPos);
    /// True while our own tracking moves or resizes the window.
    bool isDragging() const;

    /// The edges a press at \a pos (frame coordinates) resizes; none when the
    /// window cannot be resized there.
    Qt::Edges edgesAt(const QPoint &pos) const;

    /// Keeps caption text, icon and the maximize/restore glyph current.
    void updateCaption();
    void updateStateButtons();

signals:
    void helpClicked();
    /// maximizeToggle is about to maximize or restore the window (the old
    /// state still holds). An exception a receiver throws is reported.
    void maximizing();
    /// minimizeToggle is about to minimize or restore the window.
    void minimizing();
    /// Capture hook: the frame is about to give the client a new size.
    void resizing();
    /// The client has its new size (the window relays it as sizeChanged).
    void clientResized(const QSize &client);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QToolButton *makeButton(const char *objectName, const char *theme);
    void updateButtons();
    void showSystemMenu();
    void fillSystemMenu();

    QWidget *m_window;
    QWidget *m_caption;
    QToolButton *m_menuButton;
    QLabel *m_title;
    QToolButton *m_helpButton;
    QToolButton *m_minButton;
    QToolButton *m_maxButton;
    QToolButton *m_closeButton;
    QWidget *m_client;
    QPointer<QMenu> m_systemMenu;
    QPointer<TSkThemeLink> m_themeLink;
    QPointer<WindowDragTracker> m_tracker;

    int m_icons = SystemMenuIcon | MinimizeIcon | MaximizeIcon | CloseIcon;
    bool m_resizable = true;
    bool m_hideCaption = false;
    int m_border = 4;
    int m_captionHeight = 24;
    bool m_animate = false;
    int m_animationMs = 0;
    QString m_effect;
    bool m_suspended = false;
    QSize m_lastClient;
    bool m_syncing = false;
    bool m_inIconUpdate = false;
    // The colour the border icons were last drawn in.
    QColor m_glyphInk;
};

} // namespace vedaris
