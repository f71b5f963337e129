#pragma once
// The keyboard focus of one player: which clip, button or text field has it,
// the Tab order (by tabIndex where a movie sets one, else by position), the
// onKillFocus/onSetFocus handlers and Selection listeners a change notifies, and
// the selection inside a focused text field.

#include "flash/core/displayObject.h"

#include <vector>

namespace vedaris::flash::avm1 {
class Object;
class MovieClipObject;
} // namespace vedaris::flash::avm1

namespace vedaris::flash::core {

class Player;

class FocusManager {
public:
    explicit FocusManager(Player &player) : m_player(player) {}

    // The focused object, null for none (or when it has left the display list).
    DisplayObject *focused() const;
    // Whether scripts may give the object the focus (Selection.setFocus).
    bool canFocus(DisplayObject *d);
    // Moves the focus, notifying the old and new holder and Selection's listeners.
    // Null clears the focus. Returns false when the object cannot take it (unless
    // `anyObject`: the Tab order has chosen it already).
    bool setFocus(DisplayObject *d, bool anyObject = false);
    // The Tab key: the next (or previous) object of the tab order, wrapping around.
    void tabNext(bool reverse);

    // Selection inside the focused text field; -1 when no text field has the focus
    // or none was made in it yet. The caret is where the selection was extended to.
    int beginIndex() const;
    int endIndex() const;
    int caretIndex() const;
    // Ignored in a field that cannot be selected.
    void setSelection(int anchor, int caret);
    // The field's plain text with its selection replaced by `text` (the caret then
    // follows the insertion); null when the field has no selection.
    QString replaceSelection(const EditTextInstance *t, const QString &plain, const QString &text);

    void forget(DisplayObject *d);
    void addRoots(std::vector<avm1::Object *> &out) const;

private:
    struct TabStop {
        std::pair<double, double> key; // (tabIndex, display order) or (top, left)
        DisplayObject *object;
    };
    std::vector<TabStop> tabOrder();
    struct TabCandidate {
        DisplayObject *object;
        bool byDefault; // in the automatic order; otherwise only where it has a tabIndex
    };
    void notifyFocusChange(avm1::MovieClipObject *old, avm1::MovieClipObject *now);
    void collectTabbable(DisplayObject *d, std::vector<TabCandidate> &out, int depth);
    // A script-set property of the object: undefined when it has none.
    int flag(DisplayObject *d, const char *name); // -1 unset, 0 false, 1 true

    Player &m_player;
    avm1::MovieClipObject *m_focus = nullptr;
    int m_anchor = -1, m_caret = -1;
    int m_notifying = 0;
    int m_notifyBudget = 0;
};

} // namespace vedaris::flash::core
