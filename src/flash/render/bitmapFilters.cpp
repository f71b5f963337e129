/*
 * Applies Flash filters and colour transforms in place to premultiplied 32-bit pictures, and works
 * out how far a filter paints beyond an object. applyFilter picks the routine by type. Shadows,
 * glows and bevels share one path: the picture's alpha becomes a Plane, which is shifted and
 * blurred, coloured into one effect value per pixel, and merged with the object by composite. The
 * colour matrix and convolution compute on straight colour instead, and the displacement map moves
 * whole pixels. No routine enlarges the picture, so the room given by filterMargin has to be
 * around the object beforehand.
 */
#include "flash/render/bitmapFilters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vedaris::flash::render {

namespace {

using swf::Filter;

// Files and scripts can ask for anything; beyond these a filter looks the same
// and costs far more.
constexpr double kMaxBlur = 255, kMaxDistance = 1000;
constexpr int kMaxPasses = 15;

// Can be 0, which leaves a plain blur without effect; the shadow, glow and bevel routines raise it
// to 1.
int passesOf(const Filter &f) { return std::clamp(f.passes, 0, kMaxPasses); }
// Clamped before scaling, so the limit holds in the filter's own units: a blur of 300 at scale 2
// becomes 510. A value that is not finite counts as no blur.
double blurOf(double b, double scale) { return std::isfinite(b) ? std::clamp(b, 0.0, kMaxBlur) * scale : 0; }
double distanceOf(const Filter &f, double scale)
{
    // Negative distances are kept and throw the effect the opposite way.
    return std::isfinite(f.distance) ? std::clamp(f.distance, -kMaxDistance, kMaxDistance) * scale : 0;
}

// A plane of 8-bit values (an alpha mask).
struct Plane {
    int w = 0, h = 0;
    std::vector<uint8_t> v;
    Plane(int w, int h) : w(w), h(h), v(size_t(w) * size_t(h), 0) {}
    // Everything outside the plane reads as 0, so `shifted` needs no edge cases.
    uint8_t at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? v[size_t(y) * w + x] : 0; }
};

// One box pass along a line of `n` values `stride` apart: a box `size` values
// wide centred on each value. An even width reaches half a value further each
// way, the end values weighing half, so that no pass moves the picture.
template <class T> void boxLine(T *data, int n, int stride, int size, std::vector<int> &tmp)
{
    if (size <= 1 || n <= 0) return;
    const bool even = size % 2 == 0;
    // A size of 5 takes 2 full values on each side. A size of 4 takes 1 on each side plus a
    // half-weight value at distance 2: 3 + 2 / 2 = 4.
    const int half = size / 2, inner = even ? half - 1 : half;  // full-weight values on each side
    // The line with `half` zeros either side, so that the window never leaves it.
    tmp.assign(size_t(n) + 2 * size_t(half) + 1, 0);
    // v[-half] to v[n + half] can be read. The copy is also needed because `data` is overwritten
    // while later windows still want the old values.
    int *v = tmp.data() + half;
    for (int i = 0; i < n; ++i) v[i] = data[size_t(i) * stride];
    int sum = 0;
    for (int i = -inner; i <= inner; ++i) sum += v[i];
    for (int i = 0; i < n; ++i) {
        // Doubled so that the half weights stay whole numbers. For size 4 over 10, 20, 30, 40, 50
        // the inner sum is 90, so this is 180 + 60 = 240.
        const int twice = 2 * sum + (even ? v[i - half] + v[i + half] : 0);
        // Adding `size`, half of the divisor, rounds to the nearest: (240 + 4) / 8 = 30. The zeros
        // beyond the ends count in full, so a shape fades out at the picture's edge.
        data[size_t(i) * stride] = T((twice + size) / (2 * size));
        // Slides the window by one value, so the cost doesn't grow with the box size.
        sum += v[i + inner + 1] - v[i - inner];
    }
}

// Boxes are whole pixels wide, and a width of 1 means no blur along that axis.
int boxSize(double blur) { return std::max(1, int(std::lround(blur))); }

