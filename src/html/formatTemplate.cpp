/*
 * Fills the format places of a template from a list of values. A single pass copies plain text,
 * reads the parts of a place from left to right, converts the value by its type letter and pads
 * the piece to the width. A place that can't be read, or that has no value, goes out as it was
 * written.
 */
#include "html/formatTemplate.h"

#include <QLocale>

#include <cmath>

namespace vedaris {

namespace {

// Widths and precisions beyond this are a course's typing error, not a
// reason to build a string of millions of blanks.
constexpr int kMaxWidth = 64;

int readNumber(const QString &text, qsizetype &i)
{
    int n = 0;
    while (i < text.size() && text[i].isDigit()) {
        // Capping after each digit keeps a long run of digits from overflowing the int, while the
        // run is still consumed to its end.
        n = std::min(n * 10 + text[i].digitValue(), 100000);
        ++i;
    }
    return n;
}

QString formatValue(QChar type, const QVariant &value, int precision)
{
    switch (type.toLower().unicode()) {
    case 'd':
    case 'u': {
        const double v = value.toDouble();
        // The clamp keeps the double inside qlonglong's range, outside which the conversion is
        // undefined; infinities and NaN count as 0. The sign goes on after the zero padding, so -5
        // with precision 3 gives "-005".
        const qlonglong n = std::isfinite(v) ? qlonglong(std::trunc(std::clamp(v, -9e18, 9e18))) : 0;
        QString s = QString::number(std::abs(n));
        if (precision >= 0 && s.size() < precision)
            s = QString(precision - s.size(), QLatin1Char('0')) + s;
        return n < 0 ? QLatin1Char('-') + s : s;
    }
    case 'x': return QString::number(value.toLongLong(), 16).toUpper();
    case 'f': return QString::number(value.toDouble(), 'f', precision < 0 ? 2 : std::min(precision, 18));
    case 'n':
        return QLocale::c().toString(value.toDouble(), 'f', precision < 0 ? 2 : std::min(precision, 18));
    case 'e': return QString::number(value.toDouble(), 'e', precision < 0 ? 15 : std::min(precision, 18));
    case 'g': return QString::number(value.toDouble(), 'g', precision < 0 ? 15 : std::max(1, std::min(precision, 18)));
    case 's': {
        const QString s = value.toString();
        return precision >= 0 ? s.left(precision) : s;
    }
    default: return QString();
    }
}

} // namespace

QString formatTemplate(const QString &text, const QList<QVariant> &values)
{
    static const QString kTypes = QStringLiteral("duxfnegsDUXFNEGS");
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('%')) {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        qsizetype index = next;
        const qsizetype digitsStart = j;
        // The number is an index only if a colon follows: "%1:d" takes values[1]. In "%10d" j goes
        // back to the digits, and 10 is read again as the width.
        const int lead = readNumber(text, j);
        bool leftAlign = false;
        int width = -1;
        if (j < text.size() && text[j] == QLatin1Char(':') && j > digitsStart) {
            index = lead;
            ++j;
        } else {
            j = digitsStart;
        }
        if (j < text.size() && text[j] == QLatin1Char('-')) {
            leftAlign = true;
            ++j;
        }
        if (j < text.size() && text[j].isDigit())
            width = std::min(readNumber(text, j), kMaxWidth);
        int precision = -1;
        if (j < text.size() && text[j] == QLatin1Char('.')) {
            ++j;
            precision = std::min(readNumber(text, j), kMaxWidth);
        }
        if (j >= text.size() || !kTypes.contains(text[j]) || index >= values.size()) {
            // Not a place, or a place with no value: kept as written.
            const qsizetype end = j < text.size() && kTypes.contains(text[j]) ? j + 1 : j;
            out += text.mid(i, end - i);
            // The loop's own ++i then lands on end. For "%q" just the percent sign is copied here,
            // and q follows as plain text.
            i = end - 1;
            continue;
        }
        QString piece = formatValue(text[j], values.at(index), precision);
        if (width > piece.size())
            piece = leftAlign ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
        // Counting goes on from the place just filled, so a plain "%d" after "%1:d" takes
        // values[2].
        next = index + 1;
        i = j;
    }
    return out;
}

} // namespace vedaris
