// Bitmap tags: DefineBits (+JPEGTables), DefineBitsJPEG2/3/4, DefineBitsLossless 1/2.

#include "flash/swf/swfDecoders.h"

#include <QBuffer>
#include <QImageReader>

#include <zlib.h>

#include <algorithm>

namespace vedaris::flash::swf::detail {

// Whatever was inflated before a failure stays in out, cut to its true length. decodeLossless,
// applyAlpha and parseSwf rely on this: they look at how much came out, so a stream with a damaged
// end can still be used.
bool inflateBounded(const char *data, qsizetype size, qsizetype maxOut, QByteArray &out, qsizetype expected)
{
    out.clear();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    zs.avail_in = uInt(std::min<qsizetype>(size, 0x7FFFFFFF));
    // expected is a first guess that saves regrowing the buffer. Without it the buffer starts at
    // 64 KiB and doubles up to the cap: 65536, 131072, then 150000 for a maxOut of 150000.
    qsizetype capacity = expected > 0 ? std::min(expected, maxOut) : std::min<qsizetype>(maxOut, 64 * 1024);
    out.resize(std::max<qsizetype>(capacity, 1));
    int ret = Z_OK;
    while (true) {
        if (zs.total_out >= uLong(out.size())) {
            if (out.size() >= maxOut) { ret = Z_BUF_ERROR; break; }  // would exceed the cap
            out.resize(std::min<qsizetype>(out.size() * 2, maxOut));
        }
        // The pointer is taken afresh in each round because resize may have moved the buffer;
        // total_out is the offset where the last round stopped.
        zs.next_out = reinterpret_cast<Bytef *>(out.data()) + zs.total_out;
        zs.avail_out = uInt(out.size() - qsizetype(zs.total_out));
        ret = inflate(&zs, Z_NO_FLUSH);
        if (ret == Z_STREAM_END) break;
        if (ret != Z_OK) break;
        if (zs.avail_in == 0 && zs.avail_out != 0) { ret = Z_DATA_ERROR; break; }  // truncated
    }
    out.resize(qsizetype(zs.total_out));
    inflateEnd(&zs);
    return ret == Z_STREAM_END;
}

namespace {

const uint8_t *u(const QByteArray &b) { return reinterpret_cast<const uint8_t *>(b.constData()); }

// Rebuilds a well-formed JPEG stream from what SWF files store: JPEGTables and DefineBits data
// concatenated, and the stray EOI+SOI pair (FF D9 FF D8) that old writers put in front or between
// tables and image. Only one SOI is kept and EOI markers before the scan are dropped.
QByteArray cleanJpeg(const QByteArray &in)
{
    const uint8_t *p = u(in);
    const qsizetype n = in.size();
    QByteArray out;
    out.reserve(n);
    out.append("\xFF\xD8", 2);
    qsizetype i = 0;
    while (i + 1 < n) {
        if (p[i] != 0xFF) return in;  // not a marker stream: let the image reader decide
        const uint8_t m = p[i + 1];
        if (m == 0xFF) { ++i; continue; }  // fill byte
        if (m == 0xD8 || m == 0xD9) { i += 2; continue; }
        if (i + 3 >= n) return in;
        // The length counts its own two bytes but not the marker's, so the bytes 00 43 give 67 and
        // the whole segment of 69 bytes is copied.
        const qsizetype len = (qsizetype(p[i + 2]) << 8) | p[i + 3];
        if (len < 2 || i + 2 + len > n) return in;
        if (m == 0xDA) {  // scan: everything up to the EOI after it
            out.append(in.constData() + i, n - i);
            return out;
        }
        out.append(in.constData() + i, len + 2);
        i += 2 + len;
    }
    // No scan was found, so there is no picture to rebuild and the input goes back untouched.
    return in;
}

// End of the JPEG stream in `data` (just past its EOI after the first scan), or -1.
qsizetype jpegEnd(const QByteArray &data)
{
    const uint8_t *p = u(data);
    const qsizetype n = data.size();
    qsizetype i = 0;
    bool inScan = false;
    while (i + 1 < n) {
        if (inScan) {
            // Inside scan data an FF byte is followed by a stuffed 00 or a restart marker, so FF
            // D9 can be searched for byte by byte. Before the scan the segments must be stepped
            // over by length, since their payload may hold the same two bytes.
            if (p[i] == 0xFF && p[i + 1] == 0xD9) return i + 2;
            ++i;
            continue;
        }
        if (p[i] != 0xFF) return -1;
        const uint8_t m = p[i + 1];
        if (m == 0xD8 || m == 0xD9 || m == 0xFF) { i += (m == 0xFF ? 1 : 2); continue; }
        if (i + 3 >= n) return -1;
        const qsizetype len = (qsizetype(p[i + 2]) << 8) | p[i + 3];
        if (len < 2) return -1;
        i += 2 + len;
        if (m == 0xDA) inScan = true;
    }
    return -1;
}

// Decodes JPEG data, or another format that QImageReader recognises, to premultiplied ARGB; a null
// image means failure. The dimensions come from the picture's header and are checked against the
// limit for one bitmap and the rest of the movie's budget before any pixel is decoded, so a small
// file claiming a huge picture costs no memory.
QImage readImage(const QByteArray &encoded, const ParseLimits &limits, int64_t budget)
{
    QByteArray data = encoded;
    if (data.startsWith("\xFF\xD9\xFF\xD8")) data.remove(0, 4);
    if (data.startsWith("\xFF\xD8")) data = cleanJpeg(data);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const int64_t pixels = int64_t(size.width()) * size.height();
    if (!size.isValid() || size.isEmpty() || pixels > limits.maxBitmapPixels || pixels > budget)
        return {};
    QImage img;
    if (!reader.read(&img)) return {};
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// zdata must inflate to one alpha byte per pixel, row after row without padding: 300 by 200 pixels
// need 60000 bytes. On false img is unchanged; a stream that breaks after delivering those bytes
// is still accepted.
bool applyAlpha(QImage &img, const char *zdata, qsizetype zsize)
{
    const qsizetype need = qsizetype(img.width()) * img.height();
    QByteArray alpha;
    if (!inflateBounded(zdata, zsize, need, alpha, need) && alpha.size() < need) return false;
    if (alpha.size() < need) return false;
    img = img.convertToFormat(QImage::Format_ARGB32);
    const uint8_t *a = u(alpha);
    for (int y = 0; y < img.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) line[x] = (line[x] & 0x00FFFFFFu) | (QRgb(*a++) << 24);
    }
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return true;
}

inline QRgb premul(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    // Lossless2 data is premultiplied already; clamp so broken data stays a valid premultiplied pixel.
    return qRgba(std::min(r, a), std::min(g, a), std::min(b, a), a);
}

// Reads the format byte, size and zlib data, then works out how many bytes the pixels need before
// inflating exactly up to that number. Format 3 has a colour table and one index byte per pixel,
// format 4 has two bytes per pixel and format 5 has four.
bool decodeLossless(BitReader &r, bool withAlpha, const ParseLimits &limits, int64_t budget, Bitmap &out)
{
    const uint8_t format = r.u8();
    const int w = r.u16(), h = r.u16();
    if (r.failed() || w == 0 || h == 0 || int64_t(w) * h > limits.maxBitmapPixels) return false;
    if (int64_t(w) * h > budget) return false;
    int colors = 0;
    // The byte holds the count less one, so 255 means 256 colours.
    if (format == 3) colors = r.u8() + 1;
    if (format != 3 && format != 4 && format != 5) return false;
    if (format == 4 && withAlpha) return false;
    const QByteArray z = r.rest();
    if (r.failed()) return false;
    const int entry = withAlpha ? 4 : 3;
    qsizetype need = 0;
    qsizetype stride = 0;
    // Rows are padded to a multiple of four bytes. In format 3 a width of 5 gives a stride of 8,
    // and with 16 colours of three bytes and 2 rows need is 48 + 16 = 64. In format 4 a width of 3
    // takes 6 bytes, padded to 8.
    if (format == 3) { stride = (w + 3) & ~3; need = colors * entry + stride * h; }
    else if (format == 4) { stride = (w * 2 + 3) & ~3; need = stride * h; }
    else { stride = qsizetype(w) * 4; need = stride * h; }
    QByteArray data;
    inflateBounded(z.constData(), z.size(), need, data, need);
    if (data.size() < need) return false;
    const uint8_t *p = u(data);
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return false;
    if (format == 3) {
        // The table has all 256 entries even when the file stores fewer, so an index past the
        // stored colours reads a transparent pixel and not memory beyond the table.
        std::vector<QRgb> table(256, 0);
        for (int i = 0; i < colors; ++i) {
            const uint8_t *c = p + i * entry;
            table[size_t(i)] = withAlpha ? premul(c[3], c[0], c[1], c[2]) : qRgb(c[0], c[1], c[2]);
        }
        const uint8_t *px = p + colors * entry;
        for (int y = 0; y < h; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x) line[x] = table[px[y * stride + x]];
        }
    } else if (format == 4) {
        for (int y = 0; y < h; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const uint16_t v = uint16_t((p[y * stride + 2 * x] << 8) | p[y * stride + 2 * x + 1]);
                // Widens five bits to eight by repeating the top bits, so that 0 stays 0, 31
                // becomes 255 and 16 becomes 132.
                auto c5 = [](int v5) { return (v5 << 3) | (v5 >> 2); };
                line[x] = qRgb(c5((v >> 10) & 31), c5((v >> 5) & 31), c5(v & 31));
            }
        }
    } else {
        for (int y = 0; y < h; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            const uint8_t *s = p + y * stride;
            for (int x = 0; x < w; ++x, s += 4)
                line[x] = withAlpha ? premul(s[0], s[1], s[2], s[3]) : qRgb(s[1], s[2], s[3]);
        }
    }
    out.image = std::move(img);
    return true;
}

}  // namespace

