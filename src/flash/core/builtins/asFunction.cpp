// Function: call and apply.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

// call/apply with an undefined or null `this` run the function on the global
// object; a primitive `this` is boxed.
Object *thisFor(Vm &vm, const Value &v)
{
    return v.isNullish() ? vm.global() : vm.toObject(v);
}

Value fnCall(Vm &vm, Object *self, const Args &a)
{
    Object *thisArg = thisFor(vm, arg(a, 0));
    Args rest = a.size() > 1 ? Args(a.begin() + 1, a.end()) : Args();
    return vm.call(Value(self), thisArg, rest);
}
Value fnApply(Vm &vm, Object *self, const Args &a)
{
    Object *thisArg = thisFor(vm, arg(a, 0));
    Args rest;
    if (ArrayObject *arr = asArray(arg(a, 1).asObject()))
        rest = arr->values();
    return vm.call(Value(self), thisArg, rest);
}

} // namespace

void installFunction(Vm &vm)
{
    Object *fp = vm.protos().function;
    method(vm, fp, "call", fnCall, 1);
    method(vm, fp, "apply", fnApply, 2);
    makeClass(vm, "Function", plainCtor, nullptr, fp);
}

} // namespace vedaris::flash::avm1
