#pragma once
// Skins: a skin file is a Qt style sheet that the course names by path and
// that is read through the archive. TSkThemeLink is one registered file,
// TSkSkin a window's registry of them (each file name once per window).

#include <QObject>
#include <QPointer>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace vedaris {

/// One skin file. Owned by the window it was registered for.
class TSkThemeLink : public QObject {
    Q_OBJECT
public:
    using FileReader = std::function<QByteArray(const QString &path)>;

    explicit TSkThemeLink(const QString &themeFile, QObject *owner = nullptr);

    /// The path as the script wrote it (not resolved).
    QString ThemeFile() const { return m_themeFile; }
    void SetThemeFile(const QString &path);

    /// The style-sheet text of the file, read on first use and kept. An
    /// unreadable or missing file gives an empty sheet.
    QString styleSheet() const;

    /// How skin files are read: through the archive (LoadFile) unless a
    /// reader is installed; nullptr restores the archive reader.
    static void setFileReader(FileReader reader);
    static QByteArray readFile(const QString &path);

private:
    QString m_themeFile;
    mutable QString m_sheet;
    mutable bool m_loaded = false;
};

/// A registered skin file.
struct AExEngine {
    QString FileName;             ///< the file name without its directory
    TSkThemeLink *Link = nullptr; ///< owned by the window
};

/// A window's registry of skin files.
class TSkSkin {
public:
    explicit TSkSkin(QWidget *window);
    ~TSkSkin();
    TSkSkin(const TSkSkin &) = delete;
    TSkSkin &operator=(const TSkSkin &) = delete;

    /// Registers \a path unless a file of the same name (whatever its
    /// directory, without regard to case) is registered; false for an empty
    /// path or a duplicate.
    bool Add(const QString &path);
    /// The link of the file named like \a path's file name; nullptr when none.
    TSkThemeLink *Find(const QString &path) const;

    int count() const { return int(m_records.size()); }
    const AExEngine &at(int i) const { return m_records.at(i); }

    /// The file name of a course path: what follows the last "\", "/" or ":".
    static QString fileNameOf(const QString &path);

private:
    QWidget *m_window;
    QList<AExEngine> m_records;
    QList<QPointer<TSkThemeLink>> m_links;
};

/// Makes the style re-read \a widget's properties (theme, transparency, ...).
/// A widget that was never polished is left alone: Qt polishes it when it is
/// first shown, so building a window does not style every control twice.
void restyle(QWidget *widget);

/// Sets \a widget's theme object (the `theme` property that skin selectors
/// match) and makes the style re-read it.
void setThemeObject(QWidget *widget, const QString &theme);

} // namespace vedaris
