/*
 * Turns encoded sound into 16-bit samples at the mixer's rate in two steps: a codec appends
 * interleaved samples at the sound's own rate to a vector, then appendResampled converts them into
 * a Pcm. decodeSound handles one whole sound, while decodeStream joins the blocks of a streamed
 * one and notes where each begins. Limits arrive in mixer frames and are converted to the native
 * rate before a codec runs, so oversized data is not decoded in full only to be thrown away.
 * Problems come back as warning text beside whatever could be decoded.
 */
#include "flash/audio/soundDecoder.h"

#include "flash/swf/bitReader.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>

namespace vedaris::flash::audio {

namespace {

// For example, 44100 mixer frames at a MixRate of 44100 allow 22050 * 44100 / 44100 + 1 = 22051
// frames of a 22050 Hz sound. A rate of zero or less allows none.
int64_t nativeCap(int64_t mixerFrames, int rate)
{
    // Frames at `rate` that fill `mixerFrames` at the mixer's rate, plus one for rounding.
    return rate <= 0 ? 0 : mixerFrames * rate / MixRate + 1;
}

// A sound that filled its allowance was cut there: say so rather than end early unexplained.
void noteCut(int64_t frames, int64_t maxFrames, QString &warning)
{
    // An earlier warning is kept, since the caller has room for just one.
    if (frames < maxFrames || !warning.isEmpty())
        return;
    warning = maxFrames <= 0 ? QStringLiteral("no room is left for more decoded sound; it stays silent")
                             : QStringLiteral("sound cut after %1 s, the most one sound may take").arg(maxFrames / MixRate);
}

// The vector counts samples, not frames, hence the division by the channel count.
PcmPtr toPcm(const std::vector<int16_t> &native, int rate, int channels, int64_t maxFrames)
{
    auto pcm = std::make_shared<Pcm>();
    appendResampled(native.data(), int64_t(native.size()) / std::max(channels, 1), rate, channels, *pcm, maxFrames);
    return pcm;
}

// Step sizes for decodeAdpcm, which clamps its index to 0..88 to stay inside the table.
const int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
const int kIndex2[] = {-1, 2};
const int kIndex3[] = {-1, -1, 2, 4};
const int kIndex4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
const int kIndex5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
// Picked by code width minus 2 and indexed by the code without its sign bit, so a table for n-bit
// codes has 2^(n-1) entries. Small codes shrink the next step, large ones grow it.
const int *const kIndexTables[] = {kIndex2, kIndex3, kIndex4, kIndex5};

} // namespace

void decodePcm(const SoundFormat &f, const QByteArray &data, std::vector<int16_t> &out, int64_t maxFrames)
{
    const int channels = f.stereo ? 2 : 1;
    const int bytesPerFrame = channels * (f.is16Bit ? 2 : 1);
    // Bytes that do not fill a whole frame are dropped: 10 bytes of 16-bit stereo give 2 frames.
    const int64_t frames = std::min<int64_t>(data.size() / bytesPerFrame, maxFrames);
    const auto *p = reinterpret_cast<const uint8_t *>(data.constData());
    out.reserve(out.size() + size_t(frames * channels));
    for (int64_t i = 0; i < frames * channels; ++i) {
        // 16-bit samples are read low byte first. 8-bit ones are unsigned around 128, so 0 becomes
        // -32768, 128 becomes 0 and 255 becomes 32512.
        if (f.is16Bit)
            out.push_back(int16_t(p[2 * i] | (p[2 * i + 1] << 8)));
        else
            out.push_back(int16_t((int(p[i]) - 128) << 8));
    }
}

bool decodeAdpcm(bool stereo, const QByteArray &data, std::vector<int16_t> &out, int64_t maxFrames)
{
    swf::BitReader r(data);
    // The two leading bits hold 0 to 3, for codes of 2 to 5 bits; they appear once, ahead of the
    // first packet.
    const int bits = int(r.ub(2)) + 2;
    const int *indexTable = kIndexTables[bits - 2];
    const int channels = stereo ? 2 : 1;
    const uint32_t signMask = 1u << (bits - 1);
    int64_t frames = 0;
    while (frames < maxFrames && !r.failed()) {
        // A packet: each channel's first sample and step index, then up to 4095 codes each.
        int sample[2] = {0, 0}, index[2] = {0, 0};
        for (int c = 0; c < channels; ++c) {
            sample[c] = r.sb(16);
            index[c] = int(r.ub(6));
        }
        // Running out inside a header is a normal end once frames have been decoded. With none
        // decoded it is an error, unless the data is at most one byte, which counts as an empty
        // sound.
        if (r.failed())
            return frames > 0 || data.size() <= 1;
        for (int c = 0; c < channels; ++c)
            out.push_back(int16_t(sample[c]));
        ++frames;
        for (int n = 0; n < 4095 && frames < maxFrames; ++n) {
            uint32_t codes[2];
            // The codes of both channels are read before either is applied, so data that ends
            // between them leaves no half frame in the output.
            for (int c = 0; c < channels; ++c)
                codes[c] = r.ub(bits);
            if (r.failed())
                return true; // the last packet is shorter
            for (int c = 0; c < channels; ++c) {
                int step = kStepTable[index[c]];
                // The difference starts at a fraction of the step and gains step, step/2, step/4
                // and so on for each bit set below the sign. With 4-bit codes, step 7 and code 5
                // (0101): 7 >> 3 = 0, plus 7, plus 1, makes 8. The clear sign bit adds it to the
                // sample, and the index rises by 4, so the next step is 11.
                int diff = step >> (bits - 1);
                for (uint32_t mask = signMask >> 1; mask; mask >>= 1, step >>= 1)
                    if (codes[c] & mask)
                        diff += step;
                sample[c] = std::clamp(codes[c] & signMask ? sample[c] - diff : sample[c] + diff, -32768, 32767);
                index[c] = std::clamp(index[c] + indexTable[codes[c] & (signMask - 1)], 0, 88);
                out.push_back(int16_t(sample[c]));
            }
            ++frames;
        }
    }
    return true;
}

// Runs libmpg123 in feed mode: read until it asks for more, feed up to 64 KiB, read again. Samples
// decoded before a problem stay in the output.
QString decodeMp3(const QByteArray &data, std::vector<int16_t> &out, int &rate, int &channels, int64_t maxFrames)
{
    rate = channels = 0;
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    int err = MPG123_OK;
    mpg123_handle *h = mpg123_new(nullptr, &err);
    if (!h)
        return QStringLiteral("MP3 decoder failed to start");
    mpg123_param(h, MPG123_FLAGS, MPG123_QUIET, 0);
    mpg123_param(h, MPG123_RESYNC_LIMIT, 4096, 0);
    // All output formats are cleared and only signed 16-bit is allowed again, at each rate the
    // library supports; the cast to int16_t below depends on this.
    mpg123_format_none(h);
    const long *rates = nullptr;
    size_t nrates = 0;
    mpg123_rates(&rates, &nrates);
    for (size_t i = 0; i < nrates; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    QString problem;
    if (mpg123_open_feed(h) != MPG123_OK) {
        mpg123_delete(h);
        return QStringLiteral("MP3 decoder failed to start");
    }
    std::vector<unsigned char> buf(1 << 16);
    int64_t frames = 0;
    const auto *in = reinterpret_cast<const unsigned char *>(data.constData());
    size_t fed = 0;
    const size_t chunk = 1 << 16;
    bool more = true;
    while (frames < maxFrames) {
        size_t done = 0;
        int ret = mpg123_read(h, buf.data(), buf.size(), &done);
        if (ret == MPG123_NEW_FORMAT) {
            long r = 0;
            int ch = 0, enc = 0;
            mpg123_getformat(h, &r, &ch, &enc);
            // The caller resamples the whole output with one rate and channel count, so a second
            // format cannot be appended.
            if (rate && (r != rate || ch != channels)) {
                problem = QStringLiteral("MP3 data changes its format midway; the rest is left out");
                break;
            }
            rate = int(r);
            channels = ch;
        }
        // A read can deliver samples together with a status other than MPG123_OK, so they are
        // taken before the status is acted on. 4608 bytes of stereo are 1152 frames.
        if (done > 0 && channels > 0) {
            const auto *s = reinterpret_cast<const int16_t *>(buf.data());
            const int64_t got = int64_t(done / 2) / channels;
            const int64_t take = std::min(got, maxFrames - frames);
            out.insert(out.end(), s, s + take * channels);
            frames += take;
        }
        if (ret == MPG123_NEED_MORE) {
            if (!more)
                break;
            const size_t n = std::min(chunk, size_t(data.size()) - fed);
            // With the input used up, one more read drains what the decoder still holds; the next
            // request for data then ends the loop.
            if (n == 0) {
                more = false;
                continue;
            }
            mpg123_feed(h, in + fed, n);
            fed += n;
            continue;
        }
        if (ret == MPG123_DONE)
            break;
        if (ret != MPG123_OK && ret != MPG123_NEW_FORMAT) {
            problem = QStringLiteral("MP3 data is corrupt: %1").arg(QString::fromUtf8(mpg123_plain_strerror(ret)));
            break;
        }
        if (done == 0 && ret == MPG123_OK && !more)
            break;
    }
    mpg123_delete(h);
    return problem;
}

DecodeResult decodeSound(const SoundFormat &f, const QByteArray &data, uint32_t sampleCount, int64_t maxFrames)
{
    DecodeResult res;
    const int channels = f.stereo ? 2 : 1;
    std::vector<int16_t> native;
    switch (f.format) {
    case swf::soundFormat::PcmNative:
    case swf::soundFormat::PcmLittle:
        // The declared count and the allowance both bound the output, as does the data itself.
        decodePcm(f, data, native, std::min<int64_t>(sampleCount, nativeCap(maxFrames, f.rate)));
        res.pcm = toPcm(native, f.rate, channels, maxFrames);
        break;
    case swf::soundFormat::Adpcm:
        if (!decodeAdpcm(f.stereo, data, native, std::min<int64_t>(sampleCount, nativeCap(maxFrames, f.rate))))
            res.warning = QStringLiteral("ADPCM data is truncated");
        res.pcm = toPcm(native, f.rate, channels, maxFrames);
        break;
    case swf::soundFormat::Mp3: {
        // SeekSamples first: the encoder's delay, which the frames' samples include.
        const QByteArray frames = data.mid(2);
        int rate = 0, ch = 0;
        // The real rate is known only after decoding, so the allowance assumes 48000, the highest
        // MP3 rate. toPcm applies the exact limit afterwards.
        res.warning = decodeMp3(frames, native, rate, ch, nativeCap(maxFrames, 48000));
        res.pcm = rate > 0 ? toPcm(native, rate, ch, maxFrames) : std::make_shared<Pcm>();
        break;
    }
    default: {
        // Nellymoser and Speex: silence of the declared length keeps timing and events.
        res.warning = QStringLiteral("sound format %1 is not decoded; it plays as silence").arg(f.format);
        auto pcm = std::make_shared<Pcm>();
        // 11025 samples declared at 11025 Hz become 44100 mixer frames, stored as 88200 zeros for
        // two channels.
        const int64_t frames = std::min<int64_t>(int64_t(double(sampleCount) * MixRate / std::max(f.rate, 1)), maxFrames);
        pcm->samples.assign(size_t(frames) * 2, 0);
        res.pcm = pcm;
        break;
    }
    }
    noteCut(res.pcm->frames(), maxFrames, res.warning);
    return res;
}

DecodeResult decodeDefineSound(const swf::SoundDef &s, int64_t maxFrames)
{
    return decodeSound({s.format, s.rate(), s.is16Bit, s.stereo}, s.data, s.sampleCount, maxFrames);
}

// MP3 blocks are joined and decoded in one go, because they form a single stream; for other
// formats each block is decoded on its own and appended.
DecodedStream decodeStream(const swf::SoundStreamHead &head, const std::vector<StreamBlock> &blocks, int64_t maxFrames)
{
    DecodedStream out;
    auto pcm = std::make_shared<Pcm>();
    const SoundFormat f{head.format, head.rate(), head.is16Bit, head.stereo};
    const int channels = f.stereo ? 2 : 1;
    if (f.format == swf::soundFormat::Mp3) {
        // The frames of all blocks form one MP3 stream; each block's sample count
        // says where the next frame's sound begins.
        QByteArray all;
        int64_t declared = 0;
        // The start is noted before the block's own count is added, and also for blocks too short
        // to hold sound. If the first block declares 1152 samples at 22050 Hz, the second starts
        // at mixer frame 2304.
        for (const StreamBlock &b : blocks) {
            out.frameStart.emplace_back(b.frame, int64_t(double(declared) * MixRate / f.rate));
            if (b.data.size() < 4)
                continue;
            // The first two bytes are the sample count; the MP3 frames begin after four.
            swf::BitReader r(b.data);
            declared += r.u16();
            all += b.data.mid(4);
        }
        std::vector<int16_t> native;
        int rate = 0, ch = 0;
        out.warning = decodeMp3(all, native, rate, ch, nativeCap(maxFrames, 48000));
        if (rate > 0)
            appendResampled(native.data(), int64_t(native.size()) / ch, rate, ch, *pcm, maxFrames);
    } else {
        for (const StreamBlock &b : blocks) {
            // Taken before appending, so the length so far is where this block starts.
            out.frameStart.emplace_back(b.frame, pcm->frames());
            std::vector<int16_t> native;
            // Only the room left by earlier blocks is offered to this one.
            const int64_t cap = nativeCap(maxFrames - pcm->frames(), f.rate);
            if (f.format == swf::soundFormat::Adpcm)
                decodeAdpcm(f.stereo, b.data, native, cap);
            else if (f.format == swf::soundFormat::PcmNative || f.format == swf::soundFormat::PcmLittle)
                decodePcm(f, b.data, native, cap);
            else {
                if (out.warning.isEmpty())
                    out.warning = QStringLiteral("stream sound format %1 is not decoded; it plays as silence").arg(f.format);
                // Silence of the nominal block length keeps later blocks at their proper times.
                native.assign(size_t(std::min<int64_t>(head.samplesPerBlock, cap)) * channels, 0);
            }
            appendResampled(native.data(), int64_t(native.size()) / channels, f.rate, channels, *pcm, maxFrames);
        }
    }
    noteCut(pcm->frames(), maxFrames, out.warning);
    out.pcm = pcm;
    return out;
}

} // namespace vedaris::flash::audio
