#include "app/uMain.h"

#include "app/mainBus.h"
#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "controls/skComboBox.h"
#include "controls/skFlash.h"
#include "controls/skTrackBar.h"
#include "controls/skinFrame.h"
#include "engine/skUseStract.h"

#include <QCloseEvent>
#include <QWindowStateChangeEvent>

namespace vedaris {

TfrmMain::TfrmMain(QWidget *parent)
    : TSkForm(parent, QSize(796, 557))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Ведарис"));
    useDesignLook();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate()
{
    // Registering the Flash library, the hint font's character set and the
    // process error mode have no meaning here: the SWF engine is built in.
    ParagraphIndex = 0;
    OpenArchive(QStringLiteral("interface.dat"));
    Engine = std::make_unique<TSkStract>(this, QStringLiteral("struct_main.txt"));
    connect(Engine.get(), &TSkStract::command, this, &TfrmMain::MainCommand);
    try {
        Engine->LoadStruct();

        if (PackFileExists(QStringLiteral("list_button.txt"))) {
            QStringList names;
            for (const QString &line : LoadStrings(QStringLiteral("list_button.txt")))
                if (!line.trimmed().isEmpty())
                    names << line.trimmed();
            ButtonList = names;
            if (TSkComboBox *cb = comboBox(QStringLiteral("cb_sel_chapter")))
                cb->setEnabled(false);
        }
        if (TSkTrackBar *t = trackFlash())
            t->setEnabled(false);
        // The control starts a newly loaded movie by itself.
        if (TSkFlash *f = flashSee())
            f->LoadClip(AppDir() + QStringLiteral("data\\show.dat"));
        if (!ButtonList)
            LoadXml(QStringLiteral("load.xml"));
    } catch (const std::exception &e) {
        // A script or chapter-document error ends start-up here; the window
        // still opens with what was built.
        reportException(e);
    }
    if (Engine && SkinForm)
        connect(SkinForm, &TSkSkinFrame::minimizing, this, &TfrmMain::OnMinimizeHook, Qt::UniqueConnection);
    m_bus = std::make_unique<MainBus>([this](int frame) { GotoFrameRequest(frame); });
    m_bus->registerService();
}

bool TfrmMain::busRegistered() const
{
    return m_bus && m_bus->registered();
}

bool TfrmMain::FormCloseQuery()
{
    m_bus.reset();
    ButtonList.reset();
    Engine.reset();
    return true;
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Inside a title pause the engine's objects are still on the call stack.
    if (m_pauseDepth > 0)
        m_closePending = true;
    else
        FormCloseQuery();
    event->accept();
}

void TfrmMain::changeEvent(QEvent *event)
{
    TSkForm::changeEvent(event);
    // The application's restore: the window leaves the minimized state.
    if (event->type() == QEvent::WindowStateChange && Engine) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized))
            OnRestoreHook();
    }
}

} // namespace vedaris
