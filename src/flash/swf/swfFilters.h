#pragma once
// The bitmap filters of SWF 8 display objects (PlaceObject3 and DefineButton2
// records, or MovieClip.filters): one plain description per filter that the
// renderer draws from and scripts read back.

#include "flash/swf/swfTypes.h"

#include <QByteArray>

#include <cmath>
#include <vector>

namespace vedaris::flash::swf {

struct Filter {
    // The first eight are the file's filter ids; DisplacementMap exists only
    // through scripts.
    enum Type : uint8_t {
        DropShadow = 0, Blur, Glow, Bevel, GradientGlow, Convolution, ColorMatrix, GradientBevel,
        DisplacementMap
    };
    Type type = Blur;
    RGBA color{0, 0, 0, 255};            // shadow/glow colour; the bevel's shadow colour
    RGBA highlight{255, 255, 255, 255};  // bevel
    double blurX = 4, blurY = 4;         // pixels
    double angle = M_PI / 4;             // radians
    double distance = 4;                 // pixels
    double strength = 1;
    int passes = 1;                      // "quality"
    bool inner = false, knockout = false, hideObject = false, onTop = false;
    std::vector<GradientRecord> gradient;  // gradient glow and bevel
    // Colour matrix (20 numbers, rows of r g b a offset) or convolution kernel.
    std::vector<float> matrix;
    int matrixX = 0, matrixY = 0;
    float divisor = 1, bias = 0;
    bool clamp = true, preserveAlpha = true;
    // Displacement map (the map bitmap itself stays with the script object).
    int mapPointX = 0, mapPointY = 0;
    int componentX = 0, componentY = 0;
    double scaleX = 0, scaleY = 0;
    uint8_t mode = 0;  // wrap, clamp, ignore, color
    QImage map;        // the map's pixels (premultiplied ARGB) as they were when the filter was set
    bool operator==(const Filter &) const = default;
};

// Most filters a display object keeps: the file format counts them in a byte.
constexpr size_t kMaxFilters = 255;

// The filters of a FILTERLIST as the parser keeps it (raw, already checked).
// Malformed data yields the filters read before the fault.
std::vector<Filter> decodeFilters(const QByteArray &filterList);

}  // namespace vedaris::flash::swf
