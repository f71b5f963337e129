#pragma once
// Helpers for the windows of this layer that are designed in code rather
// than built from a script: they are skinned windows like every other, sized
// by their client area as their designs give it.

#include <QSize>

namespace vedaris {

class TSkForm;

/// Gives \a form the outer size whose client area (inside the skin frame) is \a client.
void setClientSize(TSkForm *form, const QSize &client);
/// Centres \a form on the available area of its screen.
void centerOnScreen(TSkForm *form);

} // namespace vedaris
