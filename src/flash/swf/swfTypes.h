#pragma once

// Plain data decoded from a SWF file. Everything here is a value: the parser fills it once,
// the core and the renderer only read it. Coordinates are twips (1/20 pixel) unless a field
// says otherwise.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace vedaris::flash::swf {

struct Rect {
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int32_t width() const { return xMax - xMin; }
    int32_t height() const { return yMax - yMin; }
    bool isEmpty() const { return xMax <= xMin || yMax <= yMin; }
    bool operator==(const Rect &) const = default;
};

struct RGBA {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const RGBA &) const = default;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty  (a = ScaleX, b = RotateSkew0, c = RotateSkew1, d = ScaleY)
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1;
    double tx = 0, ty = 0;  // twips
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // this * other: apply `other` first, then this (child matrix `other` inside parent `this`).
    Matrix operator*(const Matrix &o) const
    {
        return {a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
                b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    bool operator==(const Matrix &) const = default;
};

// Multipliers are factors (1.0 = unchanged, from the 8.8 fixed values), additions are in 0..255
// colour units. Result per channel: clamp(c * mult + add).
struct ColorTransform {
    double rMult = 1, gMult = 1, bMult = 1, aMult = 1;
    double rAdd = 0, gAdd = 0, bAdd = 0, aAdd = 0;
    bool isIdentity() const
    {
        return rMult == 1 && gMult == 1 && bMult == 1 && aMult == 1 && rAdd == 0 && gAdd == 0 &&
               bAdd == 0 && aAdd == 0;
    }
    bool onlyAlphaMultiply() const
    {
        return rMult == 1 && gMult == 1 && bMult == 1 && rAdd == 0 && gAdd == 0 && bAdd == 0 &&
               aAdd == 0;
    }
    // this * inner: apply `inner` first, then this (parent transform applied to a child's).
    ColorTransform operator*(const ColorTransform &i) const
    {
        return {rMult * i.rMult, gMult * i.gMult, bMult * i.bMult, aMult * i.aMult,
                rMult * i.rAdd + rAdd, gMult * i.gAdd + gAdd, bMult * i.bAdd + bAdd,
                aMult * i.aAdd + aAdd};
    }
    RGBA apply(RGBA c) const
    {
        auto ch = [](double v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); };
        return {ch(c.r * rMult + rAdd), ch(c.g * gMult + gAdd), ch(c.b * bMult + bAdd),
                ch(c.a * aMult + aAdd)};
    }
    bool operator==(const ColorTransform &) const = default;
};

// ---------------------------------------------------------------- shapes

enum class FillType : uint8_t {
    Solid = 0x00,
    LinearGradient = 0x10,
    RadialGradient = 0x12,
    FocalRadialGradient = 0x13,
    RepeatingBitmap = 0x40,
    ClippedBitmap = 0x41,
    NonSmoothedRepeatingBitmap = 0x42,
    NonSmoothedClippedBitmap = 0x43,
};

enum class SpreadMode : uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
enum class InterpolationMode : uint8_t { Normal = 0, Linear = 1 };

struct GradientRecord {
    uint8_t ratio = 0;
    RGBA color;
    bool operator==(const GradientRecord &) const = default;
};

// Gradients live in a square from (-16384,-16384) to (16384,16384) in gradient space, mapped by
// FillStyle::matrix.
struct Gradient {
    SpreadMode spread = SpreadMode::Pad;
    InterpolationMode interpolation = InterpolationMode::Normal;
    std::vector<GradientRecord> records;
    double focalPoint = 0;  // -1..1, FocalRadialGradient only
};

struct FillStyle {
    FillType type = FillType::Solid;
    RGBA color;          // Solid
    Matrix matrix;       // gradient or bitmap matrix
    Gradient gradient;   // gradient kinds
    uint16_t bitmapId = 0;  // bitmap kinds; 0xFFFF means "no bitmap"
    bool isGradient() const { return (uint8_t(type) & 0xF0) == 0x10; }
    bool isBitmap() const { return (uint8_t(type) & 0xF0) == 0x40; }
    bool bitmapRepeats() const
    {
        return type == FillType::RepeatingBitmap || type == FillType::NonSmoothedRepeatingBitmap;
    }
    bool bitmapSmoothed() const
    {
        return type == FillType::RepeatingBitmap || type == FillType::ClippedBitmap;
    }
};