void blurPlane(Plane &p, double bx, double by, int passes)
{
    const int sx = boxSize(bx), sy = boxSize(by);
    std::vector<int> tmp;
    // A box blur splits into rows and columns, which is far cheaper than a square window, and
    // repeated passes come close to a Gaussian. Columns use the plane's width as their stride.
    for (int k = 0; k < passes; ++k) {
        if (sx > 1)
            for (int y = 0; y < p.h; ++y) boxLine(p.v.data() + size_t(y) * p.w, p.w, 1, sx, tmp);
        if (sy > 1)
            for (int x = 0; x < p.w; ++x) boxLine(p.v.data() + x, p.h, p.w, sy, tmp);
    }
}

// The four channels of a premultiplied picture blurred the same way.
void blurImage(QImage &img, double bx, double by, int passes)
{
    const int w = img.width(), h = img.height();
    // Blurring premultiplied channels keeps the colour of transparent pixels from bleeding into
    // the result.
    for (int c = 0; c < 4; ++c) {
        Plane p(w, h);
        for (int y = 0; y < h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < w; ++x) p.v[size_t(y) * w + x] = uint8_t(line[x] >> (8 * c));
        }
        blurPlane(p, bx, by, passes);
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = (line[x] & ~(0xFFu << (8 * c))) | (QRgb(p.v[size_t(y) * w + x]) << (8 * c));
        }
    }
    // Channels blurred apart can round above their alpha; keep the picture premultiplied.
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = qAlpha(line[x]);
            line[x] = qRgba(std::min(qRed(line[x]), a), std::min(qGreen(line[x]), a), std::min(qBlue(line[x]), a), a);
        }
    }
}

Plane alphaOf(const QImage &img)
{
    Plane p(img.width(), img.height());
    for (int y = 0; y < p.h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < p.w; ++x) p.v[size_t(y) * p.w + x] = uint8_t(qAlpha(line[x]));
    }
    return p;
}

Plane shifted(const Plane &p, int dx, int dy)
{
    // Each pixel pulls its value from (x - dx, y - dy), so positive offsets move the picture right
    // and down. What leaves the plane is lost.
    Plane out(p.w, p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) out.v[size_t(y) * p.w + x] = p.at(x - dx, y - dy);
    return out;
}

QRgb premul(swf::RGBA c, int coverage)  // coverage 0..255 scales the colour's own alpha
{
    // A colour alpha of 128 at coverage 128 gives 128 * 128 / 255 = 64, and a red of 255 is then
    // stored as 64.
    const int a = c.a * coverage / 255;
    return qRgba(c.r * a / 255, c.g * a / 255, c.b * a / 255, a);
}

QRgb over(QRgb s, QRgb d)
{
    // Both colours are premultiplied, so the lower one is only weighted by what the upper one lets
    // through.
    const int ia = 255 - qAlpha(s);
    return qRgba(qRed(s) + qRed(d) * ia / 255, qGreen(s) + qGreen(d) * ia / 255, qBlue(s) + qBlue(d) * ia / 255,
                 qAlpha(s) + qAlpha(d) * ia / 255);
}
QRgb scaled(QRgb c, int k)  // k 0..255
{
    return qRgba(qRed(c) * k / 255, qGreen(c) * k / 255, qBlue(c) * k / 255, qAlpha(c) * k / 255);
}

int strengthened(int v, double strength)
{
    // Strength 2 turns 100 into 200 and 200 into 255, which widens the solid part of a soft edge.
    // The strength is clamped first, so the product stays small enough to round.
    return std::clamp(int(std::lround(v * (std::isfinite(strength) ? std::clamp(strength, 0.0, 255.0) : 0))), 0, 255);
}

// Puts a per-pixel effect with the object: under it (outer), on it within its
// shape (inner), or alone (knockout / hidden object).
void composite(QImage &img, const std::vector<QRgb> &effect, bool inner, bool knockout, bool hideObject, bool onTop)
{
    // `effect` holds premultiplied colours, one per pixel, row by row at the picture's own width.
    const int w = img.width();
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb src = line[x], fx = effect[size_t(y) * w + x];
            const int sa = qAlpha(src);
            QRgb out;
            if (inner) {
                // Scaling by the object's alpha keeps an inner effect within the shape, soft edges
                // included.
                const QRgb clipped = scaled(fx, sa);  // the effect where the object is
                out = knockout ? clipped : hideObject ? clipped : over(clipped, src);
            } else if (knockout) {
                // The object is dropped and the effect remains in proportion to how transparent
                // the object was, which leaves a hole of its shape.
                out = scaled(fx, 255 - sa);
            } else if (hideObject) {
                out = fx;
            } else {
                out = onTop ? over(fx, src) : over(src, fx);
            }
            line[x] = out;
        }
    }
}

