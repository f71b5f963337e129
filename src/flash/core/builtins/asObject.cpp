// Object: properties, accessors, prototypes and registerClass.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

// Serves both `Object(x)` and `new Object(x)`, as the install step passes it for both. Null,
// undefined or no argument gives a fresh object; other values go through `toObject`.
Value objCall(Vm &vm, Object *, const Args &a)
{
    if (a.empty() || a[0].isNullish())
        return Value(vm.newObject());
    return Value(vm.toObject(a[0]));
}
Value objHasOwn(Vm &vm, Object *self, const Args &a)
{
    // Without a name, or with an empty one, the player answered false.
    if (!self || a.empty())
        return Value(false);
    const QString n = vm.toString(a[0]);
    if (n.isEmpty())
        return Value(false);
    // `__proto__` is answered from the prototype link itself, not from the property table.
    if (n == QLatin1String("__proto__"))
        return Value(self->proto() != nullptr);
    Value dummy;
    // Special members count as own ones. Only the yes or no of `getSpecial` is wanted, so the
    // value it fills in is thrown away.
    return Value(self->findOwn(n) != nullptr || self->getSpecial(vm, n, dummy));
}
Value objToString(Vm &, Object *self, const Args &)
{
    if (self && self->kind() == Object::Kind::Function)
        return Value("[type Function]");
    return Value("[object Object]");
}
Value objValueOf(Vm &, Object *self, const Args &) { return Value(self); }
// Adds a getter and setter pair and reports success. All three arguments must be present, so a
// property without a setter needs an explicit null in third place.
Value objAddProperty(Vm &vm, Object *self, const Args &a)
{
    if (!self || a.size() < 3)
        return Value(false);
    const QString name = vm.toString(a[0]);
    Object *getter = a[1].asObject();
    if (name.isEmpty() || !getter || getter->kind() != Object::Kind::Function)
        return Value(false);
    // A setter that is not a function is dropped and the property is still added, whereas a bad
    // getter makes the whole call fail.
    Object *setter = a[2].asObject();
    if (setter && setter->kind() != Object::Kind::Function)
        setter = nullptr;
    self->addAccessor(name, getter, setter);
    return Value(true);
}
Value objIsPrototypeOf(Vm &, Object *self, const Args &a)
{
    Object *o = arg(a, 0).asObject();
    // The walk starts at the argument's prototype, so an object is not its own prototype. An
    // argument that is not an object gives false.
    for (Object *p = o ? o->proto() : nullptr; p; p = p->proto())
        if (p == self)
            return Value(true);
    return Value(false);
}
// Looks at own members only: an inherited name gives false even if a for..in loop would list it.
Value objIsEnumerable(Vm &vm, Object *self, const Args &a)
{
    Property *p = self ? self->findOwn(vm.toString(arg(a, 0))) : nullptr;
    return Value(p && !(p->flags & DontEnum));
}
// Needs a name and a function to call; otherwise nothing is registered and the answer is false.
// The third argument is optional and is passed along with the callback.
Value objWatch(Vm &vm, Object *self, const Args &a)
{
    Object *callback = arg(a, 1).asObject();
    if (!self || a.empty() || !callback || callback->kind() != Object::Kind::Function)
        return Value(false);
    self->watch(vm.toString(a[0]), callback, arg(a, 2));
    return Value(true);
}
Value objUnwatch(Vm &vm, Object *self, const Args &a)
{
    return Value(self && !a.empty() && self->unwatch(vm.toString(a[0])));
}
Value objRegisterClass(Vm &vm, Object *, const Args &a)
{
    // Clips exported under this name take the class's prototype when attached.
    const QString name = vm.toString(arg(a, 0));
    Object *ctor = arg(a, 1).asObject();
    // The registry is an ordinary object kept in a global, created on first use and hidden from
    // enumeration. Later calls find the same one, so registering a name again replaces its entry.
    Object *reg = vm.global()->get(vm, QStringLiteral("__registeredClasses")).asObject();
    if (!reg) {
        reg = vm.newObject();
        vm.global()->putOwn(QStringLiteral("__registeredClasses"), Value(reg), DontEnum);
    }
    // The entry is written even when the second argument is not an object, in which case the call
    // returns false.
    reg->set(vm, name, Value(ctor));
    return Value(ctor != nullptr);
}

} // namespace

// The Object prototype already exists in `vm.protos()` and is only filled here, unlike those of
// Number and Boolean. `registerClass` goes on the constructor, so scripts call it as
// `Object.registerClass` and instances do not inherit it.
void installObject(Vm &vm)
{
    Object *op = vm.protos().object;
    method(vm, op, "hasOwnProperty", objHasOwn, 1);
    method(vm, op, "toString", objToString);
    method(vm, op, "toLocaleString", objToString);
    method(vm, op, "valueOf", objValueOf);
    method(vm, op, "addProperty", objAddProperty, 3);
    method(vm, op, "isPrototypeOf", objIsPrototypeOf, 1);
    method(vm, op, "isPropertyEnumerable", objIsEnumerable, 1);
    method(vm, op, "watch", objWatch, 2);
    method(vm, op, "unwatch", objUnwatch, 1);
    FunctionObject *objectCtor = makeClass(vm, "Object", objCall, objCall, op);
    method(vm, objectCtor, "registerClass", objRegisterClass, 2);
}

} // namespace vedaris::flash::avm1
