// Commands on the window itself: closing, minimizing, maximizing, opening
// another scripted window, running a program, help, and the test box.

#include "engine/commands/commandTable.h"

#include "archive/gPackUtils.h"
#include "controls/skForm.h"
#include "controls/uFORM.h"
#include "controls/skinFrame.h"
#include "engine/formState.h"
#include "engine/skUseStract.h"
#include "platform/platform.h"
#include "script/values.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace vedaris {

namespace {

void cmdFormClose(CommandContext &ctx)
{
    TSkForm *form = ctx.engine.Form;
    suspendPictureFit(ctx.engine);
    if (!ctx.arg0.isEmpty()) {
        setModalResult(form, StrToInt(ctx.arg0));
        form->close();
        return;
    }
    ctx.stop = true;
    form->close();
    QCoreApplication::exit(0);
}

void cmdFormMini(CommandContext &ctx)
{
    ctx.engine.Form->SkinForm->minimizeToggle();
}

void cmdFormMaxi(CommandContext &ctx)
{
    TSkForm *form = ctx.engine.Form;
    suspendPictureFit(ctx.engine);
    form->SkinForm->maximizeToggle();
    resumePictureFit(ctx.engine);
    form->update();
}

// Scripted windows opened from scripted windows, innermost first. A script
// whose start command opens itself would otherwise nest windows until the
// stack runs out; no course chains anywhere near this many.
constexpr int kMaxNestedWindows = 8;
int g_nestedWindows = 0;

void cmdFormShow(CommandContext &ctx)
{
    if (ctx.arg0.isEmpty())
        return;
    TSkStract &engine = ctx.engine;
    if (g_nestedWindows >= kMaxNestedWindows) {
        engine.ReportError(QStringLiteral("form_show. Слишком много вложенных окон: ") + ctx.arg0);
        return;
    }
    struct Nesting {
        Nesting() { ++g_nestedWindows; }
        ~Nesting() { --g_nestedWindows; }
    } nesting;
    auto *window = new TfrmFORM(engine.Form);
    {
        auto child = std::make_unique<TSkStract>(window, ctx.arg0);
        try {
            child->LoadStruct();
        } catch (const std::exception &e) {
            reportException(e);
        }
        child->Activate();
        emit engine.modalWindowOpened(child.get());
        runModal(window);
    }
    delete window;
}

void cmdRun(CommandContext &ctx)
{
    const QString logical = AppPath(ctx.arg0);
    if (logical.isEmpty())
        return;
    const QString path = nativePath(logical);
    const QFileInfo fi(path);
    // A program is started directly with its parameters split like a command
    // line, never through a shell; a document goes to the desktop's handler.
    if (fi.isFile() && fi.isExecutable())
        Platform::instance().startProgram(path, QProcess::splitCommand(ctx.arg1), fi.absolutePath());
    else
        Platform::instance().shellOpen(path, ctx.arg1, QStringLiteral("open"));
}

void cmdHelp(CommandContext &ctx)
{
    const QString file = AppPath(ctx.arg0);
    QString topic = ctx.arg1;
    if (topic.isEmpty())
        topic = ctx.engine.HelpId;
    Platform::instance().openHelp(nativePath(file), topic);
}

void cmdHelpId(CommandContext &ctx)
{
    ctx.engine.HelpId = ctx.arg0;
}

void cmdTest(CommandContext &ctx)
{
    Platform::instance().showMessage(MessageKind::Plain, ctx.arg0 + QLatin1Char('*') + ctx.arg1);
}

} // namespace

void addWindowCommands(QHash<QString, CommandHandler> &table)
{
    table.insert(QStringLiteral("form_close"), cmdFormClose);
    table.insert(QStringLiteral("form_mini"), cmdFormMini);
    table.insert(QStringLiteral("form_maxi"), cmdFormMaxi);
    table.insert(QStringLiteral("form_show"), cmdFormShow);
    table.insert(QStringLiteral("run"), cmdRun);
    table.insert(QStringLiteral("help"), cmdHelp);
    table.insert(QStringLiteral("help_id"), cmdHelpId);
    table.insert(QStringLiteral("test"), cmdTest);
}

} // namespace vedaris
