#pragma once
// Window state the script sets that the window class itself does not need:
// kept as properties of the window so the program, the inspector and the
// commands share it.

#include <QColor>
#include <QRect>

namespace vedaris {

class TSkForm;
class TSkStract;

/// The form key `visible`: whether the window is shown when loading ends.
bool scriptVisible(const TSkForm *form);
void setScriptVisible(TSkForm *form, bool visible);

/// Text colour of the window's message font (QFont carries none).
QColor messageFontColor(const TSkForm *form);
void setMessageFontColor(TSkForm *form, const QColor &color);

/// Whether the script gave the window a place (form keys `left`, `top`);
/// a window without one opens centred for the size its script gives it.
bool scriptPlaced(const TSkForm *form);
void setScriptPlaced(TSkForm *form);

/// The result a modal window ends with (form_close with an argument).
int modalResult(const TSkForm *form);
void setModalResult(TSkForm *form, int result);

/// Zoomable pictures stop refitting while the window changes state, and get
/// back the refitting state they had afterwards.
void suspendPictureFit(TSkStract &engine);
void resumePictureFit(TSkStract &engine);

} // namespace vedaris

namespace vedaris {

/// Largest width or height a script or a stored position can give a window:
/// beyond any screen, yet small enough that its backing store can be allocated.
constexpr int kMaxWindowSide = 8192;
/// Sets a window's outer bounds with its sides kept within 0 .. kMaxWindowSide.
void setWindowBounds(TSkForm *form, const QRect &bounds);

/// Shows \a form application-modal and runs a local event loop until it is
/// closed or hidden; returns its modal result.
int runModal(TSkForm *form);
/// Whether \a form is shown by runModal right now.
bool isInModalLoop(const TSkForm *form);

} // namespace vedaris
