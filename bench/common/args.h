#pragma once
// Options of the benchmarks, written NAME=VALUE (--rounds=9, --only=script).

#include <QString>
#include <QStringList>

namespace vedaris::bench {

inline QString argValue(const QStringList &args, const QString &name, const QString &fallback)
{
    for (const QString &a : args)
        if (a.startsWith(name + QLatin1Char('=')))
            return a.mid(name.size() + 1);
    return fallback;
}

} // namespace vedaris::bench
