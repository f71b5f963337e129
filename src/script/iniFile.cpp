#include "script/iniFile.h"

#include "archive/textCodec.h"

#include <QFile>
#include <QStringView>

namespace vedaris {

namespace {

// The profile rules trim ASCII blanks only; a no-break space (0xA0 in
// Windows-1251) is part of the value.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\v' || u == '\f';
}

QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

QString cleanValue(QStringView raw)
{
    QStringView v = trimBlanks(raw);
    if (v.size() >= 2) {
        const QChar q = v.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.back() == q)
            v = v.sliced(1, v.size() - 2);
    }
    return v.left(IniFile::kMaxValueLength).toString();
}

} // namespace

bool IniFile::load(const QString &path)
{
    clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    loadFromBytes(file.readAll());
    return true;
}

void IniFile::loadFromBytes(const QByteArray &bytes)
{
    loadFromText(decodeCourseText(bytes));
}

void IniFile::clear()
{
    m_sections.clear();
    m_index.clear();
    m_listedSections = 0;
    m_listsCut = false;
}

void IniFile::loadFromText(const QString &text)
{
    clear();
    Section *current = nullptr;
    const QStringView all(text);
    qsizetype pos = 0;
    while (pos <= all.size()) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), pos);
        if (end < 0)
            end = all.size();
        const QStringView line = trimBlanks(all.sliced(pos, end - pos));
        pos = end + 1;

        if (line.isEmpty() || line.front() == QLatin1Char(';'))
            continue;
        if (line.front() == QLatin1Char('[')) {
            // Text after "]" is ignored; a missing "]" takes the rest of the line.
            qsizetype close = line.indexOf(QLatin1Char(']'));
            if (close < 0)
                close = line.size();
            const QString name = trimBlanks(line.sliced(1, close - 1)).toString();
            const QString folded = name.toLower();
            if (name.isEmpty() || m_index.contains(folded)) {
                current = nullptr;
                continue;
            }
            m_index.insert(folded, int(m_sections.size()));
            m_sections.append(Section{name, {}, {}, 0});
            current = &m_sections.last();
            continue;
        }
        if (!current) // before the first section, or in a repeated or nameless one
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = trimBlanks(eq < 0 ? line : line.left(eq)).toString();
        if (key.isEmpty())
            continue;
        const QString folded = key.toLower();
        if (current->index.contains(folded))
            continue;
        current->index.insert(folded, int(current->entries.size()));
        current->entries.append(Entry{key, eq < 0 ? QString() : cleanValue(line.sliced(eq + 1))});
    }

    QStringList names;
    names.reserve(m_sections.size());
    for (const Section &s : std::as_const(m_sections))
        names.append(s.name);
    // Every name is listed: a window whose names outgrow the profile API's
    // buffer must not silently lose objects. listsCut() still tells authors
    // that the script is larger than that buffer.
    m_listedSections = int(names.size());
    m_listsCut = countFitting(names) < m_sections.size();
    for (Section &s : m_sections) {
        QStringList keys;
        keys.reserve(s.entries.size());
        for (const Entry &e : std::as_const(s.entries))
            keys.append(e.key);
        s.listed = int(keys.size());
        m_listsCut = m_listsCut || countFitting(keys) < s.entries.size();
    }
}

int IniFile::countFitting(const QStringList &names)
{
    // Each name takes its length plus a terminator; the list itself ends
    // with one more terminator, so the names must stay under the buffer size.
    qint64 used = 0;
    int n = 0;
    for (const QString &name : names) {
        used += name.size() + 1;
        if (used >= kNameListBuffer)
            break;
        ++n;
    }
    return n;
}

const IniFile::Section *IniFile::find(const QString &section) const
{
    const auto it = m_index.constFind(section.toLower());
    return it == m_index.constEnd() ? nullptr : &m_sections[*it];
}

QStringList IniFile::sections() const
{
    QStringList out;
    out.reserve(m_listedSections);
    for (int i = 0; i < m_listedSections; ++i)
        out.append(m_sections[i].name);
    return out;
}

bool IniFile::hasSection(const QString &section) const
{
    return find(section) != nullptr;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = find(section)) {
        out.reserve(s->listed);
        for (int i = 0; i < s->listed; ++i)
            out.append(s->entries[i].key);
    }
    return out;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    const Section *s = find(section);
    return s && s->index.contains(key.toLower());
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Section *s = find(section);
    if (!s)
        return def;
    const auto it = s->index.constFind(key.toLower());
    return it == s->index.constEnd() ? def : s->entries[*it].value;
}

} // namespace vedaris
