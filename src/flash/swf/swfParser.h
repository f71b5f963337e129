#pragma once

// Entry points of the SWF parser: bytes in, an immutable Movie out.

#include "flash/swf/swfTypes.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace vedaris::flash::swf {

// Hard limits that keep a hostile file from exhausting memory or time.
struct ParseLimits {
    qsizetype maxUncompressedSize = 64 * 1024 * 1024;  // body after decompression
    qsizetype maxFileSize = 64 * 1024 * 1024;           // bytes handed in / read from disk
    int64_t maxBitmapPixels = 16 * 1024 * 1024;          // per bitmap
    int64_t maxTotalBitmapPixels = 64 * 1024 * 1024;     // all bitmaps of a movie together
    int maxTags = 500'000;                               // all timelines together
    int maxShapeRecords = 500'000;                       // per shape
    int64_t maxTotalShapeRecords = 2'000'000;            // all shapes, glyphs and morphs together
    int maxGlyphs = 65535;
};

struct ParseResult {
    bool ok = false;
    QString error;  // why the file was rejected (ok == false)
    std::shared_ptr<const Movie> movie;
};

// Parses a whole SWF file (FWS, CWS or ZWS). A tag that is malformed is skipped and noted in
// Movie::warnings; a header that cannot be read, a body that fails to decompress or a tag stream
// that ends before its End tag in a file shorter than declared is an error.
ParseResult parseSwf(const QByteArray &bytes, const ParseLimits &limits = {});
ParseResult parseSwfFile(const QString &path, const ParseLimits &limits = {});

// Turns shape records into drawable paths (closed fill regions, stroke runs). Used for shapes,
// glyphs and interpolated morph shapes. `fillStyles`/`lineStyles` receive the styles of every
// NewStyles group, appended after the initial ones.
void buildShapePaths(const std::vector<ShapeRecord> &records, std::vector<FillStyle> &fillStyles,
                     std::vector<LineStyle> &lineStyles, std::vector<ShapePath> &paths);

// A string from the file: UTF-8 from SWF 6 on; before that the authoring system's ANSI code page
// (Windows-1251 for these courses). The interpreter decodes its string constants the same way.
QString decodeSwfString(const char *data, qsizetype size, int swfVersion);
// One byte of that code page (8-bit font code tables of SWF 5 and older).
char16_t ansiToUnicode(uint8_t c);

// The shape a morph shape shows at `ratio` (0 = start, 65535 = end).
Shape morphShapeAt(const MorphShape &morph, uint16_t ratio);

}  // namespace vedaris::flash::swf
