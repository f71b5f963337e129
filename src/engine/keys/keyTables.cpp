/*
 * Builds the key tables of all types on first use and returns the same hash afterwards.
 */
#include "engine/keys/keyTable.h"

namespace vedaris {

const QHash<QString, TypeKeys> &keyTables()
{
    static const QHash<QString, TypeKeys> tables = [] {
        QHash<QString, TypeKeys> t;
        addFormKeys(t);
        addControlKeys(t);
        return t;
    }();
    return tables;
}

} // namespace vedaris