enum class CapStyle : uint8_t { Round = 0, None = 1, Square = 2 };
enum class JoinStyle : uint8_t { Round = 0, Bevel = 1, Miter = 2 };

struct LineStyle {
    uint16_t width = 0;  // twips
    RGBA color;
    // LineStyle2 (DefineShape4) extras; LineStyle 1 keeps the defaults (round caps and joins).
    CapStyle startCap = CapStyle::Round;
    CapStyle endCap = CapStyle::Round;
    JoinStyle join = JoinStyle::Round;
    double miterLimit = 3;
    bool noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
    bool hasFill = false;
    FillStyle fill;  // when hasFill
};

struct Point {
    int32_t x = 0, y = 0;
    bool operator==(const Point &) const = default;
};

struct PathCommand {
    enum Op : uint8_t { MoveTo, LineTo, CurveTo };
    Op op = MoveTo;
    Point control;  // CurveTo only
    Point to;
};

// One shape record as stored in the file, with absolute coordinates already resolved.
struct ShapeRecord {
    enum Type : uint8_t { StyleChange, StraightEdge, CurvedEdge };
    Type type = StyleChange;
    // StyleChange: which parts are present; style indexes are 1-based into the *current* style
    // arrays (0 = none), newStyles means fresh arrays follow in `newFillStyles`/`newLineStyles`.
    bool hasMove = false, hasFill0 = false, hasFill1 = false, hasLine = false, hasNewStyles = false;
    uint32_t fill0 = 0, fill1 = 0, line = 0;
    std::vector<FillStyle> newFillStyles;
    std::vector<LineStyle> newLineStyles;
    Point control;  // CurvedEdge
    Point to;       // end point of the edge, or the move target
};

// A shape pre-digested for drawing: closed fill regions and stroke polylines, in the order the
// file draws them (each NewStyles group: its fills, then its strokes).
struct ShapePath {
    enum Kind : uint8_t { Fill, Stroke };
    Kind kind = Fill;
    uint32_t style = 0;  // 0-based index into Shape::fillStyles or Shape::lineStyles
    std::vector<PathCommand> commands;
};

struct Shape {
    uint8_t version = 1;  // DefineShape 1..4
    Rect bounds;
    Rect edgeBounds;      // DefineShape4
    bool usesFillWindingRule = false, usesNonScalingStrokes = false, usesScalingStrokes = false;
    // All style arrays of the shape, NewStyles groups appended in order.
    std::vector<FillStyle> fillStyles;
    std::vector<LineStyle> lineStyles;
    std::vector<ShapePath> paths;
    std::vector<ShapeRecord> records;  // as read (with the first group's styles in the arrays above)
};

struct MorphFillStyle {
    FillType type = FillType::Solid;
    RGBA startColor, endColor;
    Matrix startMatrix, endMatrix;
    SpreadMode spread = SpreadMode::Pad;
    InterpolationMode interpolation = InterpolationMode::Normal;
    std::vector<GradientRecord> startGradient, endGradient;
    double startFocalPoint = 0, endFocalPoint = 0;
    uint16_t bitmapId = 0;
};

struct MorphLineStyle {
    uint16_t startWidth = 0, endWidth = 0;
    RGBA startColor, endColor;
    CapStyle startCap = CapStyle::Round, endCap = CapStyle::Round;
    JoinStyle join = JoinStyle::Round;
    double miterLimit = 3;
    bool noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
    bool hasFill = false;
    MorphFillStyle fill;
};

// DefineMorphShape / DefineMorphShape2: start and end records pair up edge by edge.
struct MorphShape {
    uint8_t version = 1;
    Rect startBounds, endBounds, startEdgeBounds, endEdgeBounds;
    std::vector<MorphFillStyle> fillStyles;
    std::vector<MorphLineStyle> lineStyles;
    std::vector<ShapeRecord> startRecords, endRecords;
};

// ---------------------------------------------------------------- bitmaps

struct Bitmap {
    uint16_t tagCode = 0;  // the defining tag (6, 21, 35, 90, 20, 36)
    QImage image;          // Format_ARGB32_Premultiplied; null when the data could not be decoded
    int width() const { return image.width(); }
    int height() const { return image.height(); }
};

// ---------------------------------------------------------------- fonts and text

struct Glyph {
    std::vector<PathCommand> outline;  // em-square units (see Font::emSize), y down, filled even-odd
    uint16_t code = 0;                 // character code (UCS-2 unless the font says otherwise)
    int32_t advance = 0;               // em units, when the font has layout
    Rect bounds;
};

