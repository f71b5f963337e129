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
    // Any object with a length will do as the argument list, as `arguments` objects built by hand.
    if (ArrayObject *arr = asArray(arg(a, 1).asObject())) {
        rest = arr->values();
    } else if (Object *list = arg(a, 1).asObject()) {
        const double n = vm.toNumber(list->get(vm, QStringLiteral("length")));
        const size_t count = n > 0 ? size_t(std::min(n, double(ArrayObject::MaxLength))) : 0;
        rest.reserve(count);
        for (size_t i = 0; i < count; ++i)
            rest.push_back(list->get(vm, QString::number(i)));
    }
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
