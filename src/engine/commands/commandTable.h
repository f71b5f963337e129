#pragma once
// The dispatcher is a table: command name (lower case) -> handler. Handlers
// are grouped by the kind of object they act on, one file per group.

#include "script/helpAction.h"
#include "script/skCommand.h"

#include <QHash>
#include <QString>

class QObject;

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
/// Every command that acts on a control; calls the group adders below.
void addControlCommands(QHash<QString, CommandHandler> &table);

void addButtonCommands(QHash<QString, CommandHandler> &table);     // labels, buttons, speed buttons
void addPanelCommands(QHash<QString, CommandHandler> &table);      // panels, parent panels, splitters
void addVisibilityCommands(QHash<QString, CommandHandler> &table); // visible, enabled
void addMenuCommands(QHash<QString, CommandHandler> &table);       // menu_show, menu_del_favore
void addComboCommands(QHash<QString, CommandHandler> &table);
void addHtmlCommands(QHash<QString, CommandHandler> &table);
void addTreeCommands(QHash<QString, CommandHandler> &table);       // content and extended trees
void addPlayerCommands(QHash<QString, CommandHandler> &table);     // Flash and media players
void addPictureCommands(QHash<QString, CommandHandler> &table);
void addGridCommands(QHash<QString, CommandHandler> &table);

/// What a click on \a sender does (ObjectClick without its exception guard):
/// a conversion error in the resulting commands propagates to the caller, so
/// click_but inside a command string ends that string as well.
void clickObject(TSkStract &engine, QObject *sender);

} // namespace vedaris
