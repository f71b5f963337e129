/*
 * Converts text fields into numbers, flags, colours, fonts, alignments, cursors, geometry and name
 * lists. StrToInt, built on tryStrToInt, is the shared number parser: the colour, font, cursor,
 * anchor and percent converters go through it, so bad number text leaves them as a
 * ConversionError. Flags and alignments fall back to a default instead. Colours travel as a 32-bit
 * value that scriptColorToQColor resolves to RGB or to a palette role. The functions keep no state
 * between calls, and those that adjust a font, a size or a rectangle take the current one from the
 * caller.
 */
#include "script/values.h"

#include "archive/gPackUtils.h"
#include "archive/uUtils.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <climits>

namespace vedaris {

namespace {

// Largest coordinate a placement may produce: no widget can be larger
// (Qt's own size limit), and QRect's corner arithmetic stays within int.
constexpr qint64 kCoordLimit = (1 << 24) - 1;

// Limits both signs, so the difference of two clamped coordinates is at most 33554430 and fits an
// int.
int clampCoord(qint64 v)
{
    return int(std::clamp<qint64>(v, -kCoordLimit, kCoordLimit));
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool equalsNoCase(const QString &a, QLatin1StringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

ConversionError::ConversionError(const QString &text)
    : std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString()),
      m_text(text)
{
}

// Extends an earlier error: where becomes a further line of the message, while the stored text
// stays that of the original failure.
ConversionError::ConversionError(const ConversionError &failure, const QString &where)
    : std::runtime_error(std::string(failure.what()) + "\r\n" + where.toStdString()),
      m_text(failure.text())
{
}

// Integer ------------------------------------------------------------------

std::optional<int> tryStrToInt(const QString &text)
{
    // Only leading spaces are skipped, and the sign comes before the hex prefix, so "-$10" gives
    // -16. A trailing space or a tab is no digit and fails the whole text.
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    // A bare "x" is a prefix too: "x1F" and "0x1F" both give 31. A lone "0" has no second
    // character and is read as decimal.
    if (i < n && (text[i] == QLatin1Char('$') || text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'))) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0')
               && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return std::nullopt; // no digits at all

    // Hexadecimal may fill all 32 bits; decimal must fit the signed range,
    // whose negative side reaches one further.
    const quint64 limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    const int base = hex ? 16 : 10;
    quint64 value = 0;
    for (; i < n; ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0 || d >= base)
            return std::nullopt;
        value = value * base + d;
        // Checked after each digit, so value never exceeds 32 bits and the next multiplication
        // cannot overflow 64.
        if (value > limit)
            return std::nullopt;
    }
    // The sign is applied to unsigned bits, where wrapping is defined. "-2147483648" gives
    // 0x80000000, which negates to itself and becomes INT_MIN; "$FFFFFFFF" becomes -1.
    quint32 bits = quint32(value);
    if (negative)
        bits = 0u - bits;
    return int(bits);
}

int StrToInt(const QString &text)
{
    if (const auto v = tryStrToInt(text))
        return *v;
    throw ConversionError(text);
}

// Flag ---------------------------------------------------------------------

bool StrToFlag(const QString &text, bool def)
{
    // Surrounding blanks and case do not matter, and unknown or empty text gives def rather than
    // an error.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    return def;
}

// Colour -------------------------------------------------------------------

quint32 StrToScriptColor(const QString &text)
{
    QString hex;
    if (text.startsWith(QLatin1Char('#'))) {
        // RRGGBB as written becomes the platform's BBGGRR; shorter digit runs
        // are taken as they are.
        hex = QLatin1Char('$') + ReverseHexColor(text.mid(1));
    } else if (text.startsWith(QLatin1Char('$'))) {
        hex = text;
    } else {
        // Hexadecimal is assumed even without a prefix, so "10" means 16. Empty text becomes a
        // lone "$", which StrToInt rejects.
        hex = QLatin1Char('$') + text;
    }
    // A value with the top bit set, such as "$8000000F", comes back from StrToInt negative; the
    // cast restores its bit pattern.
    return quint32(StrToInt(hex));
}

namespace {

// Windows system-colour indexes (COLOR_SCROLLBAR = 0 ... COLOR_MENUBAR = 30)
// and the palette role that plays the same part here.
QColor systemColor(int index)
{
    // Without a QGuiApplication there is no application palette to ask, so one is built from light
    // grey.
    const QPalette pal = qGuiApp ? QGuiApplication::palette() : QPalette(QColor(0xF0, 0xF0, 0xF0));
    switch (index) {
    case 0: return pal.color(QPalette::Button);            // scroll bar
    case 1: return pal.color(QPalette::Dark);              // desktop
    case 2: return pal.color(QPalette::Highlight);         // active caption
    case 3: return pal.color(QPalette::Mid);               // inactive caption
    case 4: return pal.color(QPalette::Window);            // menu
    case 5: return pal.color(QPalette::Base);              // window
    case 6: return pal.color(QPalette::Shadow);            // window frame
    case 7: return pal.color(QPalette::WindowText);        // menu text
    case 8: return pal.color(QPalette::Text);              // window text
    case 9: return pal.color(QPalette::HighlightedText);   // caption text
    case 10:                                               // active border
    case 11: return pal.color(QPalette::Button);           // inactive border
    case 12: return pal.color(QPalette::Dark);             // application workspace
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);           // button face
    case 16: return pal.color(QPalette::Dark);             // button shadow
    case 17: return pal.color(QPalette::Disabled, QPalette::Text); // grey text
    case 18: return pal.color(QPalette::ButtonText);
    case 19: return pal.color(QPalette::Disabled, QPalette::WindowText); // inactive caption text
    case 20: return pal.color(QPalette::Light);            // button highlight
    case 21: return pal.color(QPalette::Shadow);           // 3D dark shadow
    case 22: return pal.color(QPalette::Midlight);         // 3D light
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    case 26: return pal.color(QPalette::Link);             // hot light
    case 27: return pal.color(QPalette::Highlight);        // gradient active caption
    case 28: return pal.color(QPalette::Mid);              // gradient inactive caption
    case 29: return pal.color(QPalette::Highlight);        // menu highlight
    case 30: return pal.color(QPalette::Window);           // menu bar
    default: return QColor(Qt::black);
    }
}

} // namespace

QColor scriptColorToQColor(quint32 color)
{
    // A high byte of exactly 0x80 marks a system colour with its index in the low 24 bits:
    // 0x80000005 gives index 5, the palette's Base. Other high bytes are ignored and the rest is
    // read as BBGGRR, so 0x0000FF is pure red.
    if ((color >> 24) == 0x80)
        return systemColor(int(color & 0xFFFFFF));
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

quint32 qColorToScriptColor(const QColor &color)
{
    // Alpha is dropped, and a colour that came from a system index is packed as its resolved RGB,
    // not as the index.
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

// Font ---------------------------------------------------------------------

ScriptFont &ApplyFontText(ScriptFont &font, const QString &text)
{
    // The fields are name*size*colour*style, and an empty one leaves its property alone.
    // "Arial**#FF0000*b" sets the family, keeps the size and makes the font red and bold.
    QString rest = text;
    const QString name = CutToken(rest, QStringLiteral("*"));
    const QString size = CutToken(rest, QStringLiteral("*"));
    const QString colour = CutToken(rest, QStringLiteral("*"));
    const QString style = rest;

    // Convert everything first, so a bad field leaves the font untouched.
    const std::optional<int> points = size.isEmpty() ? std::nullopt : std::optional<int>(StrToInt(size));
    const std::optional<quint32> rgb =
        colour.isEmpty() ? std::nullopt : std::optional<quint32>(StrToScriptColor(colour));

    if (!name.isEmpty())
        font.font.setFamily(name);
    // Qt has no meaning for a size of 0 or below; such a size leaves the font as it was.
    if (points && *points > 0)
        font.font.setPointSize(std::min(*points, kMaxFontPointSize));
    if (rgb)
        font.color = scriptColorToQColor(*rgb);
    if (!style.isEmpty()) {
        // A given style replaces the old one as a whole: "b" also turns italic and underline off,
        // and text with none of the three letters clears them all.
        const QString s = style.toLower();
        font.font.setBold(s.contains(QLatin1Char('b')));
        font.font.setItalic(s.contains(QLatin1Char('i')));
        font.font.setUnderline(s.contains(QLatin1Char('u')));
        font.font.setStrikeOut(false);
    }
    return font;
}

// Alignments -----------------------------------------------------------------

TextAlignment StrToTextAlignment(const QString &text)
{
    if (equalsNoCase(text, QLatin1StringView("left")))
        return TextAlignment::Left;
    if (equalsNoCase(text, QLatin1StringView("right")))
        return TextAlignment::Right;
    // Unknown and empty text both centre.
    return TextAlignment::Center;
}

Qt::Alignment toQtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Left: return Qt::AlignLeft;
    case TextAlignment::Right: return Qt::AlignRight;
    case TextAlignment::Center: break;
    }
    return Qt::AlignHCenter;
}

AlignValue StrToAlign(const QString &text)
{
    // Names are compared whole and untrimmed; an unknown one means None, not an error.
    static const struct { const char *name; AlignValue value; } table[] = {
        {"none", AlignValue::None},     {"top", AlignValue::Top},
        {"bottom", AlignValue::Bottom}, {"left", AlignValue::Left},
        {"right", AlignValue::Right},   {"client", AlignValue::Client},
        {"custom", AlignValue::Custom},
    };
    for (const auto &row : table)
        if (equalsNoCase(text, QLatin1StringView(row.name)))
            return row.value;
    return AlignValue::None;
}

// Cursor -------------------------------------------------------------------

int StrToCursorValue(const QString &text)
{
    static const struct { const char *name; int number; } table[] = {
        {"crDefault", 0},      {"crArrow", -2},      {"crCross", -3},     {"crIBeam", -4},
        {"crSizeNESW", -6},    {"crSizeNS", -7},     {"crSizeNWSE", -8},  {"crSizeWE", -9},
        {"crUpArrow", -10},    {"crHourGlass", -11}, {"crDrag", -12},     {"crNoDrop", -13},
        {"crHSplit", -14},     {"crVSplit", -15},    {"crMultiDrag", -16}, {"crSQLWait", -17},
        {"crNo", -18},         {"crAppStart", -19},  {"crHelp", -20},     {"crHandPoint", -21},
        {"crSizeAll", -22},    {"crSize", -22},
    };
    for (const auto &row : table)
        if (equalsNoCase(text, QLatin1StringView(row.name)))
            return row.number;
    // Text that is no known name must be a number, which is returned without checking that a
    // cursor exists for it. Other text throws ConversionError.
    return StrToInt(text);
}

std::optional<Qt::CursorShape> cursorShapeForNumber(int number)
{
    switch (number) {
    case -1: return Qt::BlankCursor;
    case -2: return Qt::ArrowCursor;
    case -3: return Qt::CrossCursor;
    case -4: return Qt::IBeamCursor;
    case -5:
    case -22: return Qt::SizeAllCursor;
    case -6: return Qt::SizeBDiagCursor;
    case -7: return Qt::SizeVerCursor;
    case -8: return Qt::SizeFDiagCursor;
    case -9: return Qt::SizeHorCursor;
    case -10: return Qt::UpArrowCursor;
    case -11: return Qt::WaitCursor;
    case -12: return Qt::DragMoveCursor;
    case -13:
    case -18: return Qt::ForbiddenCursor;
    case -14: return Qt::SplitHCursor;
    case -15: return Qt::SplitVCursor;
    case -16: return Qt::DragCopyCursor;
    case -17:
    case -19: return Qt::BusyCursor;
    case -20: return Qt::WhatsThisCursor;
    case -21: return Qt::PointingHandCursor;
    // Qt uses BitmapCursor for cursors drawn from a pixmap, so this result names no ready-made
    // shape.
    case crZoom:
    case crZoomIn:
    case crZoomOut: return Qt::BitmapCursor;
    case crHandOpened: return Qt::OpenHandCursor;
    case crHandClosed: return Qt::ClosedHandCursor;
    default: return std::nullopt;
    }
}

// Anchor geometry ------------------------------------------------------------

AnchorPlacement ApplyAnchorText(const QSize &parentClient, const QRect &current, bool isPanel,
                                const QString &text)
{
    // The text holds left, top, right and bottom distances parted by single spaces, with "*" for a
    // free side. An empty piece, as from a doubled space, is not "*" and throws.
    QString rest = text;
    std::optional<qint64> field[4];
    for (auto &f : field) {
        const QString piece = CutToken(rest, QStringLiteral(" "));
        if (piece != QLatin1String("*"))
            f = StrToInt(piece);
    }
    const auto &[L, T, R, B] = field;
    const qint64 W = parentClient.width(), H = parentClient.height();
    const qint64 w = current.width(), h = current.height();

    AnchorPlacement out;
    // 64-bit arithmetic: each field may be any 32-bit number.
    qint64 left = current.left(), right = left + w;
    if (L || R) {
        // One given side moves the rectangle and keeps its width; two stretch it. With W 400 and w
        // 100, L 10 gives 10 to 110, R 20 gives 280 to 380, and both give 10 to 380. At least one
        // is set here, so each fallback can dereference the other.
        left = L ? *L : W - *R - w;
        right = R ? W - *R : *L + w;
        if (L) out.anchors |= Qt::LeftEdge;
        if (R) out.anchors |= Qt::RightEdge;
    } else {
        out.centerHorz = isPanel;
    }
    qint64 top = current.top(), bottom = top + h;
    if (T || B) {
        top = T ? *T : H - *B - h;
        bottom = B ? H - *B : *T + h;
        if (T) out.anchors |= Qt::TopEdge;
        if (B) out.anchors |= Qt::BottomEdge;
    } else {
        // With neither side given the position stays as it was, and only a panel is flagged for
        // centring.
        out.centerVert = isPanel;
    }
    // The far edges are exclusive, so a size is the plain difference. Clamping the edges before
    // subtracting keeps it within int.
    const int l = clampCoord(left), t = clampCoord(top);
    out.bounds = QRect(l, t, clampCoord(right) - l, clampCoord(bottom) - t);
    return out;
}

// Percent size ---------------------------------------------------------------

PercentSize ApplyPercentSize(const PercentSize &state, const QSize &parentClient, const QString &text,
                             Qt::Orientation axis)
{
    PercentSize out = state;
    const qsizetype percentAt = text.indexOf(QLatin1Char('%'));
    if (percentAt < 0) {
        // A plain number sets this axis only and returns before the percent step, leaving both
        // stored percents as they were.
        const int pixels = StrToInt(text);
        if (axis == Qt::Horizontal)
            out.size.setWidth(pixels);
        else
            out.size.setHeight(pixels);
        return out;
    }
    // Text after the "%" is not looked at. The percent is stored in the result, so passing that
    // back as state lets a later call apply it again.
    const int p = StrToInt(text.left(percentAt));
    (axis == Qt::Horizontal ? out.widthPercent : out.heightPercent) = p;
    // Integer division first: a parent 250 wide at 50% gives 100, not 125.
    const auto scaled = [](int parent, int percent) {
        // A parent under 100 gives 0 at any percent, and a negative percent is raised to 0. The
        // product is 64-bit so that it cannot overflow before the clamp.
        return int(std::clamp<qint64>(qint64(parent / 100) * percent, 0, kCoordLimit));
    };
    // Both axes are recomputed, whichever one the text was for. A percent of 0 counts as none, and
    // a parent extent of 0 keeps the old size.
    if (out.widthPercent != 0 && parentClient.width() != 0)
        out.size.setWidth(scaled(parentClient.width(), out.widthPercent));
    if (out.heightPercent != 0 && parentClient.height() != 0)
        out.size.setHeight(scaled(parentClient.height(), out.heightPercent));
    return out;
}

// Percent scale --------------------------------------------------------------

double StrToPercentScale(const QString &text)
{
    // Only whole numbers parse: "150" gives 1.5, while "12.5" throws.
    return StrToInt(text) / 100.0;
}

// Name list ------------------------------------------------------------------

QStringList StrToNameList(const QString &text)
{
    // Empty text gives one empty name, so the list has at least one entry.
    if (text.isEmpty())
        return {QString()};
    QStringList names;
    QString rest = text;
    // Empty names between separators are kept: "a;;b" gives three names. The loop ends once
    // nothing is left, so "a;" gives just "a".
    while (!rest.isEmpty())
        names.append(CutToken(rest, QStringLiteral(";")));
    return names;
}

} // namespace vedaris
