/*
 * Reads the integers, fixed-point numbers, bit fields, strings and blocks that SWF data is made
 * of. One byte position serves both kinds of reading: ub() loads a byte, moves the position past
 * it and hands out its bits, while the byte-wise reads first drop what is left of it through
 * align(). sub() splits off a reader with a position and error flag of its own, so a caller that
 * needs to know about errors has to check both.
 */
#pragma once

// Bounds-checked little-endian byte and MSB-first bit reader over a borrowed buffer. A read past
// the end yields zeros and sets a sticky error flag, so decoders can read a whole structure and
// check once; nothing ever reads outside the buffer.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vedaris::flash::swf {

class BitReader {
public:
    BitReader() = default;
    BitReader(const char *data, qsizetype size) : m_data(reinterpret_cast<const uint8_t *>(data)), m_size(size) {}
    // Takes no share in the array, so it must stay alive and unchanged while this reader, or one
    // made by sub(), is in use.
    explicit BitReader(const QByteArray &bytes) : BitReader(bytes.constData(), bytes.size()) {}

    bool failed() const { return m_failed; }
    void fail() { m_failed = true; }
    qsizetype position() const { return m_pos; }
    qsizetype size() const { return m_size; }
    // Is 0 after any failure, so a loop on it ends even when fail() left the position short of the
    // end; atEnd() looks at the position alone.
    qsizetype remaining() const { return m_failed ? 0 : m_size - m_pos; }
    bool atEnd() const { return m_pos >= m_size; }

    void align() { m_bitPos = 0; }
    void seek(qsizetype pos)
    {
        align();
        if (pos < 0 || pos > m_size) { m_failed = true; m_pos = m_size; return; }
        m_pos = pos;
    }
    // A bad count becomes a position seek() rejects. Comparing with the bytes left avoids an
    // overflow in m_pos + n.
    void skip(qsizetype n) { seek(n < 0 || n > m_size - m_pos ? m_size + 1 : m_pos + n); }

    uint8_t u8()
    {
        align();
        if (m_pos >= m_size) { m_failed = true; return 0; }
        return m_data[m_pos++];
    }
    // The low byte is read in its own statement to fix the order: 34 12 gives 0x1234.
    uint16_t u16() { uint16_t lo = u8(); return uint16_t(lo | (uint16_t(u8()) << 8)); }
    int16_t s16() { return int16_t(u16()); }
    uint32_t u32() { uint32_t lo = u16(); return lo | (uint32_t(u16()) << 16); }
    int32_t s32() { return int32_t(u32()); }
    double fixed8() { return s16() / 256.0; }    // FIXED8 (8.8 signed)
    double fixed16() { return s32() / 65536.0; } // FIXED (16.16 signed)

    uint32_t ub(int bits)
    {
        if (bits <= 0) return 0;
        if (bits > 32) { m_failed = true; return 0; }
        uint32_t v = 0;
        for (int i = 0; i < bits; ++i) {
            // Bit position 0 means that no loaded byte is pending. From 0xB4 (10110100), ub(5)
            // gives 10110, or 22, and a following ub(3) takes 100, or 4, from the same byte.
            if (m_bitPos == 0) {
                if (m_pos >= m_size) { m_failed = true; return 0; }
                m_cur = m_data[m_pos++];
            }
            v = (v << 1) | ((m_cur >> (7 - m_bitPos)) & 1u);
            m_bitPos = (m_bitPos + 1) & 7;
        }
        return v;
    }
    int32_t sb(int bits)
    {
        if (bits <= 0) return 0;
        const uint32_t v = ub(bits);
        if (bits >= 32) return int32_t(v);
        const uint32_t sign = 1u << (bits - 1);
        // Extends the sign without a branch: for 5 bits, 22 ^ 16 is 6, and 6 - 16 gives -10.
        return int32_t((v ^ sign) - sign);
    }
    double fb(int bits) { return sb(bits) / 65536.0; }
    bool flag() { return ub(1) != 0; }

    QByteArray bytes(qsizetype n)
    {
        align();
        if (n < 0 || n > m_size - m_pos) { m_failed = true; m_pos = m_size; return {}; }
        QByteArray b(reinterpret_cast<const char *>(m_data + m_pos), n);
        m_pos += n;
        return b;
    }
    // A reader over the next `n` bytes (the body of a tag); this reader moves past them.
    BitReader sub(qsizetype n)
    {
        align();
        if (n < 0 || n > m_size - m_pos) { m_failed = true; m_pos = m_size; return {}; }
        BitReader s(reinterpret_cast<const char *>(m_data + m_pos), n);
        m_pos += n;
        return s;
    }
    QByteArray rest() { return bytes(m_size - m_pos); }

    // Null-terminated string, decoded as decodeSwfString() says.
    QString string(int swfVersion)
    {
        align();
        qsizetype end = m_pos;
        while (end < m_size && m_data[end] != 0) ++end;
        if (end >= m_size) { m_failed = true; m_pos = m_size; return {}; }
        const char *s = reinterpret_cast<const char *>(m_data + m_pos);
        const qsizetype n = end - m_pos;
        m_pos = end + 1;
        return decodeString(s, n, swfVersion);
    }
    static QString decodeString(const char *s, qsizetype n, int swfVersion);

private:
    const uint8_t *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_pos = 0;
    int m_bitPos = 0;
    uint8_t m_cur = 0;
    bool m_failed = false;
};

QString decodeSwfString(const char *data, qsizetype size, int swfVersion);

inline QString BitReader::decodeString(const char *s, qsizetype n, int swfVersion)
{
    return decodeSwfString(s, n, swfVersion);
}

}  // namespace vedaris::flash::swf
