#pragma once
// A minimal animated GIF writer for tests and benchmarks (Qt reads GIF but
// cannot write it). Every frame is one solid colour of a four-colour
// palette, LZW-coded with a clear code before each pixel so the code size
// never grows: large files, trivial code, valid for every decoder.

#include <QByteArray>
#include <QList>

namespace vedaris::test {

struct GifFrame {
    int colour = 0;      ///< palette index 0..3
    int delayCs = 10;    ///< delay in hundredths of a second
};

inline void putLe16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

/// \a loops: -1 writes no loop extension (play once), 0 loops for ever,
/// n repeats n times.
inline QByteArray gifBytes(int width, int height, const QList<GifFrame> &frames, int loops = 0)
{
    QByteArray out("GIF89a");
    putLe16(out, width);
    putLe16(out, height);
    out.append(char(0x81)); // global colour table of 4 entries
    out.append(char(0));
    out.append(char(0));
    const unsigned char palette[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    out.append(reinterpret_cast<const char *>(palette), 12);
    if (loops >= 0) {
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        putLe16(out, loops);
        out.append(char(0));
    }
    for (const GifFrame &f : frames) {
        out.append("\x21\xF9\x04", 3);
        out.append(char(0x04)); // dispose: leave in place
        putLe16(out, f.delayCs);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        putLe16(out, 0);
        putLe16(out, 0);
        putLe16(out, width);
        putLe16(out, height);
        out.append(char(0));
        out.append(char(2)); // minimum code size: codes of 3 bits, clear 4, end 5
        QByteArray data;
        quint32 acc = 0;
        int bits = 0;
        const auto code = [&](int c) {
            acc |= quint32(c) << bits;
            bits += 3;
            while (bits >= 8) {
                data.append(char(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        };
        for (int i = 0; i < width * height; ++i) {
            code(4);
            code(f.colour & 3);
        }
        code(5);
        if (bits > 0)
            data.append(char(acc & 0xFF));
        for (qsizetype i = 0; i < data.size(); i += 255) {
            const QByteArray block = data.mid(i, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

} // namespace vedaris::test
