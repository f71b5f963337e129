#pragma once
// Keyboard shortcuts in the course format's encoding: the Windows virtual-key
// code in the low byte, 0x2000 for Shift, 0x4000 for Ctrl, 0x8000 for Alt.
// Scripts write them as text ("Ctrl+F", "^S", "shift+alt+F5"); hot keys and
// popup-menu items both store the numeric code, and the window compares key
// presses against it.

#include <QString>

class QKeyEvent;
class QKeySequence;

namespace vedaris {

namespace shortcut {
constexpr int Shift = 0x2000;
constexpr int Ctrl = 0x4000;
constexpr int Alt = 0x8000;
constexpr int KeyMask = 0x00FF;
} // namespace shortcut

/// Parses shortcut text: any number of the prefixes "Shift+", "Ctrl+" (or "^")
/// and "Alt+" in any order and case, then one key name (case-insensitive).
/// Returns 0 when the text names no key.
int TextToShortCut(const QString &text);

/// The text a menu shows for \a code ("Shift+Ctrl+Alt+F"); empty for 0.
QString ShortCutToText(int code);

/// The code of a key press: its virtual key with the Shift, Ctrl and Alt
/// states. 0 for key events with no virtual-key equivalent.
int shortcutFromKeyEvent(const QKeyEvent *event);

/// Virtual-key code of a Qt key (keypad keys when \a keypad); 0 when none.
int virtualKeyFromQtKey(int qtKey, bool keypad = false);

/// The same shortcut as a QKeySequence, for QAction::setShortcut; empty for 0
/// or for keys that have no Qt equivalent.
QKeySequence shortcutToKeySequence(int code);

} // namespace vedaris
