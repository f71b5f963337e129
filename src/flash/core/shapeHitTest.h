#pragma once
// Whether a point lies on what a display object draws, not just inside its
// bounds: the fills and strokes of its shapes, what scripts drew into clips,
// text boxes, and only the parts of masked content that its mask lets show.
// hitTest(x, y, true), button hit areas and clips acting as buttons use it.

#include "flash/core/displayObject.h"

#include <QPointF>

namespace vedaris::flash::core {

enum class HitVisibility { Ignore, Respect };

// `stage` in twips. With HitVisibility::Respect, hidden objects are not hit (the
// mouse); hitTest() from scripts ignores _visible as the player did.
bool hitsShape(const DisplayObject *d, QPointF stage, HitVisibility visibility);

// The point `p` mapped back through `m` (from the space `m` maps into); false when
// `m` collapses everything or the result is not finite.
bool invertPoint(const swf::Matrix &m, QPointF p, QPointF &out);

// The button's hit-state characters, at a point in the button's own space.
bool buttonHitArea(const ButtonInstance &b, QPointF local);

} // namespace vedaris::flash::core
