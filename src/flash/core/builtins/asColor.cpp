// Color: colour transforms of a clip.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

// Lets scripts tint a clip by writing straight into its colour transform. A Color object holds
// nothing but `_target`, set by the constructor, and this lookup turns it into a display object on
// each call. Since nothing is cached, a target given as a path finds whatever clip has that path
// at the time of the call. When none is found, the methods return undefined and change nothing.
core::DisplayObject *colorTarget(Vm &vm, Object *self)
{
    if (!self)
        return nullptr;
    const Value t = self->get(vm, QStringLiteral("_target"));
    if (core::DisplayObject *d = vm.clipOf(t.asObject()))
        return d;
    Object *o = vm.resolveTarget(vm.toString(t), vm.host().rootClip());
    return vm.clipOf(o);
}
Value colorCtor(Vm &vm, Object *, const Args &a)
{
    Object *o = vm.newObject();
    o->putOwn(QStringLiteral("_target"), arg(a, 0), DontEnum);
    return Value(o);
}
Value colorSetRGB(Vm &vm, Object *self, const Args &a)
{
    core::DisplayObject *d = colorTarget(vm, self);
    if (!d)
        return {};
    // Wraps to 32 bits; the top byte is then ignored. 0xFF8000 gives the offsets 255, 128 and 0.
    const quint32 rgb = quint32(toInt32(vm.toNumber(arg(a, 0))));
    // With multipliers of 0 the clip's own colours vanish and only the offsets show. Alpha is not
    // touched, so a faded clip stays faded.
    d->cxform.rMult = d->cxform.gMult = d->cxform.bMult = 0;
    d->cxform.rAdd = (rgb >> 16) & 255;
    d->cxform.gAdd = (rgb >> 8) & 255;
    d->cxform.bAdd = rgb & 255;
    d->scriptTransformed = true;
    return {};
}
Value colorGetRGB(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = colorTarget(vm, self);
    if (!d)
        return {};
    return Value(double((int(d->cxform.rAdd) << 16) | (int(d->cxform.gAdd) << 8) | int(d->cxform.bAdd)));
}
Value colorSetTransform(Vm &vm, Object *self, const Args &a)
{
    core::DisplayObject *d = colorTarget(vm, self);
    Object *t = arg(a, 0).asObject();
    if (!d || !t)
        return {};
    auto num = [&](const char *n, double &out, double scale) {
        // A member left undefined keeps the clip's present value, so a script can pass just the
        // parts it wants to change. Multipliers come as percentages: `ra` of 50 is stored as 0.5,
        // while `rb` of 50 stays 50.
        const Value v = t->get(vm, QString::fromLatin1(n));
        if (!v.isUndefined())
            out = vm.toNumber(v) / scale;
    };
    num("ra", d->cxform.rMult, 100);
    num("ga", d->cxform.gMult, 100);
    num("ba", d->cxform.bMult, 100);
    num("aa", d->cxform.aMult, 100);
    num("rb", d->cxform.rAdd, 1);
    num("gb", d->cxform.gAdd, 1);
    num("bb", d->cxform.bAdd, 1);
    num("ab", d->cxform.aAdd, 1);
    d->scriptTransformed = true;
    return {};
}
Value colorGetTransform(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = colorTarget(vm, self);
    if (!d)
        return {};
    Object *o = vm.newObject();
    // The same names and scales as setTransform reads, so the result can be passed back to it
    // unchanged.
    o->set(vm, "ra", Value(d->cxform.rMult * 100));
    o->set(vm, "ga", Value(d->cxform.gMult * 100));
    o->set(vm, "ba", Value(d->cxform.bMult * 100));
    o->set(vm, "aa", Value(d->cxform.aMult * 100));
    o->set(vm, "rb", Value(d->cxform.rAdd));
    o->set(vm, "gb", Value(d->cxform.gAdd));
    o->set(vm, "bb", Value(d->cxform.bAdd));
    o->set(vm, "ab", Value(d->cxform.aAdd));
    return Value(o);
}

} // namespace

void installColor(Vm &vm)
{
    Object *cp = vm.newObject();
    method(vm, cp, "setRGB", colorSetRGB, 1);
    method(vm, cp, "getRGB", colorGetRGB);
    method(vm, cp, "setTransform", colorSetTransform, 1);
    method(vm, cp, "getTransform", colorGetTransform);
    makeClass(vm, "Color", colorCtor, colorCtor, cp);
}

} // namespace vedaris::flash::avm1
