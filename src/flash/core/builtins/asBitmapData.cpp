// flash.display.BitmapData: a pixel buffer scripts read and write. Pixels are kept
// premultiplied by alpha, as the player kept them, so colours of translucent
// pixels come back with the same rounding the player's did.

#include "flash/core/builtins/geom.h"

#include <QHash>
#include <QImage>

#include <cstring>

namespace vedaris::flash::avm1 {

namespace {

// Invariant: `pixels` is row-major and holds width * height entries until dispose() empties it.
// Dispose leaves `width` and `height` as they were, so contains() alone does not prove that a
// pixel exists; natives go through bitmapOf() first.
class BitmapDataObject : public Object {
public:
    using Object::Object;
    int width = 0, height = 0;
    bool transparent = true;
    bool disposed = false;
    std::vector<quint32> pixels; // premultiplied ARGB
    // The last picture of the pixels handed to a displacement map filter, shared by
    // every filter made from the same content.
    QImage snapshot;
    size_t snapshotHash = 0;
    // Eight pixels count as one unit, the same rate newBitmap() charges the heap. A held snapshot
    // is a second copy of the same size, hence the doubling.
    size_t liveUnits() const override { return Object::liveUnits() + pixels.size() / 8 * (snapshot.isNull() ? 1 : 2); }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // No bounds check: callers either test contains() or loop over an area already clipped to the
    // bitmap. The index is computed in size_t, so the product is not limited to an int.
    quint32 &at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Null for a null object, an object of another kind and a disposed bitmap alike, so one null test
// covers all three. Where the difference matters, bitmapArgCode() tells them apart.
BitmapDataObject *bitmapOf(Object *o)
{
    auto *b = dynamic_cast<BitmapDataObject *>(o);
    return b && !b->disposed ? b : nullptr;
}

// Scales each colour channel by alpha / 255, with 127 added to round to nearest. 0x80ff0000 gives
// (255 * 128 + 127) / 255 = 128 for red, so 0x80800000. With alpha 0 every channel becomes 0 and
// the colour is lost for good.
quint32 premultiply(quint32 argb)
{
    const quint32 a = argb >> 24;
    if (a == 255)
        return argb;
    auto ch = [a](quint32 c) { return (c * a + 127) / 255; };
    return (a << 24) | (ch((argb >> 16) & 255) << 16) | (ch((argb >> 8) & 255) << 8) | ch(argb & 255);
}
// The inverse of premultiply(), but only up to rounding: at low alpha several colours share one
// stored value. Red 64 at alpha 128 is exactly 127.5, and (64 * 255 + 63) / 128 gives 127.
quint32 unpremultiply(quint32 p)
{
    const quint32 a = p >> 24;
    if (a == 255)
        return p;
    // Must come before the division below, which would otherwise divide by zero.
    if (a == 0)
        return 0;
    // Halves round down, as the player's did.
    auto ch = [a](quint32 c) { return std::min<quint32>(255, (c * 255 + (a - 1) / 2) / a); };
    return (a << 24) | (ch((p >> 16) & 255) << 16) | (ch((p >> 8) & 255) << 8) | ch(p & 255);
}
// Going through a signed 32-bit value keeps the bits of negative colours: -1 becomes 0xffffffff.
// That matters because getPixel32 itself answers with signed numbers.
quint32 colorArg(Vm &vm, const Value &v) { return quint32(toInt32(vm.toNumber(v))); }
int coord(Vm &vm, const Value &v) { return toIntSafe(vm.toNumber(v)); }
// Takes a plain, not premultiplied, colour, and x and y must lie inside the bitmap. Alpha is
// forced before premultiplying, so an opaque bitmap keeps the full colour instead of one darkened
// by the alpha passed in.
void store(BitmapDataObject *b, int x, int y, quint32 argb)
{
    if (!b->transparent)
        argb |= 0xff000000u;
    b->at(x, y) = premultiply(argb);
}

// The largest bitmap a movie may make: 2880 a side before SWF 10, then 8191 a
// side and 16777215 pixels.
bool sizeAllowed(Vm &vm, double w, double h)
{
    // Written as negated comparisons so that NaN is refused too: NaN >= 1 is false.
    if (!(w >= 1) || !(h >= 1))
        return false;
    if (vm.version() < 10)
        return w <= 2880 && h <= 2880;
    // The product is taken in double, so it cannot overflow. 8191 x 2048 is 16775168 pixels and
    // passes; 8191 x 2049 is 16783359 and does not, though both sides are within 8191.
    return w <= 8191 && h <= 8191 && w * h <= 16777215;
}

// Does not check the size itself: w and h must come from sizeAllowed() or from an existing bitmap.
// `fill` is a plain ARGB colour and is premultiplied once for the whole buffer.
BitmapDataObject *newBitmap(Vm &vm, int w, int h, bool transparent, quint32 fill)
{
    auto *b = vm.heap().make<BitmapDataObject>();
    // The same unit as liveUnits(); the two must change together or the heap's accounting drifts
    // from what it measures.
    vm.heap().charge(size_t(w) * size_t(h) / 8);
    b->setProto(vm.protos().bitmapData);
    b->width = w;
    b->height = h;
    b->transparent = transparent;
    if (!transparent)
        fill |= 0xff000000u;
    b->pixels.assign(size_t(w) * size_t(h), premultiply(fill));
    return b;
}

// Ignores the object it is called on and answers with a new bitmap. A refused size answers
// undefined instead.
Value bdConstruct(Vm &vm, Object *, const Args &a)
{
    // Truncated before the size test, so a width of 0.9 counts as 0 and is refused, and the int
    // casts below lose nothing.
    const double w = std::trunc(vm.toNumber(arg(a, 0))), h = std::trunc(vm.toNumber(arg(a, 1)));
    if (!sizeAllowed(vm, w, h))
        return {};
    // Left-out arguments mean a transparent bitmap filled with opaque white.
    const bool transparent = a.size() < 3 || vm.toBoolean(a[2]);
    const quint32 fill = a.size() < 4 ? 0xffffffffu : colorArg(vm, a[3]);
    return Value(newBitmap(vm, int(w), int(h), transparent, fill));
}

// A Rectangle argument, truncated to whole pixels (NaN as 0); clipping works on
// these in double so far-out values cannot overflow.
struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
};
struct DRect {
    double x = 0, y = 0, w = 0, h = 0;
};
double whole(double v) { return std::isnan(v) ? 0 : std::trunc(v); }
// Anything that is not an object gives the empty rectangle, which makes the loops of the callers
// do nothing.
DRect rectArg(Vm &vm, const Value &v)
{
    Object *o = v.asObject();
    if (!o)
        return {};
    return {whole(numberOf(vm, o, "x")), whole(numberOf(vm, o, "y")), whole(numberOf(vm, o, "width")),
            whole(numberOf(vm, o, "height"))};
}
// Intersects the rectangle with 0..w by 0..h. With x = -5 and width 8 the columns kept are 0 to 2:
// x0 = 0, x1 = 3. A negative size counts as zero, and no overlap gives an all-zero result.
IRect clipped(const DRect &r, int w, int h)
{
    const double x0 = std::max(0.0, r.x), y0 = std::max(0.0, r.y);
    const double x1 = std::min(double(w), r.x + std::max(0.0, r.w));
    const double y1 = std::min(double(h), r.y + std::max(0.0, r.h));
    if (!(x1 > x0) || !(y1 > y0))
        return {};
    // The casts come last, when every value is already between 0 and the bitmap's size and so fits
    // an int.
    return {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

// The player's natives answered with codes: -1 done (or too few arguments, or a
// disposed bitmap), -2 an argument that is no bitmap, -3 a disposed one, -4 a
// rectangle argument that is no rectangle.
Value disposedResult() { return Value(-1); }
Value done() { return Value(-1); }
// The bitmap argument's code, 0 when it is usable.
int bitmapArgCode(const Value &v)
{
    // Casts directly instead of calling bitmapOf(), which would turn a disposed bitmap into null
    // and make -3 indistinguishable from -2.
    auto *b = dynamic_cast<BitmapDataObject *>(v.asObject());
    return !b ? -2 : b->disposed ? -3 : 0;
}
// Duck-typed: any object on which all four properties are defined passes, whatever their values.
// rectArg() later turns those values into whole numbers.
bool isRect(Vm &vm, const Value &v)
{
    Object *o = v.asObject();
    if (!o)
        return false;
    for (const char *n : {"x", "y", "width", "height"})
        if (o->get(vm, QString::fromLatin1(n)).isUndefined())
            return false;
    return true;
}

Value bdWidth(Vm &, Object *self, const Args &)
{
    BitmapDataObject *b = bitmapOf(self);
    return b ? Value(b->width) : disposedResult();
}
Value bdHeight(Vm &, Object *self, const Args &)
{
    BitmapDataObject *b = bitmapOf(self);
    return b ? Value(b->height) : disposedResult();
}
Value bdTransparent(Vm &, Object *self, const Args &)
{
    BitmapDataObject *b = bitmapOf(self);
    return b ? Value(b->transparent) : disposedResult();
}
Value bdRectangle(Vm &vm, Object *self, const Args &)
{
    BitmapDataObject *b = bitmapOf(self);
    return b ? Value(newRectangle(vm, 0, 0, b->width, b->height)) : disposedResult();
}
Value bdGetPixel32(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b || a.size() < 2)
        return disposedResult();
    const int x = coord(vm, a[0]), y = coord(vm, a[1]);
    if (!b->contains(x, y))
        return Value(0);
    // An opaque bitmap's pixels are read as stored: only threshold can leave a
    // translucent one there, and the player showed it premultiplied.
    const quint32 p = b->at(x, y);
    // The signed cast makes colours with alpha of 128 or more come out negative: opaque red,
    // 0xffff0000, reads as -65536.
    return Value(double(qint32(b->transparent ? unpremultiply(p) : p)));
}
Value bdGetPixel(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b || a.size() < 2)
        return disposedResult();
    const int x = coord(vm, a[0]), y = coord(vm, a[1]);
    if (!b->contains(x, y))
        return Value(0);
    // Alpha is dropped after unpremultiplying, so a translucent pixel gives its plain colour. A
    // fully transparent one reads as 0, since its colour was not kept.
    return Value(double(unpremultiply(b->at(x, y)) & 0xffffff));
}
Value bdSetPixel(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b || a.size() < 3)
        return {};
    const int x = coord(vm, a[0]), y = coord(vm, a[1]);
    // Keeps the pixel's alpha and replaces only its colour. On a fully transparent pixel nothing
    // changes, as premultiplying by alpha 0 turns any colour back into 0.
    if (b->contains(x, y))
        store(b, x, y, (unpremultiply(b->at(x, y)) & 0xff000000u) | (colorArg(vm, a[2]) & 0xffffff));
    return {};
}
Value bdSetPixel32(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b || a.size() < 3)
        return {};
    const int x = coord(vm, a[0]), y = coord(vm, a[1]);
    if (b->contains(x, y))
        store(b, x, y, colorArg(vm, a[2]));
    return {};
}
// Overwrites the area, alpha included, with no blending. A rectangle outside the bitmap leaves it
// untouched.
Value bdFillRect(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b || a.size() < 2)
        return {};
    const IRect r = clipped(rectArg(vm, a[0]), b->width, b->height);
    const quint32 c = colorArg(vm, a[1]);
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            store(b, x, y, c);
    return {};
}
Value bdDispose(Vm &, Object *self, const Args &)
{
    if (BitmapDataObject *b = bitmapOf(self)) {
        // The flag, not the empty buffer, is what makes bitmapOf() refuse this object from now on.
        // A second dispose() therefore finds no bitmap and does nothing.
        b->disposed = true;
        b->pixels.clear();
        // clear() alone keeps the vector's capacity, so this asks for the memory itself to be
        // given back.
        b->pixels.shrink_to_fit();
    }
    return {};
}
Value bdClone(Vm &vm, Object *self, const Args &)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b)
        return disposedResult();
    BitmapDataObject *c = newBitmap(vm, b->width, b->height, b->transparent, 0);
    // Copies the stored values as they are. Going through unpremultiply() and store() would add
    // nothing but risk rounding.
    c->pixels = b->pixels;
    return Value(c);
}

