#pragma once
// IniFile: an interface script read with the Windows profile-file rules,
// which are not QSettings' rules (no escapes, no groups, first duplicate
// wins, quotes stripped, the API's buffer limits).
//
//   - section and key names are compared without regard to case and are
//     trimmed of blanks ("[ Main ]" is section "Main");
//   - a line whose first non-blank character is ";" is a comment;
//   - of two equal keys in a section the first counts, and the key is
//     listed once; a section that appears again adds nothing (its keys
//     would be shadowed by the first one's anyway), nor does "[]";
//   - a line without "=" inside a section is a key with an empty value;
//     lines before the first section and lines with an empty key name are
//     ignored;
//   - a value loses its leading and trailing blanks, then one pair of
//     matching quotes (" or ') around it, then is cut to 2047 characters;
//   - sections() lists names in file order and keys() in file order.
//
// Size limits. The profile API hands out the section names and a section's
// key names in one 16384-character buffer, each name with a terminator and
// the list with one more; names past it were lost. Here the lists always
// hold every name (a large window must not silently lose objects), and
// listsCut() tells whether a list is larger than that buffer.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vedaris {

class IniFile {
public:
    /// Longest value delivered; longer values are cut.
    static constexpr int kMaxValueLength = 2047;
    /// Size of the buffer that holds a name list, terminators included.
    static constexpr int kNameListBuffer = 16384;

    IniFile() = default;

    /// Reads a file from disk (scripts are first copied to a temporary
    /// file). Returns false, leaving the reader empty, when it cannot be read.
    bool load(const QString &path);
    /// Parses script bytes: Windows-1251, or UTF-8 (with or without BOM).
    void loadFromBytes(const QByteArray &bytes);
    /// Parses already decoded text.
    void loadFromText(const QString &text);
    void clear();

    /// Section names as written, in file order (within the list limit).
    QStringList sections() const;
    bool hasSection(const QString &section) const;
    /// Key names of \a section as written, in file order (within the list limit).
    QStringList keys(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    /// The key's value, or \a def when the section or key does not exist.
    /// A key that exists with an empty value gives the empty string.
    QString readString(const QString &section, const QString &key,
                       const QString &def = QString()) const;

    /// True when a section list or a key list had to leave names out.
    bool listsCut() const { return m_listsCut; }

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;        ///< first occurrence of each key, file order
        QHash<QString, int> index;   ///< lower-cased key -> entries index
        int listed = 0;              ///< how many entries keys() shows
    };

    const Section *find(const QString &section) const;
    static int countFitting(const QStringList &names);

    QList<Section> m_sections;
    QHash<QString, int> m_index; ///< lower-cased name -> m_sections index
    int m_listedSections = 0;
    bool m_listsCut = false;
};

} // namespace vedaris
