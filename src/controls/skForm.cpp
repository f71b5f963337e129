/*
 * Gives a frameless window its skin, its book of pages and its key and drag handling. TSkForm
 * leaves caption, borders and window state to SkinForm, whose client area holds the TSkNotebook
 * once one is created. On a resize the form calls syncGeometry, and when the skin signals
 * clientResized the pages are fitted again. An application-wide event filter leads key presses to
 * KeyHandler and mouse presses on registered widgets to DragHandler, and puts off polishing hidden
 * widgets. Commands leave through the command signal, whose receiver may destroy the window, so
 * KeyHandler and eventFilter check a QPointer before they go on.
 */
#include "controls/skForm.h"

#include "controls/shortcut.h"
#include "controls/skinFrame.h"
#include "platform/platform.h"

#include <QApplication>
#include <algorithm>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace vedaris {

// ---------------------------------------------------------------------------
// TSkNotebook

TSkNotebook::TSkNotebook(QWidget *parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("Pages"));
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(0, 0, 0, 0);
    // The book starts with one page, so CreatePages yields a current page at index 0.
    addPage(QStringLiteral("p0"));
}

int TSkNotebook::addPage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    const int index = addWidget(page);
    page->setGeometry(rect());
    return index;
}

QString TSkNotebook::pageName(int i) const
{
    const QWidget *p = page(i);
    return p ? p->objectName() : QString();
}

