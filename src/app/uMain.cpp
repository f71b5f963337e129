#include "app/uMain.h"

#include "archive/gPack.h"
#include "engine/skUseStract.h"

#include <QCloseEvent>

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
    } catch (const std::exception &e) {
        // A script error ends start-up here; the window still opens with what was built.
        reportException(e);
        return;
    }
}

void TfrmMain::MainCommand(const RHelpAction &action)
{
    // The lesson player's commands arrive here; until the player exists they
    // are ignored like any unknown command.
    Q_UNUSED(action);
}

bool TfrmMain::FormCloseQuery()
{
    ButtonList.reset();
    Engine.reset();
    return true;
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    event->accept();
}

} // namespace vedaris