void shadowLike(QImage &img, const Filter &f, double scale, bool glow)
{
    // A glow is a shadow without distance, spreading evenly to all sides.
    const double d = glow ? 0 : distanceOf(f, scale);
    // The angle is in radians. Rows run downwards, so a positive sine moves the shadow down.
    const int dx = int(std::lround(std::cos(f.angle) * d)), dy = int(std::lround(std::sin(f.angle) * d));
    Plane a = alphaOf(img);
    // An inner shadow is cast by what surrounds the object: the inverse alpha is blurred inwards
    // over its edges.
    if (f.inner)
        for (uint8_t &v : a.v) v = uint8_t(255 - v);
    a = shifted(a, dx, dy);
    // Takes at least one pass even when the filter asks for none; filterMargin counts passes the
    // same way.
    blurPlane(a, blurOf(f.blurX, scale), blurOf(f.blurY, scale), std::max(1, passesOf(f)));
    std::vector<QRgb> effect(a.v.size());
    for (size_t i = 0; i < a.v.size(); ++i) effect[i] = premul(f.color, strengthened(a.v[i], f.strength));
    composite(img, effect, f.inner, f.knockout, f.hideObject, false);
}

// The gradient's colour for each strength 0 to 255, premultiplied, so that the loops over pixels
// only have to look it up.
std::array<QRgb, 256> gradientTable(const std::vector<swf::GradientRecord> &g)
{
    std::array<QRgb, 256> t{};
    // Without records the whole table is transparent.
    if (g.empty()) return t;
    for (int i = 0; i < 256; ++i) {
        size_t k = 0;
        while (k + 1 < g.size() && g[k + 1].ratio <= i) ++k;
        // Past the last record both ends are the same one, so its colour holds up to 255.
        const swf::GradientRecord &a = g[k], &b = k + 1 < g.size() ? g[k + 1] : g[k];
        // Two records at the same ratio have a span of 0, and the guard avoids dividing by it.
        const double span = b.ratio - a.ratio, f = span > 0 ? std::clamp((i - a.ratio) / span, 0.0, 1.0) : 0;
        auto mix = [f](int x, int y) { return int(std::lround(x + (y - x) * f)); };
        const swf::RGBA c{uint8_t(mix(a.color.r, b.color.r)), uint8_t(mix(a.color.g, b.color.g)),
                          uint8_t(mix(a.color.b, b.color.b)), uint8_t(mix(a.color.a, b.color.a))};
        // Mixed as straight colour and premultiplied only at the end. Entries below the first
        // record's ratio are transparent: with a first ratio of 100, strengths 0 to 99 show
        // nothing.
        t[size_t(i)] = premul(c, i < g.front().ratio ? 0 : 255);
    }
    return t;
}

void gradientGlow(QImage &img, const Filter &f, double scale)
{
    const double d = distanceOf(f, scale);
    const int dx = int(std::lround(std::cos(f.angle) * d)), dy = int(std::lround(std::sin(f.angle) * d));
    // An inner glow grows from the object's edges inwards, as an inner shadow does:
    // from its inverse alpha, so that strength widens it rather than wiping it out.
    Plane a = alphaOf(img);
    // onTop outranks inner here and in the call to composite: such a glow uses the plain alpha,
    // isn't clipped, and is drawn over the object.
    if (f.inner && !f.onTop)
        for (uint8_t &v : a.v) v = uint8_t(255 - v);
    a = shifted(a, dx, dy);
    blurPlane(a, blurOf(f.blurX, scale), blurOf(f.blurY, scale), std::max(1, passesOf(f)));
    const auto table = gradientTable(f.gradient);
    std::vector<QRgb> effect(a.v.size());
    // The strength is applied before the lookup, so it moves a pixel along the gradient rather
    // than changing its opacity.
    for (size_t i = 0; i < a.v.size(); ++i) effect[i] = table[size_t(strengthened(a.v[i], f.strength))];
    composite(img, effect, f.inner && !f.onTop, f.knockout, false, f.onTop);
}

