// Arbitrary bytes as sound data: the first byte picks the format, rate and channels
// (every combination the tag can state, and some it cannot), the rest is the data.
// Also read as the bodies of the sound tags. Output must stay within its cap.

#include "flash/audio/id3Tags.h"
#include "flash/audio/mp3Frames.h"
#include "flash/audio/soundDecoder.h"
#include "flash/swf/swfSound.h"

#include <cstdlib>

using namespace vedaris::flash;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 18)
        return 0;
    const uint8_t sel = data[0];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    swf::SoundDef s;
    s.format = uint8_t(sel >> 4);
    s.rateCode = uint8_t((sel >> 2) & 3);
    s.is16Bit = sel & 2;
    s.stereo = sel & 1;
    s.sampleCount = 1u << (sel & 15);
    s.data = body;
    const int64_t cap = 1 << 16;
    const audio::DecodeResult r = audio::decodeDefineSound(s, cap);
    if (!r.pcm || r.pcm->frames() > cap)
        std::abort();

    swf::SoundStreamHead head;
    head.format = s.format;
    head.rateCode = s.rateCode;
    head.stereo = s.stereo;
    head.samplesPerBlock = uint16_t(s.sampleCount);
    std::vector<audio::StreamBlock> blocks;
    for (qsizetype at = 0, f = 0; at < body.size(); at += 97, ++f)
        blocks.push_back({int(f), body.mid(at, 97)});
    const audio::DecodedStream d = audio::decodeStream(head, blocks, cap);
    if (!d.pcm || d.pcm->frames() > cap)
        std::abort();

    swf::StartSound st;
    (void)swf::decodeStartSound(body, swf::tag::StartSound, 8, st);
    (void)swf::decodeStartSound(body, swf::tag::StartSound2, 8, st);
    (void)swf::decodeStreamHead(body, head);
    (void)swf::decodeButtonSounds(body);
    (void)audio::readId3(body);
    (void)audio::readId3(QByteArray("ID3\x04\x00\x40", 6) + body);
    for (const audio::Mp3Frame &f : audio::findMp3Frames(body))
        if (f.offset < 0 || f.size <= 0 || f.offset + f.size > body.size())
            std::abort();
    return 0;
}
