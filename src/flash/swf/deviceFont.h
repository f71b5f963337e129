#pragma once
// Device fonts as the player measured them: a field's font name resolved to an installed
// family (the generic names and fonts this machine lacks fall back to Noto Sans, the
// player's own device font, then to the system's sans-serif), advances whole pixels per
// glyph, ascent and descent from the font's design metrics. The core measures text with
// it and the renderer draws with the same fonts, so what scripts read matches what shows.

#include <QFont>
#include <QRawFont>
#include <QString>

#include <array>
#include <cmath>
#include <memory>

namespace vedaris::flash::swf {

class DeviceFont {
public:
    // `size` in pixels.
    DeviceFont(const QString &name, double size, bool bold, bool italic);
    // A shared instance (resolving a font is slow; layout asks for the same few again and again).
    static std::shared_ptr<const DeviceFont> get(const QString &name, double size, bool bold, bool italic);

    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; }
    // The advance of one character in pixels: as designed, and as the player rounded it
    // when laying out fields (to twips) and when measuring extents (to whole pixels).
    double advance(QChar c) const;
    double twipAdvance(QChar c) const { return std::round(advance(c) * 20) / 20; }
    double pixelAdvance(QChar c) const { return std::round(advance(c)); }
    // The Qt font to draw with, at `pixelSize`.
    QFont font(int pixelSize) const;
    static QString familyFor(const QString &name);

private:
    double measure(QChar c) const;

    QRawFont m_raw; // at 1000 pixels: design units
    QString m_family;
    double m_size;
    bool m_bold, m_italic;
    double m_ascent = 0, m_descent = 0;
    std::array<double, 256> m_latin{}; // advances of U+0000..U+00FF, looked up first
};

} // namespace vedaris::flash::swf