struct Font {
    uint8_t version = 1;     // DefineFont 1, 2 or 3
    QString name;            // empty for DefineFont without DefineFontInfo
    bool hasLayout = false, shiftJIS = false, smallText = false, ansi = false;
    bool wideOffsets = false, wideCodes = false, italic = false, bold = false;
    uint8_t languageCode = 0;
    double emSize = 1024;    // 20480 for DefineFont3
    int32_t ascent = 0, descent = 0, leading = 0;  // em units
    std::vector<Glyph> glyphs;
    QHash<uint16_t, int> glyphForCode;  // character code -> glyph index
    bool isDeviceFont() const { return glyphs.empty(); }
};

struct TextGlyph {
    uint32_t index = 0;  // into Font::glyphs
    int32_t advance = 0; // twips
};

// One DefineText record with the inherited state resolved: every record knows its font, colour,
// height and pen start.
struct TextRecord {
    uint16_t fontId = 0;
    RGBA color;
    int32_t x = 0, y = 0;   // pen position at the first glyph (baseline), text space
    uint16_t height = 0;    // twips
    std::vector<TextGlyph> glyphs;
};

struct StaticText {
    uint8_t version = 1;  // DefineText 1 or 2 (2 has alpha in colours)
    Rect bounds;
    Matrix matrix;
    std::vector<TextRecord> records;
};

