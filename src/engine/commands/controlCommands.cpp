#include "engine/commands/commandTable.h"

namespace vedaris {

// Commands that act on controls register here as their classes arrive.
void addControlCommands(QHash<QString, CommandHandler> &table)
{
    Q_UNUSED(table);
}

} // namespace vedaris
