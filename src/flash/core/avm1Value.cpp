#include "avm1Value.h"

#include <cmath>
#include <cstdio>

namespace vedaris::flash::avm1 {

QString numberToString(double n)
{
    if (std::isnan(n))
        return QStringLiteral("NaN");
    if (std::isinf(n))
        return n > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (n == 0)
        return QStringLiteral("0");
    const double a = std::fabs(n);
    if (a < 1e15 && n == std::floor(n))
        return QString::number(static_cast<long long>(n));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", n);
    QString s = QString::fromLatin1(buf);
    const int e = s.indexOf(QLatin1Char('e'));
    if (e < 0)
        return s;
    // Flash writes "1e+21" and "1.5e-7": no leading zeros in the exponent.
    QString mant = s.left(e);
    QString exp = s.mid(e + 1);
    QChar sign = exp.at(0);
    exp = exp.mid(1);
    while (exp.size() > 1 && exp.at(0) == QLatin1Char('0'))
        exp.remove(0, 1);
    return mant + QLatin1Char('e') + sign + exp;
}

double stringToNumber(const QString &text, int swfVersion)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return swfVersion >= 7 ? std::nan("") : 0.0;
    bool ok = false;
    if (s.size() > 2 && s.at(0) == QLatin1Char('0') && (s.at(1) == QLatin1Char('x') || s.at(1) == QLatin1Char('X'))) {
        const qint64 v = s.mid(2).toLongLong(&ok, 16);
        return ok ? double(qint32(quint32(v))) : std::nan("");
    }
    if (s == QLatin1String("Infinity") || s == QLatin1String("+Infinity"))
        return INFINITY;
    if (s == QLatin1String("-Infinity"))
        return -INFINITY;
    // QString::toDouble accepts "inf"/"nan" spellings ActionScript does not.
    for (QChar c : s) {
        const char ch = c.toLatin1();
        if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == 'e' || ch == 'E' || ch == '+' || ch == '-'))
            return std::nan("");
    }
    const double d = s.toDouble(&ok);
    return ok ? d : std::nan("");
}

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
    t = std::fmod(t, 4294967296.0);
    if (t < 0)
        t += 4294967296.0;
    return qint32(quint32(t));
}

} // namespace vedaris::flash::avm1
