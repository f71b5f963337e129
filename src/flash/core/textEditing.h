#pragma once
// Edits of a text field's content as the learner and scripts make them: replacing a
// range in the format of the text it joins, typing filtered by restrict and maxChars.

#include "flash/core/displayObject.h"

namespace vedaris::flash::core {

// The format text inserted at `at` takes: that of the character before it, else the
// field's new-text format.
TextStyle insertionStyle(const EditTextInstance *t, int at);
// Replaces [from, to) by `s` (line breaks become '\r').
void replaceText(EditTextInstance *t, int from, int to, const QString &s);

// Whether `c` passes a restrict pattern: ranges "a-z", "^" to exclude what follows (and
// again to include), "\\" to take the next character as it stands. A null pattern lets
// everything through; an empty one nothing.
bool restrictAllows(const QString &restrict, QChar c);
// What of `typed` may go into the field in place of `replacing` characters: restrict
// filters it, maxChars cuts it, and a field that is not multiline drops line breaks.
QString acceptedInput(const EditTextInstance *t, const QString &typed, int replacing);

} // namespace vedaris::flash::core

namespace vedaris::flash::core {

class Player;

// The learner's editing actions in the focused text field.
// Up and down move the caret to the nearest boundary of the line above or below.
enum class TextEdit { Enter, Backspace, Delete, MoveLeft, MoveRight, MoveLeftLine, MoveRightLine, SelectAll, Copy, Cut, Paste,
                      MoveUp, MoveDown };

// Types `s` into the focused input field in place of its selection.
void typeText(Player &p, const QString &s);
void editText(Player &p, TextEdit action);

} // namespace vedaris::flash::core
