#pragma once
// A window's table of hot keys: each record binds a shortcut code to a command
// string and, optionally, to one page of the window. Filled by `hot_key`
// sections and by the `key` values of menu items while the script loads;
// records are never removed.

#include <QList>
#include <QString>

namespace vedaris {

class TSkHotKey {
public:
    /// One hot key. Nested so that it does not collide with the archive's
    /// directory record of the same name.
    struct TData {
        int page = -1;          ///< page on which the key works; -1 = every page
        QString command;        ///< command string the key runs
        quint16 shortcut = 0;   ///< shortcut code; 0 = none (matches no key press)
    };

    /// Registers "shortcut text*command string" for \a page. A definition
    /// without "*" is a shortcut with an empty command; shortcut text that
    /// names no key is kept with code 0 and never matches.
    void Add(const QString &definition, int page);

    int Count() const { return int(m_records.size()); }
    /// 0 (page and code) or empty (command) when \a i is out of range.
    int PageOf(int i) const;
    int ShortCutOf(int i) const;
    QString CommandOf(int i) const;

    /// Index of the first record, in registration order, whose code is
    /// \a code and whose page is -1 or \a currentPage; -1 when none.
    int Find(int code, int currentPage) const;

    const QList<TData> &records() const { return m_records; }

private:
    bool inRange(int i) const { return i >= 0 && i < m_records.size(); }
    QList<TData> m_records;
};

} // namespace vedaris