void bevel(QImage &img, const Filter &f, double scale, bool gradient)
{
    const double d = distanceOf(f, scale);
    const int dx = int(std::lround(std::cos(f.angle) * d)), dy = int(std::lround(std::sin(f.angle) * d));
    Plane a = alphaOf(img);
    // Blurred once and then shifted both ways. The two copies differ only near edges, and that
    // difference is the bevel.
    blurPlane(a, blurOf(f.blurX, scale), blurOf(f.blurY, scale), std::max(1, passesOf(f)));
    const Plane lit = shifted(a, dx, dy), dark = shifted(a, -dx, -dy);
    const auto table = gradient ? gradientTable(f.gradient) : std::array<QRgb, 256>{};
    std::vector<QRgb> effect(a.v.size());
    for (size_t i = 0; i < a.v.size(); ++i) {
        // The light falls from the angle's side: edges facing it brighten.
        const int diff = strengthened(std::abs(int(dark.v[i]) - int(lit.v[i])), f.strength);
        const bool highlight = dark.v[i] > lit.v[i];
        // Entry 128 stands for flat areas. A full highlight of 255 reads entry 128 - 127 = 1 and a
        // full shadow 128 + 127 = 255, so the gradient's lower half colours the lit side.
        if (gradient)
            effect[i] = table[size_t(std::clamp(128 + (highlight ? -diff : diff) / 2, 0, 255))];
        else
            effect[i] = premul(highlight ? f.highlight : f.color, diff);
    }
    // onTop takes precedence over inner and leaves the bevel on both sides of the edge.
    const bool full = f.onTop, inner = f.inner && !full;
    if (!inner && !full) {  // outer: only outside the object
        for (int y = 0; y < img.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                QRgb &e = effect[size_t(y) * img.width() + x];
                // composite is told below to draw the effect on top, so an outer bevel has to be
                // cut out of the object's shape here.
                e = scaled(e, 255 - qAlpha(line[x]));
            }
        }
    }
    composite(img, effect, inner, f.knockout, false, true);
}

void colorMatrix(QImage &img, const Filter &f)
{
    // Four rows of five values are needed, for red, green, blue and alpha; with fewer the picture
    // stays as it is.
    if (f.matrix.size() < 20) return;
    const float *m = f.matrix.data();
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // The rows mix channels and add offsets, which only works on straight colour, so the
            // pixel is divided by its alpha first and multiplied again after.
            const QRgb s = qUnpremultiply(line[x]);
            const float in[4] = {float(qRed(s)), float(qGreen(s)), float(qBlue(s)), float(qAlpha(s))};
            int out[4];
            for (int r = 0; r < 4; ++r) {
                const float *row = m + 5 * r;
                // The fifth value is an offset on the 0 to 255 scale: a row of 1, 0, 0, 0, 50
                // turns a red of 230 into 280, which the clamp brings to 255.
                const float v = row[0] * in[0] + row[1] * in[1] + row[2] * in[2] + row[3] * in[3] + row[4];
                out[r] = std::isfinite(v) ? std::clamp(int(std::lround(v)), 0, 255) : 0;
            }
            line[x] = qPremultiply(qRgba(out[0], out[1], out[2], out[3]));
        }
    }
}

