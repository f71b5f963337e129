#pragma once
// The members of a script object: a table keyed by (case-folded) names with
// the part of QHash's interface the object model uses.
//
// Most script objects hold a handful of members (a native function only its
// `length`), and a QHash gives even one member a bucket span with storage for
// 48 nodes: the built-in classes alone came to about 5 MB, faulted in page by
// page while the first movie's engine was set up. Here the entries sit in one
// vector searched from the end, and a hash index is built only once a table
// grows past a few members (the globals, the prototypes). Order of iteration
// is unspecified, as with QHash; erasing moves the last entry into the hole.

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace vedaris::flash::avm1 {

template <class V> class NameTable {
    struct Entry {
        QString key;
        V value;
    };
    using Entries = std::vector<Entry>;
    // Up to this many entries a linear search beats hashing the name.
    static constexpr size_t IndexFrom = 8;

    template <class It, class Ref> class Iter {
    public:
        Iter() = default;
        explicit Iter(It it) : m_it(it) {}
        template <class OIt, class ORef> Iter(const Iter<OIt, ORef> &o) : m_it(o.m_it) {}
        const QString &key() const { return m_it->key; }
        Ref value() const { return m_it->value; }
        Ref operator*() const { return m_it->value; }
        auto *operator->() const { return &m_it->value; }
        Iter &operator++() { ++m_it; return *this; }
        bool operator==(const Iter &o) const { return m_it == o.m_it; }
        bool operator!=(const Iter &o) const { return m_it != o.m_it; }

    private:
        template <class, class> friend class Iter;
        friend class NameTable;
        It m_it{};
    };

public:
    using iterator = Iter<typename Entries::iterator, V &>;
    using const_iterator = Iter<typename Entries::const_iterator, const V &>;

    NameTable() = default;
    NameTable(const NameTable &) = delete;
    NameTable &operator=(const NameTable &) = delete;

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    bool contains(const QString &key) const { return indexOf(key) >= 0; }

    iterator begin() { return iterator(m_entries.begin()); }
    iterator end() { return iterator(m_entries.end()); }
    const_iterator begin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator end() const { return const_iterator(m_entries.cend()); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }

    iterator find(const QString &key) { return at(indexOf(key)); }
    const_iterator find(const QString &key) const { return constFind(key); }
    const_iterator constFind(const QString &key) const
    {
        const qsizetype i = indexOf(key);
        return const_iterator(i < 0 ? m_entries.cend() : m_entries.cbegin() + i);
    }

    // Sets the value of `key`, adding it when it is missing.
    iterator insert(const QString &key, V value)
    {
        const qsizetype i = indexOf(key);
        if (i >= 0) {
            m_entries[size_t(i)].value = std::move(value);
            return at(i);
        }
        return append(key, std::move(value));
    }

    V &operator[](const QString &key)
    {
        const qsizetype i = indexOf(key);
        return i >= 0 ? m_entries[size_t(i)].value : *append(key, V());
    }

    // Returns the entry now in the erased one's place (the former last one).
    iterator erase(const_iterator pos)
    {
        const size_t i = size_t(pos.m_it - m_entries.cbegin());
        if (m_index)
            m_index->remove(m_entries[i].key);
        if (i + 1 != m_entries.size()) {
            m_entries[i] = std::move(m_entries.back());
            if (m_index)
                (*m_index)[m_entries[i].key] = qsizetype(i);
        }
        m_entries.pop_back();
        return iterator(m_entries.begin() + qsizetype(i));
    }

private:
    iterator at(qsizetype i) { return iterator(i < 0 ? m_entries.end() : m_entries.begin() + i); }

    qsizetype indexOf(const QString &key) const
    {
        if (m_index)
            return m_index->value(key, -1);
        for (size_t i = m_entries.size(); i-- > 0;)
            if (m_entries[i].key == key)
                return qsizetype(i);
        return -1;
    }

    iterator append(const QString &key, V value)
    {
        m_entries.push_back(Entry{key, std::move(value)});
        const qsizetype i = size() - 1;
        if (m_index) {
            m_index->insert(key, i);
        } else if (m_entries.size() > IndexFrom) {
            m_index = std::make_unique<QHash<QString, qsizetype>>();
            m_index->reserve(qsizetype(m_entries.size()) * 2);
            for (size_t j = 0; j < m_entries.size(); ++j)
                m_index->insert(m_entries[j].key, qsizetype(j));
        }
        return at(i);
    }

    Entries m_entries;
    std::unique_ptr<QHash<QString, qsizetype>> m_index;
};

} // namespace vedaris::flash::avm1
