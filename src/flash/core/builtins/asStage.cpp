// Stage.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

void installStage(Vm &vm)
{
    Object *g = vm.global();
    Object *stage = vm.newObject();
    addBroadcasterMethods(vm, stage);
    g->putOwn(QStringLiteral("Stage"), Value(stage), DontEnum);
}

} // namespace vedaris::flash::avm1
