// Key: the keyboard state and its listeners.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

// Answers a script's questions about the keyboard from the host, and builds the single object that
// carries those natives, the broadcaster methods and the named key codes. That object is both a
// global for scripts and an entry in the vm's protos, so native code reaches the same one.
Value keyIsDown(Vm &vm, Object *, const Args &a) { return Value(vm.host().isKeyDown(toIntSafe(vm.toNumber(arg(a, 0))))); }
Value keyIsToggled(Vm &vm, Object *, const Args &a)
{
    // Toggle state is asked of core::Player itself: with another kind of host the cast gives null,
    // and the answer is false without converting the argument.
    auto *p = dynamic_cast<core::Player *>(&vm.host());
    return Value(p && p->isKeyToggled(toIntSafe(vm.toNumber(arg(a, 0)))));
}
Value keyGetCode(Vm &vm, Object *, const Args &) { return Value(double(vm.host().lastKey())); }
Value keyGetAscii(Vm &vm, Object *, const Args &) { return Value(double(vm.host().lastKey())); }

} // namespace

void installKey(Vm &vm)
{
    Object *g = vm.global();
    vm.protos().key = vm.newObject();
    addBroadcasterMethods(vm, vm.protos().key);
    method(vm, vm.protos().key, "isDown", keyIsDown, 1);
    method(vm, vm.protos().key, "isToggled", keyIsToggled, 1);
    method(vm, vm.protos().key, "getCode", keyGetCode);
    method(vm, vm.protos().key, "getAscii", keyGetAscii);
    // These are the codes isDown takes: isDown(Key.LEFT) asks the host about 37.
    const std::pair<const char *, int> keys[] = {
        {"BACKSPACE", 8}, {"TAB", 9}, {"ENTER", 13}, {"SHIFT", 16}, {"CONTROL", 17}, {"CAPSLOCK", 20},
        {"ESCAPE", 27}, {"SPACE", 32}, {"PGUP", 33}, {"PGDN", 34}, {"END", 35}, {"HOME", 36}, {"LEFT", 37},
        {"UP", 38}, {"RIGHT", 39}, {"DOWN", 40}, {"INSERT", 45}, {"DELETEKEY", 46}};
    for (auto [n, v] : keys)
        vm.protos().key->putOwn(QString::fromLatin1(n), Value(v), DontEnum);
    g->putOwn(QStringLiteral("Key"), Value(vm.protos().key), DontEnum);
}

} // namespace vedaris::flash::avm1
