// AsBroadcaster: the listener lists of Key, Mouse, Stage and of any object it initializes.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

// Keeps a list of listeners on an object and calls a named method on the ones that are objects.
// The list is the array in the object's `_listeners` property, which the add, remove and broadcast
// natives look up again on each call, so a script that replaces it is obeyed.
// addBroadcasterMethods puts those natives and an empty list on an object, while
// installBroadcaster publishes the same natives on a global whose `initialize` does so for
// scripts.
Value listenAdd(Vm &vm, Object *self, const Args &a)
{
    if (!self)
        return {};
    ArrayObject *l = asArray(self->get(vm, QStringLiteral("_listeners")).asObject());
    if (!l) {
        l = vm.newArray();
        self->putOwn(QStringLiteral("_listeners"), Value(l), DontEnum);
    }
    // Any value may listen (null and numbers included, as the player kept them); each once.
    const Value listener = arg(a, 0);
    for (const Value &v : l->values())
        if (vm.strictEquals(v, listener))
            return Value(true);
    // At 10000 entries the list stops growing, and the call still answers true.
    if (l->length() < 10000)
        l->push(listener);
    return Value(true);
}
Value listenRemove(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *l = self ? asArray(self->get(vm, QStringLiteral("_listeners")).asObject()) : nullptr;
    if (!l)
        return Value(false);
    const Value listener = arg(a, 0);
    std::vector<Value> items = l->values();
    for (auto it = items.begin(); it != items.end(); ++it)
        if (vm.strictEquals(*it, listener)) {
            // Erasing invalidates the iterator, so the search ends here with the shortened copy
            // written back. Without a match the array is left untouched.
            items.erase(it);
            l->assign(items);
            return Value(true);
        }
    return Value(false);
}
Value listenBroadcast(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *l = self ? asArray(self->get(vm, QStringLiteral("_listeners")).asObject()) : nullptr;
    if (!l)
        return {};
    const QString name = vm.toString(arg(a, 0));
    Args rest = a.size() > 1 ? Args(a.begin() + 1, a.end()) : Args();
    // A copy, because a called listener may add or remove listeners; such changes count from the
    // next broadcast.
    const std::vector<Value> targets = l->values();
    for (const Value &t : targets)
        if (Object *o = t.asObject())
            vm.call(o->get(vm, name), o, rest);
    return {};
}

} // namespace

static Value broadcasterInitialize(Vm &vm, Object *, const Args &a)
{
    if (Object *o = arg(a, 0).asObject())
        addBroadcasterMethods(vm, o);
    return {};
}

void addBroadcasterMethods(Vm &vm, Object *o)
{
    method(vm, o, "addListener", listenAdd, 1);
    method(vm, o, "removeListener", listenRemove, 1);
    method(vm, o, "broadcastMessage", listenBroadcast, 1);
    // Only an own list counts here, so an object does not share one through its prototype, and
    // initializing twice keeps the listeners.
    if (!o->findOwn(QStringLiteral("_listeners")))
        o->putOwn(QStringLiteral("_listeners"), Value(vm.newArray()), DontEnum);
}

void installBroadcaster(Vm &vm)
{
    // A function in the player (its prototype unused), whose own methods do the work.
    FunctionObject *b = vm.newNative(noop);
    b->putOwn(QStringLiteral("prototype"), Value(vm.newObject()), DontEnum | DontDelete);
    vm.protos().broadcaster = b;
    method(vm, b, "initialize", broadcasterInitialize, 1);
    method(vm, b, "addListener", listenAdd, 1);
    method(vm, b, "removeListener", listenRemove, 1);
    method(vm, b, "broadcastMessage", listenBroadcast, 1);
    vm.global()->putOwn(QStringLiteral("AsBroadcaster"), Value(b), DontEnum);
}

} // namespace vedaris::flash::avm1
