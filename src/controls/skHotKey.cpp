/*
 * Keeps hot keys in registration order and finds them by linear search, so the earliest of several
 * matching records wins.
 */
#include "controls/skHotKey.h"

#include "controls/shortcut.h"

namespace vedaris {

void TSkHotKey::Add(const QString &definition, int page)
{
    TData record;
    record.page = page;
    // The first star splits, so later ones stay in the command: "F5*a*b" gives the shortcut text
    // "F5" and the command "a*b".
    const qsizetype star = definition.indexOf(QLatin1Char('*'));
    const QString text = star < 0 ? definition : definition.left(star);
    if (star >= 0)
        record.command = definition.mid(star + 1);
    record.shortcut = quint16(TextToShortCut(text));
    m_records.append(record);
}

int TSkHotKey::PageOf(int i) const
{
    return inRange(i) ? m_records.at(i).page : 0;
}

int TSkHotKey::ShortCutOf(int i) const
{
    return inRange(i) ? m_records.at(i).shortcut : 0;
}

QString TSkHotKey::CommandOf(int i) const
{
    return inRange(i) ? m_records.at(i).command : QString();
}

int TSkHotKey::Find(int code, int currentPage) const
{
    // Records whose shortcut text named no key hold code 0 and would otherwise match here.
    if (code == 0)
        return -1;
    for (int i = 0; i < m_records.size(); ++i) {
        const TData &r = m_records.at(i);
        if (r.shortcut == code && (r.page == -1 || r.page == currentPage))
            return i;
    }
    return -1;
}

} // namespace vedaris
