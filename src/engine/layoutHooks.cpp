// Hooks that keep percent-sized and centred panels in place as the window
// changes size.

#include "engine/skUseStract.h"

#include "controls/skForm.h"
#include "controls/skinFrame.h"

namespace vedaris {

void TSkStract::captureHook()
{
    Form->SkinForm->Suspend();
}

void TSkStract::relayoutHook()
{
    Form->SkinForm->Resume();
}

} // namespace vedaris
