/*
 * Gathers the control families' tables into one hash; a type name inserted twice keeps the later
 * table.
 */
#include "engine/keys/controlKeyHelpers.h"

namespace vedaris {

void addControlKeys(QHash<QString, TypeKeys> &tables)
{
    addButtonKeys(tables);
    addPanelKeys(tables);
    addInputKeys(tables);
    addListKeys(tables);
    addContentKeys(tables);
    addPictureKeys(tables);
}

} // namespace vedaris
