#pragma once
// Parsers for the values of interface-script keys. Every value is plain text;
// these turn it into a setting. They keep no state and touch no widget: the
// two "apply" operations work on plain geometry and font values that the
// engine then hands to the control, so they can be tested without a display.
//
// A value that must be a number and is not raises ConversionError; flags,
// alignments and text alignments never fail (other text gives a default).

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace vedaris {

/// A value that had to be a number did not convert. The message names the
/// text that failed, as the application's error report shows it:
/// "'abc' is not a valid integer value".
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &text);
    /// The same failure with a second line telling where the text stands
    /// (script, section and key), so an author can find it.
    ConversionError(const ConversionError &failure, const QString &where);
    /// The text that did not convert.
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Integer ------------------------------------------------------------------

/// The run-time integer conversion: leading blanks, an optional sign, then
/// decimal digits or hexadecimal digits after "$", "x", "X", "0x" or "0X".
/// Nothing may follow. Decimal must fit a signed 32-bit integer; hexadecimal
/// may use all 32 bits (the top bit gives a negative number).
/// Throws ConversionError otherwise.
int StrToInt(const QString &text);
/// The same conversion without the exception.
std::optional<int> tryStrToInt(const QString &text);

// Flag ---------------------------------------------------------------------

/// "true"/"1" and "false"/"0", any case, blanks around ignored; any other
/// text (the empty text included) gives \a def.
bool StrToFlag(const QString &text, bool def);

// Colour -------------------------------------------------------------------

/// "#RRGGBB" (characters after the sixth dropped; fewer than six used as
/// they are), "$BBGGRR" or bare hexadecimal digits (BBGGRR). The result has
/// red in bits 0-7, green in 8-15, blue in 16-23. Colour names are not
/// accepted. Throws ConversionError (naming the "$" text) when the digits do
/// not convert, the empty text included.
quint32 StrToScriptColor(const QString &text);

/// The Qt colour of a colour number. Numbers with 0x80 in the top byte name
/// a system colour by index (the platform's convention); those map to the
/// application palette. Any other top byte is ignored.
QColor scriptColorToQColor(quint32 color);
/// The colour number of a Qt colour (top byte 0).
quint32 qColorToScriptColor(const QColor &color);

// Font ---------------------------------------------------------------------

/// A font as scripts change it: the face, size and style of a QFont plus its
/// text colour, which QFont does not carry.
struct ScriptFont {
    QFont font;
    QColor color = Qt::black;
};

/// Largest point size a script can set. Rasterising glyphs of an absurd size
/// allocates accordingly, so larger sizes are clamped to this.
constexpr int kMaxFontPointSize = 1000;

/// "name*size*colour*style": non-empty fields change the face, the size in
/// points (an Integer) and the colour (a colour value). A non-empty style
/// field (everything after the third "*") replaces the style: italic when it
/// contains "i", bold for "b", underline for "u", any case; strike-out is
/// cleared. Throws ConversionError on a bad size or colour; \a font is then
/// left as it was.
ScriptFont &ApplyFontText(ScriptFont &font, const QString &text);

// Alignments -----------------------------------------------------------------

enum class TextAlignment { Left, Right, Center };
/// "left", "right", "center", any case, not trimmed; anything else is Center.
TextAlignment StrToTextAlignment(const QString &text);
Qt::Alignment toQtAlignment(TextAlignment alignment);

/// How a control docks inside its parent.
enum class AlignValue { None, Top, Bottom, Left, Right, Client, Custom };
/// "none", "top", "bottom", "left", "right", "client", "custom", any case,
/// not trimmed; anything else is None.
AlignValue StrToAlign(const QString &text);

// Cursor -------------------------------------------------------------------

/// The program's own cursors, registered by every load under these numbers.
enum ProgramCursor {
    crZoom = 140,
    crZoomIn = 141,
    crZoomOut = 142,
    crHandOpened = 143,
    crHandClosed = 144,
};

/// A cursor name ("crHandPoint", any case) or an Integer cursor number.
/// Throws ConversionError for text that is neither.
int StrToCursorValue(const QString &text);

/// The Qt shape that a cursor number means. nullopt for crDefault (0) and
/// for numbers nobody defines: the control then shows its parent's cursor.
/// The zoom cursors 140-142 have no Qt shape; they map to Qt::BitmapCursor
/// and the caller supplies the picture.
std::optional<Qt::CursorShape> cursorShapeForNumber(int number);

// Anchor geometry ------------------------------------------------------------

/// Where an `anchor` value puts a control, and which anchors it adds.
struct AnchorPlacement {
    QRect bounds;            ///< the control's new bounds in parent client coordinates
    Qt::Edges anchors;       ///< the anchors to add
    bool centerHorz = false; ///< no horizontal edge given and the control is a panel
    bool centerVert = false; ///< likewise vertically
};

/// Four fields "L T R B" separated by single blanks; "*" means not given,
/// every other field must be an Integer (so two blanks in a row, or fewer
/// than four fields, are a conversion failure). \a parentClient is the
/// parent's client size, \a current the control's bounds now. On an axis
/// with neither edge given the bounds keep the current position; a panel
/// caller then switches its centring on, which re-centres it.
/// Edges beyond Qt's widget size limit (16777215) are clamped to it.
/// Throws ConversionError before anything is computed when a field is bad.
AnchorPlacement ApplyAnchorText(const QSize &parentClient, const QRect &current,
                                bool isPanel, const QString &text);

// Percent size ---------------------------------------------------------------

/// A panel's size and its stored percentages (0 = off).
struct PercentSize {
    QSize size;
    int widthPercent = 0;
    int heightPercent = 0;
};

/// "N%" stores N as the percentage of \a axis and then re-applies every
/// non-zero percentage whose parent size is not 0: size = (S div 100) * p.
/// Plain text is an Integer size in pixels for \a axis; stored percentages
/// stay. Sizes from a percentage are kept within 0 .. 16777215.
/// Throws ConversionError when the number does not convert (a blank before
/// the "%" included); \a state is then left as it was.
PercentSize ApplyPercentSize(const PercentSize &state, const QSize &parentClient,
                             const QString &text, Qt::Orientation axis);

// Percent scale --------------------------------------------------------------

/// An Integer percent as a factor: "400" gives 4.0. Throws ConversionError.
double StrToPercentScale(const QString &text);

// Name list ------------------------------------------------------------------

/// Names separated by ";": two ";" in a row give an empty name, a final ";"
/// adds none, the empty text gives one empty name. Case is kept.
QStringList StrToNameList(const QString &text);

} // namespace vedaris
