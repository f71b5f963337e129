// Button: the prototype of buttons' script objects. Their display properties
// (_x, _alpha, _name, ...) are the same special members clips have; of the
// methods only getDepth is theirs. enabled and useHandCursor are plain members
// of the prototype, which scripts see when they enumerate a button.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

void installButton(Vm &vm)
{
    Object *proto = vm.newObject();
    vm.protos().button = proto;
    if (Object *clip = vm.protos().movieClip)
        proto->putOwn(QStringLiteral("getDepth"), clip->get(vm, QStringLiteral("getDepth")), DontEnum);
    proto->putOwn(QStringLiteral("enabled"), Value(true));
    proto->putOwn(QStringLiteral("useHandCursor"), Value(true));
    makeClass(vm, "Button", noop, plainCtor, proto);
}

} // namespace vedaris::flash::avm1
