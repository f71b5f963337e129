#include "controls/skSkin.h"

#include "archive/gPack.h"
#include "archive/textCodec.h"

#include "archive/gPackUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QStyle>
#include <QWidget>

namespace vedaris {

namespace {

// Skins are course data: the archive first, then the disk, with the usual
// "not found" message for a file that is neither.
QByteArray readThroughArchive(const QString &path)
{
    try {
        return LoadFile(path);
    } catch (const PackError &) {
        return QByteArray(); // unreadable: the window keeps the platform style
    }
}

TSkThemeLink::FileReader &fileReader()
{
    static TSkThemeLink::FileReader reader = readThroughArchive;
    return reader;
}

// Qt reads url(...) pictures of a style sheet from disk, but a skin's pictures
// are course data like the skin itself: each one is read through the archive
// once, kept in a folder that lives as long as the program, and the sheet is
// pointed at that copy.
QString pictureCopy(const QString &logicalName)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vedaris-skin-XXXXXX"));
    static QHash<QString, QString> copies;
    const QString key = logicalName.toLower();
    if (const auto it = copies.constFind(key); it != copies.cend())
        return *it;
    QString copy;
    const QByteArray bytes = TSkThemeLink::readFile(logicalName);
    if (dir.isValid() && !bytes.isEmpty()) {
        const QString suffix = QFileInfo(QString(logicalName).replace(QLatin1Char('\\'), QLatin1Char('/'))).suffix();
        copy = dir.filePath(QString::number(copies.size()) + QLatin1Char('.') + suffix);
        QFile f(copy);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            copy.clear();
    }
    copies.insert(key, copy);
    return copy;
}

QString withArchivePictures(const QString &sheet, const QString &themeFile)
{
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*(['"]?)([^'")]+)\1\s*\))"));
    const qsizetype cut = std::max(themeFile.lastIndexOf(QLatin1Char('\\')), themeFile.lastIndexOf(QLatin1Char('/')));
    const QString dir = cut >= 0 ? themeFile.left(cut + 1) : QString();
    QString out;
    qsizetype last = 0;
    auto it = url.globalMatch(sheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2).trimmed();
        // Qt resources, data and absolute names stay as written.
        if (name.startsWith(QLatin1Char(':')) || name.startsWith(QLatin1String("data:")) || isAbsoluteName(name))
            continue;
        const QString copy = pictureCopy(dir + QString(name).replace(QLatin1Char('/'), QLatin1Char('\\')));
        if (copy.isEmpty())
            continue;
        out += sheet.mid(last, m.capturedStart() - last) + QStringLiteral("url(\"") + copy + QStringLiteral("\")");
        last = m.capturedEnd();
    }
    return last == 0 ? sheet : out + sheet.mid(last);
}

} // namespace

TSkThemeLink::TSkThemeLink(const QString &themeFile, QObject *owner)
    : QObject(owner), m_themeFile(themeFile)
{
}

void TSkThemeLink::SetThemeFile(const QString &path)
{
    m_themeFile = path;
    m_loaded = false;
    m_sheet.clear();
}

QString TSkThemeLink::styleSheet() const
{
    if (!m_loaded) {
        m_loaded = true;
        m_sheet = m_themeFile.isEmpty() ? QString()
                                         : withArchivePictures(decodeCourseText(readFile(m_themeFile)), m_themeFile);
    }
    return m_sheet;
}

void TSkThemeLink::setFileReader(FileReader reader)
{
    fileReader() = reader ? std::move(reader) : FileReader(readThroughArchive);
}

QByteArray TSkThemeLink::readFile(const QString &path)
{
    return fileReader()(path);
}

TSkSkin::TSkSkin(QWidget *window) : m_window(window) {}

TSkSkin::~TSkSkin()
{
    // The links are children of the window too; whichever goes first, each
    // link is deleted once.
    for (const QPointer<TSkThemeLink> &link : m_links)
        delete link.data();
}

QString TSkSkin::fileNameOf(const QString &path)
{
    const qsizetype cut = std::max({path.lastIndexOf(QLatin1Char('\\')),
                                    path.lastIndexOf(QLatin1Char('/')),
                                    path.lastIndexOf(QLatin1Char(':'))});
    return path.mid(cut + 1);
}

bool TSkSkin::Add(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString name = fileNameOf(path);
    if (Find(path))
        return false;
    auto *link = new TSkThemeLink(path, m_window);
    m_records.append({name, link});
    m_links.append(link);
    return true;
}

TSkThemeLink *TSkSkin::Find(const QString &path) const
{
    const QString name = fileNameOf(path);
    for (const AExEngine &r : m_records) {
        if (r.FileName.compare(name, Qt::CaseInsensitive) == 0)
            return r.Link;
    }
    return nullptr;
}

void setThemeObject(QWidget *widget, const QString &theme)
{
    if (!widget || widget->property("theme").toString() == theme)
        return;
    widget->setProperty("theme", theme);
    restyle(widget);
}

void restyle(QWidget *widget)
{
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace vedaris
