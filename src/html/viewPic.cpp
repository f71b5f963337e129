#include "html/viewPic.h"

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "controls/skButton.h"
#include "controls/skHtml.h"
#include "controls/skPanel.h"
#include "controls/skSpeedButton.h"
#include "controls/skinFrame.h"
#include "engine/formState.h"
#include "html/designedForm.h"
#include "html/htmlWindows.h"
#include "html/previewForm.h"

#include <QAction>
#include <cmath>
#include <memory>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QWindow>

namespace vedaris {

namespace {
const QString kCaption = QStringLiteral("Увеличенное изображение");
const QString kHintFull = QStringLiteral("Развернуть на весь экран");
const QString kHintWindow = QStringLiteral("Свернуть в окно");

// A small printer drawn in the text colour: the platform style has none.
QIcon printerGlyph(const QColor &ink)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);   // paper in
    p.setBrush(ink);
    p.drawRect(1, 6, 13, 5);  // body
    p.setBrush(Qt::white);
    p.drawRect(4, 9, 7, 5);   // paper out
    return QIcon(pm);
}

QString captionFileOf(const QString &picture)
{
    const qsizetype dot = picture.lastIndexOf(QLatin1Char('.'));
    const qsizetype sep = std::max(picture.lastIndexOf(QLatin1Char('\\')), picture.lastIndexOf(QLatin1Char('/')));
    return (dot > sep ? picture.left(dot) : picture) + QStringLiteral(".cap");
}
} // namespace

TfrmViewPic::TfrmViewPic(QWidget *parent) : TSkForm(parent, QSize(242, 188))
{
    setObjectName(QStringLiteral("frmViewPic"));
    setWindowTitle(kCaption);
    setClientSize(this, QSize(234, 156));
    SkinForm->setBorderIcons(TSkSkinFrame::CloseIcon | TSkSkinFrame::MaximizeIcon);
    SkinForm->setMinWidth(250);
    SkinForm->setMinHeight(200);

    QWidget *client = clientArea();
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar = new QWidget(client);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setFixedHeight(33);
    sbPrint = new TSkSpeedButton(ToolBar);
    sbPrint->setObjectName(QStringLiteral("sbPrint"));
    sbPrint->SetHint(QStringLiteral("Печать"));
    sbPrint->setGeometry(0, 2, 29, 29);
    sbFullScrin = new TSkSpeedButton(ToolBar);
    sbFullScrin->setObjectName(QStringLiteral("sbFullScrin"));
    sbFullScrin->SetHint(kHintFull);
    sbFullScrin->setGeometry(29, 2, 29, 29);
    connect(sbPrint, &QToolButton::clicked, this, &TfrmViewPic::sbPrintClick);
    connect(sbFullScrin, &QToolButton::clicked, this, &TfrmViewPic::sbFullScrinClick);
    ToolBar->hide();
    layout->addWidget(ToolBar);

    panelCaption = new TSkPanel(client);
    panelCaption->setObjectName(QStringLiteral("panelCaption"));
    panelCaption->setFixedHeight(25);
    auto *bar = new QHBoxLayout(panelCaption);
    bar->setContentsMargins(0, 1, 1, 1);
    bar->setSpacing(0);
    bar->addStretch(1);
    const auto captionButton = [this](const char *name, const QString &hint, const char *theme) {
        auto *b = new TSkButton(panelCaption);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(23, 23);
        b->SetHint(hint);
        b->setTheme(QLatin1String(theme));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    butPrint = captionButton("butPrint", QStringLiteral("Печать"), "ButtonPrint");
    butFullScrin = captionButton("butFullScrin", kHintFull, "ButtonMax");
    butClose = captionButton("butClose", QStringLiteral("Закрыть"), "ButtonClose");
    // The platform's caption glyphs until a skin gives the theme objects pictures.
    butPrint->setIcon(printerGlyph(palette().color(QPalette::ButtonText)));
    butFullScrin->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    butClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    for (TSkButton *b : {butPrint, butFullScrin, butClose})
        bar->addWidget(b);
    connect(butPrint, &QPushButton::clicked, this, &TfrmViewPic::sbPrintClick);
    connect(butFullScrin, &QPushButton::clicked, this, &TfrmViewPic::sbFullScrinClick);
    connect(butClose, &QPushButton::clicked, this, &TfrmViewPic::butCloseClick);
    layout->addWidget(panelCaption);

    View = new TSkHtml(client);
    View->setObjectName(QStringLiteral("View"));
    View->SetDragScroll(true);
    View->setFrameShape(QFrame::NoFrame);
    QPalette pal = View->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    View->setPalette(pal);
    layout->addWidget(View, 1);

    // Ctrl+P prints without a visible menu.
    mnuPRINT = new QAction(QStringLiteral("PRINT"), this);
    mnuPRINT->setObjectName(QStringLiteral("mnuPRINT"));
    mnuPRINT->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuPRINT->setShortcutContext(Qt::WindowShortcut);
    connect(mnuPRINT, &QAction::triggered, this, &TfrmViewPic::mnuPRINTClick);
    addAction(mnuPRINT);

    // Esc closes the window only once the key press that may still be
    // pending from the opening click or key has gone by.
    Timer.setInterval(800);
    connect(&Timer, &QTimer::timeout, this, &TfrmViewPic::TimerTimer);
    Timer.start();
}

TfrmViewPic::~TfrmViewPic() = default;

THtmlEx *TfrmViewPic::viewer() const
{
    return View;
}

namespace {
// The size of the first picture in \a document (laid out first, so that the
// view has asked for it); empty when it did not decode.
QSize pictureSizeIn(QTextDocument *shown)
{
    const std::unique_ptr<QTextDocument> document(shown->clone(shown));
    document->setTextWidth(-1);
    document->size();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QVariant v = document->resource(QTextDocument::ImageResource,
                                                  QUrl(format.toImageFormat().name()));
            if (v.canConvert<QImage>())
                return v.value<QImage>().size();
            if (v.canConvert<QPixmap>())
                return v.value<QPixmap>().size();
            return QSize();
        }
    }
    return QSize();
}
} // namespace