void convolution(QImage &img, const Filter &f)
{
    const int mx = f.matrixX, my = f.matrixY;
    // A kernel without size, or with fewer values than its size asks for, changes nothing.
    if (mx <= 0 || my <= 0 || int(f.matrix.size()) < mx * my) return;
    // A divisor of 0 counts as 1.
    const float divisor = f.divisor != 0 ? f.divisor : 1;
    // The neighbours must be read as they were, and the loop overwrites `img` row by row.
    const QImage src = img.copy();
    const int w = img.width(), h = img.height();
    const QRgb edge = qRgba(f.color.r, f.color.g, f.color.b, f.color.a);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < my; ++j)
                for (int i = 0; i < mx; ++i) {
                    // The kernel is centred on the pixel: a width of 3 reads from x - 1 to x + 1,
                    // a width of 4 from x - 2 to x + 1.
                    int sx = x + i - mx / 2, sy = y + j - my / 2;
                    QRgb p;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                        if (!f.clamp) {
                            // Without clamp, pixels beyond the picture count as the filter's
                            // colour, already straight like the others.
                            p = edge;
                        } else {
                            sx = std::clamp(sx, 0, w - 1), sy = std::clamp(sy, 0, h - 1);
                            p = qUnpremultiply(reinterpret_cast<const QRgb *>(src.constScanLine(sy))[sx]);
                        }
                    } else {
                        p = qUnpremultiply(reinterpret_cast<const QRgb *>(src.constScanLine(sy))[sx]);
                    }
                    const float k = f.matrix[size_t(j * mx + i)];
                    sum[0] += k * qRed(p), sum[1] += k * qGreen(p), sum[2] += k * qBlue(p), sum[3] += k * qAlpha(p);
                }
            auto ch = [&](float v) { return std::clamp(int(std::lround(v / divisor + f.bias)), 0, 255); };
            // The pixel hasn't been written yet at this point, so this is still its original
            // alpha, which preserveAlpha keeps.
            const QRgb own = qUnpremultiply(line[x]);
            line[x] = qPremultiply(qRgba(ch(sum[0]), ch(sum[1]), ch(sum[2]), f.preserveAlpha ? qAlpha(own) : ch(sum[3])));
        }
    }
}

// A map channel's value: 1 red, 2 green, 4 blue, 8 alpha; any other choice
// displaces nothing (128).
int mapChannel(QRgb straight, int component)
{
    switch (component) {
    case 1: return qRed(straight);
    case 2: return qGreen(straight);
    case 4: return qBlue(straight);
    case 8: return qAlpha(straight);
    default: return 128;
    }
}

// Each pixel takes the one the map points it to: the map's chosen channels, 128
// meaning still, move it by (value - 128) * scale / 256 pixels. Where that falls
// outside the picture the mode decides: wrap around, clamp to the edge, keep the
// pixel (ignore), or the filter's colour. Beyond the map nothing moves.
void displacementMap(QImage &img, const Filter &f, double scale, QPointF origin)
{
    // Written as a negated test so that a NaN scale stops here too.
    if (f.map.isNull() || !(scale > 0)) return;
    // One known format lets the map's rows be read as QRgb, whatever the image came in.
    const QImage map = f.map.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage src = img.copy();
    const int w = img.width(), h = img.height();
    auto finiteScale = [](double s) { return std::isfinite(s) ? std::clamp(s, -65536.0, 65536.0) : 0.0; };
    // With scaleX 64 at scale 1, a map value of 255 moves (255 - 128) * 64 / 256 = 31.75, rounded
    // to 32 pixels.
    const double kx = finiteScale(f.scaleX) / 256 * scale, ky = finiteScale(f.scaleY) / 256 * scale;
    const QRgb fill = premul(f.color, 255);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        // In doubles: the map's point and the origin can be anything a script gives.
        const double my = std::floor((y + 0.5 - origin.y()) / scale) - f.mapPointY;
        // The range is tested while the value is still a double, since converting one too large
        // for an int is undefined.
        const auto *mapLine = my >= 0 && my < map.height() ? reinterpret_cast<const QRgb *>(map.constScanLine(int(my))) : nullptr;
        for (int x = 0; x < w; ++x) {
            // The half samples the pixel's centre. Taking off the origin and dividing by the scale
            // leads from picture pixels to the map's own.
            const double mx = std::floor((x + 0.5 - origin.x()) / scale) - f.mapPointX;
            if (!mapLine || mx < 0 || mx >= map.width()) continue;
            const QRgb m = qUnpremultiply(mapLine[int(mx)]);
            // Held within about a million pixels either way, so that adding x or y can't overflow.
            auto offset = [](double d) { return int(std::clamp(std::lround(d), -(1L << 20), 1L << 20)); };
            int sx = x + offset((mapChannel(m, f.componentX) - 128) * kx);
            int sy = y + offset((mapChannel(m, f.componentY) - 128) * ky);
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                switch (f.mode) {
                // The remainder of a negative number is negative in C++, hence the second step:
                // -30 in a width of 100 gives -30, then 70.
                case 0: sx = ((sx % w) + w) % w, sy = ((sy % h) + h) % h; break;
                case 1: sx = std::clamp(sx, 0, w - 1), sy = std::clamp(sy, 0, h - 1); break;
                case 2: sx = x, sy = y; break;
                // `continue` goes to the next pixel of the row, so the copy below doesn't
                // overwrite the fill.
                default: line[x] = fill; continue;
                }
            }
            line[x] = reinterpret_cast<const QRgb *>(src.constScanLine(sy))[sx];
        }
    }
}

}  // namespace

