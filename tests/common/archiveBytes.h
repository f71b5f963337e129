#pragma once
// Resource archives built byte by byte, so that tests can write records no
// well-behaved writer would (entries past the end, bad signatures).

#include <QByteArray>

namespace vedaris::test {

inline void le32(QByteArray &out, qint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((quint32(v) >> (8 * i)) & 0xFF));
}

/// The 15-byte header: signature, 4 ignored bytes, the directory offset (low
/// 32 bits) and \a high (the ignored high 32 bits).
inline QByteArray header(qint32 dirOffset, qint32 high = 0)
{
    QByteArray h("BMA\0\0\0\0", 7);
    le32(h, dirOffset);
    le32(h, high);
    return h;
}

/// One directory record.
inline QByteArray record(const QByteArray &name, qint32 size, qint32 offset, quint8 flag = 0)
{
    QByteArray r;
    r.append(char(name.size()));
    r.append(name);
    le32(r, size);
    le32(r, offset);
    r.append(char(flag));
    return r;
}

} // namespace vedaris::test
