// Sound tags.

#include "flash/swf/swfSound.h"

namespace vedaris::flash::swf {

// Unpacks the bodies of sound tags into plain structs, reading fields strictly in stored order.
// StartSound and button sounds share readSoundInfo for their play options, so a change there
// affects both. The bool decoders store fields as they go and check r.failed() afterwards, so out
// may be partly filled when they return false.
bool decodeDefineSound(BitReader &r, SoundDef &out)
{
    out.id = r.u16();
    out.format = uint8_t(r.ub(4));
    out.rateCode = uint8_t(r.ub(2));
    out.is16Bit = r.flag();
    out.stereo = r.flag();
    r.align();
    out.sampleCount = r.u32();
    out.data = r.rest();
    return !r.failed();
}

bool readSoundInfo(BitReader &r, SoundInfo &out)
{
    r.ub(2); // reserved
    out.syncStop = r.flag();
    out.syncNoMultiple = r.flag();
    out.hasEnvelope = r.flag();
    out.hasLoops = r.flag();
    out.hasOutPoint = r.flag();
    out.hasInPoint = r.flag();
    r.align();
    // The values follow in the reverse of their flags' order: in point, out point, loops,
    // envelope. An absent one keeps its default, such as loops = 1.
    if (out.hasInPoint)
        out.inPoint = r.u32();
    if (out.hasOutPoint)
        out.outPoint = r.u32();
    if (out.hasLoops)
        out.loops = r.u16();
    if (out.hasEnvelope) {
        const int n = r.u8();
        out.envelope.reserve(size_t(n));
        for (int i = 0; i < n && !r.failed(); ++i) {
            SoundEnvelopePoint p;
            p.pos44 = r.u32();
            p.left = r.u16();
            p.right = r.u16();
            out.envelope.push_back(p);
        }
    }
    return !r.failed();
}

bool decodeStartSound(const QByteArray &body, uint16_t code, int swfVersion, StartSound &out)
{
    BitReader r(body);
    if (code == tag::StartSound2)
        out.className = r.string(swfVersion);
    else
        out.soundId = r.u16();
    return !r.failed() && readSoundInfo(r, out.info);
}

bool decodeStreamHead(const QByteArray &body, SoundStreamHead &out)
{
    BitReader r(body);
    r.ub(4); // reserved
    r.ub(4); // playback format, rate and size: the stream's own fields rule
    out.format = uint8_t(r.ub(4));
    out.rateCode = uint8_t(r.ub(2));
    out.is16Bit = r.flag();
    out.stereo = r.flag();
    r.align();
    out.samplesPerBlock = r.u16();
    // A head that ends before this field is still accepted, with latencySeek left at 0.
    if (out.format == soundFormat::Mp3 && r.remaining() >= 2)
        out.latencySeek = r.s16();
    return !r.failed();
}

std::array<ButtonSound, 4> decodeButtonSounds(const QByteArray &body)
{
    std::array<ButtonSound, 4> out{};
    BitReader r(body);
    for (ButtonSound &s : out) {
        if (r.remaining() < 2)
            break;
        const uint16_t id = r.u16();
        // An id of 0 has no SoundInfo after it, but still uses up its slot: ids 0 then 5 fill
        // out[1].
        if (id == 0)
            continue;
        SoundInfo info;
        // Reading into a local keeps a half-read entry out of the result; its slot stays at id 0.
        if (!readSoundInfo(r, info))
            break;
        s.soundId = id;
        s.info = std::move(info);
    }
    return out;
}

} // namespace vedaris::flash::swf