int TSkNotebook::indexOfPage(const QString &name) const
{
    for (int i = 0; i < count(); ++i) {
        if (widget(i)->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TSkNotebook::setPageColor(int i, quint32 color)
{
    QWidget *p = page(i);
    if (!p)
        return;
    // 0 means no colour of its own rather than black: the page stops filling its background and
    // shows what lies behind it.
    if (color == 0) {
        p->setAutoFillBackground(false);
        p->setPalette(QPalette());
        return;
    }
    QPalette pal = p->palette();
    // Red is in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
    pal.setColor(QPalette::Window, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    p->setPalette(pal);
    p->setAutoFillBackground(true);
}

// A stacked widget lays out only its current page, so the hidden ones are sized here; controls
// placed on them would otherwise see an outdated page size.
void TSkNotebook::fitPages()
{
    const QRect r = rect();
    for (int i = 0; i < count(); ++i)
        widget(i)->setGeometry(r);
}

void TSkNotebook::resizeEvent(QResizeEvent *event)
{
    QStackedWidget::resizeEvent(event);
    fitPages();
}

// ---------------------------------------------------------------------------
// TSkForm

TSkForm::TSkForm(QWidget *parent, const QSize &designSize)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    resize(designSize);
    // Key preview: the window sees every key before the focused control.
    qApp->installEventFilter(this);

    HotKeys = std::make_unique<TSkHotKey>();
    SystemMenu = new QMenu(this);

    SkinForm = new TSkSkinFrame(this);
    SkinForm->setSystemMenu(SystemMenu);
    connect(SkinForm, &TSkSkinFrame::helpClicked, this, &TSkForm::HelpButtonClick);
    connect(SkinForm, &TSkSkinFrame::clientResized, this, [this](const QSize &client) {
        // The pages are fitted before sizeChanged goes out, so its receivers already find the new
        // page size.
        if (Pages) {
            Pages->setGeometry(QRect(QPoint(0, 0), client));
            Pages->fitPages();
        }
        runGuarded([this, client] { emit sizeChanged(client.width(), client.height()); });
    });

    moveToCentre();
    SkinForm->syncGeometry();
}

void TSkForm::moveToCentre()
{
    QWidget *owner = parentWidget();
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    QRect r(QPoint(0, 0), size());
    // Centring a window 1200 high on an area 1000 high that starts at 0 gives a top of -100, which
    // the next step raises to 0.
    r.moveCenter(avail.center());
    // A window larger than the screen keeps its caption bar on it.
    move(std::max(r.left(), avail.left()), std::max(r.top(), avail.top()));
}

QFont TSkForm::designFont()
{
    // Where the face is missing Qt falls back to a sans serif.
    QFont design(QStringLiteral("MS Sans Serif"), 8);
    design.setStyleHint(QFont::SansSerif);
    return design;
}

void TSkForm::useDesignLook()
{
    // Controls without a font of their own inherit it.
    setFont(designFont());
    QPalette pal = palette();
    // The window takes the palette's button colour as its background.
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
}

TSkForm::~TSkForm()
{
    qApp->removeEventFilter(this);
}

void TSkForm::DragHandler(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                          int x, int y)
{
    Q_UNUSED(shift);
    // A maximized window stays put, and Moving switches dragging off altogether.
    if (SkinForm->isMaximized() || !Moving || button != Qt::LeftButton)
        return;
    auto *w = qobject_cast<QWidget *>(sender);
    // x and y are relative to the sender; one that is not a widget has no such origin, so the
    // cursor position is used.
    const QPoint global = w ? w->mapToGlobal(QPoint(x, y)) : QCursor::pos();
    SkinForm->startMove(global);
}

void TSkForm::installDragHandler(QWidget *widget)
{
    // Only registers the widget. Its presses are caught in eventFilter, which passes them on, so
    // the widget still reacts to the click.
    if (widget && !m_dragSources.contains(widget))
        m_dragSources.append(widget);
}

void TSkForm::AddHotKey(const QString &definition)
{
    // The key is bound to the page that is current now, or to -1 while there is no book, so the
    // page has to be added before its hot keys.
    HotKeys->Add(definition, currentPageIndex());
}

void TSkForm::SetSizeable(bool flag)
{
    SkinForm->setResizable(flag);
    SkinForm->setBorderIcon(TSkSkinFrame::MaximizeIcon, flag);
    Sizeable = flag;
}

// Shares the resizable state and the maximize button with SetSizeable, so the later of the two
// calls wins; SetDialog(false) makes the window resizable.
void TSkForm::SetDialog(bool flag)
{
    SkinForm->setResizable(!flag);
    SkinForm->setBorderIcon(TSkSkinFrame::MaximizeIcon, !flag);
    SkinForm->setBorderIcon(TSkSkinFrame::MinimizeIcon, !flag);
    Dialog = flag;
    EscClose = flag;
}

void TSkForm::SetHelpButton(bool flag)
{
    SkinForm->setBorderIcon(TSkSkinFrame::HelpIcon, flag);
    HelpButton = flag;
}

void TSkForm::ApplyPageColor(int index)
{
    if (Pages && PageColor != 0)
        Pages->setPageColor(index, PageColor);
}

TSkNotebook *TSkForm::CreatePages()
{
    if (!Pages) {
        // Brings the client area up to date first, because the book takes its size from it.
        SkinForm->syncGeometry();
        Pages = new TSkNotebook(SkinForm->clientArea());
        Pages->setGeometry(QRect(QPoint(0, 0), SkinForm->clientArea()->size()));
        Pages->fitPages();
        Pages->show();
    }
    return Pages;
}

int TSkForm::AddPage()
{
    // The first call creates the book and returns its ready-made page "p0"; the second finds one
    // page and adds "p1".
    if (!Pages) {
        CreatePages();
        return Pages->currentIndex();
    }
    SkinForm->syncGeometry();
    const int index = Pages->addPage(QStringLiteral("p%1").arg(Pages->pageCount()));
    Pages->setCurrentIndex(index);
    return index;
}

int TSkForm::currentPageIndex() const
{
    return Pages ? Pages->currentIndex() : -1;
}

QWidget *TSkForm::clientArea() const
{
    return SkinForm->clientArea();
}

QSize TSkForm::clientSize() const
{
    // Without this a resize the skin has not yet handled would give the old size.
    SkinForm->syncGeometry();
    return SkinForm->clientArea()->size();
}

// The three steps do not exclude each other: an Escape bound as a hot key runs its command and
// then still closes a window with EscClose set.
void TSkForm::KeyHandler(const QKeyEvent *event)
{
    const int code = shortcutFromKeyEvent(event);
    if (!code)
        return;
    QPointer<TSkForm> self(this);
    const int hit = HotKeys->Find(code, currentPageIndex());
    if (hit >= 0) {
        RHelpAction action;
        action.Action = HotKeys->CommandOf(hit);
        // The command may close and destroy the window.
        runGuarded([this, &action] { emit command(action); });
        if (!self)
            return;
    }
    // Only the key part of the code is compared, so Escape closes the window with modifiers held
    // as well.
    if ((code & shortcut::KeyMask) == 0x1B && EscClose) {
        close();
        if (!self)
            return;
    }
    if (code == (shortcut::Ctrl | shortcut::Alt | 'Q'))
        Platform::instance().restartProgram();
}

void TSkForm::HelpButtonClick()
{
    if (!HelpButton)
        return;
    RHelpAction action;
    action.Action = HelpAction;
    // Read before processEvents, so the action carries the position of the click even if the mouse
    // moves on meanwhile.
    const QPoint cursor = QCursor::pos();
    action.X = cursor.x();
    action.Y = cursor.y();
    QPointer<TSkForm> self(this);
    Platform::instance().processEvents();
    if (self)
        runGuarded([this, &action] { emit command(action); });
}

bool TSkForm::ownsKeyTarget(QObject *watched) const
{
    // A dialog or popup opened from this form is its own window(), so keys typed there do not
    // trigger the form's hot keys.
    if (watched->isWidgetType())
        return static_cast<QWidget *>(watched)->window() == this;
    // Qt delivers a key to the native window before the widgets, so this is usually where a press
    // is first seen.
    if (watched->isWindowType())
        return watched == windowHandle();
    return false;
}

bool TSkForm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // A key press travels from the window to the focused control and up
        // through its parents as one event object: act on it once. Nested
        // loops run by a hot key's command must not re-arm it either.
        if (event != m_lastKeyPress && !m_inKeyHandler && ownsKeyTarget(watched)) {
            QPointer<TSkForm> self(this);
            m_inKeyHandler = true;
            KeyHandler(static_cast<QKeyEvent *>(event));
            // The form is gone here, so not even the flag may be reset.
            if (!self)
                return false;
            m_inKeyHandler = false;
            m_lastKeyPress = event;
        }
        break;
    case QEvent::KeyRelease:
    // m_lastKeyPress is only an address, which a later event may reuse. Either of these events
    // shows that the next press is a new one, and without the reset it could be taken for the old
    // one and ignored.
    case QEvent::ShortcutOverride:
        if (!m_inKeyHandler)
            m_lastKeyPress = nullptr;
        break;
    case QEvent::PolishRequest:
        // Returning true swallows the request, so Qt does not polish the widget now.
        if (watched->isWidgetType() && deferPolish(static_cast<QWidget *>(watched)))
            return true;
        break;
    case QEvent::Paint:
        // The flag keeps further paints from queuing a second timer before polishDeferred has run.
        if (!m_unpolished.isEmpty() && !m_polishQueued && ownsKeyTarget(watched)) {
            // After this paint, which the screen shows before the event loop runs timers.
            m_polishQueued = true;
            QTimer::singleShot(0, this, &TSkForm::polishDeferred);
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched->isWidgetType() && m_dragSources.contains(static_cast<QWidget *>(watched))) {
            auto *me = static_cast<QMouseEvent *>(event);
            const QPoint p = me->position().toPoint();
            DragHandler(watched, me->button(), me->modifiers(), p.x(), p.y());
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Qt polishes every widget on the event loop's first pass after the widget is
// made, shown or not, and under a skin's style sheet the polish is the dearest
// part of a widget's start. A course window holds whole panels that stay
// hidden at first (another page of the book, a settings panel): the polish of
// a hidden widget in a shown window waits until the window has painted. Qt
// still polishes every widget before it shows it, and before it measures it.
bool TSkForm::deferPolish(QWidget *widget)
{
    // While the form is hidden nothing is put off, and widgets of other windows are left to Qt, as
    // are visible ones.
    if (widget->isVisible() || !isVisible() || !ownsKeyTarget(widget))
        return false;
    m_unpolished.append(widget);
    return true;
}

void TSkForm::polishDeferred()
{
    m_polishQueued = false;
    // The list is emptied before the loop, so widgets put off while others are being polished
    // collect in a new list for the next paint.
    const QList<QPointer<QWidget>> widgets = std::exchange(m_unpolished, {});
    for (const QPointer<QWidget> &w : widgets) {
        // The widget may have been deleted while it waited; one that Qt has polished since is left
        // as it is by ensurePolished.
        if (w)
            w->ensurePolished();
    }
}

void TSkForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    SkinForm->syncGeometry();
    // A spontaneous show comes from the window system, such as a restore after minimizing, and
    // does not replay the effect.
    if (!event->spontaneous() && !Effect.isEmpty()) {
        SkinForm->setShowAnimation(true, 500, Effect);
        SkinForm->animateShow();
    }
}

void TSkForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    SkinForm->syncGeometry();
}

void TSkForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
        SkinForm->updateCaption();
        break;
    case QEvent::WindowStateChange:
        SkinForm->updateStateButtons();
        break;
    default:
        break;
    }
}

void TSkForm::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Presses that child widgets ignore travel up to the form, so its free areas drag the window
    // without being registered.
    DragHandler(this, event->button(), event->modifiers(), p.x(), p.y());
}

} // namespace vedaris
