#pragma once
// The keyboard focus of one player: which clip, button or text field has it,
// the Tab order (by tabIndex where a movie sets one, else by position), the
// onKillFocus/onSetFocus handlers and Selection listeners a change notifies, and
// the selection inside a focused text field.

#include "flash/core/displayObject.h"

#include <functional>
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
    // The end the selection was started from.
    int anchorIndex() const { return m_anchor; }
    // Ignored in a field that cannot be selected.
    void setSelection(int anchor, int caret);
    // The caret blinks while a text field has the focus: shown again for a whole
    // period after every move, then on and off at each call of blinkCaret().
    bool caretShown() const { return m_caretOn; }
    void blinkCaret();
    // The button or clip Tab reached, around which the focus rectangle shows; null when none.
    DisplayObject *focusRectTarget() const;
    // The field's plain text with its selection replaced by `text` (the caret then
    // follows the insertion); null when the field has no selection.
    QString replaceSelection(const EditTextInstance *t, const QString &plain, const QString &text);

    // The object is leaving the display list: it loses the focus without a word
    // while the display list is being changed; notifyLostFocus() then tells
    // Selection's listeners that the focus went to null.
    void forget(DisplayObject *d);
    void notifyLostFocus();

    // _focusrect: while it is on, Enter and Space press the focused button or clip.
    bool showsFocusRect = true;
    // The focus was reached with Tab and the mouse has not moved since: only then
    // do keys go to the focused button or clip.
    bool highlighted = false;
    // A click moves the focus without rolling anything over.
    void setFocusByMouse(DisplayObject *d);
    // A button or a clip other than the root: what rolls over and hears keys when focused.
    static bool isButtonLike(const DisplayObject *d);
    // The mouse moved on: what is rolled over is the mouse's business from now on, and the
    // focus no longer counts as rolled over (nothing is rolled out here).
    void releaseHighlight();
    // Rolls a button or clip over (true) or out; `now`: run its handlers at once.
    std::function<void(DisplayObject *, bool over, bool now)> onHighlight;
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
    enum class Cause { Script, Tab, Mouse };
    void moveHighlight(DisplayObject *d, bool now);
    Cause m_cause = Cause::Script;
    avm1::MovieClipObject *m_highlight = nullptr; // the focused button or clip shown rolled over
    avm1::MovieClipObject *m_lost = nullptr; // removed while focused, listeners not told yet
    QString m_lostPath;
    int m_anchor = -1, m_caret = -1;
    bool m_caretOn = true, m_caretMoved = false;
    int m_notifying = 0;
    int m_notifyBudget = 0;
};

} // namespace vedaris::flash::core
