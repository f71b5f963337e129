// Mouse: show, hide and its listeners.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

// Shows and hides the mouse pointer through the host, and publishes one object, also kept in the
// vm's protos, with both natives and the broadcaster methods.
Value mouseShow(Vm &vm, Object *, const Args &) { vm.host().setMouseVisible(true); return Value(1); }
// The result is fixed and does not tell whether the pointer was visible before.
Value mouseHide(Vm &vm, Object *, const Args &) { vm.host().setMouseVisible(false); return Value(0); }

} // namespace

void installMouse(Vm &vm)
{
    Object *g = vm.global();
    vm.protos().mouse = vm.newObject();
    addBroadcasterMethods(vm, vm.protos().mouse);
    method(vm, vm.protos().mouse, "show", mouseShow);
    method(vm, vm.protos().mouse, "hide", mouseHide);
    g->putOwn(QStringLiteral("Mouse"), Value(vm.protos().mouse), DontEnum);
}

} // namespace vedaris::flash::avm1