// Source rectangle and destination point, both clipped so every pixel touched lies
// inside both bitmaps.
struct Span {
    int sx = 0, sy = 0, dx = 0, dy = 0, w = 0, h = 0;
};
// Callers can loop over w by h from (sx, sy) and (dx, dy) with no further bounds checks. No
// overlap gives a zero span, so those loops do not run.
Span spanOf(Vm &vm, BitmapDataObject *src, BitmapDataObject *dst, const Value &rect, const Value &point)
{
    // Clipped to the source first, so every figure below fits an int.
    const IRect r = clipped(rectArg(vm, rect), src->width, src->height);
    Object *p = point.asObject();
    long long dx = toIntSafe(numberOf(vm, p, "x")), dy = toIntSafe(numberOf(vm, p, "y"));
    // Without a point object the copy goes to the destination's top-left corner.
    if (!p)
        dx = dy = 0;
    long long sx = r.x, sy = r.y, w = r.w, h = r.h;
    // Moves both starts forward together, so each source pixel keeps its place relative to the
    // destination. With s = 2, d = -4 and len = 10 the cut is 4, leaving s = 6, d = 0 and len = 6.
    auto trimStart = [](long long &s, long long &d, long long &len) {
        const long long cut = std::max({0LL, -s, -d});
        s += cut, d += cut, len -= cut;
    };
    trimStart(sx, dx, w);
    trimStart(sy, dy, h);
    // Trims the far ends once the starts are fixed. Continuing with w = 6 and sx = 6, a source 20
    // wide and a destination 5 wide give min(6, 14, 5) = 5. A start beyond the destination makes
    // this negative, which the next test catches.
    w = std::min({w, src->width - sx, dst->width - dx});
    h = std::min({h, src->height - sy, dst->height - dy});
    if (w <= 0 || h <= 0)
        return {};
    return {int(sx), int(sy), int(dx), int(dy), int(w), int(h)};
}
// Alpha and colour share one formula because both pixels are premultiplied. 0x80800000 over
// 0xff0000ff has inv = 127: alpha is 128 + 127 = 255, red 128 and blue 127, so the result is
// 0xff80007f.
quint32 over(quint32 s, quint32 d) // premultiplied source over destination
{
    const quint32 inv = 255 - (s >> 24);
    quint32 r = 0;
    for (int shift = 0; shift < 32; shift += 8)
        r |= std::min<quint32>(255, ((s >> shift) & 255) + (((d >> shift) & 255) * inv + 127) / 255) << shift;
    return r;
}
Value bdCopyPixels(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self), *src = bitmapOf(arg(a, 0).asObject());
    if (!b || !src)
        return {};
    const Span s = spanOf(vm, src, b, arg(a, 1), arg(a, 2));
    const bool merge = a.size() > 5 && vm.toBoolean(a[5]);
    std::vector<quint32> copy(src->pixels); // the source may be this bitmap
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const quint32 p = copy[size_t(s.sy + y) * src->width + size_t(s.sx + x)];
            quint32 &d = b->at(s.dx + x, s.dy + y);
            // Blends only when the sixth argument asks for it and the source is transparent;
            // otherwise the source pixel replaces the old one, alpha included.
            d = merge && src->transparent ? over(p, d) : p;
            // An opaque bitmap must hold alpha 255, so the plain colour is recovered first and
            // then made opaque: 0x80800000 becomes 0xffff0000, not a half-dark 0xff800000.
            if (!b->transparent)
                d = premultiply(unpremultiply(d) | 0xff000000u);
        }
    return {};
}
// A source bitmap and a rectangle, as copyChannel and threshold take them
// first: 0 when both are usable, else the answer code of the first refused.
int sourceRectCode(Vm &vm, const Args &a)
{
    // The bitmap is judged before the rectangle, so when both are bad its code wins. Callers must
    // have checked that both arguments are there, as `a` is indexed directly.
    if (const int code = bitmapArgCode(a[0]))
        return code;
    return isRect(vm, a[1]) ? 0 : -4;
}

