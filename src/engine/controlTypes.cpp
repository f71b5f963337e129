#include "engine/objectFactory.h"

namespace vedaris {

// Rows of the control types; each family adds its own.
void addControlTypes(QHash<QString, ObjectType> &types)
{
    Q_UNUSED(types);
}

} // namespace vedaris
