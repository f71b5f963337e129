#pragma once
// RHelpAction: a command string on its way to the dispatcher, with the screen
// position of the control that produced it (a popup menu opened by the command
// opens just below that control).

#include <QString>

namespace vedaris {

struct RHelpAction {
    QString Action; ///< the command string
    int Height = 0; ///< height of the producing control in pixels; 0 when there is none
    int X = 0;      ///< screen X of its client origin; 0 when there is none
    int Y = 0;      ///< screen Y of its client origin; 0 when there is none
};

} // namespace vedaris
