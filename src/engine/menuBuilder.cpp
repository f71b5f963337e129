#include "engine/menuBuilder.h"

#include "controls/skPopMenu.h"
#include "engine/skUseStract.h"

namespace vedaris {

void BuildMenu(TSkStract &engine, TSkPopMenu *menu, const QString &section)
{
    Q_UNUSED(engine);
    Q_UNUSED(menu);
    Q_UNUSED(section);
}

bool FillHistoryMenu(TSkStract &engine, TSkPopMenu *menu)
{
    Q_UNUSED(engine);
    Q_UNUSED(menu);
    return false;
}

} // namespace vedaris
