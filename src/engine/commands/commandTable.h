#pragma once
// The dispatcher is a table: command name (lower case) -> handler. Handlers
// are grouped by the kind of object they act on, one file per group.

#include "script/helpAction.h"
#include "script/skCommand.h"

#include <QHash>
#include <QString>

namespace vedaris {

class TSkStract;

struct CommandContext {
    TSkStract &engine;
    const RCommand &command;
    const QString &arg0;       ///< GetArg(args, 0), evaluated before the name is looked at
    const QString &arg1;       ///< GetArg(args, 1)
    const RHelpAction &action; ///< the incoming action (anchor position)
    bool stop = false;         ///< set by a handler after which nothing may run (program ends)
};

using CommandHandler = void (*)(CommandContext &ctx);

/// Every known command.
const QHash<QString, CommandHandler> &commandTable();

void addWindowCommands(QHash<QString, CommandHandler> &table);
void addControlCommands(QHash<QString, CommandHandler> &table);

} // namespace vedaris
