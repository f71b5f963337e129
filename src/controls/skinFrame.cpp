/*
 * Draws a caption bar and borders inside a window and turns mouse input on them into moving,
 * resizing, minimizing and maximizing. syncGeometry lays out the caption, its buttons and the
 * client area, and the setters for border, caption height and hidden caption end there. Caption
 * presses arrive through eventFilter and border presses through mousePressEvent; both ask the
 * platform to run the drag and fall back to WindowDragTracker, which follows the mouse itself. The
 * signals sent before a change go through runGuarded, so the change goes on even if a receiver
 * throws a standard exception.
 */
#include "controls/skinFrame.h"

#include "controls/captionGlyphs.h"

#include "controls/skSkin.h"
#include "platform/platform.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QWindow>

namespace vedaris {

// Directly connected receivers run inside the emit, so what they throw arrives here. After the
// message the caller carries on: maximizeToggle, for one, still changes the window state. An empty
// hook does nothing.
void runGuarded(const std::function<void()> &hook)
{
    if (!hook)
        return;
    try {
        hook();
    } catch (const std::exception &e) {
        Platform::instance().showMessage(MessageKind::Plain, QString::fromUtf8(e.what()));
    }
}

/// Moves or resizes a window from mouse events where the platform cannot
/// (offscreen, X without a window manager). It watches the application's
/// mouse events until the left button is released, so it keeps working
/// whichever widget holds the implicit grab.
class WindowDragTracker : public QObject {
public:
    // Empty edges mean a move, otherwise the named edges are dragged. The tracker has no parent,
    // so it lives until finish() is called.
    WindowDragTracker(QWidget *window, Qt::Edges edges, const QPoint &globalStart,
                      const QSize &minimum)
        : m_window(window), m_edges(edges), m_start(globalStart),
          m_startGeometry(window->geometry()), m_minimum(minimum)
    {
        qApp->installEventFilter(this);
    }

    bool active() const { return !m_done; }

    // May be called more than once. Deletion is deferred because finish() also runs inside this
    // object's own eventFilter; until then m_done makes active() false and stops further tracking.
    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        qApp->removeEventFilter(this);
        deleteLater();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The window may be destroyed in the middle of a drag; the QPointer is then null and
        // events are left alone.
        if (m_done || !m_window)
            return false;
        if (event->type() == QEvent::MouseMove) {
            auto *me = static_cast<QMouseEvent *>(event);
            // The button is already up, so its release went unseen: the drag ends without
            // following this move.
            if (!(me->buttons() & Qt::LeftButton))
                finish();
            else
                apply(me->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton) {
                // The release can lie beyond the last move event, so its position is applied
                // before the drag ends.
                apply(me->globalPosition().toPoint());
                finish();
            }
        }
        // The tracker just watches; the widgets still receive their events.
        return false;
    }

private:
    // Computed from the start each time, so an event seen by several
    // receivers moves the window only once.
    void apply(const QPoint &global)
    {
        const QPoint d = global - m_start;
        if (!m_edges) {
            m_window->move(m_startGeometry.topLeft() + d);
            return;
        }
        QRect r = m_startGeometry;
        // The larger of the two minimums holds. Clamping here keeps the opposite edge in place; a
        // size corrected later by the window itself would make it slide when the left or top edge
        // is dragged too far.
        const int minW = std::max(m_minimum.width(), m_window->minimumWidth());
        const int minH = std::max(m_minimum.height(), m_window->minimumHeight());
        // QRect::right() is left + width - 1, hence the ones. With left 100, width 300 and minW
        // 120, right() is 399, so the left edge stops at 280 and the width is 399 - 280 + 1 = 120.
        // Dragging the right edge instead stops it at 219.
        if (m_edges & Qt::LeftEdge)
            r.setLeft(std::min(r.left() + d.x(), r.right() + 1 - minW));
        if (m_edges & Qt::RightEdge)
            r.setRight(std::max(r.right() + d.x(), r.left() + minW - 1));
        if (m_edges & Qt::TopEdge)
            r.setTop(std::min(r.top() + d.y(), r.bottom() + 1 - minH));
        if (m_edges & Qt::BottomEdge)
            r.setBottom(std::max(r.bottom() + d.y(), r.top() + minH - 1));
        m_window->setGeometry(r);
    }

