// MovieClip's drawing methods: beginFill, beginGradientFill, lineStyle, moveTo,
// lineTo, curveTo, endFill and clear. Arguments arrive in pixels, colours as
// 0xRRGGBB with a separate alpha in percent, as the player took them.

#include "flash/core/builtins/natives.h"
#include "flash/core/drawing.h"

#include <optional>

namespace vedaris::flash::avm1 {

namespace {

using core::Drawing;
using core::drawingTwips;

// Finds the drawing a call acts on, or null when `self` is not a movie clip. Each handler below
// tests for that null and returns undefined, so calling one of these methods on another object
// does nothing.
Drawing *drawingOf(Vm &vm, Object *self)
{
    core::DisplayObject *d = vm.clipOf(self);
    core::MovieClip *mc = d ? d->asClip() : nullptr;
    return mc ? &mc->drawingForWrite() : nullptr;
}

// An alpha in percent (100 when not given) as a byte.
uint8_t alphaByte(Vm &vm, const Value &v)
{
    // Only an undefined alpha means fully opaque. One that converts to NaN gives 0, fully
    // transparent, and is caught here because the clamp would let NaN through to the rounding.
    if (v.isUndefined())
        return 255;
    const double a = vm.toNumber(v);
    if (std::isnan(a))
        return 0;
    // Clamping to 0..100 first keeps the result within a byte: 20 gives 51, 100 gives 255, and 250
    // also gives 255.
    return uint8_t(std::lround(std::clamp(a, 0.0, 100.0) * 2.55));
}

// Takes the low 24 bits of the number as red, green and blue, so 0xFF8000 becomes 255, 128, 0.
// Higher bits are dropped, since opacity comes only from `alpha`.
swf::RGBA colour(Vm &vm, const Value &rgb, uint8_t alpha)
{
    const uint32_t c = uint32_t(toInt32(vm.toNumber(rgb)));
    return swf::RGBA{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), alpha};
}

// Reads `n` x,y pairs from the front of the arguments into `out`, converting pixels to twips. The
// count is checked before anything is converted, so a short call leaves `out` untouched and runs
// no conversions; surplus arguments are ignored.
bool points(Vm &vm, const Args &a, size_t n, swf::Point *out)
{
    if (a.size() < 2 * n)
        return false; // the player ignored a call short of coordinates
    // The braces fix the order of conversion, x before y, which a script can observe when an
    // argument is an object with its own valueOf.
    for (size_t i = 0; i < n; ++i)
        out[i] = {drawingTwips(vm.toNumber(a[2 * i])), drawingTwips(vm.toNumber(a[2 * i + 1]))};
    return true;
}

Value mcMoveTo(Vm &vm, Object *self, const Args &a)
{
    swf::Point p[1];
    // `points` runs only when there is a drawing, and `p` is read only after it has returned true,
    // as it is not filled otherwise.
    if (Drawing *d = drawingOf(vm, self); d && points(vm, a, 1, p))
        d->moveTo(p[0]);
    return {};
}

Value mcLineTo(Vm &vm, Object *self, const Args &a)
{
    swf::Point p[1];
    if (Drawing *d = drawingOf(vm, self); d && points(vm, a, 1, p))
        d->lineTo(p[0]);
    return {};
}

// Needs four numbers: the control point first, then the end point of the curve. With three or
// fewer nothing is drawn.
Value mcCurveTo(Vm &vm, Object *self, const Args &a)
{
    swf::Point p[2];
    if (Drawing *d = drawingOf(vm, self); d && points(vm, a, 2, p))
        d->curveTo(p[0], p[1]);
    return {};
}

Value mcBeginFill(Vm &vm, Object *self, const Args &a)
{
    Drawing *d = drawingOf(vm, self);
    if (!d)
        return {};
    // A missing colour hands over an empty style instead of falling through to the conversion,
    // which keeps it distinct from an explicit 0, a solid black fill.
    if (arg(a, 0).isUndefined()) {
        d->beginFill(std::nullopt);
        return {};
    }
    swf::FillStyle f;
    f.type = swf::FillType::Solid;
    f.color = colour(vm, a[0], alphaByte(vm, arg(a, 1)));
    d->beginFill(f);
    return {};
}

Value mcEndFill(Vm &vm, Object *self, const Args &)
{
    if (Drawing *d = drawingOf(vm, self))
        d->endFill();
    return {};
}

Value mcClear(Vm &vm, Object *self, const Args &)
{
    if (Drawing *d = drawingOf(vm, self))
        d->clear();
    return {};
}

// Turns up to eight positional arguments into one LineStyle. The style is built completely before
// it reaches the drawing, and unrecognised words for scaling, caps or joints fall back to a
// default instead of rejecting the call.
Value mcLineStyle(Vm &vm, Object *self, const Args &a)
{
    Drawing *d = drawingOf(vm, self);
    if (!d)
        return {};
    // Only a missing width means no line. A width of 0 goes on and makes a real style.
    if (arg(a, 0).isUndefined()) {
        d->lineStyle(std::nullopt);
        return {};
    }
    swf::LineStyle l;
    double w = vm.toNumber(a[0]);
    w = std::isnan(w) ? 0 : std::clamp(w, 0.0, 255.0);
    // Width is stored in twips, 20 to the pixel: 1.5 becomes 30, and the upper limit of 255
    // becomes 5100, which fits the 16-bit field.
    l.width = uint16_t(std::lround(w * 20));
    l.color = colour(vm, arg(a, 1), alphaByte(vm, arg(a, 2)));
    l.pixelHinting = vm.toBoolean(arg(a, 3));
    const QString scale = vm.toString(arg(a, 4));
    // "none" sets both flags, while "horizontal" and "vertical" set one each. Any other text,
    // including that of a missing argument, leaves the stroke scaling both ways.
    l.noHScale = scale == QLatin1String("none") || scale == QLatin1String("horizontal");
    l.noVScale = scale == QLatin1String("none") || scale == QLatin1String("vertical");
    const QString caps = vm.toString(arg(a, 5)), joint = vm.toString(arg(a, 6));
    // The script gives a single cap word, so both ends of the line get the same cap.
    l.startCap = l.endCap = caps == QLatin1String("none") ? swf::CapStyle::None
                            : caps == QLatin1String("square") ? swf::CapStyle::Square : swf::CapStyle::Round;
    l.join = joint == QLatin1String("miter") ? swf::JoinStyle::Miter
             : joint == QLatin1String("bevel") ? swf::JoinStyle::Bevel : swf::JoinStyle::Round;
    // Without this argument the limit keeps the value LineStyle starts with. A given one is held
    // to 1..255, and NaN counts as 3.
    if (!arg(a, 7).isUndefined()) {
        const double m = vm.toNumber(a[7]);
        l.miterLimit = std::isnan(m) ? 3 : std::clamp(m, 1.0, 255.0);
    }
    d->lineStyle(l);
    return {};
}

// Reads a property and converts it to a number. Both steps go through the VM, so a getter or
// valueOf on the script's object can run here.
double numberIn(Vm &vm, Object *o, const char *name)
{
    return vm.toNumber(o->get(vm, QString::fromLatin1(name)));
}

// The gradient's matrix from the script's object: either a..ty in pixels or a
// "box" (x, y, w, h, r) the gradient square is fitted to.
swf::Matrix gradientMatrix(Vm &vm, Object *m)
{
    swf::Matrix out;
    // Without a matrix object the fill uses the matrix as default-constructed.
    if (!m)
        return out;
    // Replaces NaN and infinities, so one bad member cannot spread through the sines and products
    // below.
    auto finite = [](double v, double fallback) { return std::isfinite(v) ? v : fallback; };
    // The gradient square is 32768 twips wide: 819.2 pixels.
    static constexpr double square = 1638.4;
    if (vm.toString(m->get(vm, QStringLiteral("matrixType"))) == QLatin1String("box")) {
        const double x = finite(numberIn(vm, m, "x"), 0), y = finite(numberIn(vm, m, "y"), 0);
        const double w = finite(numberIn(vm, m, "w"), 0), h = finite(numberIn(vm, m, "h"), 0);
        const double r = finite(numberIn(vm, m, "r"), 0);
        // Scale that makes the gradient square as large as the box: a width of 819.2 gives 0.5,
        // and 1638.4 gives 1.
        const double sx = w / square, sy = h / square;
        out.a = sx * std::cos(r);
        out.b = sy * std::sin(r);
        out.c = -sx * std::sin(r);
        out.d = sy * std::cos(r);
        // The gradient square is centred on its origin, so the translation goes to the middle of
        // the box, not its corner. With x = 10 and w = 100 that is (10 + 50) * 20 = 1200 twips.
        out.tx = (x + w / 2) * 20;
        out.ty = (y + h / 2) * 20;
        return out;
    }
    // a..ty map the 819.2-pixel square; in twips the scale parts are the same.
    out.a = finite(numberIn(vm, m, "a"), 1);
    out.b = finite(numberIn(vm, m, "b"), 0);
    out.c = finite(numberIn(vm, m, "c"), 0);
    out.d = finite(numberIn(vm, m, "d"), 1);
    // Only the translation is a length and needs converting to twips; 50 pixels become 1000.
    out.tx = finite(numberIn(vm, m, "tx"), 0) * 20;
    out.ty = finite(numberIn(vm, m, "ty"), 0) * 20;
    return out;
}

// Checks the type and the three arrays, then builds the matrix, spread, interpolation and focal
// point, and last the colour records. Input that cannot make a gradient calls `beginFill` with an
// empty style, so the fill set before does not carry on.
Value mcBeginGradientFill(Vm &vm, Object *self, const Args &a)
{
    Drawing *d = drawingOf(vm, self);
    if (!d)
        return {};
    const QString type = vm.toString(arg(a, 0));
    ArrayObject *colours = asArray(arg(a, 1).asObject());
    ArrayObject *alphas = asArray(arg(a, 2).asObject());
    ArrayObject *ratios = asArray(arg(a, 3).asObject());
    if ((type != QLatin1String("linear") && type != QLatin1String("radial")) || !colours || !alphas || !ratios) {
        d->beginFill(std::nullopt);
        return {};
    }
    swf::FillStyle f;
    f.type = type == QLatin1String("linear") ? swf::FillType::LinearGradient : swf::FillType::RadialGradient;
    f.matrix = gradientMatrix(vm, arg(a, 4).asObject());
    const QString spread = vm.toString(arg(a, 5));
    // Any word other than "reflect" or "repeat", or none at all, means pad.
    f.gradient.spread = spread == QLatin1String("reflect") ? swf::SpreadMode::Reflect
                        : spread == QLatin1String("repeat") ? swf::SpreadMode::Repeat : swf::SpreadMode::Pad;
    f.gradient.interpolation = vm.toString(arg(a, 6)) == QLatin1String("linearRGB") ? swf::InterpolationMode::Linear
                                                                                     : swf::InterpolationMode::Normal;
    // A focal point matters only to a radial gradient. Zero is the centre, so such a fill stays
    // plain radial; other finite values switch the type and are held to -1..1, so 2 becomes 1.
    if (!arg(a, 7).isUndefined() && f.type == swf::FillType::RadialGradient) {
        const double focal = vm.toNumber(a[7]);
        if (std::isfinite(focal) && focal != 0) {
            f.type = swf::FillType::FocalRadialGradient;
            f.gradient.focalPoint = std::clamp(focal, -1.0, 1.0);
        }
    }
    // A gradient holds at most 15 colours; every array must give one for each.
    // Copies: converting an entry can run a script that changes the arrays.
    const std::vector<Value> cs = colours->values(), as = alphas->values(), rs = ratios->values();
    // The colour count decides `n`, and the other arrays are checked only up to it. Twenty colours
    // with fifteen alphas and ratios give fifteen records; three colours with two alphas give an
    // empty fill.
    const size_t n = std::min<size_t>(15, cs.size());
    if (n == 0 || as.size() < n || rs.size() < n) {
        d->beginFill(std::nullopt);
        return {};
    }
    for (size_t i = 0; i < n; ++i) {
        swf::GradientRecord r;
        const double ratio = vm.toNumber(rs[i]);
        // Ratios are positions from 0 to 255 along the gradient, rounded and then clamped: 127.6
        // gives 128 and 300 gives 255. NaN is replaced before the rounding, which has no defined
        // result for it.
        r.ratio = uint8_t(std::isnan(ratio) ? 0 : std::clamp(std::lround(ratio), 0L, 255L));
        r.color = colour(vm, cs[i], alphaByte(vm, as[i]));
        f.gradient.records.push_back(r);
    }
    d->beginFill(f);
    return {};
}

} // namespace

// The handlers above are local to the file, so these bindings are what makes them reachable. The
// strings are the names scripts call.
void installMovieClipDrawing(Vm &vm, Object *proto)
{
    method(vm, proto, "beginFill", mcBeginFill);
    method(vm, proto, "beginGradientFill", mcBeginGradientFill);
    method(vm, proto, "lineStyle", mcLineStyle);
    method(vm, proto, "moveTo", mcMoveTo);
    method(vm, proto, "lineTo", mcLineTo);
    method(vm, proto, "curveTo", mcCurveTo);
    method(vm, proto, "endFill", mcEndFill);
    method(vm, proto, "clear", mcClear);
}

} // namespace vedaris::flash::avm1
