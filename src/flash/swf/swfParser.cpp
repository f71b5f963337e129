// Container (FWS/CWS/ZWS), tag stream and timeline tags.

#include "flash/swf/swfParser.h"

#include "flash/swf/swfDecoders.h"
#include "flash/swf/swfSound.h"

#include <QFile>

#include <lzma.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace vedaris::flash::swf {

using namespace detail;

namespace {

// ---------------------------------------------------------------- container

bool lzmaDecode(const char *data, qsizetype size, qsizetype outSize, QByteArray &out, QString &error)
{
    // ZWS: UI32 compressed length, 5 bytes of LZMA properties, then raw LZMA data.
    if (size < 9) { error = QStringLiteral("LZMA header is truncated"); return false; }
    // The compressed length in the first four bytes is not used; the properties start at byte 4
    // and the data at byte 9.
    const auto *p = reinterpret_cast<const uint8_t *>(data);
    lzma_filter filters[2];
    filters[0].id = LZMA_FILTER_LZMA1;
    filters[0].options = nullptr;
    // liblzma reads the filter array up to this end mark.
    filters[1].id = LZMA_VLI_UNKNOWN;
    if (lzma_properties_decode(&filters[0], nullptr, p + 4, 5) != LZMA_OK) {
        error = QStringLiteral("invalid LZMA properties");
        return false;
    }
    // A dictionary larger than the whole output is never used; cap it so the declared size
    // cannot make the decoder allocate gigabytes.
    auto *opt = static_cast<lzma_options_lzma *>(filters[0].options);
    // With a declared dictionary of 64 MiB and 1 MiB of output, 1 MiB is used. For very small
    // outputs LZMA_DICT_SIZE_MIN is the floor.
    opt->dict_size = uint32_t(std::clamp<qsizetype>(outSize, LZMA_DICT_SIZE_MIN, opt->dict_size));
    lzma_stream s = LZMA_STREAM_INIT;
    const lzma_ret init = lzma_raw_decoder(&s, filters);
    // lzma_properties_decode allocated the options, and the caller has to free them. The decoder
    // has been set up by now and no longer needs them.
    free(filters[0].options);
    if (init != LZMA_OK) { error = QStringLiteral("LZMA decoder failed to start"); return false; }
    out.resize(outSize);
    s.next_in = p + 9;
    s.avail_in = size_t(size - 9);
    s.next_out = reinterpret_cast<uint8_t *>(out.data());
    s.avail_out = size_t(outSize);
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK && s.avail_out > 0 && s.avail_in > 0) ret = lzma_code(&s, LZMA_RUN);
    // The input is used up but the output is not full, so the decoder is told that no more input
    // follows and may hand out what it still holds.
    if (ret == LZMA_OK && s.avail_out > 0) ret = lzma_code(&s, LZMA_FINISH);
    out.resize(qsizetype(s.total_out));
    lzma_end(&s);
    // LZMA_BUF_ERROR means that no progress was possible, as with input that stops early. It
    // counts as success here with a shorter output, and parseSwf decides later whether the movie
    // is complete.
    if (ret != LZMA_OK && ret != LZMA_STREAM_END && ret != LZMA_BUF_ERROR) {
        error = QStringLiteral("LZMA data is corrupt");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- timeline tags

constexpr uint32_t kClipEventKeyPress = 0x00020000;  // ClipEventFlags read as a little-endian UI32

// Finds the end of a filter list, which stores no total length, by stepping over each filter by
// its size. It then goes back and copies the whole list into raw, count byte included, for
// decodeFilters to read later. The sizes must match what readFilter reads: DropShadow is 4 colour
// bytes, 16 of geometry, 2 of strength and 1 of flags, so 23.
bool skipFilterList(BitReader &r, QByteArray &raw)
{
    const qsizetype start = r.position();
    const int n = r.u8();
    for (int i = 0; i < n && !r.failed(); ++i) {
        switch (r.u8()) {
        case 0: r.skip(23); break;  // DropShadow
        case 1: r.skip(9); break;   // Blur
        case 2: r.skip(15); break;  // Glow
        case 3: r.skip(27); break;  // Bevel
        case 4:                     // GradientGlow
        case 7: {                   // GradientBevel
            const int colors = r.u8();
            // Each colour takes four bytes and its ratio one; the 19 are geometry, strength and
            // flags. Three colours make 34 bytes.
            r.skip(colors * 5 + 19);
            break;
        }
        case 5: {  // Convolution
            const int mx = r.u8(), my = r.u8();
            // Divisor and bias take 8 bytes, each kernel value 4, and the colour with its flags 5.
            // A 3 by 3 kernel makes 49.
            r.skip(8 + 4 * mx * my + 5);
            break;
        }
        case 6: r.skip(80); break;  // ColorMatrix
        // The length of an unknown filter can't be told, and everything behind it in the tag would
        // be misread, so the reader is made to fail.
        default: r.fail(); break;
        }
    }
    if (r.failed()) return false;
    const qsizetype end = r.position();
    r.seek(start);
    raw = r.bytes(end - start);
    return !r.failed();
}

// Splits the clip actions into one record per event handler and also keeps the block's raw bytes.
// Event flags are 32 bits wide from SWF 6 on and 16 bits before, both in the leading summary and
// in each record. A record with no event bits ends the list; data that runs out before it is
// malformed.
bool readClipActions(BitReader &r, int version, PlaceObject &p)
{
    const qsizetype start = r.position();
    r.u16();  // reserved
    const bool wide = version >= 6;
    auto flags = [&]() -> uint32_t { return wide ? r.u32() : r.u16(); };
    p.allEventFlags = flags();
    while (!r.failed()) {
        const uint32_t events = flags();
        if (events == 0) break;
        const uint32_t size = r.u32();
        if (size > uint32_t(r.remaining())) return false;
        // The end is fixed before the key code is read because size includes that byte. A key
        // press record of size 10 has 9 bytes of actions.
        const qsizetype recordEnd = r.position() + qsizetype(size);
        ClipAction a;
        a.events = events;
        if (wide && (events & kClipEventKeyPress)) a.keyCode = r.u8();
        a.actions = r.bytes(recordEnd - r.position());
        p.clipActions.push_back(std::move(a));
    }
    if (r.failed()) return false;
    const qsizetype end = r.position();
    r.seek(start);
    p.clipActionsData = r.bytes(end - start);
    return !r.failed();
}

// Reads the three PlaceObject forms into one structure. The order of the reads is the order of the
// fields in the tag, which differs from the order of the flag bits, so the statements must not be
// rearranged.
bool decodePlace(BitReader &r, uint16_t code, int swfVersion, PlaceObject &p)
{
    if (code == tag::PlaceObject) {
        p.version = 1;
        p.hasCharacter = p.hasMatrix = true;
        p.characterId = r.u16();
        p.depth = r.u16();
        p.matrix = readMatrix(r);
        // The first form has no flags; a colour transform is present when bytes are left after the
        // matrix.
        if (!r.failed() && r.remaining() > 0) {
            p.hasColorTransform = true;
            p.colorTransform = readColorTransform(r, false);
        }
        return !r.failed();
    }
    p.version = code == tag::PlaceObject3 ? 3 : 2;
    const uint8_t f = r.u8();
    p.hasClipActions = f & 0x80;
    p.hasClipDepth = f & 0x40;
    p.hasName = f & 0x20;
    p.hasRatio = f & 0x10;
    p.hasColorTransform = f & 0x08;
    p.hasMatrix = f & 0x04;
    p.hasCharacter = f & 0x02;
    p.move = f & 0x01;
    if (p.version == 3) {
        const uint8_t g = r.u8();
        p.hasBackgroundColor = g & 0x40;
        p.hasVisible = g & 0x20;
        p.hasImage = g & 0x10;
        p.hasClassName = g & 0x08;
        p.hasCacheAsBitmap = g & 0x04;
        p.hasBlendMode = g & 0x02;
        p.hasFilterList = g & 0x01;
    }
    p.depth = r.u16();
    // The class name also appears when an image is placed by character id, not just when its own
    // flag is set. Missing this case would shift the fields after it.
    if (p.hasClassName || (p.hasImage && p.hasCharacter)) p.className = r.string(swfVersion);
    if (p.hasCharacter) p.characterId = r.u16();
    if (p.hasMatrix) p.matrix = readMatrix(r);
    if (p.hasColorTransform) p.colorTransform = readColorTransform(r, true);
    if (p.hasRatio) p.ratio = r.u16();
    if (p.hasName) p.name = r.string(swfVersion);
    if (p.hasClipDepth) p.clipDepth = r.u16();
    if (p.version == 3) {
        if (p.hasFilterList && !skipFilterList(r, p.filterData)) return false;
        if (p.hasBlendMode) p.blendMode = r.u8();
        if (p.hasCacheAsBitmap) p.bitmapCache = r.u8();
        if (p.hasVisible) p.visible = r.u8() != 0;
        if (p.hasBackgroundColor) p.backgroundColor = readRGBA(r);
    }
    if (p.hasClipActions && !readClipActions(r, swfVersion, p)) return false;
    return !r.failed();
}

// Appends records until a zero flag byte, which is the one proper end; running out of data gives
// false. One record can serve several states, so 0x0F shows the same character in all four.
bool readButtonRecords(BitReader &r, int buttonVersion, std::vector<ButtonRecord> &out)
{
    while (!r.failed()) {
        const uint8_t f = r.u8();
        if (f == 0) return true;  // CharacterEndFlag
        ButtonRecord b;
        b.hasBlendMode = f & 0x20;
        b.hasFilterList = f & 0x10;
        b.stateHitTest = f & 0x08;
        b.stateDown = f & 0x04;
        b.stateOver = f & 0x02;
        b.stateUp = f & 0x01;
        b.characterId = r.u16();
        b.depth = r.u16();
        b.matrix = readMatrix(r);
        // The first button form stores nothing after the matrix. There the colour transform can
        // come later, from a DefineButtonCxform tag.
        if (buttonVersion == 2) {
            b.colorTransform = readColorTransform(r, true);
            if (b.hasFilterList && !skipFilterList(r, b.filterData)) return false;
            if (b.hasBlendMode) b.blendMode = r.u8();
        }
        out.push_back(std::move(b));
    }
    return false;
}

// Reads both button forms into the same shape: records, then a list of actions with conditions.
// The old form has one action block without a condition, so it is given the release condition and
// the players of the result need no special case.
bool decodeButton(BitReader &r, uint16_t code, uint16_t &id, Button &b)
{
    id = r.u16();
    if (code == tag::DefineButton) {
        b.version = 1;
        if (!readButtonRecords(r, 1, b.records)) return false;
        ButtonCondAction a;
        a.conditions = 1u << 11;  // OverDownToOverUp: a release inside the button
        a.actions = r.rest();
        b.actions.push_back(std::move(a));
        return !r.failed();
    }
    b.version = 2;
    b.trackAsMenu = r.u8() & 0x01;
    const qsizetype offsetPos = r.position();
    const uint16_t actionOffset = r.u16();
    if (!readButtonRecords(r, 2, b.records)) return false;
    if (actionOffset == 0) return true;  // no actions
    // The offset counts from its own first byte, hence offsetPos and not the position behind it.
    r.seek(offsetPos + actionOffset);
    while (!r.failed() && r.remaining() >= 4) {
        const qsizetype start = r.position();
        const uint16_t size = r.u16();
        const uint8_t hi = r.u8(), lo = r.u8();
        ButtonCondAction a;
        a.conditions = uint16_t((hi << 8) | lo);
        // The upper seven bits of the low byte are the key and the lowest bit is a mouse
        // condition, so 0x1B gives key 13 with that bit set. conditions keeps all sixteen bits,
        // the key included.
        a.keyCode = lo >> 1;
        // size counts from its own first byte to the next record, and 0 marks the last one, which
        // runs to the end of the tag. Sizes 1 to 3 would end inside the four header bytes and are
        // refused by the next test.
        const qsizetype end = size == 0 ? r.size() : start + size;
        if (end < r.position() || end > r.size()) return false;
        a.actions = r.bytes(end - r.position());
        b.actions.push_back(std::move(a));
        if (size == 0) break;
    }
    return !r.failed();
}

// ---------------------------------------------------------------- the tag walker

struct Walker {
    Movie &movie;
    // Lives as long as the walk: the JPEG tables from one tag serve later DefineBits tags, and the
    // shape and pixel budgets shrink as definitions are decoded.
    DecodeContext ctx;
    const ParseLimits &limits;
    // Shared by the main timeline and all sprites, so splitting tags over many sprites doesn't get
    // past the limit.
    int tagBudget;
    // Why the walk was given up; parseSwf reports it when timeline returns false.
    QString error;

    void warn(uint16_t code, qsizetype offset, const QString &why)
    {
        // The cap keeps a badly broken file from filling memory with messages.
        if (movie.warnings.size() < 1000)
            movie.warnings.append(QStringLiteral("%1 at offset %2: %3").arg(tagName(code)).arg(offset).arg(why));
    }

    // Stores a character under its id; a later definition with the same id replaces the earlier
    // one. T must be one of the types that Character's data can hold, since definition looks them
    // up again with get_if.
    template <typename T> void define(uint16_t id, uint16_t code, T &&value)
    {
        Character c;
        c.id = id;
        c.tagCode = code;
        c.data = std::forward<T>(value);
        movie.dictionary.insert(id, std::move(c));
    }

    // Definition tags (top level only). Returns true when `code` was one of them.
    bool definition(uint16_t code, BitReader &r, qsizetype offset)
    {
        // Most cases decode into a local value and define it after success, so a malformed tag
        // leaves the dictionary as it was. ok starts true and is cleared by a failed decoder,
        // which leads to the single warning behind the switch.
        uint16_t id = 0;
        bool ok = true;
        switch (code) {
        case tag::DefineShape:
        case tag::DefineShape2:
        case tag::DefineShape3:
        case tag::DefineShape4: {
            Shape s;
            if ((ok = decodeShape(r, code, ctx, id, s))) define(id, code, std::move(s));
            break;
        }
        case tag::DefineMorphShape:
        case tag::DefineMorphShape2: {
            MorphShape m;
            if ((ok = decodeMorphShape(r, code, ctx, id, m))) define(id, code, std::move(m));
            break;
        }
        case tag::DefineBits:
        case tag::DefineBitsJPEG2:
        case tag::DefineBitsJPEG3:
        case tag::DefineBitsJPEG4:
        case tag::DefineBitsLossless:
        case tag::DefineBitsLossless2: {
            Bitmap b;
            ok = decodeBitmap(r, code, ctx, id, b);
            // An undecodable picture still defines the id, so the shapes using it draw without it.
            if (id != 0 || ok) define(id, code, std::move(b));
            break;
        }
        case tag::JPEGTables:
            // The first tables with content are kept and later ones are ignored.
            if (ctx.jpegTables.isEmpty()) ctx.jpegTables = r.rest();
            break;
        case tag::DefineFont: {
            Font f;
            if ((ok = decodeFont1(r, ctx, id, f))) define(id, code, std::move(f));
            break;
        }
        case tag::DefineFont2:
        case tag::DefineFont3: {
            Font f;
            if ((ok = decodeFont23(r, code, ctx, id, f))) define(id, code, std::move(f));
            break;
        }
        case tag::DefineFontInfo:
        case tag::DefineFontInfo2: {
            id = r.u16();
            auto it = movie.dictionary.find(id);
            // The id may be unknown or belong to another kind of character; f is null in both
            // cases.
            Font *f = it == movie.dictionary.end() ? nullptr : std::get_if<Font>(&it->data);
            if (!f) { warn(code, offset, QStringLiteral("no font %1").arg(id)); break; }
            // Decoding works on a copy, so a tag that fails halfway doesn't leave the font half
            // changed.
            Font copy = *f;
            if ((ok = decodeFontInfo(r, code, ctx, copy))) *f = std::move(copy);
            break;
        }
        case tag::DefineText:
        case tag::DefineText2: {
            StaticText t;
            if ((ok = decodeText(r, code, ctx, id, t))) define(id, code, std::move(t));
            break;
        }
        case tag::DefineEditText: {
            EditText e;
            if ((ok = decodeEditText(r, ctx, id, e))) define(id, code, std::move(e));
            break;
        }
        case tag::DefineScalingGrid: {
            id = r.u16();
            const Rect grid = readRect(r);
            // A grid without area would give no middle part to stretch, so it is dropped without a
            // warning.
            if (!r.failed() && grid.width() > 0 && grid.height() > 0) movie.scalingGrids.insert(id, grid);
            break;
        }
        case tag::CSMTextSettings: {
            id = r.u16();
            auto it = movie.dictionary.find(id);
            EditText *e = it == movie.dictionary.end() ? nullptr : std::get_if<EditText>(&it->data);
            const uint32_t aa = r.ub(2), grid = r.ub(3);
            r.ub(3);
            const uint32_t th = r.u32(), sh = r.u32();
            if (e) {
                e->hasTextSettings = true;
                e->antiAlias = uint8_t(aa);
                e->gridFit = uint8_t(grid);
                e->thickness = std::bit_cast<float>(th);
                e->sharpness = std::bit_cast<float>(sh);
            }
            break;
        }
        case tag::DefineButton:
        case tag::DefineButton2: {
            Button b;
            if ((ok = decodeButton(r, code, id, b))) define(id, code, std::move(b));
            break;
        }
        case tag::DefineButtonCxform: {
            id = r.u16();
            const ColorTransform cx = readColorTransform(r, false);
            auto it = movie.dictionary.find(id);
            // Applies the one transform to all records the button has so far, so the button must
            // be defined before this tag. This form has no alpha.
            if (Button *b = it == movie.dictionary.end() ? nullptr : std::get_if<Button>(&it->data); b && !r.failed())
                for (ButtonRecord &rec : b->records) rec.colorTransform = cx;
            break;
        }
        case tag::DefineButtonSound: {
            id = r.u16();
            auto it = movie.dictionary.find(id);
            if (Button *b = it == movie.dictionary.end() ? nullptr : std::get_if<Button>(&it->data))
                b->soundData = r.rest();
            break;
        }
        case tag::DefineSound: {
            SoundDef snd;
            if ((ok = decodeDefineSound(r, snd))) {
                id = snd.id;
                // Sounds are kept in their own table and not in the dictionary.
                movie.sounds.insert(snd.id, std::move(snd));
            }
            break;
        }
        case tag::DefineBinaryData: {
            id = r.u16();
            // Steps over four reserved bytes before the data.
            r.u32();
            BinaryData d{r.rest()};
            if ((ok = !r.failed())) define(id, code, std::move(d));
            break;
        }
        case tag::SetBackgroundColor:
            movie.backgroundColor = readRGB(r);
            movie.hasBackgroundColor = !r.failed();
            break;
        case tag::ScriptLimits: {
            // Both values are read before either is stored, so a truncated tag leaves the movie's
            // earlier limits in place.
            const uint16_t depth = r.u16();
            const uint16_t timeout = r.u16();
            if (!r.failed()) {
                movie.maxRecursionDepth = depth;
                movie.scriptTimeoutSeconds = timeout;
            }
            break;
        }
        case tag::FileAttributes:
            movie.fileAttributes = r.u32();
            movie.hasFileAttributes = !r.failed();
            break;
        case tag::ExportAssets: {
            const int n = r.u16();
            // Names read before a truncation stay exported, although the tag is then reported as
            // malformed.
            for (int i = 0; i < n && !r.failed(); ++i) {
                const uint16_t cid = r.u16();
                const QString name = r.string(ctx.version);
                if (!r.failed()) movie.exports.insert(name, cid);
            }
            ok = !r.failed();
            break;
        }
        default:
            return false;
        }
        if (!ok) warn(code, offset, QStringLiteral("malformed, skipped"));
        return true;
    }

    // Control tags valid in any timeline. Returns true when `code` was one of them.
    bool control(uint16_t code, BitReader &r, qsizetype offset, Frame &frame)
    {
        // A malformed control tag is dropped with a warning but still returns true, since it has
        // been dealt with and must not go on to definition. Good ones are appended to the frame in
        // file order, which is the order in which they have to be played.
        switch (code) {
        case tag::PlaceObject:
        case tag::PlaceObject2:
        case tag::PlaceObject3: {
            PlaceObject p;
            if (decodePlace(r, code, ctx.version, p)) frame.tags.emplace_back(std::move(p));
            else warn(code, offset, QStringLiteral("malformed, skipped"));
            return true;
        }
        case tag::RemoveObject:
        case tag::RemoveObject2: {
            RemoveObject ro;
            ro.version = code == tag::RemoveObject ? 1 : 2;
            // The old form names the character as well as the depth; the newer one has the depth
            // alone.
            if (code == tag::RemoveObject) {
                ro.hasCharacterId = true;
                ro.characterId = r.u16();
            }
            ro.depth = r.u16();
            if (!r.failed()) frame.tags.emplace_back(ro);
            else warn(code, offset, QStringLiteral("truncated, skipped"));
            return true;
        }
        case tag::DoAction:
            // The bytecode is kept raw and not checked here.
            frame.tags.emplace_back(DoAction{r.rest()});
            return true;
        case tag::FrameLabel: {
            FrameLabel l;
            l.name = r.string(ctx.version);
            // An optional byte after the label marks it as a named anchor; older files end at the
            // string.
            if (!r.failed() && r.remaining() > 0) l.named = r.u8() == 1;
            if (r.failed()) { warn(code, offset, QStringLiteral("malformed, skipped")); return true; }
            frame.labels.append(l.name);
            frame.tags.emplace_back(std::move(l));
            return true;
        }
        case tag::StartSound:
        case tag::StartSound2:
        case tag::SoundStreamHead:
        case tag::SoundStreamHead2:
        case tag::SoundStreamBlock:
            // Sound tags are stored undecoded with their code, so that whoever plays the frame can
            // tell them apart.
            frame.tags.emplace_back(OtherTag{code, r.rest()});
            return true;
        default:
            return false;
        }
    }

    // Walks tags until End or the end of `r`. Returns false on a fatal error (top level only).
    bool timeline(BitReader &r, bool inSprite, std::vector<Frame> &frames,
                  QHash<QString, int> &labels, uint16_t declaredFrames, bool &sawEnd)
    {
        // Collects the tags since the last ShowFrame. At ShowFrame it moves into frames, and a
        // fresh one takes its place.
        Frame frame;
        sawEnd = false;
        while (r.remaining() > 0) {
            const qsizetype offset = r.position();
            const uint16_t head = r.u16();
            // The upper ten bits are the code and the lower six the length. 0x0040 is ShowFrame
            // with no body; 0x02BF is code 10 with length 63, which means that the real length
            // follows in 32 bits.
            const uint16_t code = head >> 6;
            qsizetype len = head & 0x3F;
            if (len == 0x3F) len = r.u32();
            // In a sprite a broken header ends just that sprite, with the frames finished so far.
            // At the top level it is fatal.
            if (r.failed()) {
                if (!inSprite) error = QStringLiteral("truncated tag header at offset %1").arg(offset);
                return inSprite;
            }
            if (len > r.remaining()) {
                if (inSprite) { warn(tag::DefineSprite, offset, QStringLiteral("tag runs past the sprite's end")); return true; }
                // The player played what it could read of such a file: the tags before
                // this one, as if the file ended here.
                warn(code, offset, QStringLiteral("runs past the end of the file; the movie ends before it"));
                // sawEnd stays false, so parseSwf goes on to compare the body with the declared
                // length.
                break;
            }
            if (--tagBudget < 0) {
                error = QStringLiteral("too many tags");
                return false;
            }
            if (code == tag::End) { sawEnd = true; break; }
            (inSprite ? movie.statistics.inSprites : movie.statistics.topLevel)[code]++;
            // The decoder gets a reader of its own over this tag's bytes. However much or little
            // it reads, r stands at the next tag.
            BitReader body = r.sub(len);
            if (code == tag::ShowFrame) {
                // frames.size() is the zero-based index the frame is about to get, so this must
                // come before push_back. When a label is repeated, its first frame wins.
                for (const QString &l : frame.labels)
                    if (!labels.contains(l)) labels.insert(l, int(frames.size()));
                frames.push_back(std::move(frame));
                frame = Frame();
                continue;
            }
            // Control tags come first because they are valid in sprites too; what follows is for
            // the top level.
            if (control(code, body, offset, frame)) continue;
            if (inSprite) continue;  // definitions inside a sprite are not valid; skip them
            if (code == tag::DoInitAction) {
                DoInitAction a;
                a.spriteId = body.u16();
                a.actions = body.rest();
                if (!body.failed()) frame.tags.emplace_back(std::move(a));
                continue;
            }
            if (code == tag::DefineSprite) {
                sprite(body, offset);
                continue;
            }
            // The result is ignored, so tags that nobody here handles are passed over without a
            // warning. They still count in the statistics.
            definition(code, body, offset);
        }
        // Tags after the last ShowFrame make one more frame of a sprite, whatever it
        // declares; at the top level only when they make up a frame the header declares.
        if (!frame.tags.empty() && (inSprite || frames.size() < declaredFrames)) {
            frame.unterminated = inSprite;
            for (const QString &l : frame.labels)
                if (!labels.contains(l)) labels.insert(l, int(frames.size()));
            frames.push_back(std::move(frame));
        }
        return true;
    }

    // Walks the sprite's body with the same timeline method, which doesn't nest further because it
    // skips definitions when inSprite is set.
    void sprite(BitReader &r, qsizetype offset)
    {
        const uint16_t id = r.u16();
        Sprite s;
        s.frameCount = r.u16();
        if (r.failed()) { warn(tag::DefineSprite, offset, QStringLiteral("truncated, skipped")); return; }
        bool sawEnd = false;
        // The result is not needed. If the tag budget ran out, it stays below zero and the outer
        // walk fails at its next tag.
        timeline(r, true, s.frames, s.frameLabels, s.frameCount, sawEnd);
        // Without an End tag the sprite's last frame never finishes either.
        if (!sawEnd && !s.frames.empty())
            s.frames.back().unterminated = true;
        define(id, tag::DefineSprite, std::move(s));
    }
};

}  // namespace

// Works in stages: signature and the eight plain header bytes, unpacking of the rest, the frame
// size, rate and count, then the tag walk. Sizes are checked against the limits before memory is
// taken for the body. Malformed tags end up as warnings on a usable movie, while a failed stage
// gives an error and no movie.
ParseResult parseSwf(const QByteArray &bytes, const ParseLimits &limits)
{
    ParseResult result;
    auto fail = [&](const QString &why) {
        result.ok = false;
        result.error = why;
        result.movie.reset();
        return result;
    };
    if (bytes.size() < 8) return fail(QStringLiteral("file is too short to be a SWF file"));
    if (bytes.size() > limits.maxFileSize) return fail(QStringLiteral("file is too large"));
    auto movie = std::make_shared<Movie>();
    Header &h = movie->header;
    const QByteArray sig = bytes.left(3);
    if (sig == "FWS") h.compression = Header::Compression::None;
    else if (sig == "CWS") h.compression = Header::Compression::Zlib;
    else if (sig == "ZWS") h.compression = Header::Compression::Lzma;
    else return fail(QStringLiteral("not a SWF file (bad signature)"));
    std::copy_n(bytes.constData(), 3, h.signature);
    BitReader head(bytes);
    head.skip(3);
    h.version = head.u8();
    h.fileLength = head.u32();
    if (h.fileLength < 8 + 5) return fail(QStringLiteral("declared file length %1 is too small").arg(h.fileLength));
    // The declared length covers the unpacked file with its eight header bytes, which are never
    // compressed. A declared 1000 leaves 992 for the body.
    const qsizetype declaredBody = qsizetype(h.fileLength) - 8;
    if (declaredBody > limits.maxUncompressedSize)
        return fail(QStringLiteral("declared file length %1 exceeds the limit").arg(h.fileLength));

    QByteArray body;
    QString error;
    if (h.compression == Header::Compression::None) {
        // Bytes beyond the declared length are cut off; a shorter file gives a shorter body, which
        // the check after the walk looks at.
        body = bytes.mid(8, declaredBody);
    } else if (h.compression == Header::Compression::Zlib) {
        // A stream that breaks partway is accepted as long as something came out, because the tags
        // in it may still reach an End tag.
        if (!inflateBounded(bytes.constData() + 8, bytes.size() - 8, declaredBody, body, declaredBody) &&
            body.isEmpty())
            return fail(QStringLiteral("compressed data is corrupt"));
    } else {
        if (!lzmaDecode(bytes.constData() + 8, bytes.size() - 8, declaredBody, body, error))
            return fail(error);
    }

    BitReader r(body);
    h.frameSize = readRect(r);
    h.frameRate = r.u16();
    h.frameCount = r.u16();
    if (r.failed()) return fail(QStringLiteral("header is truncated"));

    // The initialisers follow the order of Walker's fields, so adding or moving a field means
    // changing this line too.
    Walker w{*movie, {}, limits, limits.maxTags, {}};
    w.ctx.version = h.version;
    w.ctx.limits = &limits;
    w.ctx.shapeRecordBudget = limits.maxTotalShapeRecords;
    w.ctx.bitmapPixelBudget = limits.maxTotalBitmapPixels;
    bool sawEnd = false;
    if (!w.timeline(r, false, movie->frames, movie->frameLabels, h.frameCount, sawEnd))
        return fail(w.error);
    // A short body is no problem once an End tag was reached. Without one, a short body means that
    // the file was cut off, while a full body just lacks its closing tag and gets a warning.
    if (!sawEnd) {
        if (body.size() < declaredBody)
            return fail(QStringLiteral("file is truncated (%1 of %2 bytes)").arg(body.size() + 8).arg(h.fileLength));
        movie->warnings.append(QStringLiteral("no End tag"));
    }
    result.ok = true;
    result.movie = std::move(movie);
    return result;
}

// The size is checked before readAll so that an oversized file is never loaded. parseSwf repeats
// the check for callers that already have the bytes.
ParseResult parseSwfFile(const QString &path, const ParseLimits &limits)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ParseResult r;
        r.error = QStringLiteral("cannot open %1: %2").arg(path, f.errorString());
        return r;
    }
    if (f.size() > limits.maxFileSize) {
        ParseResult r;
        r.error = QStringLiteral("%1 is too large").arg(path);
        return r;
    }
    return parseSwf(f.readAll(), limits);
}

