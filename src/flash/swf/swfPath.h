#pragma once
// Shape outlines as Qt paths, for whoever draws or hit-tests them.

#include "flash/swf/swfTypes.h"

#include <QPainterPath>

#include <vector>

namespace vedaris::flash::swf {

// Twips in the shape's own space; each MoveTo starts a new subpath. With
// closeLoops, a subpath that ends where it began is closed (a stroke without
// noClose is joined there instead of capped twice).
QPainterPath toPainterPath(const std::vector<PathCommand> &commands, Qt::FillRule rule, bool closeLoops = false);

} // namespace vedaris::flash::swf
