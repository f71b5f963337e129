/*
 * Turns the raw filter list of a display object into Filter values. decodeFilters reads the count
 * and calls readFilter for each entry, which picks the layout by the id byte and leaves what that
 * layout doesn't store at Filter's defaults. Entries carry no length of their own, so a layout
 * must be read to its last bit or the entries after it are misread.
 */
#include "flash/swf/swfFilters.h"

#include "flash/swf/bitReader.h"
#include "flash/swf/swfDecoders.h"

#include <cstring>

namespace vedaris::flash::swf {

using detail::readRGBA;

namespace {

float readFloat(BitReader &r)
{
    const uint32_t bits = r.u32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    // Infinities and NaN become 0. A NaN would also make a Filter compare unequal to its own copy.
    return std::isfinite(f) ? f : 0.0f;
}

// Blur, angle, distance and strength in the layout the shadow-like filters share.
void readGeometry(BitReader &r, Filter &f)
{
    f.blurX = r.fixed16();
    f.blurY = r.fixed16();
    f.angle = r.fixed16();
    f.distance = r.fixed16();
    f.strength = r.fixed8();
}

// InnerShadow, Knockout, CompositeSource, then either OnTop and four bits of
// passes or five bits of passes.
void readFlags(BitReader &r, Filter &f, bool hasOnTop)
{
    // Both layouts fill exactly one byte. Without OnTop, 0x21 gives inner and knockout off, the
    // object shown and 1 pass.
    f.inner = r.flag();
    f.knockout = r.flag();
    f.hideObject = !r.flag();
    if (hasOnTop) f.onTop = r.flag();
    f.passes = int(r.ub(hasOnTop ? 4 : 5));
}

bool readFilter(BitReader &r, Filter &f)
{
    const uint8_t id = r.u8();
    // Ids above 7 have no layout in the file.
    if (id > Filter::GradientBevel) return false;
    f.type = Filter::Type(id);
    switch (f.type) {
    case Filter::DropShadow:
        f.color = readRGBA(r);
        readGeometry(r, f);
        readFlags(r, f, false);
        break;
    case Filter::Blur:
        f.blurX = r.fixed16();
        f.blurY = r.fixed16();
        f.passes = int(r.ub(5));
        r.ub(3);
        break;
    case Filter::Glow:
        f.color = readRGBA(r);
        f.blurX = r.fixed16();
        f.blurY = r.fixed16();
        f.strength = r.fixed8();
        // Glow stores neither distance nor angle, so the defaults meant for shadows are cleared.
        f.distance = 0;
        f.angle = 0;
        readFlags(r, f, false);
        break;
    case Filter::Bevel:
        // Files store the highlight colour before the shadow colour.
        f.highlight = readRGBA(r);
        f.color = readRGBA(r);
        readGeometry(r, f);
        readFlags(r, f, true);
        break;
    case Filter::GradientGlow:
    case Filter::GradientBevel: {
        const int n = r.u8();
        // Four colour bytes and one ratio byte per entry must be there before memory is set aside.
        // All colours come first, then all ratios.
        if (n * 5 > r.remaining()) return false;
        f.gradient.resize(size_t(n));
        for (GradientRecord &g : f.gradient) g.color = readRGBA(r);
        for (GradientRecord &g : f.gradient) g.ratio = r.u8();
        readGeometry(r, f);
        readFlags(r, f, true);
        break;
    }
    case Filter::Convolution: {
        f.matrixX = r.u8();
        f.matrixY = r.u8();
        f.divisor = readFloat(r);
        f.bias = readFloat(r);
        const int n = f.matrixX * f.matrixY;
        if (n * 4 > r.remaining()) return false;
        f.matrix.resize(size_t(n));
        for (float &v : f.matrix) v = readFloat(r);
        f.color = readRGBA(r);
        r.ub(6);
        f.clamp = r.flag();
        f.preserveAlpha = r.flag();
        break;
    }
    case Filter::ColorMatrix:
        f.matrix.resize(20);
        for (float &v : f.matrix) v = readFloat(r);
        break;
    case Filter::DisplacementMap: return false;
    }
    return !r.failed();
}

}  // namespace

std::vector<Filter> decodeFilters(const QByteArray &filterList)
{
    std::vector<Filter> out;
    if (filterList.isEmpty()) return out;
    BitReader r(filterList);
    const int n = r.u8();
    for (int i = 0; i < n && !r.failed(); ++i) {
        Filter f;
        // After a faulty entry the start of the next one is unknown, so reading stops here.
        if (!readFilter(r, f)) break;
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace vedaris::flash::swf
