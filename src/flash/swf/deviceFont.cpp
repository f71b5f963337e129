// Device font resolution and metrics.

#include "flash/swf/deviceFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>

#include <cmath>

namespace vedaris::flash::swf {

namespace {

// Glyphs are measured once at this pixel size and scaled linearly, so widths stay proportional at
// any size: an advance of 556 becomes 556 * 240 / 1000 = 133.44 at size 240.
constexpr double DesignSize = 1000;

// The answer for a family is kept for the life of the process, so a font installed later under a
// name already asked for is not noticed.
bool installed(const QString &family)
{
    static QMutex lock;
    static QHash<QString, bool> known;
    QMutexLocker guard(&lock);
    auto it = known.constFind(family);
    if (it != known.constEnd())
        return *it;
    const bool has = QFontDatabase::hasFamily(family);
    known.insert(family, has);
    return has;
}

QString firstInstalled(std::initializer_list<const char *> names, const QString &fallback)
{
    for (const char *n : names)
        if (installed(QString::fromLatin1(n)))
            return QString::fromLatin1(n);
    // The fallback is returned without a test; the callers pass generic family names for the
    // system to match.
    return fallback;
}

} // namespace

QString DeviceFont::familyFor(const QString &name)
{
    // The font database needs a GUI application. The cast also gives null when there is no
    // application at all.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QStringLiteral("sans-serif");
    const QString n = name.trimmed();
    if (n.compare(u"_serif", Qt::CaseInsensitive) == 0)
        return firstInstalled({"Noto Serif", "DejaVu Serif"}, QStringLiteral("serif"));
    if (n.compare(u"_typewriter", Qt::CaseInsensitive) == 0)
        return firstInstalled({"Noto Sans Mono", "DejaVu Sans Mono"}, QStringLiteral("monospace"));
    // Other names with a leading underscore, such as "_sans", are not looked up as families and
    // end in the sans-serif choice, as do empty and uninstalled names.
    if (!n.isEmpty() && !n.startsWith(u'_') && installed(n))
        return n;
    return firstInstalled({"Noto Sans", "DejaVu Sans"}, QStringLiteral("sans-serif"));
}

DeviceFont::DeviceFont(const QString &name, double size, bool bold, bool italic)
    : m_family(familyFor(name)), m_size(std::isfinite(size) ? std::clamp(size, 0.0, 10000.0) : 0), m_bold(bold),
      m_italic(italic)
{
    // Fonts need a GUI application; a headless caller (a fuzz run, a console tool) measures
    // with the estimate below instead.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QFont f(m_family);
        f.setBold(bold);
        f.setItalic(italic);
        f.setPixelSize(int(DesignSize));
        m_raw = QRawFont::fromFont(f);
    }
    if (m_raw.isValid()) {
        m_ascent = m_raw.ascent() * m_size / DesignSize;
        m_descent = m_raw.descent() * m_size / DesignSize;
    } else {
        // Estimated from the size alone: size 20 gives an ascent of 18 and a descent of 5.
        m_ascent = m_size * 0.9;
        m_descent = m_size * 0.25;
    }
    // Has to come last, since measure() uses the raw font and size set above. advance() then
    // answers for these characters from the table.
    for (int u = 0; u < 256; ++u)
        m_latin[size_t(u)] = measure(QChar(u));
}

std::shared_ptr<const DeviceFont> DeviceFont::get(const QString &name, double size, bool bold, bool italic)
{
    static QMutex lock;
    static QHash<QString, std::shared_ptr<const DeviceFont>> cache;
    const QString key = QStringLiteral("%1|%2|%3%4").arg(name).arg(size).arg(int(bold)).arg(int(italic));
    // Held while the font is built too, so two threads asking for the same key do not both measure
    // it.
    QMutexLocker guard(&lock);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    // Dropping the whole cache bounds its size; fonts still in use live on through their callers'
    // shared pointers.
    if (cache.size() > 256)
        cache.clear();
    auto f = std::make_shared<const DeviceFont>(name, size, bold, italic);
    cache.insert(key, f);
    return f;
}

double DeviceFont::advance(QChar c) const
{
    return c.unicode() < 256 ? m_latin[c.unicode()] : measure(c);
}

double DeviceFont::measure(QChar c) const
{
    // Without a raw font every character is half the size wide, which keeps layout working in a
    // headless run.
    if (!m_raw.isValid())
        return m_size * 0.5;
    const char16_t u = c.unicode();
    const QList<quint32> glyphs = m_raw.glyphIndexesForString(QString(QChar(u)));
    if (glyphs.isEmpty())
        return 0;
    const QList<QPointF> adv = m_raw.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances);
    return adv.isEmpty() ? 0 : adv.front().x() * m_size / DesignSize;
}

QFont DeviceFont::font(int pixelSize) const
{
    QFont f(m_family);
    f.setBold(m_bold);
    f.setItalic(m_italic);
    // Qt accepts only pixel sizes above zero. The size comes from the caller, not from m_size.
    f.setPixelSize(std::max(1, pixelSize));
    // advance() measures characters one by one, so kerning would make drawn text drift from the
    // measured positions.
    f.setKerning(false);
    return f;
}

} // namespace vedaris::flash::swf