enum class TextAlign : uint8_t { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct EditText {
    Rect bounds;
    bool hasText = false, wordWrap = false, multiline = false, password = false, readOnly = false;
    bool hasTextColor = false, hasMaxLength = false, hasFont = false, hasFontClass = false;
    bool autoSize = false, hasLayout = false, noSelect = false, border = false, wasStatic = false;
    bool html = false, useOutlines = false;
    uint16_t fontId = 0;
    QString fontClass;
    uint16_t fontHeight = 240;  // twips
    RGBA textColor{0, 0, 0, 255};
    uint16_t maxLength = 0;
    TextAlign align = TextAlign::Left;
    uint16_t leftMargin = 0, rightMargin = 0, indent = 0;  // twips
    int16_t leading = 0;                                   // twips
    QString variableName;
    QString initialText;
    // From a CSMTextSettings tag naming this field: anti-aliasing 0 normal, 1 advanced;
    // grid fitting 0 none, 1 pixel, 2 subpixel.
    bool hasTextSettings = false;
    uint8_t antiAlias = 0, gridFit = 1;
    float thickness = 0, sharpness = 0;
    bool operator==(const EditText &) const = default;
};

// ---------------------------------------------------------------- timeline

struct ClipAction {
    uint32_t events = 0;   // ClipEventFlags (SWF 6+ layout; SWF 5 16-bit flags are widened)
    uint8_t keyCode = 0;   // when the KeyPress event is set
    QByteArray actions;
};

struct PlaceObject {
    uint8_t version = 1;  // PlaceObject 1, 2 or 3
    bool move = false;
    bool hasCharacter = false, hasMatrix = false, hasColorTransform = false, hasRatio = false;
    bool hasName = false, hasClipDepth = false, hasClipActions = false;
    // PlaceObject3
    bool hasFilterList = false, hasBlendMode = false, hasCacheAsBitmap = false;
    bool hasClassName = false, hasImage = false, hasVisible = false, hasBackgroundColor = false;
    uint16_t depth = 0;
    uint16_t characterId = 0;
    Matrix matrix;
    ColorTransform colorTransform;
    uint16_t ratio = 0;
    QString name;
    uint16_t clipDepth = 0;
    QByteArray clipActionsData;        // the raw CLIPACTIONS bytes
    std::vector<ClipAction> clipActions;
    uint32_t allEventFlags = 0;        // CLIPACTIONS' AllEventFlags
    QString className;
    QByteArray filterData;             // raw FILTERLIST
    uint8_t blendMode = 0;
    uint8_t bitmapCache = 0;
    bool visible = true;
    RGBA backgroundColor;
};

struct RemoveObject {
    uint8_t version = 1;
    uint16_t depth = 0;
    bool hasCharacterId = false;  // RemoveObject (1) names the character too
    uint16_t characterId = 0;
};

struct DoAction {
    QByteArray actions;
};

struct DoInitAction {
    uint16_t spriteId = 0;
    QByteArray actions;
};

struct FrameLabel {
    QString name;
    bool named = false;  // named anchor flag
};

// Tags the core acts on later (sound, StartSound, button sound, ...): kept raw.
struct OtherTag {
    uint16_t code = 0;
    QByteArray data;
};

using ControlTag = std::variant<PlaceObject, RemoveObject, DoAction, DoInitAction, FrameLabel, OtherTag>;

struct Frame {
    std::vector<ControlTag> tags;  // in file order, up to (not including) ShowFrame
    QStringList labels;
    // A sprite's last frame that neither a ShowFrame nor the sprite's End tag closes.
    bool unterminated = false;
};

struct Sprite {
    uint16_t frameCount = 0;       // as declared
    std::vector<Frame> frames;     // as found (one per ShowFrame; trailing tags form a last frame)
    QHash<QString, int> frameLabels;  // label -> 0-based frame
};

// ---------------------------------------------------------------- buttons

struct ButtonRecord {
    bool stateUp = false, stateOver = false, stateDown = false, stateHitTest = false;
    bool hasFilterList = false, hasBlendMode = false;
    uint16_t characterId = 0;
    uint16_t depth = 0;
    Matrix matrix;
    ColorTransform colorTransform;  // DefineButton2 only
    QByteArray filterData;
    uint8_t blendMode = 0;
};

struct ButtonCondAction {
    // Bit layout of the 16-bit field after the size in BUTTONCONDACTION:
    // bit 15 IdleToOverDown ... bit 8 IdleToOverUp, bits 7..1 KeyPress code, bit 0 OverDownToIdle.
    uint16_t conditions = 0;
    uint8_t keyCode = 0;
    QByteArray actions;
};

struct Button {
    uint8_t version = 1;     // DefineButton 1 or 2
    bool trackAsMenu = false;
    std::vector<ButtonRecord> records;
    // DefineButton (1) has one action list run on release: it is stored with OverDownToOverUp set.
    std::vector<ButtonCondAction> actions;
    QByteArray soundData;    // DefineButtonSound, raw, for the audio stage
};

// ---------------------------------------------------------------- sound

// SoundFormat codes of DefineSound and the stream heads.
namespace soundFormat {
enum : uint8_t { PcmNative = 0, Adpcm = 1, Mp3 = 2, PcmLittle = 3, Nelly16k = 4, Nelly8k = 5, Nelly = 6, Speex = 11 };
}

// DefineSound: the sound's samples as stored, decoded when first played.
struct SoundDef {
    uint16_t id = 0;
    uint8_t format = 0;
    uint8_t rateCode = 0;        // 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz
    bool is16Bit = true;
    bool stereo = false;
    uint32_t sampleCount = 0;    // per channel, as declared
    QByteArray data;             // for MP3: SeekSamples then the frames
    int rate() const { return rateCode == 0 ? 5512 : 11025 << (rateCode - 1); }
};

struct SoundEnvelopePoint {
    uint32_t pos44 = 0;          // in 44.1 kHz samples from the sound's start
    uint16_t left = 32768, right = 32768;
};

// SOUNDINFO of StartSound, StartSound2 and DefineButtonSound.
struct SoundInfo {
    bool syncStop = false, syncNoMultiple = false;
    bool hasEnvelope = false, hasLoops = false, hasOutPoint = false, hasInPoint = false;
    uint32_t inPoint = 0, outPoint = 0;
    uint16_t loops = 1;
    std::vector<SoundEnvelopePoint> envelope;
};

struct StartSound {
    uint16_t soundId = 0;        // StartSound
    QString className;           // StartSound2
    SoundInfo info;
};

struct SoundStreamHead {
    uint8_t format = 0;
    uint8_t rateCode = 0;
    bool is16Bit = true;
    bool stereo = false;
    uint16_t samplesPerBlock = 0;
    int16_t latencySeek = 0;     // MP3 only
    int rate() const { return rateCode == 0 ? 5512 : 11025 << (rateCode - 1); }
};

// DefineButtonSound: the sound of each state change (OverUpToIdle, IdleToOverUp,
// OverUpToOverDown, OverDownToOverUp); id 0 is none.
struct ButtonSound {
    uint16_t soundId = 0;
    SoundInfo info;
};

// ---------------------------------------------------------------- movie

struct Header {
    char signature[3] = {'F', 'W', 'S'};
    enum class Compression : uint8_t { None, Zlib, Lzma } compression = Compression::None;
    uint8_t version = 0;
    uint32_t fileLength = 0;  // as declared (uncompressed, with header)
    Rect frameSize;
    uint16_t frameRate = 0;   // 8.8 fixed
    uint16_t frameCount = 0;
    double framesPerSecond() const { return frameRate / 256.0; }
};

struct BinaryData {
    QByteArray data;
};

using CharacterData = std::variant<std::monostate, Shape, MorphShape, Bitmap, Font, StaticText,
                                   EditText, Sprite, Button, BinaryData>;

struct Character {
    uint16_t id = 0;
    uint16_t tagCode = 0;  // defining tag
    CharacterData data;
};

struct TagStatistics {
    QMap<uint16_t, int> topLevel;   // tag code -> count (End tags are not counted)
    QMap<uint16_t, int> inSprites;  // inside DefineSprite bodies
};

struct Movie {
    Header header;
    bool hasBackgroundColor = false;
    RGBA backgroundColor{255, 255, 255, 255};
    uint32_t fileAttributes = 0;
    bool hasFileAttributes = false;
    // ScriptLimits: 0 when the movie does not set them.
    uint16_t maxRecursionDepth = 0;
    uint16_t scriptTimeoutSeconds = 0;
    QHash<uint16_t, Character> dictionary;
    std::vector<Frame> frames;
    QHash<QString, int> frameLabels;        // top-level label -> 0-based frame
    QHash<QString, uint16_t> exports;       // ExportAssets name -> character id
    TagStatistics statistics;
    QStringList warnings;                   // tags that were malformed and skipped
    QHash<uint16_t, SoundDef> sounds;       // DefineSound, by character id
    QHash<uint16_t, Rect> scalingGrids;     // DefineScalingGrid: a sprite's 9-slice centre, twips