// Turns a channel constant into the bit position of that channel in an ARGB value. Only single
// channels are known: a combination such as 3 gives -1.
int channelShift(quint32 channel)
{
    switch (channel) {
    case 1: return 16;
    case 2: return 8;
    case 4: return 0;
    case 8: return 24;
    default: return -1;
    }
}
Value bdCopyChannel(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b || a.size() < 5)
        return done();
    if (const int code = sourceRectCode(vm, a))
        return Value(code);
    // Not null here, since sourceRectCode() has just answered 0 for this argument.
    BitmapDataObject *src = bitmapOf(a[0].asObject());
    const int from = channelShift(colorArg(vm, a[3])), to = channelShift(colorArg(vm, a[4]));
    // An unknown source channel reads as zero; an unknown destination changes nothing.
    if (to < 0 || (to == 24 && !b->transparent))
        return done();
    const Span s = spanOf(vm, src, b, a[1], a[2]);
    // The source may be this same bitmap, so reads come from a copy that the writes below cannot
    // disturb.
    std::vector<quint32> copy(src->pixels);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const quint32 v =
                from < 0 ? 0 : (unpremultiply(copy[size_t(s.sy + y) * src->width + size_t(s.sx + x)]) >> from) & 255;
            // The channel is swapped in the plain colour and then stored again, so a new alpha
            // also rescales the stored colour: 0xffff0000 given alpha 0x80 becomes 0x80ff0000 and
            // is kept as 0x80800000.
            const quint32 d = unpremultiply(b->at(s.dx + x, s.dy + y));
            store(b, s.dx + x, s.dy + y, (d & ~(255u << to)) | (v << to));
        }
    return done();
}
Value bdColorTransform(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b || a.size() < 2)
        return done();
    // The codes mean something else here than in the other natives: -2 is a bad rectangle and -3 a
    // second argument that is no colour transform.
    if (!isRect(vm, a[0]))
        return Value(-2);
    ColorTransformObject *ct = asColorTransform(a[1].asObject());
    if (!ct)
        return Value(-3);
    const IRect r = clipped(rectArg(vm, a[0]), b->width, b->height);
    const swf::ColorTransform &t = ct->ct;
    // Clamped while still a double, because converting a negative or too large value to quint32 is
    // undefined. The fraction is cut off: 201 * 0.5 + 30 = 130.5 gives 130. NaN becomes 0.
    auto ch = [](quint32 c, double mult, double add) {
        const double v = c * mult + add;
        return quint32(std::isnan(v) ? 0 : std::clamp(v, 0.0, 255.0));
    };
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            // The transform works on the plain colour. A fully transparent pixel has colour 0
            // here, so raising its alpha shows just the added offsets.
            const quint32 p = unpremultiply(b->at(x, y));
            store(b, x, y,
                  (ch(p >> 24, t.aMult, t.aAdd) << 24) | (ch((p >> 16) & 255, t.rMult, t.rAdd) << 16) |
                      (ch((p >> 8) & 255, t.gMult, t.gAdd) << 8) | ch(p & 255, t.bMult, t.bAdd));
        }
    return done();
}
// Answers 0 for equal bitmaps, a new bitmap of differences, or a code of its own: -2 when the
// argument is no bitmap or a disposed one, -3 for different widths, -4 for different heights.
Value bdCompare(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b || a.empty())
        return Value(-1);
    BitmapDataObject *o = bitmapOf(arg(a, 0).asObject());
    if (!o)
        return Value(-2);
    if (o == b)
        return Value(0);
    if (o->width != b->width)
        return Value(-3);
    if (o->height != b->height)
        return Value(-4);
    BitmapDataObject *diff = newBitmap(vm, b->width, b->height, true, 0);
    bool differs = false;
    for (size_t i = 0; i < b->pixels.size(); ++i) {
        const quint32 p = unpremultiply(b->pixels[i]), q = unpremultiply(o->pixels[i]);
        quint32 d = 0;
        // Where colours differ, the result is opaque and each channel is the difference modulo
        // 256: 0x10 against 0x20 gives 0xf0. Alpha is looked at only when the colours agree.
        if ((p & 0xffffff) != (q & 0xffffff)) {
            d = 0xff000000u;
            for (int shift = 0; shift < 24; shift += 8)
                d |= ((((p >> shift) & 255) - ((q >> shift) & 255)) & 255) << shift;
        } else if ((p >> 24) != (q >> 24)) {
            // Only alpha differs: white, with the alpha difference as its alpha. 0xff against 0x80
            // gives 0x7fffffff.
            d = ((((p >> 24) - (q >> 24)) & 255) << 24) | 0xffffff;
        }
        // Either branch above leaves `d` non-zero, so zero means equal pixels, which stay
        // transparent in the result.
        if (d) {
            differs = true;
            diff->pixels[i] = premultiply(d);
        }
    }
    return differs ? Value(diff) : Value(0);
}
// Compares unsigned, so alpha in the top byte weighs most and colours with high alpha do not count
// as negative.
bool thresholdTest(const QString &op, quint32 v, quint32 t)
{
    if (op == QLatin1String("<")) return v < t;
    if (op == QLatin1String("<=")) return v <= t;
    if (op == QLatin1String(">")) return v > t;
    if (op == QLatin1String(">=")) return v >= t;
    if (op == QLatin1String("==")) return v == t;
    if (op == QLatin1String("!=")) return v != t;
    return v < t; // any other operation tested as "<", as the player's did
}
Value bdThreshold(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b || a.size() < 5)
        return done();
    if (const int code = sourceRectCode(vm, a))
        return Value(code);
    BitmapDataObject *src = bitmapOf(a[0].asObject());
    const QString op = vm.toString(arg(a, 3));
    const quint32 threshold = colorArg(vm, arg(a, 4));
    const quint32 color = a.size() > 5 ? colorArg(vm, a[5]) : 0;
    const quint32 mask = a.size() > 6 ? colorArg(vm, a[6]) : 0xffffffffu;
    const bool copySource = a.size() > 7 && vm.toBoolean(a[7]);
    const Span s = spanOf(vm, src, b, arg(a, 1), arg(a, 2));
    std::vector<quint32> copy(src->pixels);
    int count = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            // The test sees the stored (premultiplied) pixel, as the player's did.
            const quint32 stored = copy[size_t(s.sy + y) * src->width + size_t(s.sx + x)];
            // Both sides are masked, so a mask of 0xff000000 tests alpha alone: with "<" and a
            // threshold of 0x80000000 a stored 0x40400000 passes.
            if (thresholdTest(op, stored & mask, threshold & mask)) {
                b->at(s.dx + x, s.dy + y) = premultiply(color); // alpha kept, as the player did
                // Only pixels that passed the test are counted, not those copied by `copySource`.
                ++count;
            } else if (copySource) {
                b->at(s.dx + x, s.dy + y) = stored; // copied as stored, even into an opaque bitmap
            }
        }
    return Value(count);
}
Value bdGetColorBoundsRect(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b)
        return disposedResult();
    const quint32 mask = colorArg(vm, arg(a, 0)), color = colorArg(vm, arg(a, 1));
    const bool find = a.size() < 3 || vm.toBoolean(a[2]);
    // The bounds start inverted, so the first match sets all four and an `x1` still at -1 means
    // that nothing matched.
    int x0 = b->width, y0 = b->height, x1 = -1, y1 = -1;
    for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < b->width; ++x)
            if (((unpremultiply(b->at(x, y)) & mask) == (color & mask)) == find) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return Value(newRectangle(vm, 0, 0, 0, 0));
    // The bounds are inclusive, hence the + 1: matches in columns 3 and 7 give x = 3 and width 5.
    return Value(newRectangle(vm, x0, y0, x1 - x0 + 1, y1 - y0 + 1));
}
Value bdScroll(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b)
        return {};
    // Held as long long so that x - dx cannot overflow for an extreme offset.
    const long long dx = coord(vm, arg(a, 0)), dy = coord(vm, arg(a, 1));
    // Reading from a copy keeps the result independent of the loop's direction; in place, a scroll
    // to the right would read pixels it had already moved.
    std::vector<quint32> copy(b->pixels);
    for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < b->width; ++x) {
            const long long sx = x - dx, sy = y - dy;
            // Pixels with nothing to take keep their old value. With dx = 2, column 5 takes column
            // 3, while columns 0 and 1 stay as they were.
            if (sx >= 0 && sy >= 0 && sx < b->width && sy < b->height)
                b->at(x, y) = copy[size_t(sy) * b->width + size_t(sx)];
        }
    return {};
}
// draw() of another bitmap: each destination pixel inside the clip takes the
// source pixel the inverse matrix lands on (nearest neighbour), blended over.
Value bdDraw(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self), *src = bitmapOf(arg(a, 0).asObject());
    if (!b || !src)
        return {};
    swf::Matrix m;
    if (Object *mo = arg(a, 1).asObject())
        m = matrixOf(vm, mo);
    const double det = m.a * m.d - m.b * m.c;
    // A matrix with determinant 0 flattens the picture to a line or a point and has no inverse, so
    // nothing is drawn.
    if (!std::isfinite(det) || det == 0 || !std::isfinite(m.tx) || !std::isfinite(m.ty))
        return {};
    DRect clipArea{0, 0, double(b->width), double(b->height)};
    if (a.size() > 4 && a[4].isObject())
        clipArea = rectArg(vm, a[4]);
    const IRect clip = clipped(clipArea, b->width, b->height);
    // The inverse carries no translation because tx and ty are subtracted from the point before it
    // is applied.
    const swf::Matrix inv{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
    for (int y = clip.y; y < clip.y + clip.h; ++y)
        for (int x = clip.x; x < clip.x + clip.w; ++x) {
            // Sampled at the pixel's centre. At scale 2 with tx = 10, x = 13 gives px = 3.5 and
            // source column floor(1.75) = 1.
            const double px = x + 0.5 - m.tx, py = y + 0.5 - m.ty;
            // floor, not a cast: -0.25 must become -1 and be skipped, where truncation would make
            // it column 0 and widen the drawn edge.
            const double sx = std::floor(inv.a * px + inv.c * py), sy = std::floor(inv.b * px + inv.d * py);
            if (sx < 0 || sy < 0 || sx >= src->width || sy >= src->height)
                continue;
            quint32 &d = b->at(x, y);
            d = over(src->at(int(sx), int(sy)), d);
            if (!b->transparent)
                d = premultiply(unpremultiply(d) | 0xff000000u);
        }
    return {};
}
// Points are duck-typed by their own x and y; inherited ones do not count.
bool hasPointFields(Object *o)
{
    return o && o->findOwn(QStringLiteral("x")) && o->findOwn(QStringLiteral("y"));
}
// An opaque bitmap counts as solid everywhere, even where threshold left a translucent pixel in
// it.
int alphaAt(BitmapDataObject *b, int x, int y) { return b->transparent ? int(b->at(x, y) >> 24) : 255; }
// hitTest against a point, a rectangle or another bitmap, with this bitmap's
// top-left at `first`; thresholds compare signed, so negative ones always pass.
Value bdHitTest(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b || a.size() < 3)
        return done();
    Object *first = a[0].asObject();
    if (!hasPointFields(first))
        return Value(-2);
    const int threshold = toIntSafe(vm.toNumber(a[1]));
    Object *second = a[2].asObject();
    const double ox = whole(numberOf(vm, first, "x")), oy = whole(numberOf(vm, first, "y"));
    if (!second)
        return Value(-3);
    // Tested by type alone, so a disposed bitmap still counts as a bitmap here and gets its -3
    // below instead of being taken for a rectangle or a point.
    const bool isBitmap = dynamic_cast<BitmapDataObject *>(second) != nullptr, rectLike = !isBitmap && isRect(vm, a[2]);
    const bool pointLike = !isBitmap && !rectLike && !second->get(vm, QStringLiteral("x")).isUndefined() &&
                           !second->get(vm, QStringLiteral("y")).isUndefined();
    if (!isBitmap && !rectLike && !pointLike)
        return Value(-3);
    if (pointLike) {
        // The point is moved into this bitmap's own coordinates. The bounds are tested first,
        // since alphaAt() does not check them.
        const double x = whole(numberOf(vm, second, "x") - ox), y = whole(numberOf(vm, second, "y") - oy);
        return Value(x >= 0 && y >= 0 && x < b->width && y < b->height && alphaAt(b, int(x), int(y)) >= threshold);
    }
    if (bitmapArgCode(Value(second)) == -3)
        return Value(-3);
    DRect area;
    BitmapDataObject *other = bitmapOf(second);
    double px = 0, py = 0;
    // By default any pixel of the other bitmap that is not fully transparent counts as solid.
    int otherThreshold = 1;
    if (other) {
        // Without a fourth argument the other bitmap sits at the origin; one that
        // is given must be a point.
        if (a.size() > 3) {
            Object *p = a[3].asObject();
            if (!hasPointFields(p))
                return Value(-4);
            px = whole(numberOf(vm, p, "x")), py = whole(numberOf(vm, p, "y"));
        }
        if (a.size() > 4)
            otherThreshold = toIntSafe(vm.toNumber(a[4]));
        // The other bitmap's area as seen from this one. With `first` at x = 10 and the other at x
        // = 13 it starts at column 3, and column 5 here is column 5 + 10 - 13 = 2 there.
        area = {px - ox, py - oy, double(other->width), double(other->height)};
    } else if (rectLike) {
        const DRect r = rectArg(vm, Value(second));
        area = {r.x - ox, r.y - oy, r.w, r.h};
    } else {
        return Value(false);
    }
    // Clipping to this bitmap leaves just the overlap, so the loop's coordinates are valid in both
    // bitmaps.
    const IRect c = clipped(area, b->width, b->height);
    for (int y = c.y; y < c.y + c.h; ++y)
        for (int x = c.x; x < c.x + c.w; ++x)
            if (alphaAt(b, x, y) >= threshold &&
                (!other || alphaAt(other, int(x + ox - px), int(y + oy - py)) >= otherThreshold))
                return Value(true);
    return Value(false);
}
// pixelDissolve walks the clipped area in a pseudo-random order that visits
// every pixel once: a maximal-length Galois LFSR over the area's indices (its
// states 1..2^k-1 stand for indices 0..2^k-2; those past the area are skipped).
// Each call starts on the pixel the previous one ended on, writes numPixels
// more, and answers where it stopped, so repeated calls dissolve the whole area.
constexpr quint32 lfsrTaps[] = {0, 0, 0x3, 0x6, 0xC, 0x14, 0x30, 0x60, 0xB8, 0x110, 0x240, 0x500, 0x829,
                                0x100D, 0x2015, 0x6000, 0xD008, 0x12000, 0x20400, 0x40023, 0x90000,
                                0x140000, 0x300000, 0x420000, 0xE10000};