static bool decodeBitmapData(BitReader &r, uint16_t code, const DecodeContext &ctx, Bitmap &out);

// id is set before the picture is decoded, so the caller can still define the character when
// decoding fails. The movie's pixel budget is charged after success, by the real size; the context
// is const, but its budgets are mutable for this.
bool decodeBitmap(BitReader &r, uint16_t code, const DecodeContext &ctx, uint16_t &id, Bitmap &out)
{
    out.tagCode = code;
    id = r.u16();
    if (r.failed() || !decodeBitmapData(r, code, ctx, out)) return false;
    ctx.bitmapPixelBudget -= int64_t(out.image.width()) * out.image.height();
    return true;
}

static bool decodeBitmapData(BitReader &r, uint16_t code, const DecodeContext &ctx, Bitmap &out)
{
    switch (code) {
    case tag::DefineBitsLossless:
    case tag::DefineBitsLossless2:
        return decodeLossless(r, code == tag::DefineBitsLossless2, *ctx.limits, ctx.bitmapPixelBudget, out);
    case tag::DefineBits: {
        QByteArray data = r.rest();
        QByteArray tables = ctx.jpegTables;
        if (tables.startsWith("\xFF\xD9\xFF\xD8")) tables.remove(0, 4);
        if (data.startsWith("\xFF\xD9\xFF\xD8")) data.remove(0, 4);
        out.image = readImage(tables + data, *ctx.limits, ctx.bitmapPixelBudget);
        return !out.image.isNull();
    }
    case tag::DefineBitsJPEG2:
        out.image = readImage(r.rest(), *ctx.limits, ctx.bitmapPixelBudget);
        return !out.image.isNull();
    case tag::DefineBitsJPEG3:
    case tag::DefineBitsJPEG4: {
        const uint32_t alphaOffset = r.u32();
        if (code == tag::DefineBitsJPEG4) r.u16();  // deblocking
        const QByteArray rest = r.rest();
        if (r.failed()) return false;
        // alphaOffset is the length of the image data, and the compressed alpha starts right
        // behind it.
        qsizetype split = alphaOffset;
        // Some writers store 0 (or nonsense) here; the JPEG then ends at its EOI marker.
        if (split == 0 || split > rest.size()) {
            // jpegEnd runs on the data without the stray four-byte prefix, so those four bytes are
            // added back to its result. If no end is found, the whole rest counts as image and
            // there is no alpha.
            const qsizetype e = jpegEnd(rest.startsWith("\xFF\xD9\xFF\xD8") ? rest.mid(4) : rest);
            split = e < 0 ? rest.size() : e + (rest.startsWith("\xFF\xD9\xFF\xD8") ? 4 : 0);
        }
        const QByteArray image = rest.left(split);
        out.image = readImage(image, *ctx.limits, ctx.bitmapPixelBudget);
        if (out.image.isNull()) return false;
        // The separate alpha is applied to JPEG data alone; pictures in other formats keep the
        // alpha they came with. If applyAlpha fails, the picture is kept as it was decoded.
        const bool isJpeg = image.startsWith("\xFF\xD8") || image.startsWith("\xFF\xD9\xFF\xD8");
        if (isJpeg && split < rest.size())
            applyAlpha(out.image, rest.constData() + split, rest.size() - split);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace vedaris::flash::swf::detail
