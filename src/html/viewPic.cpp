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
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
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
QSize pictureSizeIn(QTextDocument *document)
{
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
    m_pictureSize = pictureSizeIn(View->document());

    const QString captionFile = captionFileOf(m_file);
    if (PackFileExists(captionFile)) {
        const QStringList lines = LoadStrings(captionFile);
        if (!lines.isEmpty())
            setWindowTitle(lines.first());
    }

    SkinForm->syncGeometry();
    const QSize doc = View->document()->size().toSize();
    const QSize viewClient = View->viewport()->size();
    const int w = doc.width() + (width() - viewClient.width()) + 1;
    const int h = doc.height() + (height() - viewClient.height()) + 1;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (w <= work.width() && h <= work.height()) {
        SkinForm->Suspend();
        setWindowState(Qt::WindowNoState);
        SkinForm->setMinWidth(w);
        SkinForm->setMinHeight(h);
        resize(std::max(w, width()), std::max(h, height()));
        SkinForm->syncGeometry();
        centerOnScreen(this);
        SkinForm->Resume();
    } else {
        setStayOnTop(true);
        setFullScreenLook(true);
        setWindowState(Qt::WindowMaximized);
    }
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
}

void TfrmViewPic::sbFullScrinClick()
{
    if (!fullScreen()) {
        setWindowState(Qt::WindowNoState);
        setStayOnTop(true);
        setFullScreenLook(true);
        setWindowState(Qt::WindowMaximized);
    } else {
        setFullScreenLook(false);
        setStayOnTop(false);
        setWindowState(Qt::WindowNoState);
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

void TfrmViewPic::TimerTimer()
{
    Timer.stop();
    EscClose = true;
}

bool TfrmViewPic::eventFilter(QObject *watched, QEvent *event)
{
    // Pressing the left button on the caption panel drags the window, as on
    // a caption bar, unless the window is maximized.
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

void ShowPictureWindow(const QString &base, const QString &picture)
{
    auto *window = new TfrmViewPic(nullptr);
    window->ShowPictureFile(base, picture);
    emit htmlWindowEvents().windowOpened(window);
    runModal(window);
    delete window;
}

} // namespace vedaris
