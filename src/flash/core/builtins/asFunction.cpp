// Function: call and apply.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

Value fnCall(Vm &vm, Object *self, const Args &a)
{
    Object *thisArg = arg(a, 0).asObject();
    Args rest = a.size() > 1 ? Args(a.begin() + 1, a.end()) : Args();
    return vm.call(Value(self), thisArg, rest);
}
Value fnApply(Vm &vm, Object *self, const Args &a)
{
    Object *thisArg = arg(a, 0).asObject();
    Args rest;
    if (ArrayObject *arr = asArray(arg(a, 1).asObject()))
        rest = arr->items;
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
