#pragma once
// The frame's own caption-bar icons: plain line glyphs drawn in the caption
// text's colour, so they stand out on whatever caption a skin paints. A skin
// replaces any of them with its own picture (`qproperty-icon` on the button).

#include <QColor>
#include <QIcon>

namespace vedaris {

enum class CaptionGlyph { Close, Minimize, Maximize, Restore, Help };

/// A 16-pixel icon (with a 32-pixel version for high-density screens).
QIcon captionGlyphIcon(CaptionGlyph glyph, const QColor &color);

} // namespace vedaris
