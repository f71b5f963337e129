// Number and Boolean, the boxed primitives.

#include "flash/core/builtins/natives.h"

#include <limits>

namespace vedaris::flash::avm1 {

namespace {

// The argument count matters: a call with nothing gives 0, while an explicit undefined goes
// through `toNumber` like any other value.
Value numCall(Vm &vm, Object *, const Args &a) { return Value(a.empty() ? 0.0 : vm.toNumber(a[0])); }
// Used for `new Number(...)`. The box gets its prototype by hand, and through it finds the
// `toString` and `valueOf` installed below.
Value numCtor(Vm &vm, Object *, const Args &a)
{
    auto *o = vm.heap().make<BoxedObject>(Value(a.empty() ? 0.0 : vm.toNumber(a[0])));
    o->setProto(vm.protos().number);
    return Value(o);
}
Value numToString(Vm &vm, Object *self, const Args &a)
{
    const double n = thisNumber(vm, self);
    const int radix = a.empty() || a[0].isUndefined() ? 10 : toIntSafe(vm.toNumber(a[0]));
    // A radix outside 2..36 is not an error; the number is written in decimal.
    if (radix == 10 || radix < 2 || radix > 36)
        return Value(numberToString(n));
    if (!std::isfinite(n)) {
        // The player turned NaN into the integer 0x80000000 and wrote its digits with
        // the remainders left negative: each digit is '0' plus a negative amount.
        QString digits;
        // Digits come out lowest first, hence the prepending. In radix 16 there are seven zeros
        // and then a remainder of -8, which is the character '(' , so the result is "-(0000000".
        // Infinities take this path too.
        for (qint64 v = std::numeric_limits<qint32>::min(); v != 0; v /= radix)
            digits.prepend(QChar(char16_t('0' + v % radix)));
        return Value(QLatin1Char('-') + digits);
    }
    // Above this size, just under 2^53, the radix is ignored and the ordinary decimal form is
    // returned. It also keeps the cast to an integer below within range.
    if (std::fabs(n) > 9e15)
        return Value(numberToString(n));
    // The fraction is cut off, not rounded: 255.9 in radix 16 gives "ff".
    return Value(QString::number((long long)std::trunc(n), radix));
}
Value numValueOf(Vm &vm, Object *self, const Args &) { return Value(thisNumber(vm, self)); }
// Boolean() without an argument gave undefined.
Value boolCall(Vm &vm, Object *, const Args &a) { return a.empty() ? Value() : Value(vm.toBoolean(a[0])); }
// Unlike the plain call, `new Boolean()` without an argument boxes false.
Value boolCtor(Vm &vm, Object *, const Args &a)
{
    auto *o = vm.heap().make<BoxedObject>(Value(!a.empty() && vm.toBoolean(a[0])));
    o->setProto(vm.protos().boolean);
    return Value(o);
}
// The kind must be tested before the cast. It asks only for a box, not for a boolean inside, so
// the content is converted; anything that is not a box reads as "false".
Value boolToString(Vm &vm, Object *self, const Args &)
{
    return Value(self && self->kind() == Object::Kind::Boxed && vm.toBoolean(static_cast<BoxedObject *>(self)->value) ? "true" : "false");
}
Value boolValueOf(Vm &vm, Object *self, const Args &)
{
    return Value(self && self->kind() == Object::Kind::Boxed && vm.toBoolean(static_cast<BoxedObject *>(self)->value));
}

} // namespace

// Each prototype is created and stored in `vm.protos()` before its class is made, because
// `makeClass` is handed it and the constructors look it up there on every `new`.
void installNumber(Vm &vm)
{
    vm.protos().number = vm.newObject();
    method(vm, vm.protos().number, "toString", numToString, 1);
    method(vm, vm.protos().number, "valueOf", numValueOf);
    FunctionObject *numberCtor = makeClass(vm, "Number", numCall, numCtor, vm.protos().number);
    numberCtor->putOwn(QStringLiteral("MAX_VALUE"), Value(1.79769313486231e+308), DontEnum | DontDelete | ReadOnly);
    // The smallest positive double, not the most negative number.
    numberCtor->putOwn(QStringLiteral("MIN_VALUE"), Value(4.94065645841247e-324), DontEnum | DontDelete | ReadOnly);
    numberCtor->putOwn(QStringLiteral("NaN"), Value(std::nan("")), DontEnum | DontDelete | ReadOnly);
    numberCtor->putOwn(QStringLiteral("POSITIVE_INFINITY"), Value(INFINITY), DontEnum | DontDelete | ReadOnly);
    numberCtor->putOwn(QStringLiteral("NEGATIVE_INFINITY"), Value(-INFINITY), DontEnum | DontDelete | ReadOnly);
    vm.protos().boolean = vm.newObject();
    method(vm, vm.protos().boolean, "toString", boolToString);
    method(vm, vm.protos().boolean, "valueOf", boolValueOf);
    makeClass(vm, "Boolean", boolCall, boolCtor, vm.protos().boolean);
}

} // namespace vedaris::flash::avm1
