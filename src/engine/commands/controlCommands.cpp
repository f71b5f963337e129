/*
 * Passes one command table through the add functions of the control families in turn; a family
 * inserting a name already present replaces that handler.
 */
#include "engine/commands/commandTable.h"

namespace vedaris {

void addControlCommands(QHash<QString, CommandHandler> &table)
{
    addButtonCommands(table);
    addPanelCommands(table);
    addVisibilityCommands(table);
    addMenuCommands(table);
    addComboCommands(table);
    addHtmlCommands(table);
    addTreeCommands(table);
    addPlayerCommands(table);
    addPictureCommands(table);
    addGridCommands(table);
}

} // namespace vedaris
