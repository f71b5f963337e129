#pragma once
// Sound data of the movie format to PCM: uncompressed (8/16-bit, either byte
// order), ADPCM, MP3 (libmpg123); Nellymoser and Speex play as silence of the
// declared length, with a warning.

#include "flash/audio/pcm.h"
#include "flash/swf/swfTypes.h"

#include <QString>

namespace vedaris::flash::audio {

// What one decoded sound may take: ten minutes at the mixer's rate.
constexpr int64_t MaxSoundFrames = int64_t(MixRate) * 600;

struct SoundFormat {
    uint8_t format = 0;
    int rate = 44100;
    bool is16Bit = true;
    bool stereo = false;
};

struct DecodeResult {
    PcmPtr pcm;      // never null: an undecodable sound is empty
    QString warning; // what was wrong or left out, empty when all was well
};

// `sampleCount` is the count the tag declares; for MP3 data the frames rule.
DecodeResult decodeSound(const SoundFormat &f, const QByteArray &data, uint32_t sampleCount,
                         int64_t maxFrames = MaxSoundFrames);
DecodeResult decodeDefineSound(const swf::SoundDef &s, int64_t maxFrames = MaxSoundFrames);

// A streamed sound: its blocks in frame order. `frameStart` receives, for every
// block, the mixer frame at which its samples begin.
struct StreamBlock {
    int frame = 0;           // timeline frame holding the block
    QByteArray data;         // the SoundStreamBlock body
};
struct DecodedStream {
    PcmPtr pcm;
    std::vector<std::pair<int, int64_t>> frameStart; // timeline frame -> mixer frame
    QString warning;
};
DecodedStream decodeStream(const swf::SoundStreamHead &head, const std::vector<StreamBlock> &blocks,
                           int64_t maxFrames = MaxSoundFrames);

// The individual codecs, for the stream decoder and the fuzz targets.
void decodePcm(const SoundFormat &f, const QByteArray &data, std::vector<int16_t> &out, int64_t maxFrames);
// Returns false when the data ended before `maxFrames` inside a packet header.
bool decodeAdpcm(bool stereo, const QByteArray &data, std::vector<int16_t> &out, int64_t maxFrames);
// Decodes MP3 frames; `rate` and `channels` receive the stream's format (0 when no
// frame decoded). Returns the error text of a broken stream, empty when all decoded.
QString decodeMp3(const QByteArray &data, std::vector<int16_t> &out, int &rate, int &channels, int64_t maxFrames);

} // namespace vedaris::flash::audio