void TfrmViewPic::ShowPictureFile(const QString &base, const QString &picture)
{
    const QString from = base.isEmpty() ? AppDir() : base;
    m_file = View->ShowPicture(from, picture);
    // Showing a document keeps the text cursor in sight; beside a picture
    // taller than the view (still unsized here) that is the picture's
    // bottom. The picture opens at its top left (again in showEvent).
    View->horizontalScrollBar()->setValue(0);
    View->verticalScrollBar()->setValue(0);
    m_pictureSize = pictureSizeIn(View->document());

    const QString captionFile = captionFileOf(m_file);
    if (PackFileExists(captionFile)) {
        const QStringList lines = LoadStrings(captionFile);
        if (!lines.isEmpty())
            setWindowTitle(lines.first());
    }

    // What the window needs around the picture view; measured on the view
    // itself, so that scroll bars of the present size do not count.
    SkinForm->syncGeometry();
    clientArea()->layout()->activate();
    // The view lays its document out lazily, for its own width; a clone
    // (asking the view for the picture) gives the picture's own extent.
    QTextDocument *shown = View->document();
    const std::unique_ptr<QTextDocument> doc(shown->clone(shown));
    doc->setTextWidth(-1);
    const int docWidth = int(std::ceil(doc->idealWidth()));
    const int docHeight = int(std::ceil(doc->size().height()));
    const int w = docWidth + (width() - View->width()) + 1;
    const int h = docHeight + (height() - View->height()) + 1;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (w <= work.width() && h <= work.height()) {
        SkinForm->Suspend();
        setWindowState(Qt::WindowNoState);
        SkinForm->setMinWidth(w);
        SkinForm->setMinHeight(h);
        resize(w, h);
        SkinForm->syncGeometry();
        centerOnScreen(this);
        SkinForm->Resume();
    } else {
        goFullScreen(work);
    }
}

