#pragma once
// Strokes whose two ends take different caps (DefineShape4 line styles carry a
// start cap and an end cap; a QPen has one for both).

#include <QPainterPath>
#include <QPen>

namespace vedaris::flash::render {

// The area `path` covers stroked `width` wide with `pen`'s join, each open
// subpath with cap `start` at its first point and `end` at its last; closed
// subpaths have no ends. Device coordinates in and out; fill it with the
// winding rule.
QPainterPath strokeWithCaps(const QPainterPath &path, double width, const QPen &pen, Qt::PenCapStyle start,
                            Qt::PenCapStyle end);

}  // namespace vedaris::flash::render
