#include "engine/keys/keyTable.h"

namespace vedaris {

// Control types register their key tables here as their classes arrive.
void addControlKeys(QHash<QString, TypeKeys> &tables)
{
    Q_UNUSED(tables);
}

} // namespace vedaris
