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
    // Version 5 movies knew no Function global, and no prototype of TextField or
    // AsBroadcaster (the objects themselves still work from their hidden prototypes).
    if (vm.version() < 6) {
        Object *g = vm.global();
        g->removeOwn(QStringLiteral("Function"));
        for (const char *cls : {"TextField", "AsBroadcaster"})
            if (Object *c = g->get(vm, QString::fromLatin1(cls)).asObject())
                c->putOwn(QStringLiteral("prototype"), Value(), DontEnum);
    }
}

} // namespace vedaris::flash::avm1
