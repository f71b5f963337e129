#pragma once
// The name index of a ResourceArchive (internal to the archive library).

#include "archive/archiveEntry.h"

#include <QList>
#include <QStringView>

#include <cstring>

namespace vedaris {

// Name -> index of the last entry with that name, over the directory's own
// names; it answers exactly what a backward linear search of the directory
// would. Open addressing over 4-byte slots holding entry indexes, with each
// entry's hash kept beside it, so a lookup of a large course archive stays in
// cache and compares a name only when the hashes agree.
class NameIndex {
public:
    void clear()
    {
        m_slots.clear();
        m_hashes.clear();
        m_used = 0;
    }
    void reserve(qsizetype count)
    {
        m_hashes.reserve(count);
        qsizetype cap = 16;
        while (cap * 3 < count * 4)
            cap *= 2;
        if (cap > m_slots.size())
            rehash(cap);
    }
    /// Adds entries.back(), whose index must be the next one.
    void append(const QList<TData> &entries)
    {
        const int index = int(entries.size() - 1);
        const QString &name = entries.at(index).name;
        const quint32 h = hashOf(name);
        m_hashes.append(h);
        if ((m_used + 1) * 4 > m_slots.size() * 3)
            rehash(qMax<qsizetype>(16, m_slots.size() * 2));
        for (qsizetype i = h & mask();; i = (i + 1) & mask()) {
            qint32 &slot = m_slots[i];
            if (slot < 0) {
                slot = index;
                ++m_used;
                return;
            }
            if (m_hashes.at(slot) == h && sameName(entries.at(slot).name, name)) {
                slot = index; // the later duplicate wins
                return;
            }
        }
    }
    int find(const QList<TData> &entries, QStringView name) const
    {
        if (m_slots.isEmpty())
            return -1;
        const quint32 h = hashOf(name);
        for (qsizetype i = h & mask();; i = (i + 1) & mask()) {
            const qint32 slot = m_slots.at(i);
            if (slot < 0)
                return -1;
            if (m_hashes.at(slot) == h && sameName(entries.at(slot).name, name))
                return slot;
        }
    }

private:
    // Word-at-a-time multiply-xorshift hash; the archive's names are not
    // chosen by an adversary, and this is a good part of a lookup's cost.
    static quint32 hashOf(QStringView s)
    {
        const auto *p = reinterpret_cast<const char *>(s.utf16());
        const qsizetype bytes = s.size() * 2;
        quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(bytes);
        qsizetype i = 0;
        for (; i + 8 <= bytes; i += 8) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 29;
        }
        quint64 tail = 0;
        std::memcpy(&tail, p + i, size_t(bytes - i));
        h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 32;
        return quint32(h);
    }
    static bool sameName(const QString &stored, QStringView query)
    {
        return stored.size() == query.size()
               && std::memcmp(stored.utf16(), query.utf16(), size_t(query.size()) * 2) == 0;
    }
    qsizetype mask() const { return m_slots.size() - 1; }
    void rehash(qsizetype capacity)
    {
        const QList<qint32> old = std::move(m_slots);
        m_slots = QList<qint32>(capacity, -1);
        for (const qint32 index : old) {
            if (index < 0)
                continue;
            qsizetype i = m_hashes.at(index) & mask();
            while (m_slots.at(i) >= 0)
                i = (i + 1) & mask();
            m_slots[i] = index;
        }
    }

    QList<qint32> m_slots;   // power-of-two size, at most three quarters used; -1 = free
    QList<quint32> m_hashes; // per entry
    qsizetype m_used = 0;
};

} // namespace vedaris