Value bdPixelDissolve(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b)
        return disposedResult();
    BitmapDataObject *src = bitmapOf(arg(a, 0).asObject());
    if (!src)
        return Value(-1);
    if (!isRect(vm, arg(a, 1)))
        return Value(-4);
    const Span s = spanOf(vm, src, b, a[1], arg(a, 2));
    const long long area = (long long)s.w * s.h;
    if (area <= 0)
        return Value(0);
    // Picks the smallest register whose 2^k - 1 states cover the area: 100 pixels need k = 7, with
    // 127 states. The table ends at 24, whose 16777215 states match the largest bitmap
    // sizeAllowed() lets through.
    int k = 2;
    while (k < 24 && (1LL << k) - 1 < area)
        ++k;
    const quint32 taps = lfsrTaps[k];
    const long long seed = toInt32(vm.toNumber(arg(a, 3)));
    // Brings any seed into 0..area - 1, negatives too: -1 with an area of 100 becomes 99, so state
    // 100. The + 1 keeps the state off 0, from which the register would never move.
    quint32 state = quint32(((seed % area) + area) % area) + 1;
    const long long count = std::clamp<long long>(toIntSafe(vm.toNumber(arg(a, 4))), 0, area);
    const quint32 fill = premultiply(colorArg(vm, arg(a, 5)));
    auto write = [&](quint32 index) {
        const int x = int(index % quint32(s.w)), y = int(index / quint32(s.w));
        quint32 &d = b->at(s.dx + x, s.dy + y);
        // Dissolving a bitmap into itself paints the fill colour; with another source the pixel is
        // copied from there, so the colour argument is not used.
        if (src == b) {
            d = fill; // alpha kept, as threshold keeps it
            return;
        }
        d = src->at(s.sx + x, s.sy + y);
        if (!b->transparent)
            d = premultiply(unpremultiply(d) | 0xff000000u);
    };
    // The starting pixel is written outside the count, so a call writes it even when `count` is 0.
    write(state - 1);
    for (long long i = 0; i < count; ++i) {
        // Steps over states beyond the area. This ends because the starting state is inside the
        // area and the cycle returns to it. For an area of 3 the states run 1, 3, 2, so indices 0,
        // 2, 1.
        do
            state = (state >> 1) ^ ((state & 1) ? taps : 0);
        while (state - 1 >= quint32(area));
        write(state - 1);
    }
    // An index, not a state: passed back as the seed, it starts the next call on this pixel.
    return Value(double(state - 1));
}
Value bdNoise(Vm &vm, Object *self, const Args &a)
{
    BitmapDataObject *b = bitmapOf(self);
    if (!b)
        return {};
    // The generator is made anew from the seed on each call, so the same arguments repeat the same
    // noise. How uniform_int_distribution uses the generator is up to the standard library, so the
    // exact picture can differ between platforms.
    std::mt19937 rng(quint32(toInt32(vm.toNumber(arg(a, 0)))));
    const int lo = std::clamp(coord(vm, a.size() > 1 ? a[1] : Value(0)), 0, 255);
    // Held at `lo` or above because the distribution requires lo <= hi: a low of 200 with a high
    // of 50 gives 200 for both.
    const int hi = std::clamp(coord(vm, a.size() > 2 ? a[2] : Value(255)), lo, 255);
    const quint32 channels = a.size() > 3 ? colorArg(vm, a[3]) : 7;
    const bool gray = a.size() > 4 && vm.toBoolean(a[4]);
    std::uniform_int_distribution<int> pick(lo, hi);
    for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < b->width; ++x) {
            // Starts as opaque black, so colour channels left out of the mask stay 0 and alpha
            // stays 255 unless it is asked for.
            quint32 p = 0xff000000u;
            if (gray) {
                // One draw serves all three colours, and the red, green and blue bits of the mask
                // are not consulted.
                const quint32 g = quint32(pick(rng));
                p |= (g << 16) | (g << 8) | g;
            } else {
                // The order of the draws, red, green, blue and then alpha, is part of the result:
                // changing it would change the picture a given seed makes.
                for (quint32 c : {1u, 2u, 4u})
                    if (channels & c)
                        p |= quint32(pick(rng)) << channelShift(c);
            }
            if (channels & 8)
                p = (p & 0xffffff) | (quint32(pick(rng)) << 24);
            store(b, x, y, p);
        }
    return {};
}
Value bdLoadBitmap(Vm &, Object *, const Args &) { return {}; }

} // namespace

