// DoAction: runs the commands of a command string one after another against
// the objects of the window. The first command the table does not know is
// handed, with every command after it, to the host (the command() signal).

#include "engine/skUseStract.h"

#include "engine/commands/commandTable.h"
#include "script/skCommand.h"

#include <QMetaMethod>

namespace vedaris {

const QHash<QString, CommandHandler> &commandTable()
{
    static const QHash<QString, CommandHandler> table = [] {
        QHash<QString, CommandHandler> t;
        addWindowCommands(t);
        addControlCommands(t);
        return t;
    }();
    return table;
}

void TSkStract::RunAction(const QString &commands)
{
    RHelpAction a;
    a.Action = commands;
    DoAction(a);
}

void TSkStract::DoAction(const RHelpAction &action)
{
    // The parsed commands are local: a modal window opened by one command can
    // re-enter DoAction without disturbing this walk.
    const TSkCommand parsed(action.Action);
    const auto &table = commandTable();
    for (int i = 0; i < parsed.Count; ++i) {
        const RCommand &cmd = parsed.Commands[i];
        const QString arg0 = GetArg(cmd.Args, 0);
        const QString arg1 = GetArg(cmd.Args, 1);
        if (const auto handler = table.value(cmd.Name)) {
            CommandContext ctx{*this, cmd, arg0, arg1, action};
            handler(ctx);
            if (ctx.stop)
                return;
            continue;
        }
        if (cmd.Name == QLatin1String("nil"))
            continue;
        if (hasHost()) {
            RHelpAction rest = action;
            rest.Action = parsed.GetText(i);
            if (!cmd.Tail.isEmpty())
                rest.Action += QStringLiteral("//") + cmd.Tail;
            emit command(rest);
            return;
        }
    }
}

} // namespace vedaris