    QPointer<QWidget> m_window;
    Qt::Edges m_edges;
    QPoint m_start;
    QRect m_startGeometry;
    QSize m_minimum;
    bool m_done = false;
};

namespace {

// Plain widget that keeps mouse presses on the client background from
// reaching the frame and the window: only the notebook and the controls
// bound to the drag handler drag the window.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
};

} // namespace

TSkSkinFrame::TSkSkinFrame(QWidget *window) : QWidget(window), m_window(window)
{
    setObjectName(QStringLiteral("SkinForm"));
    setAttribute(Qt::WA_StyledBackground);
    // Needed to receive moves with no button down, from which mouseMoveEvent sets the resize
    // cursors.
    setMouseTracking(true);

    m_caption = new QWidget(this);
    m_caption->setObjectName(QStringLiteral("SkinCaption"));
    m_caption->setAttribute(Qt::WA_StyledBackground);
    // Without a skin the caption is filled with the palette's highlight colour, and the title uses
    // the matching text colour.
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::Highlight);
    m_caption->installEventFilter(this);

    m_menuButton = makeButton("SkinButtonSystemMenu", "ButtonSystemMenu");
    m_title = new QLabel(m_caption);
    m_title->setObjectName(QStringLiteral("SkinCaptionText"));
    m_title->setForegroundRole(QPalette::HighlightedText);
    // The label covers the middle of the caption, so presses there are filtered too; its palette
    // and style changes also tell the frame to recolour the glyphs.
    m_title->installEventFilter(this);
    m_helpButton = makeButton("SkinButtonHelp", "ButtonHelp");
    m_minButton = makeButton("SkinButtonMinimize", "ButtonMinimize");
    m_maxButton = makeButton("SkinButtonMaximize", "ButtonMaximize");
    m_closeButton = makeButton("SkinButtonClose", "ButtonClose");

    auto *row = new QHBoxLayout(m_caption);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(2);
    row->addWidget(m_menuButton);
    // The stretch gives the title the spare width and pushes the following buttons to the right
    // end.
    row->addWidget(m_title, 1);
    row->addWidget(m_helpButton);
    row->addWidget(m_minButton);
    row->addWidget(m_maxButton);
    row->addWidget(m_closeButton);

    connect(m_menuButton, &QToolButton::clicked, this, &TSkSkinFrame::showSystemMenu);
    connect(m_helpButton, &QToolButton::clicked, this, &TSkSkinFrame::helpClicked);
    connect(m_minButton, &QToolButton::clicked, this, &TSkSkinFrame::minimizeToggle);
    connect(m_maxButton, &QToolButton::clicked, this, &TSkSkinFrame::maximizeToggle);
    connect(m_closeButton, &QToolButton::clicked, m_window, &QWidget::close);

    m_client = new ClientArea(this);
    m_client->setObjectName(QStringLiteral("SkinClient"));

    // These calls use the buttons, the title and the client made above, so they have to come last.
    updateButtons();
    updateCaption();
    updateStateButtons();
    syncGeometry();
}

TSkSkinFrame::~TSkSkinFrame()
{
    // The tracker is not a child of the frame; without this it would keep filtering the
    // application's events after the frame is gone.
    if (m_tracker)
        m_tracker->finish();
}

