// Hooks that keep percent-sized and centred panels in place as the window
// changes size. The panels follow their parents' resizes by themselves as
// well; the hooks make the window-level order explicit: proportions are
// captured from the old sizes before the frame reshapes the window, and
// everything is re-centred and re-sized, outer panels first, once the new
// size is in place.

#include "engine/skUseStract.h"

#include "controls/dockLayout.h"
#include "controls/skForm.h"
#include "controls/skPanel.h"
#include "controls/skParPanel.h"
#include "controls/skinFrame.h"

namespace vedaris {

void TSkStract::captureHook()
{
    Form->SkinForm->Suspend();
    for (QObject *o : m_registry.list(QStringLiteral("ParentPanels"))) {
        auto *p = qobject_cast<TParentPanel *>(o);
        if (p && p->parentWidget())
            p->RederivePercent(parentAreaSize(p->parentWidget()));
    }
}

void TSkStract::relayoutHook()
{
    for (QObject *o : m_registry.list(QStringLiteral("Panels"))) {
        if (auto *p = qobject_cast<TSkPanel *>(o))
            p->Recenter();
    }
    for (QObject *o : m_registry.list(QStringLiteral("ParentPanels"))) {
        if (auto *p = qobject_cast<TParentPanel *>(o)) {
            p->Recenter();
            p->ReapplyPercent();
        }
    }
    Form->SkinForm->Resume();
}

} // namespace vedaris