int filterMargin(const Filter &f, double scale)
{
    switch (f.type) {
    // These write only to pixels the picture already has, so they need no extra room.
    case Filter::ColorMatrix:
    case Filter::Convolution:
    case Filter::DisplacementMap: return 0;
    default: break;
    }
    const int passes = std::max(1, passesOf(f));
    // Each pass spreads by half its box: a blur of 4 in 3 passes reaches 6 pixels. The wider axis
    // serves for both.
    const double blur = std::max(blurOf(f.blurX, scale), blurOf(f.blurY, scale)) * passes / 2;
    // The distance may be negative, but the reach is the same either way. Blur and glow don't use
    // it.
    const double d = f.type == Filter::Blur || f.type == Filter::Glow ? 0 : std::abs(distanceOf(f, scale));
    // With that blur and a distance of 5 the margin is 6 + 5 + 1 = 12. The extra pixel allows for
    // box widths and shifts being rounded to whole pixels.
    return int(std::ceil(blur + d)) + 1;
}

void applyColorTransform(QImage &image, const swf::ColorTransform &cx)
{
    if (cx.isIdentity() || image.format() != QImage::Format_ARGB32_Premultiplied) return;
    // A pure fade scales the premultiplied channels alike; more than full alpha
    // (a script's _alpha over 100) strengthens translucent pixels on straight colour.
    const bool fade = cx.onlyAlphaMultiply() && cx.aMult <= 1;
    // The fade factor in 256ths: an alpha of 0.5 gives 128, and a channel of 200 becomes 200 * 128
    // >> 8 = 100. Fades don't go above 256, so no channel can overflow.
    const int k = int(std::lround(std::max(cx.aMult, 0.0) * 256));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (fade) {
                const QRgb p = line[x];
                line[x] = qRgba(qRed(p) * k >> 8, qGreen(p) * k >> 8, qBlue(p) * k >> 8, qAlpha(p) * k >> 8);
                continue;
            }
            // Offsets tint what the group drew, not the empty space around it.
            if (qAlpha(line[x]) == 0) continue;
            // The transform's offsets apply to straight colour, so the pixel is unpremultiplied
            // for it and premultiplied again after.
            const QRgb s = qUnpremultiply(line[x]);
            const swf::RGBA c = cx.apply({uint8_t(qRed(s)), uint8_t(qGreen(s)), uint8_t(qBlue(s)), uint8_t(qAlpha(s))});
            line[x] = qPremultiply(qRgba(c.r, c.g, c.b, c.a));
        }
    }
}

void applyFilter(QImage &image, const Filter &f, double scale, QPointF origin)
{
    // The routines read rows as QRgb and rely on premultiplied values, so a picture in another
    // format is left unchanged.
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied) return;
    switch (f.type) {
    // Only the displacement map uses `origin`; blurs and distances follow `scale`, and the colour
    // matrix and convolution work per pixel whatever the scale.
    case Filter::Blur: blurImage(image, blurOf(f.blurX, scale), blurOf(f.blurY, scale), passesOf(f)); break;
    case Filter::DropShadow: shadowLike(image, f, scale, false); break;
    case Filter::Glow: shadowLike(image, f, scale, true); break;
    case Filter::Bevel: bevel(image, f, scale, false); break;
    case Filter::GradientBevel: bevel(image, f, scale, true); break;
    case Filter::GradientGlow: gradientGlow(image, f, scale); break;
    case Filter::ColorMatrix: colorMatrix(image, f); break;
    case Filter::Convolution: convolution(image, f); break;
    case Filter::DisplacementMap: displacementMap(image, f, scale, origin); break;
    }
}

}  // namespace vedaris::flash::render