void TfrmViewPic::goFullScreen(const QRect &work)
{
    setStayOnTop(true);
    setFullScreenLook(true);
    // The work area itself as well, where the window system leaves
    // maximizing a frameless window to the program.
    setGeometry(work);
    setWindowState(windowState() | Qt::WindowMaximized);
}

bool TfrmViewPic::fullScreen() const
{
    return SkinForm->hideCaption();
}

void TfrmViewPic::setStayOnTop(bool on)
{
    m_onTop = on;
    // Changing a shown window's flags through the widget re-creates its
    // native window, which hides it and so would end its modal run: a
    // created window gets the hint on the native window only.
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (QWindow *native = windowHandle()) {
        overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

void TfrmViewPic::setFullScreenLook(bool full)
{
    SkinForm->setHideCaption(full);
    SkinForm->syncGeometry();
    const QString hint = full ? kHintWindow : kHintFull;
    sbFullScrin->SetHint(hint);
    butFullScrin->SetHint(hint);
    butFullScrin->setTheme(full ? QStringLiteral("ButtonRes") : QStringLiteral("ButtonMax"));
    butFullScrin->setIcon(style()->standardIcon(full ? QStyle::SP_TitleBarNormalButton : QStyle::SP_TitleBarMaxButton));
}

void TfrmViewPic::sbFullScrinClick()
{
    if (!fullScreen()) {
        m_normalGeometry = geometry();
        setWindowState(Qt::WindowNoState);
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        goFullScreen(screen ? screen->availableGeometry() : geometry());
    } else {
        setFullScreenLook(false);
        setStayOnTop(false);
        setWindowState(Qt::WindowNoState);
        if (m_normalGeometry.isValid())
            setGeometry(m_normalGeometry);
    }
}

void TfrmViewPic::sbPrintClick()
{
    setStayOnTop(false);
    PreviewHtml(this, viewer());
}

void TfrmViewPic::mnuPRINTClick()
{
    PreviewHtml(this, viewer());
}

void TfrmViewPic::showEvent(QShowEvent *event)
{
    // The view, shown just before its window, brought its text cursor into
    // sight as a text view does on its first show: for a picture taller
    // than the view that is the picture's bottom.
    TSkForm::showEvent(event);
    View->horizontalScrollBar()->setValue(0);
    View->verticalScrollBar()->setValue(0);
}

void TfrmViewPic::TimerTimer()
{
    Timer.stop();
    EscClose = true;
}

bool TfrmViewPic::eventFilter(QObject *watched, QEvent *event)
{
    // Pressing the left button on the caption panel drags the window, as on
    // a caption bar, unless the window is maximized.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        // Ctrl+P reaches the hidden menu item even where the window system
        // has not made the window active (the menu's own shortcut needs that).
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_P && key->modifiers() == Qt::ControlModifier) {
            mnuPRINTClick();
            return true;
        }
    }
    if (watched == panelCaption && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton && !SkinForm->isMaximized()) {
            SkinForm->startMove(me->globalPosition().toPoint());
            return true;
        }
    }
    return TSkForm::eventFilter(watched, event);
}

QJsonObject TfrmViewPic::describePicture() const
{
    return QJsonObject{{"file", m_file},
                       {"width", m_pictureSize.width()},
                       {"height", m_pictureSize.height()},
                       {"full_screen", fullScreen()},
                       {"stay_on_top", m_onTop},
                       {"esc_close", EscClose}};
}

void ShowPictureWindow(const QString &base, const QString &picture, const QString &skin)
{
    auto *window = new TfrmViewPic(nullptr);
    window->setStyleSheet(skin);
    window->ShowPictureFile(base, picture);
    emit htmlWindowEvents().windowOpened(window);
    runModal(window);
    delete window;
}

} // namespace vedaris
