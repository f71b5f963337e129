/*
 * Scans the bytes for layer III headers and jumps over each accepted frame by its computed length,
 * so audio data inside a frame is not mistaken for a header. Where no header fits, it moves on one
 * byte.
 */
#include "flash/audio/mp3Frames.h"

namespace vedaris::flash::audio {

std::vector<Mp3Frame> findMp3Frames(const QByteArray &data)
{
    static const int kbps1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kbps2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int rates[3] = {44100, 48000, 32000};
    std::vector<Mp3Frame> out;
    const auto *p = reinterpret_cast<const uint8_t *>(data.constData());
    for (qsizetype at = 0; at + 4 <= data.size();) {
        const int version = (p[at + 1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        const int layer = (p[at + 1] >> 1) & 3;   // 1: layer III
        const int bitrate = p[at + 2] >> 4, rateIndex = (p[at + 2] >> 2) & 3;
        if (p[at] != 0xFF || (p[at + 1] & 0xE0) != 0xE0 || version == 1 || layer != 1 || bitrate == 0 ||
            bitrate == 15 || rateIndex == 3) {
            ++at;
            continue;
        }
        const bool mpeg1 = version == 3;
        // MPEG-2 halves the table's rate and MPEG-2.5 quarters it: 44100, 22050, 11025.
        const int rate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
        const int kbps = (mpeg1 ? kbps1 : kbps2)[bitrate];
        // At 128 kbps and 44100 Hz this is 144 * 128000 / 44100 = 417 bytes, or 418 with the
        // padding bit set.
        const qsizetype size = qsizetype((mpeg1 ? 144 : 72) * kbps * 1000 / rate + ((p[at + 2] >> 1) & 1));
        if (at + size > data.size())
            break;
        out.push_back({at, size, rate, mpeg1 ? 1152 : 576});
        at += size;
    }
    return out;
}

} // namespace vedaris::flash::audio
