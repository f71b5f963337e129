#pragma once
// QTextDocument lays out nested tables in time that doubles with every level
// (about 30 ms at 10 levels, seconds at 15, no end at 30) and overflows its
// stack in the thousands; nested blocks (div, blockquote, lists) cost time
// that grows with the square of their depth. A page reaches the document only
// after its nesting is bounded: table structure deeper than kMaxTableNesting
// is dropped with its text kept (cells become spaces, rows line breaks), and
// nestable elements (div, blockquote, lists, center, font, span) deeper than
// kMaxBlockNesting of their kind lose their tags.

#include <QString>

namespace vedaris {

/// Tables inside this many tables still lay out as tables.
inline constexpr int kMaxTableNesting = 8;
/// Block elements inside this many of their kind keep their tags.
inline constexpr int kMaxBlockNesting = 64;

/// \a html with its nesting bounded as above. Text, other tags, comments and
/// scripts pass through unchanged; a page within the bounds is returned as it is.
QString boundNesting(const QString &html);

/// \a html with type="text/css" added to every <link rel="stylesheet"> that
/// names no type: pages of the era often leave it out, and QTextDocument
/// reads only sheets whose type it is told.
QString completeStyleSheetLinks(const QString &html);

} // namespace vedaris