// Hashes the whole buffer on each call and rebuilds the picture only when the hash has changed.
// Natives that write pixels therefore need not mark anything as dirty.
QImage bitmapDataImage(Object *o)
{
    BitmapDataObject *b = bitmapOf(o);
    if (!b || b->width <= 0 || b->height <= 0) return {};
    const size_t hash = qHashBits(b->pixels.data(), b->pixels.size() * sizeof(quint32));
    if (b->snapshot.isNull() || b->snapshotHash != hash || b->snapshot.size() != QSize(b->width, b->height)) {
        // The format matches how `pixels` is stored, so rows are copied as they are, with no
        // conversion.
        QImage img(b->width, b->height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < b->height; ++y)
            std::memcpy(img.scanLine(y), b->pixels.data() + size_t(y) * size_t(b->width), size_t(b->width) * 4);
        b->snapshot = img;
        b->snapshotHash = hash;
    }
    // QImage shares its data implicitly, so this hands out no new copy of the pixels. Later writes
    // go to `pixels` and leave pictures already handed out unchanged.
    return b->snapshot;
}

void installBitmapData(Vm &vm)
{
    Object *display = flashPackage(vm, "display");
    Prototypes &p = vm.protos();
    // newBitmap() gives this prototype to each bitmap it makes, so it has to be set before the
    // first one is created.
    p.bitmapData = vm.newObject();
    Object *bp = p.bitmapData;
    // The four properties are computed from the bitmap on each read and are given no setter.
    bp->addAccessor(QStringLiteral("width"), vm.newNative(bdWidth), nullptr);
    bp->addAccessor(QStringLiteral("height"), vm.newNative(bdHeight), nullptr);
    bp->addAccessor(QStringLiteral("rectangle"), vm.newNative(bdRectangle), nullptr);
    bp->addAccessor(QStringLiteral("transparent"), vm.newNative(bdTransparent), nullptr);
    method(vm, bp, "getPixel", bdGetPixel, 2);
    method(vm, bp, "getPixel32", bdGetPixel32, 2);
    method(vm, bp, "setPixel", bdSetPixel, 3);
    method(vm, bp, "setPixel32", bdSetPixel32, 3);
    method(vm, bp, "fillRect", bdFillRect, 2);
    method(vm, bp, "dispose", bdDispose);
    method(vm, bp, "clone", bdClone);
    method(vm, bp, "copyPixels", bdCopyPixels, 6);
    method(vm, bp, "copyChannel", bdCopyChannel, 5);
    method(vm, bp, "colorTransform", bdColorTransform, 2);
    method(vm, bp, "compare", bdCompare, 1);
    method(vm, bp, "threshold", bdThreshold, 8);
    method(vm, bp, "getColorBoundsRect", bdGetColorBoundsRect, 3);
    method(vm, bp, "scroll", bdScroll, 2);
    method(vm, bp, "draw", bdDraw, 6);
    method(vm, bp, "hitTest", bdHitTest, 5);
    method(vm, bp, "noise", bdNoise, 5);
    method(vm, bp, "pixelDissolve", bdPixelDissolve, 6);
    for (const char *n : {"perlinNoise", "floodFill", "merge", "paletteMap", "applyFilter",
                          "generateFilterRect"})
        method(vm, bp, n, noop);
    FunctionObject *ctor = makePackageClass(vm, display, "BitmapData", bdConstruct, bp);
    ctor->construct = bdConstruct;
    method(vm, ctor, "loadBitmap", bdLoadBitmap, 1);
    // These values must agree with channelShift() and with the channel bits that noise tests.
    ctor->putOwn(QStringLiteral("RED_CHANNEL"), Value(1));
    ctor->putOwn(QStringLiteral("GREEN_CHANNEL"), Value(2));
    ctor->putOwn(QStringLiteral("BLUE_CHANNEL"), Value(4));
    ctor->putOwn(QStringLiteral("ALPHA_CHANNEL"), Value(8));
}

} // namespace vedaris::flash::avm1
