// Installs the global functions and the built-in classes, each from its own file
// under builtins/, in an order that lets later classes use earlier prototypes.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

void installBuiltins(Vm &vm)
{
    installGlobal(vm);
    installObject(vm);
    installFunction(vm);
    installArray(vm);
    installString(vm);
    installNumber(vm);
    installMath(vm);
    installDate(vm);
    installBroadcaster(vm);
    installKey(vm);
    installMouse(vm);
    installColor(vm);
    installError(vm);
    installStubs(vm);
    installXmlSocket(vm);
    installContextMenu(vm);
    installNative(vm);
    installSound(vm);
    installXml(vm);
    installLoadVars(vm);
    installStage(vm);
    installSystem(vm);
    installSelection(vm);
}

} // namespace vedaris::flash::avm1
