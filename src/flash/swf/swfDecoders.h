#pragma once

// Internal: tag body decoders shared by the parser's source files. Each returns false when the
// body is malformed; the caller then skips the tag and notes a warning.

#include "flash/swf/bitReader.h"
#include "flash/swf/swfParser.h"
#include "flash/swf/swfTypes.h"

#include <algorithm>

namespace vedaris::flash::swf::detail {

struct DecodeContext {
    int version = 0;  // SWF version of the file
    const ParseLimits *limits = nullptr;
    QByteArray jpegTables;
    // What is left of the movie-wide budgets (ParseLimits::maxTotal*); decoders draw from them.
    mutable int64_t shapeRecordBudget = 0;
    mutable int64_t bitmapPixelBudget = 0;
};

inline int recordAllowance(const DecodeContext &c)
{
    return int(std::max<int64_t>(0, std::min<int64_t>(c.limits->maxShapeRecords, c.shapeRecordBudget)));
}
inline void spendRecords(const DecodeContext &c, size_t n) { c.shapeRecordBudget -= int64_t(n); }

Rect readRect(BitReader &r);
Matrix readMatrix(BitReader &r);
ColorTransform readColorTransform(BitReader &r, bool withAlpha);
RGBA readRGB(BitReader &r);
RGBA readRGBA(BitReader &r);

bool readFillStyle(BitReader &r, int shapeVersion, FillStyle &out);
bool readStyleArrays(BitReader &r, int shapeVersion, std::vector<FillStyle> &fills,
                     std::vector<LineStyle> &lines);
// SHAPE records up to EndShapeRecord; fillBits/lineBits are read first.
bool readShapeRecords(BitReader &r, int shapeVersion, int maxRecords, std::vector<ShapeRecord> &out);

bool decodeShape(BitReader &r, uint16_t code, const DecodeContext &ctx, uint16_t &id, Shape &out);
bool decodeMorphShape(BitReader &r, uint16_t code, const DecodeContext &ctx, uint16_t &id, MorphShape &out);
bool decodeBitmap(BitReader &r, uint16_t code, const DecodeContext &ctx, uint16_t &id, Bitmap &out);
bool decodeFont1(BitReader &r, const DecodeContext &ctx, uint16_t &id, Font &out);
bool decodeFont23(BitReader &r, uint16_t code, const DecodeContext &ctx, uint16_t &id, Font &out);
bool decodeFontInfo(BitReader &r, uint16_t code, const DecodeContext &ctx, Font &font);
bool decodeText(BitReader &r, uint16_t code, const DecodeContext &ctx, uint16_t &id, StaticText &out);
bool decodeEditText(BitReader &r, const DecodeContext &ctx, uint16_t &id, EditText &out);

// Inflate at most `maxOut` bytes; false when the stream is broken or would exceed the cap.
bool inflateBounded(const char *data, qsizetype size, qsizetype maxOut, QByteArray &out,
                    qsizetype expected = -1);

}  // namespace vedaris::flash::swf::detail
