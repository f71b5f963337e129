// The classes that came with the flash.* packages, installed once MovieClip exists
// (Transform adds the clips' `transform` property).

#include "flash/core/builtins/geom.h"

namespace vedaris::flash::avm1 {

void installFlashPackages(Vm &vm)
{
    installGeom(vm);
    installColorTransform(vm);
    installBitmapData(vm);
    installExternalInterface(vm);
    installFilters(vm);
    installFileReference(vm);
    installTextFieldStubs(vm);
    // The packages came with the player of version 8: older movies find no `flash` global.
    if (vm.version() < 8)
        vm.global()->removeOwn(QStringLiteral("flash"));
}

} // namespace vedaris::flash::avm1
