#pragma once
// Course text (scripts, line files, archive names) is single-byte
// Windows-1251; authors on Linux may write UTF-8 instead. These helpers are
// the one place where bytes become QString and back.

#include <QByteArray>
#include <QString>

namespace vedaris {

/// Decodes course text: UTF-8 when it starts with a UTF-8 byte-order mark (dropped)
/// or is valid UTF-8 with at least one multi-byte sequence; Windows-1251 otherwise.
QString decodeCourseText(const QByteArray &bytes);

/// Decodes a single-byte Windows-1251 string (archive entry names).
QString decodeAnsi(const QByteArray &bytes);

/// Encodes to Windows-1251; characters outside it become '?'.
QByteArray encodeAnsi(const QString &text);

} // namespace vedaris
