// Classes lessons create whose effects belong elsewhere: they exist, so scripts that create them keep running.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

void installStubs(Vm &vm)
{
    for (const char *n : {"LocalConnection", "SharedObject"}) {
        Object *p = vm.newObject();
        for (const char *m : {"attachSound", "start", "stop", "setVolume", "getVolume", "setPan", "load", "send",
                              "sendAndLoad", "connect", "close", "flush", "loadSound"})
            method(vm, p, m, noop);
        makeClass(vm, n, plainCtor, nullptr, p);
    }
}

} // namespace vedaris::flash::avm1