    const Character *character(uint16_t id) const
    {
        auto it = dictionary.constFind(id);
        return it == dictionary.constEnd() ? nullptr : &it.value();
    }
    template <typename T> const T *get(uint16_t id) const
    {
        const Character *c = character(id);
        return c ? std::get_if<T>(&c->data) : nullptr;
    }
};

// Tag codes the engine refers to by name.
namespace tag {
enum : uint16_t {
    End = 0, ShowFrame = 1, DefineShape = 2, PlaceObject = 4, RemoveObject = 5, DefineBits = 6,
    DefineButton = 7, JPEGTables = 8, SetBackgroundColor = 9, DefineFont = 10, DefineText = 11,
    DoAction = 12, DefineFontInfo = 13, DefineSound = 14, StartSound = 15, DefineButtonSound = 17,
    SoundStreamHead = 18, SoundStreamBlock = 19, DefineBitsLossless = 20, DefineBitsJPEG2 = 21,
    DefineShape2 = 22, DefineButtonCxform = 23, Protect = 24, PlaceObject2 = 26,
    RemoveObject2 = 28, DefineShape3 = 32, DefineText2 = 33, DefineButton2 = 34,
    DefineBitsJPEG3 = 35, DefineBitsLossless2 = 36, DefineEditText = 37, DefineSprite = 39,
    ProductInfo = 41, FrameLabel = 43, SoundStreamHead2 = 45, DefineMorphShape = 46,
    DefineFont2 = 48, ExportAssets = 56, ImportAssets = 57, EnableDebugger = 58,
    DoInitAction = 59, DefineVideoStream = 60, VideoFrame = 61, DefineFontInfo2 = 62,
    EnableDebugger2 = 64, ScriptLimits = 65, SetTabIndex = 66, FileAttributes = 69,
    PlaceObject3 = 70, ImportAssets2 = 71, DefineFontAlignZones = 73, CSMTextSettings = 74,
    DefineFont3 = 75, SymbolClass = 76, Metadata = 77, DefineScalingGrid = 78, DoABC = 82,
    DefineShape4 = 83, DefineMorphShape2 = 84, DefineSceneAndFrameLabelData = 86,
    DefineBinaryData = 87, DefineFontName = 88, StartSound2 = 89, DefineBitsJPEG4 = 90,
    DefineFont4 = 91,
};
}  // namespace tag

// Human-readable tag name for tools ("DefineShape3", "Unknown(123)").
QString tagName(uint16_t code);

}  // namespace vedaris::flash::swf