QString tagName(uint16_t code)
{
    // Built on the first call and shared by later ones; C++ makes this initialisation happen once
    // even with several threads.
    static const QHash<uint16_t, QString> names = [] {
        QHash<uint16_t, QString> n;
        const std::pair<uint16_t, const char *> list[] = {
            {0, "End"}, {1, "ShowFrame"}, {2, "DefineShape"}, {4, "PlaceObject"}, {5, "RemoveObject"},
            {6, "DefineBits"}, {7, "DefineButton"}, {8, "JPEGTables"}, {9, "SetBackgroundColor"},
            {10, "DefineFont"}, {11, "DefineText"}, {12, "DoAction"}, {13, "DefineFontInfo"},
            {14, "DefineSound"}, {15, "StartSound"}, {17, "DefineButtonSound"}, {18, "SoundStreamHead"},
            {19, "SoundStreamBlock"}, {20, "DefineBitsLossless"}, {21, "DefineBitsJPEG2"},
            {22, "DefineShape2"}, {23, "DefineButtonCxform"}, {24, "Protect"}, {26, "PlaceObject2"},
            {28, "RemoveObject2"}, {32, "DefineShape3"}, {33, "DefineText2"}, {34, "DefineButton2"},
            {35, "DefineBitsJPEG3"}, {36, "DefineBitsLossless2"}, {37, "DefineEditText"},
            {39, "DefineSprite"}, {41, "ProductInfo"}, {43, "FrameLabel"}, {45, "SoundStreamHead2"},
            {46, "DefineMorphShape"}, {48, "DefineFont2"}, {56, "ExportAssets"}, {57, "ImportAssets"},
            {58, "EnableDebugger"}, {59, "DoInitAction"}, {60, "DefineVideoStream"}, {61, "VideoFrame"},
            {62, "DefineFontInfo2"}, {64, "EnableDebugger2"}, {65, "ScriptLimits"}, {66, "SetTabIndex"},
            {69, "FileAttributes"}, {70, "PlaceObject3"}, {71, "ImportAssets2"},
            {73, "DefineFontAlignZones"}, {74, "CSMTextSettings"}, {75, "DefineFont3"},
            {76, "SymbolClass"}, {77, "Metadata"}, {78, "DefineScalingGrid"}, {82, "DoABC"},
            {83, "DefineShape4"}, {84, "DefineMorphShape2"}, {86, "DefineSceneAndFrameLabelData"},
            {87, "DefineBinaryData"}, {88, "DefineFontName"}, {89, "StartSound2"},
            {90, "DefineBitsJPEG4"}, {91, "DefineFont4"}};
        for (const auto &[c, s] : list) n.insert(c, QString::fromLatin1(s));
        return n;
    }();
    auto it = names.constFind(code);
    // Codes without a name are shown by number, so warnings and statistics can still tell them
    // apart: 99 gives "Unknown(99)".
    return it != names.constEnd() ? *it : QStringLiteral("Unknown(%1)").arg(code);
}

}  // namespace vedaris::flash::swf
