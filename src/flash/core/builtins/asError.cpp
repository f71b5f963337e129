// Error.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

Value errorCtor(Vm &vm, Object *, const Args &a)
{
    Object *o = vm.newObject();
    // The argument is stored as it came, with no conversion to text; errorToString converts it
    // when it reads it back. Without an argument the object gets no message of its own.
    if (!a.empty())
        o->putOwn(QStringLiteral("message"), a[0]);
    return Value(o);
}
Value errorToString(Vm &vm, Object *self, const Args &)
{
    // A null self gives an empty text.
    return Value(self ? vm.toString(self->get(vm, QStringLiteral("message"))) : QString());
}

} // namespace

void installError(Vm &vm)
{
    vm.protos().error = vm.newObject();
    vm.protos().error->putOwn(QStringLiteral("message"), Value("Error"), DontEnum);
    vm.protos().error->putOwn(QStringLiteral("name"), Value("Error"), DontEnum);
    method(vm, vm.protos().error, "toString", errorToString);
    makeClass(vm, "Error", errorCtor, errorCtor, vm.protos().error);
}

} // namespace vedaris::flash::avm1
