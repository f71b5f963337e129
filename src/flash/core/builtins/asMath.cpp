// Math.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

// Provides the maths functions as natives that turn their arguments into numbers and pass them to
// the C++ standard library, then gathers them with the constants in one global object. The macro
// writes the one-argument functions, converting the first argument to x before the expression uses
// it. Rounding is floor(x + 0.5), so halves go up: 2.5 gives 3 and -2.5 gives -2.
#define MATH1(nm, expr) Value nm(Vm &vm, Object *, const Args &a) { const double x = vm.toNumber(arg(a, 0)); return Value(expr); }
MATH1(mAbs, std::fabs(x))
MATH1(mAcos, std::acos(x))
MATH1(mAsin, std::asin(x))
MATH1(mAtan, std::atan(x))
MATH1(mCeil, std::ceil(x))
MATH1(mCos, std::cos(x))
MATH1(mExp, std::exp(x))
MATH1(mFloor, std::floor(x))
MATH1(mLog, std::log(x))
MATH1(mRound, std::floor(x + 0.5))
MATH1(mSin, std::sin(x))
MATH1(mSqrt, std::sqrt(x))
MATH1(mTan, std::tan(x))
#undef MATH1
Value mAtan2(Vm &vm, Object *, const Args &a) { return Value(std::atan2(vm.toNumber(arg(a, 0)), vm.toNumber(arg(a, 1)))); }
Value mPow(Vm &vm, Object *, const Args &a) { return Value(std::pow(vm.toNumber(arg(a, 0)), vm.toNumber(arg(a, 1)))); }
// Math.max and Math.min compare two numbers: no argument gives the identity, one
// argument NaN (its missing partner), later arguments are ignored.
Value minMax(Vm &vm, const Args &a, bool max)
{
    if (a.empty())
        return Value(max ? -INFINITY : INFINITY);
    const double x = vm.toNumber(a[0]);
    const double y = a.size() > 1 ? vm.toNumber(a[1]) : std::nan("");
    // NaN needs its own test because std::max and std::min would let the argument order decide:
    // std::max(1, NaN) is 1, but std::max(NaN, 1) is NaN.
    if (std::isnan(x) || std::isnan(y))
        return Value(std::nan(""));
    return Value(max ? std::max(x, y) : std::min(x, y));
}
Value mMax(Vm &vm, Object *, const Args &a) { return minMax(vm, a, true); }
Value mMin(Vm &vm, Object *, const Args &a) { return minMax(vm, a, false); }
// The range is half open: 0 can be drawn, 1 is excluded. The generator belongs to the vm, so each
// call advances its state.
Value mRandom(Vm &vm, Object *, const Args &) { return Value(std::uniform_real_distribution<double>(0, 1)(vm.random())); }

} // namespace

void installMath(Vm &vm)
{
    Object *g = vm.global();
    Object *math = vm.newObject();
    g->putOwn(QStringLiteral("Math"), Value(math), DontEnum);
    const std::pair<const char *, FunctionObject::Native> mathFns[] = {
        {"abs", mAbs}, {"acos", mAcos}, {"asin", mAsin}, {"atan", mAtan}, {"atan2", mAtan2}, {"ceil", mCeil},
        {"cos", mCos}, {"exp", mExp}, {"floor", mFloor}, {"log", mLog}, {"max", mMax}, {"min", mMin},
        {"pow", mPow}, {"random", mRandom}, {"round", mRound}, {"sin", mSin}, {"sqrt", mSqrt}, {"tan", mTan}};
    for (auto [n, fn] : mathFns)
        method(vm, math, n, fn, 1);
    const std::pair<const char *, double> mathConsts[] = {
        {"E", M_E}, {"LN10", M_LN10}, {"LN2", M_LN2}, {"LOG10E", M_LOG10E}, {"LOG2E", M_LOG2E},
        {"PI", M_PI}, {"SQRT1_2", M_SQRT1_2}, {"SQRT2", M_SQRT2}};
    // Unlike the functions above, the constants can be neither overwritten nor deleted by a
    // script.
    for (auto [n, v] : mathConsts)
        math->putOwn(QString::fromLatin1(n), Value(v), DontEnum | DontDelete | ReadOnly);
}

} // namespace vedaris::flash::avm1
