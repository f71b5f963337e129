#pragma once
// Docking and anchoring of absolutely placed children, as course scripts
// expect them from their `align` and `anchor` keys.
//
// A child docked to a side of its parent keeps its own extent across that
// side and spans the remaining client area along it; children docked to the
// same side stack in the order of their positions (top to bottom for "top",
// bottom to top for "bottom", and so on), and a "client" child fills what is
// left. The child whose change caused the layout wins a tie of positions, so a
// panel shown again at its old place comes back in front of a neighbour that
// took over that place meanwhile.
//
// An undocked child keeps its distances to the parent edges it is anchored to;
// on an axis with neither edge anchored its centre keeps its relative place.
// Children that nobody anchors keep the left and top anchors and never move.
//
// The layout follows the parent's resizes and its children's moves, resizes,
// showing and hiding by itself; a container needs no code of its own for it.
//
// The state lives on the child as two properties, "vedarisAlign" (an int of
// AlignValue) and "vedarisAnchors" (an int of Qt::Edges); writing either
// property directly has the same effect as SetAlign() and SetAnchors().

#include "script/values.h"

#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

namespace vedaris {

/// Docks \a control inside its parent (or, before it has one, from the moment
/// it gets one) and lays the parent out at once.
void SetAlign(QWidget *control, AlignValue align);
/// AlignValue::None for a control that was never docked.
AlignValue controlAlign(const QWidget *control);

/// Replaces the anchors of \a control; its distances to the anchored edges
/// are measured now.
void SetAnchors(QWidget *control, Qt::Edges anchors);
/// Left and top for a control that was never anchored.
Qt::Edges controlAnchors(const QWidget *control);

/// Marks \a control as a bar (a splitter): turned between a side and the top
/// or bottom it keeps its thickness instead of the span it had.
void markAsBar(QWidget *control);

/// Lays out the docked children of \a control's parent now, with \a control
/// winning ties (used after a control was moved while its window was not on
/// screen, when Qt delivers no move events).
void RequestAlign(QWidget *control);

/// The client area that docked children share (the parent's contents rect;
/// for a scroll box's content, the box's visible area).
QRect dockClientRect(const QWidget *parent);
/// What children centre in and take percentages of: the parent's outer size,
/// or for a scroll box's content the box's visible area.
QSize parentAreaSize(const QWidget *parent);

/// A control that adapts itself when its parent is resized (centring, percent
/// sizes). The parent's layout calls it after docking and anchoring, in the
/// order the children were created, with the parent's outer size before the
/// resize (invalid when Qt did not know it).
class ParentResizeFollower {
public:
    virtual ~ParentResizeFollower() = default;
    virtual void parentResized(const QSize &oldParentSize) = 0;
};

/// Makes the layout of \a control's parent (now and after every re-parenting)
/// call \a control's ParentResizeFollower::parentResized.
void followParentResizes(QWidget *control);

} // namespace vedaris
