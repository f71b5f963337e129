// ObjectClick, ObjectKey and TreeExSelect: what a click, a key or a
// selection on a control turns into.

#include "engine/skUseStract.h"

namespace vedaris {

void TSkStract::ObjectClick(QObject *sender)
{
    Q_UNUSED(sender);
}

void TSkStract::ObjectKey(QObject *sender, int key, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(sender);
    Q_UNUSED(key);
    Q_UNUSED(shift);
}

void TSkStract::TreeExSelect(QObject *sender, bool selected)
{
    Q_UNUSED(sender);
    Q_UNUSED(selected);
}

} // namespace vedaris
