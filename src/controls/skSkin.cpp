#include "controls/skSkin.h"

#include "archive/gPack.h"
#include "archive/textCodec.h"

#include <QPointer>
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
        m_sheet = m_themeFile.isEmpty() ? QString() : decodeCourseText(readFile(m_themeFile));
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
