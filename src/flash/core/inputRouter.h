#pragma once
// Routes mouse and keyboard input of one player to buttons, clips with mouse
// handlers and listeners, and moves a dragged clip. The widget and vedaris-swf
// --events both come through here.

#include "flash/core/displayObject.h"
#include "flash/core/focusManager.h"

#include <QPointF>
#include <QRectF>
#include <QSet>

#include <vector>

namespace vedaris::flash::avm1 {
class Object;
class MovieClipObject;
class Vm;
} // namespace vedaris::flash::avm1

namespace vedaris::flash::core {

class Player;

// The key code scripts see for a Qt key (the player reported Windows virtual-key codes).
int flashKeyCode(int qtKey);
// Whether a clip's face has button handlers (onPress, onRelease, ...), which make it act as a button.
bool hasMouseHandlers(avm1::Vm &vm, avm1::Object *face);

class InputRouter {
public:
    explicit InputRouter(Player &player);

    // Stage coordinates in twips.
    void mouseMove(QPointF stage);
    void mouseDown(QPointF stage);
    void mouseUp(QPointF stage);
    void mouseWheel(int delta);
    // A second press in quick succession: the word under the mouse in the focused
    // text field is selected.
    void mouseDoubleClick(QPointF stage);
    bool showsHandAt(QPointF stage);
    void keyPressed(int code);
    // A character was typed: buttons whose keyPress condition names it run their
    // actions. True when one did, and the character is taken.
    bool characterTyped(int ch);
    void keyReleased(int code);
    // What a click at the point would reach: a button or a clip with mouse handlers
    // (onPress, onRelease, ...), whichever is on top; null for none.
    DisplayObject *mouseTargetAt(QPointF stage);

    QPointF mouse() const { return m_mouse; }
    bool isKeyDown(int code) const { return m_keys.contains(code); }
    // Every press of a key (and of the left button, code 1) flips its toggle.
    bool isToggled(int code) const { return m_toggled.contains(code); }
    int lastKey() const { return m_lastKey; }

    void startDrag(DisplayObject *clip, bool lockCenter, bool constrain, const QRectF &bounds);
    void stopDrag();
    DisplayObject *dragged() const { return m_drag; }
    // _droptarget: the slash path of the clip the dragged one was last over ("" for none).
    QString dropTargetOf(const DisplayObject *d) const;
    FocusManager &focus() { return m_focus; }

    // A display object is going away.
    void forget(DisplayObject *d);
    // The script objects input holds on to, for the collector.
    void addRoots(std::vector<avm1::Object *> &out) const;

private:
    // What mouseTargetAt finds within one level.
    DisplayObject *mouseTargetIn(MovieClip *level, QPointF stage);
    ButtonInstance *buttonAt(DisplayObject *d, QPointF stage) const;
    // The topmost clip with mouse handlers (onPress, onRelease, ...) under the point.
    MovieClip *mouseClipAt(MovieClip *clip, QPointF stage);
    // Has button handlers or button clip events (on(press), ...).
    bool actsAsButton(MovieClip *mc);
    // `enabled` (true unless a script sets a false value): a disabled one takes no mouse events.
    bool isEnabled(const DisplayObject *d) const;
    bool tracksAsMenu(DisplayObject *d);
    MovieClip *dropTargetAt(MovieClip *clip, QPointF stage, const DisplayObject *skip, int depth);
    void updateDropTarget();
    // The topmost (selectable, unless `any`) text field under the point.
    EditTextInstance *textFieldAt(MovieClip *clip, QPointF stage, int depth, bool any = false);
    // The text field under the point in the topmost level that has one.
    EditTextInstance *textFieldOnTop(QPointF stage, bool any = false);
    // Moves the caret of the focused field to the boundary nearest the point, extending
    // the selection from its anchor when `extend`, and scrolls the caret into view.
    void selectTo(EditTextInstance *t, QPointF stage, bool extend);
    // The field being selected by dragging the mouse, while it has the focus.
    EditTextInstance *fieldSelecting() const;
    void mouseEvent(DisplayObject *target, uint16_t buttonCondition, const char *clipMethod);
    void setButtonState(ButtonInstance *b, ButtonInstance::State state);
    void flipToggle(int code);
    // Whether any button's keyPress condition runs for the code (queued).
    bool queueKeyPressActions(DisplayObject *d, int key, int depth);
    // The buttons of every level whose keyPress condition names the key.
    bool queueKeyPressInLevels(int key);

    avm1::MovieClipObject *focusedForKeys();
    void notifyFocused(avm1::MovieClipObject *face, const char *method);
    void queueButtonActions(ButtonInstance *b, uint16_t conditionMask);

    Player &m_player;
    QPointF m_mouse;
    bool m_mouseKnown = false; // a move has told where the mouse is
    QSet<int> m_keys;
    QSet<int> m_toggled;
    bool m_buttonDown = false;
    int m_lastKey = 0;
    DisplayObject *m_drag = nullptr;
    avm1::MovieClipObject *m_hover = nullptr;   // the button under the mouse
    avm1::MovieClipObject *m_pressed = nullptr; // the button the mouse went down on
    avm1::MovieClipObject *m_selecting = nullptr; // the text field the mouse went down in
    QPointF m_dragOffset;
    bool m_dragConstrain = false;
    QRectF m_dragBounds;
    FocusManager m_focus;
    const DisplayObject *m_dropFor = nullptr; // the clip m_dropTarget belongs to
    QString m_dropTarget;
};

} // namespace vedaris::flash::core
