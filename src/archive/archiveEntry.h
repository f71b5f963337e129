#pragma once
// One record of a resource archive's directory, and the key of scrambled entries.

#include <QString>

namespace vedaris {

/// The one-byte key of scrambled entries, shared with vedaris-pack.
inline constexpr quint8 ArchiveKey = static_cast<quint8>(VEDARIS_ARCHIVE_KEY);

/// One directory record, in file order.
struct TData {
    quint8 nameLength = 0; ///< length of the stored name in bytes
    QString name;          ///< as stored (decoded from Windows-1251), not lower-cased
    qint32 offset = 0;
    qint32 size = 0;
    quint8 flag = 0;       ///< 1: scrambled
};

} // namespace vedaris
