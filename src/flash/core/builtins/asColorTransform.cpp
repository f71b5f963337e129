// flash.geom.ColorTransform and Transform, and the `transform` property of clips:
// a Transform reads and writes the clip's matrix and colour transform live, and
// every read hands out a fresh Matrix or ColorTransform.

#include "flash/core/builtins/geom.h"

namespace vedaris::flash::avm1 {

namespace {

// Gives scripts colour transforms as values and a live view of a clip's matrix and colours. A
// ColorTransform object owns its eight numbers, whereas a Transform holds only a reference to the
// clip and goes to the display object on each access. Getters copy out of the display object and
// setters copy back in, so editing a Matrix or ColorTransform that was read has no effect until it
// is assigned again. Lengths are twentieths of a pixel in the display object and pixels in
// scripts, and are converted at that border.
class TransformObject : public Object {
public:
    using Object::Object;
    Object *clip = nullptr; // the clip's face
    void traceRefs(std::vector<Object *> &out) const override
    {
        // The clip is a pointer the base class knows nothing of, so it has to be reported here as
        // well for the heap to see the reference.
        Object::traceRefs(out);
        if (clip)
            out.push_back(clip);
    }
};

// Multipliers at 0 to 3 and offsets at 4 to 7, both in the order red, green, blue, alpha.
// combined() relies on `i + 4` being the offset of channel `i`, and fieldNames must keep the same
// order.
double swf::ColorTransform::*const fields[] = {
    &swf::ColorTransform::rMult, &swf::ColorTransform::gMult, &swf::ColorTransform::bMult, &swf::ColorTransform::aMult,
    &swf::ColorTransform::rAdd,  &swf::ColorTransform::gAdd,  &swf::ColorTransform::bAdd,  &swf::ColorTransform::aAdd};
const char *const fieldNames[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                  "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};

Value ctConstruct(Vm &vm, Object *, const Args &a)
{
    auto *o = vm.heap().make<ColorTransformObject>();
    o->setProto(vm.protos().colorTransform);
    // Arguments follow the order of the table. Missing ones leave the object's initial values, and
    // those past the eighth are ignored.
    for (size_t i = 0; i < 8 && i < a.size(); ++i)
        o->ct.*fields[i] = vm.toNumber(a[i]);
    return Value(o);
}
Value ctToString(Vm &vm, Object *self, const Args &)
{
    ColorTransformObject *c = asColorTransform(self);
    if (!c)
        return {};
    QStringList parts;
    for (int i = 0; i < 8; ++i)
        parts << QString::fromLatin1(fieldNames[i]) + u'=' + vm.toString(Value(c->ct.*fields[i]));
    return Value(u'(' + parts.join(QStringLiteral(", ")) + u')');
}
// `outer` applied after `inner`.
swf::ColorTransform combined(const swf::ColorTransform &outer, const swf::ColorTransform &inner)
{
    swf::ColorTransform r;
    for (int i = 0; i < 4; ++i) {
        // The inner offset passes through the outer multiplier too. With outer 0.5 and +10 over
        // inner 0.5 and +20, a value x becomes 0.5 * (0.5x + 20) + 10, that is a multiplier of
        // 0.25 and an offset of 20.
        r.*fields[i] = outer.*fields[i] * inner.*fields[i];
        r.*fields[i + 4] = outer.*fields[i + 4] + outer.*fields[i] * inner.*fields[i + 4];
    }
    return r;
}
Value ctConcat(Vm &, Object *self, const Args &a)
{
    ColorTransformObject *c = asColorTransform(self), *second = asColorTransform(arg(a, 0).asObject());
    // The argument's transform takes effect first and this object's own after it, so swapping the
    // two gives other offsets.
    if (c && second)
        c->ct = combined(c->ct, second->ct);
    return {};
}
// NaN is sorted out first, as converting it to int is undefined. Fractions are cut and the rest is
// limited: 12.7 gives 12, 300 gives 255 and -5 gives 0. Without the limit, an offset outside a
// byte would spill into its neighbour's bits in the packed colour.
int channelByte(double v) { return std::isnan(v) ? 0 : int(std::clamp(std::trunc(v), 0.0, 255.0)); }
Value ctGetRgb(Vm &, Object *self, const Args &)
{
    ColorTransformObject *c = asColorTransform(self);
    if (!c)
        return {};
    return Value(double((channelByte(c->ct.rAdd) << 16) | (channelByte(c->ct.gAdd) << 8) | channelByte(c->ct.bAdd)));
}
Value ctSetRgb(Vm &vm, Object *self, const Args &a)
{
    if (ColorTransformObject *c = asColorTransform(self)) {
        const quint32 rgb = quint32(toInt32(vm.toNumber(arg(a, 0))));
        // Makes the colour solid, as Color.setRGB does; the alpha multiplier and offset stay.
        c->ct.rMult = c->ct.gMult = c->ct.bMult = 0;
        c->ct.rAdd = (rgb >> 16) & 255;
        c->ct.gAdd = (rgb >> 8) & 255;
        c->ct.bAdd = rgb & 255;
    }
    return {};
}
// `I` is an index into the table. Making it a template parameter gives every field its own plain
// function, which is what newNative is handed.
template <int I> Value ctGet(Vm &, Object *self, const Args &)
{
    ColorTransformObject *c = asColorTransform(self);
    return c ? Value(c->ct.*fields[I]) : Value();
}
template <int I> Value ctSet(Vm &vm, Object *self, const Args &a)
{
    if (ColorTransformObject *c = asColorTransform(self))
        c->ct.*fields[I] = vm.toNumber(arg(a, 0));
    return {};
}
template <int I> void addField(Vm &vm, Object *proto)
{
    proto->addAccessor(QString::fromLatin1(fieldNames[I]), vm.newNative(ctGet<I>), vm.newNative(ctSet<I>));
}

Object *newColorTransform(Vm &vm, const swf::ColorTransform &ct)
{
    auto *o = vm.heap().make<ColorTransformObject>();
    o->setProto(vm.protos().colorTransform);
    o->ct = ct;
    return o;
}

// ---- Transform

core::DisplayObject *transformTarget(Vm &vm, Object *self)
{
    // Null when `self` is no Transform, for instance when a script borrows the getter for another
    // object. The getters then return undefined and the setters do nothing.
    auto *t = dynamic_cast<TransformObject *>(self);
    return t ? vm.clipOf(t->clip) : nullptr;
}
Object *newTransform(Vm &vm, Object *clipFace)
{
    auto *t = vm.heap().make<TransformObject>();
    t->setProto(vm.protos().transform);
    t->clip = clipFace;
    return t;
}
Value transformConstruct(Vm &vm, Object *, const Args &a)
{
    Object *face = arg(a, 0).asObject();
    // No Transform exists without a clip: any other argument makes the constructor return
    // undefined.
    if (!vm.clipOf(face))
        return {};
    return Value(newTransform(vm, face));
}
// Takes the matrix by value, so the division does not reach the clip's own. A tx of 200 becomes 10
// pixels; the scale and skew parts have no unit and stay.
swf::Matrix toPixels(swf::Matrix m)
{
    m.tx /= 20;
    m.ty /= 20;
    return m;
}
Value trMatrix(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = transformTarget(vm, self);
    return d ? Value(newMatrix(vm, toPixels(d->matrix))) : Value();
}
void setDisplayMatrix(Vm &vm, core::DisplayObject *d, Object *m)
{
    // Only an instance of the Matrix class is accepted; a plain object with the same members is
    // ignored.
    if (!m || !vm.isInstanceOf(m, vm.protos().matrix->get(vm, QStringLiteral("constructor")).asObject()))
        return;
    swf::Matrix nm = matrixOf(vm, m);
    nm.tx *= 20;
    nm.ty *= 20;
    // Tested after the scaling, since multiplying by 20 can itself overflow to infinity. One bad
    // number rejects the whole matrix, and the clip keeps the one it had.
    for (double v : {nm.a, nm.b, nm.c, nm.d, nm.tx, nm.ty})
        if (!std::isfinite(v))
            return;
    d->matrix = nm;
    d->scriptTransformed = true;
}
Value trSetMatrix(Vm &vm, Object *self, const Args &a)
{
    Object *m = arg(a, 0).asObject();
    if (core::DisplayObject *d = transformTarget(vm, self))
        setDisplayMatrix(vm, d, m);
    return {};
}
Value trColorTransform(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = transformTarget(vm, self);
    return d ? Value(newColorTransform(vm, d->cxform)) : Value();
}
Value trSetColorTransform(Vm &vm, Object *self, const Args &a)
{
    core::DisplayObject *d = transformTarget(vm, self);
    ColorTransformObject *c = asColorTransform(arg(a, 0).asObject());
    if (d && c) {
        d->cxform = c->ct;
        d->scriptTransformed = true;
    }
    return {};
}
Value trConcatenatedMatrix(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = transformTarget(vm, self);
    return d ? Value(newMatrix(vm, toPixels(d->stageMatrix()))) : Value();
}
Value trConcatenatedColorTransform(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = transformTarget(vm, self);
    if (!d)
        return {};
    swf::ColorTransform ct = d->cxform;
    int guard = 0;
    // Walks outward from the clip, each parent's transform being applied after what has been
    // gathered so far. The guard ends the walk after 4096 parents.
    for (core::DisplayObject *p = d->parent; p && guard < 4096; p = p->parent, ++guard)
        ct = combined(p->cxform, ct);
    // The player kept the combined offsets as 16-bit integers.
    for (int i = 4; i < 8; ++i)
        if (std::isfinite(ct.*fields[i]))
            ct.*fields[i] = double(qint16(quint16(qint64(std::floor(ct.*fields[i])) & 0xffff)));
    // By now an offset of 40000 has wrapped to -25536 (40000 - 65536), while infinite and NaN
    // offsets have passed through unchanged.
    return Value(newColorTransform(vm, ct));
}
Value trPixelBounds(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = transformTarget(vm, self);
    if (!d)
        return {};
    const QRectF b = d->localBounds();
    const swf::Matrix m = d->stageMatrix();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Empty bounds skip the corners and give a rectangle of zeros, wherever the clip stands.
    if (!b.isEmpty()) {
        x0 = y0 = INFINITY;
        x1 = y1 = -INFINITY;
        // Under rotation or skew any corner may be the outermost, so all four are transformed
        // before taking the extremes. A 100 by 40 box turned by 90 degrees thus measures 40 by
        // 100.
        for (const QPointF &p : {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()}) {
            const double x = m.a * p.x() + m.c * p.y() + m.tx, y = m.b * p.x() + m.d * p.y() + m.ty;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    return Value(newRectangle(vm, x0 / 20, y0 / 20, (x1 - x0) / 20, (y1 - y0) / 20));
}

// MovieClip.transform
Value clipTransform(Vm &vm, Object *self, const Args &)
{
    return vm.clipOf(self) ? Value(newTransform(vm, self)) : Value();
}
Value clipSetTransform(Vm &vm, Object *self, const Args &a)
{
    core::DisplayObject *d = vm.clipOf(self), *from = transformTarget(vm, arg(a, 0).asObject());
    if (d && from) {
        // Copies the state the other clip has at this moment; the two clips are not linked
        // afterwards.
        d->matrix = from->matrix;
        d->cxform = from->cxform;
        d->scriptTransformed = true;
    }
    return {};
}

} // namespace

void installColorTransform(Vm &vm)
{
    Object *geom = flashPackage(vm, "geom");
    Prototypes &p = vm.protos();
    p.colorTransform = vm.newObject();
    // Enumerable, as the player listed them (newest first).
    addField<3>(vm, p.colorTransform);
    addField<0>(vm, p.colorTransform);
    addField<1>(vm, p.colorTransform);
    addField<2>(vm, p.colorTransform);
    addField<7>(vm, p.colorTransform);
    addField<4>(vm, p.colorTransform);
    addField<5>(vm, p.colorTransform);
    addField<6>(vm, p.colorTransform);
    p.colorTransform->addAccessor(QStringLiteral("rgb"), vm.newNative(ctGetRgb), vm.newNative(ctSetRgb));
    p.colorTransform->putOwn(QStringLiteral("concat"), Value(vm.newNative(ctConcat, nullptr, 1)));
    p.colorTransform->putOwn(QStringLiteral("toString"), Value(vm.newNative(ctToString)));
    FunctionObject *ctor = makePackageClass(vm, geom, "ColorTransform", ctConstruct, p.colorTransform);
    ctor->construct = ctConstruct;

    p.transform = vm.newObject();
    p.transform->addAccessor(QStringLiteral("matrix"), vm.newNative(trMatrix), vm.newNative(trSetMatrix));
    p.transform->addAccessor(QStringLiteral("colorTransform"), vm.newNative(trColorTransform),
                             vm.newNative(trSetColorTransform));
    // The null setter leaves this property, like the two after it, without a way to write it.
    p.transform->addAccessor(QStringLiteral("concatenatedMatrix"), vm.newNative(trConcatenatedMatrix), nullptr);
    p.transform->addAccessor(QStringLiteral("concatenatedColorTransform"),
                             vm.newNative(trConcatenatedColorTransform), nullptr);
    p.transform->addAccessor(QStringLiteral("pixelBounds"), vm.newNative(trPixelBounds), nullptr);
    FunctionObject *tr = makePackageClass(vm, geom, "Transform", transformConstruct, p.transform);
    tr->construct = transformConstruct;

    // The clip prototype must be in place before this runs, otherwise clips get no `transform`
    // property.
    if (Object *mc = p.movieClip)
        mc->addAccessor(QStringLiteral("transform"), vm.newNative(clipTransform), vm.newNative(clipSetTransform),
                        DontEnum | HiddenBefore8);
}

} // namespace vedaris::flash::avm1