QToolButton *TSkSkinFrame::makeButton(const char *objectName, const char *theme)
{
    auto *b = new QToolButton(m_caption);
    b->setObjectName(QLatin1String(objectName));
    b->setProperty("theme", QLatin1String(theme));
    b->setAutoRaise(true);
    // A click on a caption button must not take the keyboard focus from the window's content.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// With border 4 and caption height 24, a 400 x 300 window gives a client at (4, 28) of 392 x 268:
// 300 - 2 * 4 - 24 = 268. A window smaller than its frame gives a size of 0, not a negative one.
QRect TSkSkinFrame::clientRectFor(const QSize &size) const
{
    const int b = m_hideCaption ? 0 : m_border;
    const int c = m_hideCaption ? 0 : m_captionHeight;
    return QRect(b, b + c, std::max(0, size.width() - 2 * b), std::max(0, size.height() - 2 * b - c));
}

void TSkSkinFrame::syncGeometry()
{
    // Receivers of resizing or clientResized can cause another call; it returns here instead of
    // recursing.
    if (m_syncing)
        return;
    m_syncing = true;
    const QSize size = m_window->size();
    const QRect client = clientRectFor(size);
    // Compares the size alone. m_lastClient starts out invalid, so the first layout counts as a
    // change.
    const bool changed = client.size() != m_lastClient;
    if (changed)
        runGuarded([this] { emit resizing(); });
    setGeometry(0, 0, size.width(), size.height());
    const int b = m_hideCaption ? 0 : m_border;
    m_caption->setGeometry(b, b, std::max(0, size.width() - 2 * b), m_captionHeight);
    // Caption height 24 gives buttons of 20 pixels; very low captions still get 8.
    const int button = std::max(8, m_captionHeight - 4);
    for (QToolButton *tb : {m_menuButton, m_helpButton, m_minButton, m_maxButton, m_closeButton})
        tb->setFixedSize(button, button);
    m_client->setGeometry(client);
    if (changed) {
        m_lastClient = client.size();
        emit clientResized(client.size());
    }
    m_syncing = false;
}

void TSkSkinFrame::setBorderIcons(int icons)
{
    m_icons = icons;
    updateButtons();
}

void TSkSkinFrame::setBorderIcon(BorderIcon icon, bool on)
{
    // The icons are bits: from the default 0x17, adding HelpIcon (0x08) gives 0x1F, and removing
    // MinimizeIcon (0x02) gives 0x15.
    setBorderIcons(on ? (m_icons | icon) : (m_icons & ~icon));
}

void TSkSkinFrame::updateButtons()
{
    m_menuButton->setVisible(m_icons & SystemMenuIcon);
    m_helpButton->setVisible(m_icons & HelpIcon);
    m_minButton->setVisible(m_icons & MinimizeIcon);
    m_maxButton->setVisible(m_icons & MaximizeIcon);
    m_closeButton->setVisible(m_icons & CloseIcon);
}

void TSkSkinFrame::setHideCaption(bool hide)
{
    if (m_hideCaption == hide)
        return;
    m_hideCaption = hide;
    m_caption->setHidden(hide);
    syncGeometry();
    // The edge drawn in paintEvent depends on m_hideCaption, so a repaint is needed even if the
    // geometry stays the same.
    update();
}

void TSkSkinFrame::setBorderWidth(int px)
{
    // Negative widths become 0. A border of 0 also turns off resizing by mouse, see edgesAt.
    m_border = std::max(0, px);
    syncGeometry();
}

void TSkSkinFrame::setCaptionHeight(int px)
{
    m_captionHeight = std::max(0, px);
    syncGeometry();
}

void TSkSkinFrame::setMinWidth(int px)
{
    // Set on the window itself, where WindowDragTracker reads it again during a resize.
    m_window->setMinimumWidth(std::max(0, px));
}

void TSkSkinFrame::setMinHeight(int px)
{
    m_window->setMinimumHeight(std::max(0, px));
}

void TSkSkinFrame::setThemeLink(TSkThemeLink *link)
{
    m_themeLink = link;
    // Set on the window, so the sheet reaches the widgets inside it as well as the frame.
    // paintEvent checks whether this sheet is empty before drawing its plain edge.
    m_window->setStyleSheet(link ? link->styleSheet() : QString());
}

void TSkSkinFrame::setThemeObject(const QString &theme)
{
    // The qualified name is required: inside the class, the member of the same name hides the free
    // function.
    vedaris::setThemeObject(this, theme);
    vedaris::setThemeObject(m_caption, theme);
}

QString TSkSkinFrame::themeObject() const
{
    return property("theme").toString();
}

void TSkSkinFrame::setShowAnimation(bool enabled, int durationMs, const QString &effect)
{
    m_animate = enabled;
    m_animationMs = durationMs;
    m_effect = effect;
}

void TSkSkinFrame::animateShow()
{
    if (!m_animate || m_animationMs <= 0)
        return;
    // Every effect name is played as a fade-in: the names belong to course
    // skins written for another toolkit, and a fade reads well for all.
    auto *fade = new QPropertyAnimation(m_window, "windowOpacity", m_window);
    fade->setDuration(m_animationMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The animation deletes itself at the end, and as a child of the window it goes earlier if the
    // window does.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

TSkSkinFrame::State TSkSkinFrame::state() const
{
    const Qt::WindowStates s = m_window->windowState();
    // Tested first because a window minimized from the maximized state carries both flags. Full
    // screen counts as maximized.
    if (s & Qt::WindowMinimized)
        return State::Minimized;
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return State::Maximized;
    return State::Normal;
}

void TSkSkinFrame::maximizeToggle()
{
    runGuarded([this] { emit maximizing(); });
    // Read after the hook, so a state that a receiver has just changed is taken into account.
    const Qt::WindowStates s = m_window->windowState();
    if (s & Qt::WindowMaximized)
        m_window->setWindowState(s & ~Qt::WindowMaximized);
    else
        m_window->setWindowState((s & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    updateStateButtons();
}

void TSkSkinFrame::minimizeToggle()
{
    runGuarded([this] { emit minimizing(); });
    const Qt::WindowStates s = m_window->windowState();
    // Flips the minimized flag alone. A maximized window keeps its other flag and comes back
    // maximized.
    m_window->setWindowState(s ^ Qt::WindowMinimized);
}

void TSkSkinFrame::Suspend()
{
    m_suspended = true;
    m_window->setUpdatesEnabled(false);
}

void TSkSkinFrame::Resume()
{
    m_suspended = false;
    m_window->setUpdatesEnabled(true);
}

void TSkSkinFrame::startMove(const QPoint &globalPos)
{
    // A widget holding an explicit grab would go on receiving the mouse during the drag.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // The handle is null until the native window exists, and startSystemMove returns false where
    // the platform cannot do it; both cases lead to our own tracking.
    QWindow *handle = m_window->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    // Two live trackers would both set the window's position.
    if (m_tracker)
        m_tracker->finish();
    m_tracker = new WindowDragTracker(m_window, {}, globalPos, QSize());
}

void TSkSkinFrame::startResize(Qt::Edges edges, const QPoint &globalPos)
{
    QWindow *handle = m_window->windowHandle();
    if (handle && handle->startSystemResize(edges))
        return;
    if (m_tracker)
        m_tracker->finish();
    // Applies to our own tracking. Border 4 and caption height 24 give 2 * 4 + 4 * 24 = 104 by 2 *
    // 4 + 24 = 32, so the caption stays within reach however far the edge is dragged.
    const QSize minimum(2 * m_border + 4 * m_captionHeight, 2 * m_border + m_captionHeight);
    m_tracker = new WindowDragTracker(m_window, edges, globalPos, minimum);
}

bool TSkSkinFrame::isDragging() const
{
    // A finished tracker exists until its deferred deletion, so the pointer alone does not tell.
    return m_tracker && m_tracker->active();
}

Qt::Edges TSkSkinFrame::edgesAt(const QPoint &pos) const
{
    Qt::Edges edges;
    if (m_hideCaption || !m_resizable || m_border <= 0 || state() != State::Normal)
        return edges;
    // Corners take a little more than the border so they are easy to hit.
    const int grip = std::max(m_border, 8);
    const QRect r = rect();
    const bool nearLeft = pos.x() < grip, nearRight = pos.x() > r.right() - grip;
    const bool nearTop = pos.y() < grip, nearBottom = pos.y() > r.bottom() - grip;
    // The press must lie on the border itself; the wider grip just decides whether it counts as a
    // corner. With border 4 and grip 8, (6, 2) gives left and top, (100, 2) gives top, and (6,
    // 100) gives nothing in a 400 x 300 frame.
    const bool onBorder = pos.x() < m_border || pos.x() > r.right() - m_border
                          || pos.y() < m_border || pos.y() > r.bottom() - m_border;
    if (!onBorder)
        return edges;
    if (nearLeft)
        edges |= Qt::LeftEdge;
    if (nearRight)
        edges |= Qt::RightEdge;
    if (nearTop)
        edges |= Qt::TopEdge;
    if (nearBottom)
        edges |= Qt::BottomEdge;
    return edges;
}

void TSkSkinFrame::updateCaption()
{
    m_title->setText(m_window->windowTitle());
    const QIcon icon = m_window->windowIcon();
    // A window without an icon gets the style's standard one, so the button is not blank.
    m_menuButton->setIcon(icon.isNull() ? style()->standardIcon(QStyle::SP_TitleBarMenuButton) : icon);
}

namespace {

// A button keeps an icon its skin gave it (`qproperty-icon`); the frame's
// own glyph goes only where the icon is still the frame's or none.
void setFrameIcon(QToolButton *button, const QIcon &icon)
{
    const QVariant ours = button->property("vedarisFrameIcon");
    // An icon present before the frame set any, or one whose cache key differs from the saved key,
    // came from elsewhere and stays. Otherwise the button is empty or still shows the frame's last
    // glyph, which may be replaced.
    if (!button->icon().isNull() && (!ours.isValid() || button->icon().cacheKey() != ours.toLongLong()))
        return;
    button->setIcon(icon);
    button->setProperty("vedarisFrameIcon", button->icon().cacheKey());
}

} // namespace

void TSkSkinFrame::updateStateButtons()
{
    const bool maximized = isMaximized();
    // Drawn in the caption text's colour, so they show on the caption the skin paints.
    m_title->ensurePolished();
    const QColor ink = m_title->palette().color(m_title->foregroundRole());
    // The property is unset at first and reads as false. A window that starts in the normal state
    // still gets its glyphs, because m_glyphInk begins as an invalid colour and differs from
    // `ink`.
    const bool stateChanged = m_maxButton->property("maximized").toBool() != maximized;
    // A skin sends a style and several palette changes: the glyphs are drawn
    // again only for another colour or state.
    if (ink != m_glyphInk || stateChanged) {
        m_glyphInk = ink;
        setFrameIcon(m_helpButton, captionGlyphIcon(CaptionGlyph::Help, ink));
        setFrameIcon(m_minButton, captionGlyphIcon(CaptionGlyph::Minimize, ink));
        setFrameIcon(m_closeButton, captionGlyphIcon(CaptionGlyph::Close, ink));
        setFrameIcon(m_maxButton, captionGlyphIcon(maximized ? CaptionGlyph::Restore : CaptionGlyph::Maximize, ink));
    }
    if (stateChanged) {
        // Style sheet rules that select on a property are not evaluated again when it changes, so
        // the button is restyled once the new value is set.
        m_maxButton->setProperty("maximized", maximized);
        restyle(m_maxButton);
    }
}

// showSystemMenu finds these actions by object name, so names and lookups must change together
// while the texts are free. The frame is the context of the connections, which end with it even if
// the menu lives on.
void TSkSkinFrame::fillSystemMenu()
{
    auto add = [this](const QString &text, auto slot) {
        QAction *a = m_systemMenu->addAction(text);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("Восстановить"), [this] {
        if (isMaximized())
            maximizeToggle();
        else if (isMinimized())
            minimizeToggle();
    })->setObjectName(QStringLiteral("SystemRestore"));
    add(QStringLiteral("Свернуть"), [this] { minimizeToggle(); })
        ->setObjectName(QStringLiteral("SystemMinimize"));
    add(QStringLiteral("Развернуть"), [this] { maximizeToggle(); })
        ->setObjectName(QStringLiteral("SystemMaximize"));
    m_systemMenu->addSeparator();
    add(QStringLiteral("Закрыть"), [this] { m_window->close(); })
        ->setObjectName(QStringLiteral("SystemClose"));
}

void TSkSkinFrame::showSystemMenu()
{
    if (!m_systemMenu)
        return;
    // Filled on first use and just when empty, so a menu that already has entries keeps them. The
    // loop below refreshes the enabled states on each opening and leaves actions with other names
    // alone.
    if (m_systemMenu->isEmpty())
        fillSystemMenu();
    const bool maximized = isMaximized();
    for (QAction *a : m_systemMenu->actions()) {
        if (a->objectName() == QLatin1String("SystemRestore"))
            a->setEnabled(maximized);
        else if (a->objectName() == QLatin1String("SystemMinimize"))
            a->setEnabled(hasBorderIcon(MinimizeIcon));
        else if (a->objectName() == QLatin1String("SystemMaximize"))
            a->setEnabled(!maximized && hasBorderIcon(MaximizeIcon));
    }
    m_systemMenu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
}

bool TSkSkinFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
        // A skin came or went: the glyphs take the caption text's new colour.
        if (!m_inIconUpdate) {
            // updateStateButtons polishes the title, which can send the same events again; the
            // flag stops that loop.
            m_inIconUpdate = true;
            updateStateButtons();
            m_inIconUpdate = false;
        }
    }
    if (watched == m_caption || watched == m_title) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton) {
                // A maximized window is not moved, but the press is consumed all the same.
                if (!isMaximized())
                    startMove(me->globalPosition().toPoint());
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            auto *me = static_cast<QMouseEvent *>(event);
            // Follows the maximize icon: without that button a double click does not change the
            // window.
            if (me->button() == Qt::LeftButton && hasBorderIcon(MaximizeIcon)) {
                maximizeToggle();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TSkSkinFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    // A QWidget subclass with its own paintEvent has to draw this primitive for a style sheet's
    // background and border to appear.
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    // Without a skin the frame still needs a visible edge.
    if (!m_hideCaption && m_border > 0 && m_window->styleSheet().isEmpty()
        && qApp->styleSheet().isEmpty()) {
        p.fillRect(rect(), palette().window());
        p.setPen(palette().color(QPalette::Dark));
        // A one-pixel outline extends to x + width, so the rectangle is one smaller each way: 399
        // x 299 for a 400 x 300 frame keeps the right and bottom lines visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TSkSkinFrame::mousePressEvent(QMouseEvent *event)
{
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && edges) {
        // The global position is passed because the frame's own coordinates shift when the left or
        // top edge moves.
        startResize(edges, event->globalPosition().toPoint());
        event->accept();
        return;
    }
    event->ignore();
}

void TSkSkinFrame::mouseMoveEvent(QMouseEvent *event)
{
    // The cursor is left alone while a button is down, so it keeps its shape during a drag.
    if (event->buttons() == Qt::NoButton) {
        const Qt::Edges e = edgesAt(event->position().toPoint());
        if (e == (Qt::LeftEdge | Qt::TopEdge) || e == (Qt::RightEdge | Qt::BottomEdge))
            setCursor(Qt::SizeFDiagCursor);
        else if (e == (Qt::RightEdge | Qt::TopEdge) || e == (Qt::LeftEdge | Qt::BottomEdge))
            setCursor(Qt::SizeBDiagCursor);
        else if (e & (Qt::LeftEdge | Qt::RightEdge))
            setCursor(Qt::SizeHorCursor);
        else if (e & (Qt::TopEdge | Qt::BottomEdge))
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
    }
    event->ignore();
}

// The default handler would call mousePressEvent and start a second resize on the border.
void TSkSkinFrame::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->ignore();
}

} // namespace vedaris
