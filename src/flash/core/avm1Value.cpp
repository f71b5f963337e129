/*
 * Converts between doubles and ActionScript text, and narrows doubles to 32-bit integers. Reading
 * text depends on the SWF version: below 5 a leading number is enough and failure gives 0, while
 * later versions want the whole text to be a number and otherwise give NaN. The two integer
 * conversions differ out of range, where one saturates and the other wraps. Nothing here keeps
 * state, so the functions can be called in any order.
 */
#include "avm1Value.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace vedaris::flash::avm1 {

QString numberToString(double n)
{
    if (std::isnan(n))
        return QStringLiteral("NaN");
    if (std::isinf(n))
        return n > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Negative zero compares equal to 0 and so loses its sign here.
    if (n == 0)
        return QStringLiteral("0");
    const double a = std::fabs(n);
    // Whole numbers below 1e15 fit a long long and print without an exponent.
    if (a < 1e15 && n == std::floor(n))
        return QString::number(static_cast<long long>(n));
    char buf[64];
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 prints as "0.3".
    std::snprintf(buf, sizeof buf, "%.15g", n);
    QString s = QString::fromLatin1(buf);
    const int e = s.indexOf(QLatin1Char('e'));
    if (e < 0)
        return s;
    // Flash writes "1e+21" and "1.5e-7": no leading zeros in the exponent.
    QString mant = s.left(e);
    QString exp = s.mid(e + 1);
    // printf always writes a sign after the e, so "1.5e-07" splits into "1.5", "-" and "07", and
    // the loop trims the last to "7". It leaves at least one digit.
    QChar sign = exp.at(0);
    exp = exp.mid(1);
    while (exp.size() > 1 && exp.at(0) == QLatin1Char('0'))
        exp.remove(0, 1);
    return mant + QLatin1Char('e') + sign + exp;
}

double stringToNumber(const QString &text, int swfVersion)
{
    // Leading white space is skipped; anything after the number, white space too,
    // makes it no number. "Infinity" is no number either.
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t') ||
                               text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n')))
        ++i;
    const QString s = text.mid(i);
    if (swfVersion < 5) {
        // SWF 4 read the longest leading decimal number, and 0 where there is none.
        qsizetype end = 0;
        // The scan only finds a candidate, which may end in the middle of an exponent.
        bool digits = false, dot = false, exp = false;
        for (; end < s.size(); ++end) {
            const char c = s.at(end).toLatin1();
            if (c >= '0' && c <= '9')
                digits = true;
            else if ((c == '-' || c == '+') && (end == 0 || s.at(end - 1) == QLatin1Char('e') || s.at(end - 1) == QLatin1Char('E')))
                continue;
            else if (c == '.' && !dot && !exp)
                dot = true;
            else if ((c == 'e' || c == 'E') && digits && !exp)
                exp = true;
            else
                break;
        }
        bool ok = false;
        double d = 0;
        // Drops characters from the end until the rest parses: "12e+" shrinks to "12e", then to
        // "12". With no digits end reaches 0 and the result is 0.
        while (end > 0 && !(d = s.left(end).toDouble(&ok), ok))
            --end;
        return ok ? d : 0.0;
    }
    if (s.isEmpty())
        return std::nan("");
    // Skipped white space rules out both prefixes: " 017" reads as decimal 17, and " 0x1F" is NaN
    // because of its x.
    if (swfVersion >= 6 && i == 0) {
        // From SWF 6, "0x1F" is hexadecimal and "017" octal, both wrapped to 32 bits.
        if (s.size() > 2 && s.at(0) == QLatin1Char('0') && (s.at(1) == QLatin1Char('x') || s.at(1) == QLatin1Char('X'))) {
            quint32 v = 0;
            for (qsizetype k = 2; k < s.size(); ++k) {
                const int d = QStringView(s).mid(k, 1).toInt(nullptr, 16);
                if (!isxdigit(s.at(k).toLatin1()))
                    return std::nan("");
                // Unsigned arithmetic wraps without undefined behaviour, so "0xFFFFFFFF" ends up
                // as -1.
                v = v * 16 + quint32(d);
            }
            return double(qint32(v));
        }
        const bool sign = s.at(0) == QLatin1Char('-') || s.at(0) == QLatin1Char('+');
        const qsizetype start = sign ? 1 : 0;
        // A lone "0" is left to the decimal path. "-017" gives -15, while the 8 in "018" and the
        // dot in "0.5" clear the flag and those read as decimal.
        if (s.size() > start + 1 && s.at(start) == QLatin1Char('0')) {
            bool octal = true;
            quint32 v = 0;
            for (qsizetype k = start; k < s.size() && octal; ++k) {
                const char c = s.at(k).toLatin1();
                octal = c >= '0' && c <= '7';
                v = v * 8 + quint32(c - '0');
            }
            if (octal) {
                const double r = double(qint32(v));
                return s.at(0) == QLatin1Char('-') ? -r : r;
            }
        }
    }
    // QString::toDouble accepts "inf"/"nan" spellings and white space ActionScript does not.
    for (QChar c : s) {
        // toLatin1 gives 0 for characters outside Latin-1, so they are rejected as well.
        const char ch = c.toLatin1();
        if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == 'e' || ch == 'E' || ch == '+' || ch == '-'))
            return std::nan("");
    }
    bool ok = false;
    // Text such as "1.2.3" passes the character check but fails here, giving NaN.
    const double d = s.toDouble(&ok);
    return ok ? d : std::nan("");
}

// Saturates where toInt32 wraps: 4294967297 gives 2147483647 here and 1 there. The range checks
// must precede the cast, since converting an out-of-range double to int is undefined.
int toIntSafe(double n)
{
    if (std::isnan(n))
        return 0;
    if (n >= 2147483647.0)
        return 2147483647;
    if (n <= -2147483648.0)
        return -2147483647 - 1;
    return int(n);
}

qint32 toInt32(double n)
{
    if (!std::isfinite(n))
        return 0;
    double t = std::trunc(n);
    // Reduces modulo 2^32 and then reads the upper half as negative: 3000000000 becomes
    // -1294967296. fmod keeps the sign, so -1 needs 2^32 added before the unsigned cast.
    t = std::fmod(t, 4294967296.0);
    if (t < 0)
        t += 4294967296.0;
    return qint32(quint32(t));
}

} // namespace vedaris::flash::avm1
