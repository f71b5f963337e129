// Mouse and keyboard input: which button or clip is under the pointer, the
// button states and conditions, clip mouse handlers, drags, and the clip events
// and listener broadcasts every input causes.

#include "flash/core/inputRouter.h"
#include "flash/core/soundScene.h"

#include "flash/core/player.h"
#include "flash/core/shapeHitTest.h"
#include "flash/core/textMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vedaris::flash::core {

namespace {
// A stage point in the object's own space; false when the object is scaled to nothing.
bool toLocal(const DisplayObject *d, QPointF stage, QPointF &local)
{
    return invertPoint(d->stageMatrix(), stage, local);
}

constexpr uint32_t buttonEvents = clipEvent::Press | clipEvent::Release | clipEvent::ReleaseOutside |
                                  clipEvent::RollOver | clipEvent::RollOut | clipEvent::DragOver | clipEvent::DragOut;

// The clip event of a button handler method.
uint32_t clipEventOf(const char *method)
{
    static const std::pair<const char *, uint32_t> events[] = {
        {"onPress", clipEvent::Press}, {"onRelease", clipEvent::Release},
        {"onReleaseOutside", clipEvent::ReleaseOutside}, {"onRollOver", clipEvent::RollOver},
        {"onRollOut", clipEvent::RollOut}, {"onDragOver", clipEvent::DragOver}, {"onDragOut", clipEvent::DragOut}};
    for (auto [n, e] : events)
        if (std::strcmp(n, method) == 0)
            return e;
    return 0;
}

void collectClips(MovieClip *clip, std::vector<avm1::MovieClipObject *> &out)
{
    if (clip->type() == DisplayObject::Type::MovieClip)
        out.push_back(clip->scriptObject());
    // Clips inside button states hear the mouse too.
    for (const auto &[d, c] : clip->children())
        if (MovieClip *mc = c->asContainer())
            collectClips(mc, out);
}
// Every level's clips, level 0 first.
void collectAllClips(Player &player, std::vector<avm1::MovieClipObject *> &out)
{
    for (MovieClip *level : player.levelRoots())
        collectClips(level, out);
}
} // namespace

int flashKeyCode(int k)
{
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
    }
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z))
        return k;
    // Punctuation reports the code of its key on a US keyboard, shifted or not
    // (the player took Windows' virtual-key codes).
    static const std::pair<const char *, int> keys[] = {
        {";:", 186}, {"=+", 187}, {",<", 188}, {"-_", 189}, {".>", 190}, {"/?", 191}, {"`~", 192},
        {"[{", 219}, {"\\|", 220}, {"]}", 221}, {"'\"", 222}, {")!@#$%^&*(", 48}};
    if (k > 32 && k < 127) {
        for (auto [chars, code] : keys)
            if (const char *at = std::strchr(chars, k))
                return code == 48 ? 48 + int(at - chars) : code;
    }
    return k & 0xFF;
}

namespace {
// BUTTONCONDACTION condition bits.
constexpr uint16_t condOverDownToIdle = 0x0001, condOutDownToOverDown = 0x2000, condIdleToOverDown = 0x8000;
constexpr uint16_t condIdleToOverUp = 0x0100, condOverUpToIdle = 0x0200, condOverUpToOverDown = 0x0400,
                   condOverDownToOverUp = 0x0800, condOverDownToOutDown = 0x1000, condOutDownToIdle = 0x4000;

ButtonInstance *buttonOf(DisplayObject *d)
{
    return d && d->type() == DisplayObject::Type::Button ? static_cast<ButtonInstance *>(d) : nullptr;
}

ButtonInstance *buttonOf(avm1::MovieClipObject *face)
{
    return buttonOf(face ? face->display : nullptr);
}

DisplayObject *displayOf(avm1::MovieClipObject *face)
{
    return face ? face->display : nullptr;
}
} // namespace

InputRouter::InputRouter(Player &player) : m_player(player), m_focus(player)
{
    // What Tab rolls over takes the place of what the mouse rolled over: one thing at
    // a time is rolled over, and the mouse moving on rolls it out as its own.
    m_focus.onHighlight = [this](DisplayObject *d, bool over, bool now) {
        if (!over && displayOf(m_hover) == d)
            m_hover = nullptr;
        if (over)
            if (DisplayObject *hover = displayOf(m_hover)) {
                m_hover = nullptr;
                setButtonState(buttonOf(hover), ButtonInstance::State::Up);
                mouseEvent(hover, condOverUpToIdle, "onRollOut");
            }
        setButtonState(buttonOf(d), over ? ButtonInstance::State::Over : ButtonInstance::State::Up);
        mouseEvent(d, over ? condIdleToOverUp : condOverUpToIdle, over ? "onRollOver" : "onRollOut");
        if (over)
            m_hover = d->scriptObject();
        if (now)
            m_player.runQueue();
    };
}

void InputRouter::startDrag(DisplayObject *clip, bool lockCenter, bool constrain, const QRectF &bounds)
{
    m_drag = clip;
    m_dragConstrain = constrain;
    // Bounds in pixels; a side that is not a number leaves that way free, and the
    // rest are kept within what a twip coordinate can hold.
    static constexpr double limit = 1e7;
    auto side = [](double v, double fallback) { return std::isnan(v) ? fallback : std::clamp(v, -limit, limit); };
    const double left = side(bounds.left(), -limit), right = side(bounds.right(), limit);
    const double top = side(bounds.top(), -limit), bottom = side(bounds.bottom(), limit);
    m_dragBounds = QRectF(QPointF(std::min(left, right), std::min(top, bottom)),
                          QPointF(std::max(left, right), std::max(top, bottom)));
    if (lockCenter || !clip->parent) {
        m_dragOffset = QPointF();
    } else {
        m_dragOffset = QPointF(clip->matrix.tx, clip->matrix.ty) - m_mouse;
    }
    updateDropTarget();
}

void InputRouter::stopDrag()
{
    // The drop target was settled by the last move: this also runs from the
    // destructor of a dragged clip, when the display list cannot be walked.
    m_drag = nullptr;
}

QString InputRouter::dropTargetOf(const DisplayObject *d) const
{
    return d == m_dropFor ? m_dropTarget : QString();
}

void InputRouter::forget(DisplayObject *d)
{
    if (m_drag == d)
        m_drag = nullptr;
    if (m_dropFor == d)
        m_dropFor = nullptr;
    m_focus.forget(d);
}

void InputRouter::addRoots(std::vector<avm1::Object *> &out) const
{
    if (m_hover)
        out.push_back(m_hover);
    if (m_pressed)
        out.push_back(m_pressed);
    if (m_selecting)
        out.push_back(m_selecting);
    m_focus.addRoots(out);
}


// Topmost visible button under the point, searching children from the top depth down.
ButtonInstance *InputRouter::buttonAt(DisplayObject *d, QPointF stage) const
{
    if (!d->visible)
        return nullptr;
    if (d->type() == DisplayObject::Type::Button) {
        auto *b = static_cast<ButtonInstance *>(d);
        return isEnabled(b) && b->hitTest(stage) ? b : nullptr;
    }
    if (MovieClip *mc = d->asClip()) {
        for (auto it = mc->children().rbegin(); it != mc->children().rend(); ++it)
            if (ButtonInstance *b = buttonAt(it->second.get(), stage))
                return b;
    }
    return nullptr;
}

void InputRouter::queueButtonActions(ButtonInstance *b, uint16_t mask)
{
    const swf::Button *def = b->definition();
    if (!def || !b->parent)
        return;
    for (const swf::ButtonCondAction &ca : def->actions)
        if ((ca.conditions & mask) && !ca.actions.isEmpty()) {
            QueuedAction a;
            // Button actions run on the timeline that holds the button.
            a.clip = b->parent->scriptObject();
            a.code = std::make_shared<const QByteArray>(ca.actions);
            a.what = QStringLiteral("button");
            m_player.queue().add(std::move(a));
        }
}

bool hasMouseHandlers(avm1::Vm &vm, avm1::Object *face)
{
    for (const char *n : {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut", "onDragOver", "onDragOut"})
        if (face->has(vm, QString::fromLatin1(n)))
            return true;
    return false;
}

bool InputRouter::tracksAsMenu(DisplayObject *d)
{
    if (d->type() == DisplayObject::Type::Button) {
        const swf::Button *def = static_cast<ButtonInstance *>(d)->definition();
        if (def && def->trackAsMenu)
            return true;
    }
    avm1::MovieClipObject *face = d->existingScriptObject();
    return face && m_player.vm().toBoolean(face->get(m_player.vm(), QStringLiteral("trackAsMenu")));
}

bool InputRouter::isEnabled(const DisplayObject *d) const
{
    // A clip whose `enabled` was set to undefined still takes the mouse.
    avm1::MovieClipObject *face = d->existingScriptObject();
    if (!face)
        return true;
    const avm1::Value v = face->get(m_player.vm(), QStringLiteral("enabled"));
    return v.isUndefined() || m_player.vm().toBoolean(v);
}

bool InputRouter::actsAsButton(MovieClip *mc)
{
    if (!isEnabled(mc))
        return false;
    for (const swf::ClipAction &ca : mc->clipActions)
        if (ca.events & buttonEvents)
            return true;
    avm1::MovieClipObject *face = mc->existingScriptObject();
    return face && hasMouseHandlers(m_player.vm(), face);
}

// The innermost clip (not `skip` or inside it) whose own drawing lies under the point.
MovieClip *InputRouter::dropTargetAt(MovieClip *clip, QPointF stage, const DisplayObject *skip, int depth)
{
    if (!clip->visible || clip == skip || depth > 64)
        return nullptr;
    for (auto it = clip->children().rbegin(); it != clip->children().rend(); ++it) {
        DisplayObject *c = it->second.get();
        if (c == skip || !c->visible)
            continue;
        if (MovieClip *mc = c->asClip()) {
            if (MovieClip *hit = dropTargetAt(mc, stage, skip, depth + 1))
                return hit;
            continue;
        }
        QPointF local;
        if (toLocal(c, stage, local) && c->localBounds().contains(local))
            return clip;
    }
    return nullptr;
}

EditTextInstance *InputRouter::textFieldOnTop(QPointF stage, bool any)
{
    const std::vector<MovieClip *> levels = m_player.levelRoots();
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (EditTextInstance *t = textFieldAt(*it, stage, 0, any))
            return t;
    return nullptr;
}

EditTextInstance *InputRouter::textFieldAt(MovieClip *clip, QPointF stage, int depth, bool any)
{
    if (!clip->visible || depth > 64)
        return nullptr;
    for (auto it = clip->children().rbegin(); it != clip->children().rend(); ++it) {
        DisplayObject *c = it->second.get();
        if (!c->visible)
            continue;
        if (MovieClip *mc = c->asClip()) {
            if (EditTextInstance *t = textFieldAt(mc, stage, depth + 1, any))
                return t;
            continue;
        }
        if (c->type() != DisplayObject::Type::EditText)
            continue;
        auto *t = static_cast<EditTextInstance *>(c);
        QPointF local;
        if ((any || t->props.selectable) && toLocal(t, stage, local) && t->localBounds().contains(local))
            return t;
    }
    return nullptr;
}

void InputRouter::selectTo(EditTextInstance *t, QPointF stage, bool extend)
{
    QPointF local;
    if (!toLocal(t, stage, local))
        return;
    const TextLayout l = layoutField(t);
    const int at = indexAtPoint(t, l, local);
    m_focus.setSelection(extend && m_focus.anchorIndex() >= 0 ? m_focus.anchorIndex() : at, at);
    scrollToIndex(t, l, at);
}

EditTextInstance *InputRouter::fieldSelecting() const
{
    DisplayObject *f = m_focus.focused();
    if (!m_selecting || !f || f->scriptObject() != m_selecting || f->type() != DisplayObject::Type::EditText)
        return nullptr;
    return static_cast<EditTextInstance *>(f);
}

void InputRouter::mouseDoubleClick(QPointF stage)
{
    EditTextInstance *t = fieldSelecting();
    QPointF local;
    if (!t || !toLocal(t, stage, local))
        return;
    const auto [from, to] = wordAround(t->plainText(), indexAtPoint(t, layoutField(t), local));
    m_focus.setSelection(from, to);
    m_selecting = nullptr; // the release that follows keeps the word
}

void InputRouter::updateDropTarget()
{
    if (!m_drag)
        return;
    MovieClip *hit = dropTargetAt(m_player.root(), m_mouse, m_drag, 0);
    QStringList parts;
    for (const DisplayObject *d = hit; d && d->parent; d = d->parent)
        parts.prepend(d->name);
    m_dropTarget = hit ? QStringLiteral("/") + parts.join(QLatin1Char('/')) : QString();
    if (hit && hit->isRoot)
        m_dropTarget.clear();
    m_dropFor = m_drag;
}

MovieClip *InputRouter::mouseClipAt(MovieClip *clip, QPointF stage)
{
    if (!clip->visible)
        return nullptr;
    for (auto it = clip->children().rbegin(); it != clip->children().rend(); ++it) {
        MovieClip *mc = it->second->asClip();
        if (!mc || !mc->visible)
            continue;
        if (actsAsButton(mc)) {
            // What the clip draws takes the mouse, not the box around it; a clip set as its
            // hitArea takes it in its place, shown or not.
            avm1::MovieClipObject *face = mc->existingScriptObject();
            const DisplayObject *area =
                face ? m_player.vm().clipOf(face->get(m_player.vm(), QStringLiteral("hitArea")).asObject()) : nullptr;
            if (area ? hitsShape(area, stage, HitVisibility::Ignore) : hitsShape(mc, stage, HitVisibility::Respect))
                return mc;
            continue; // a clip with handlers takes the mouse for its whole content
        }
        if (MovieClip *inner = mouseClipAt(mc, stage))
            return inner;
    }
    return nullptr;
}

DisplayObject *InputRouter::mouseTargetAt(QPointF stage)
{
    // Levels lie over the ones below them: the topmost with a target under the pointer has it.
    const std::vector<MovieClip *> levels = m_player.levelRoots();
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (DisplayObject *t = mouseTargetIn(*it, stage))
            return t;
    return nullptr;
}

DisplayObject *InputRouter::mouseTargetIn(MovieClip *level, QPointF stage)
{
    ButtonInstance *b = buttonAt(level, stage);
    MovieClip *c = mouseClipAt(level, stage);
    if (!b || !c)
        return b ? static_cast<DisplayObject *>(b) : c;
    // The one higher in the display list wins: compare their paths from the root.
    auto path = [](DisplayObject *d) {
        std::vector<int> p;
        for (; d && d->parent; d = d->parent)
            p.insert(p.begin(), d->depth);
        return p;
    };
    return path(b) > path(c) ? static_cast<DisplayObject *>(b) : c;
}

void InputRouter::mouseEvent(DisplayObject *target, uint16_t condition, const char *method)
{
    if (!target)
        return;
    if (target->type() == DisplayObject::Type::Button) {
        queueButtonActions(static_cast<ButtonInstance *>(target), condition);
        // A button's own handlers (button.onPress = ...) follow its actions.
        if (avm1::MovieClipObject *face = target->existingScriptObject()) {
            QueuedAction a;
            a.kind = QueuedAction::Kind::Method;
            a.clip = face;
            a.method = QString::fromLatin1(method);
            m_player.queue().add(std::move(a));
        }
    } else
        m_player.queueClipEvent(target, clipEventOf(method), QString::fromLatin1(method));
}

void InputRouter::setButtonState(ButtonInstance *b, ButtonInstance::State state)
{
    if (!b)
        return;
    if (const swf::Button *def = b->definition(); def && b->state() != state)
        m_player.sound().buttonTransition(b, def->soundData, int(b->state()), int(state));
    b->showState(state, m_player.queue());
}

namespace {
bool under(DisplayObject *target, QPointF stage, InputRouter &p)
{
    if (!target)
        return false;
    if (target->type() == DisplayObject::Type::Button)
        return static_cast<ButtonInstance *>(target)->hitTest(stage);
    return p.mouseTargetAt(stage) == target;
}
} // namespace

void InputRouter::mouseMove(QPointF stage)
{
    if (!std::isfinite(stage.x()) || !std::isfinite(stage.y()))
        return; // a host that lost track of the pointer: keep the last position
    // A report of the place the mouse is at already moves nothing over or out (the
    // keys go back to the mouse all the same).
    const bool moved = !m_mouseKnown || stage != m_mouse;
    m_mouseKnown = true;
    m_mouse = stage;
    m_focus.highlighted = false;
    if (EditTextInstance *t = m_buttonDown ? fieldSelecting() : nullptr)
        selectTo(t, stage, true);
    if (moved) {
        m_focus.releaseHighlight();
        DisplayObject *now = mouseTargetAt(stage);
        DisplayObject *hover = displayOf(m_hover);
        DisplayObject *pressed = displayOf(m_pressed);
        if (now != hover) {
            if (hover) {
                if (hover == pressed) {
                    setButtonState(buttonOf(m_hover), ButtonInstance::State::Over);
                    mouseEvent(hover, condOverDownToOutDown, "onDragOut");
                } else if (m_buttonDown && tracksAsMenu(hover)) {
                    setButtonState(buttonOf(m_hover), ButtonInstance::State::Up);
                    mouseEvent(hover, condOverDownToIdle, "onDragOut");
                } else {
                    setButtonState(buttonOf(m_hover), ButtonInstance::State::Up);
                    mouseEvent(hover, condOverUpToIdle, "onRollOut");
                }
            }
            if (now) {
                setButtonState(buttonOf(now), now == pressed ? ButtonInstance::State::Down : ButtonInstance::State::Over);
                if (now == pressed)
                    mouseEvent(now, condOutDownToOverDown, "onDragOver");
                else if (m_buttonDown && tracksAsMenu(now))
                    // A menu item takes a press that began elsewhere as a drag over it.
                    mouseEvent(now, condIdleToOverDown, "onDragOver");
                else if (!m_buttonDown)
                    mouseEvent(now, condIdleToOverUp, "onRollOver");
            }
            m_hover = now ? now->scriptObject() : nullptr;
        }
    }
    if (m_drag && m_drag->parent) {
        // The drag position is in the parent's space; invert the parent's stage matrix.
        QPointF p = stage;
        if (!invertPoint(m_drag->parent->stageMatrix(), stage, p))
            p = stage;
        p += m_dragOffset;
        if (m_dragConstrain) {
            p.setX(std::clamp(p.x(), m_dragBounds.left() * 20, m_dragBounds.right() * 20));
            p.setY(std::clamp(p.y(), m_dragBounds.top() * 20, m_dragBounds.bottom() * 20));
        }
        m_drag->matrix.tx = p.x();
        m_drag->matrix.ty = p.y();
        m_drag->scriptTransformed = true;
        updateDropTarget();
    }
    std::vector<avm1::MovieClipObject *> clips;
    collectAllClips(m_player, clips);
    for (auto *o : clips)
        m_player.queueClipEvent(o->display, clipEvent::MouseMove, QStringLiteral("onMouseMove"));
    if (m_player.vm().protos().mouse)
        m_player.vm().callMethodFromHost(m_player.vm().protos().mouse, QStringLiteral("broadcastMessage"), {avm1::Value("onMouseMove")});
    m_player.runQueue();
}

void InputRouter::mouseDown(QPointF stage)
{
    if (std::isfinite(stage.x()) && std::isfinite(stage.y()))
        m_mouse = stage;
    stage = m_mouse;
    m_buttonDown = true;
    flipToggle(1);
    // The player ran the mouse-down events first, then moved the focus to the text
    // field clicked (or away from any), and only then pressed the button under the mouse.
    std::vector<avm1::MovieClipObject *> clips;
    collectAllClips(m_player, clips);
    for (auto *o : clips)
        m_player.queueClipEvent(o->display, clipEvent::MouseDown, QStringLiteral("onMouseDown"));
    if (m_player.vm().protos().mouse)
        m_player.vm().callMethodFromHost(m_player.vm().protos().mouse, QStringLiteral("broadcastMessage"), {avm1::Value("onMouseDown")});
    m_player.runQueue();
    // The press places the caret at the character under the mouse (shift extends the
    // selection of a field that had the focus already), once the focus handlers ran.
    EditTextInstance *field = textFieldOnTop(stage);
    avm1::MovieClipObject *fieldFace = field ? field->scriptObject() : nullptr;
    const bool extend = field && field == m_focus.focused() && m_keys.contains(16);
    m_focus.setFocusByMouse(field);
    m_player.runQueue();
    m_selecting = fieldFace;
    if (EditTextInstance *t = fieldSelecting())
        selectTo(t, stage, extend);
    else
        m_selecting = nullptr;
    if (DisplayObject *t = mouseTargetAt(stage)) {
        m_hover = m_pressed = t->scriptObject();
        setButtonState(buttonOf(m_pressed), ButtonInstance::State::Down);
        mouseEvent(t, condOverUpToOverDown, "onPress");
    }
    m_player.runQueue();
}

void InputRouter::mouseUp(QPointF stage)
{
    if (std::isfinite(stage.x()) && std::isfinite(stage.y()))
        m_mouse = stage;
    stage = m_mouse;
    m_buttonDown = false;
    if (EditTextInstance *t = fieldSelecting())
        selectTo(t, stage, true);
    m_selecting = nullptr;
    // As with a press: the mouse-up events first, then the release of the pressed button.
    std::vector<avm1::MovieClipObject *> clips;
    collectAllClips(m_player, clips);
    for (auto *o : clips)
        m_player.queueClipEvent(o->display, clipEvent::MouseUp, QStringLiteral("onMouseUp"));
    if (m_player.vm().protos().mouse)
        m_player.vm().callMethodFromHost(m_player.vm().protos().mouse, QStringLiteral("broadcastMessage"), {avm1::Value("onMouseUp")});
    m_player.runQueue();
    if (DisplayObject *pressed = displayOf(m_pressed)) {
        if (under(pressed, stage, *this)) {
            setButtonState(buttonOf(m_pressed), ButtonInstance::State::Over);
            mouseEvent(pressed, condOverDownToOverUp, "onRelease");
        } else {
            setButtonState(buttonOf(m_pressed), ButtonInstance::State::Up);
            mouseEvent(pressed, condOutDownToIdle, "onReleaseOutside");
        }
    }
    m_pressed = nullptr;
    m_player.runQueue();
}

void InputRouter::mouseWheel(int delta)
{
    // A field under the pointer scrolls by the lines turned, unless it refuses the wheel.
    if (EditTextInstance *t = textFieldOnTop(m_mouse, true); t && t->props.mouseWheelEnabled) {
        const int lines = std::clamp(delta, -1000, 1000);
        t->props.scroll = std::clamp(t->props.scroll - lines, 1, maxScroll(t, layoutField(t)));
    }
    // Listeners hear the lines and what is under the pointer (undefined over nothing).
    DisplayObject *target = mouseTargetAt(m_mouse);
    const avm1::Value over = target ? avm1::Value(target->scriptObject()) : avm1::Value();
    if (m_player.vm().protos().mouse)
        m_player.vm().callMethodFromHost(m_player.vm().protos().mouse, QStringLiteral("broadcastMessage"),
                                         {avm1::Value("onMouseWheel"), avm1::Value(double(delta)), over});
    m_player.runQueue();
}

bool InputRouter::showsHandAt(QPointF stage)
{
    DisplayObject *target = mouseTargetAt(stage);
    avm1::MovieClipObject *face = target ? target->existingScriptObject() : nullptr;
    if (!target || !face)
        return target != nullptr;
    const avm1::Value v = face->get(m_player.vm(), QStringLiteral("useHandCursor"));
    return v.isUndefined() || m_player.vm().toBoolean(v);
}

void InputRouter::flipToggle(int code)
{
    if (!m_toggled.remove(code))
        m_toggled.insert(code);
}

bool InputRouter::characterTyped(int ch)
{
    if (ch < 32 || ch > 126 || !queueKeyPressInLevels(ch))
        return false;
    m_player.runQueue();
    return true;
}

bool InputRouter::queueKeyPressInLevels(int key)
{
    bool any = false;
    for (MovieClip *level : m_player.levelRoots())
        any = queueKeyPressActions(level, key, 0) || any;
    return any;
}

bool InputRouter::queueKeyPressActions(DisplayObject *d, int key, int depth)
{
    if (depth > 64)
        return false;
    bool any = false;
    if (d->type() == DisplayObject::Type::Button) {
        auto *b = static_cast<ButtonInstance *>(d);
        const swf::Button *def = b->definition();
        if (!def || !b->parent)
            return false;
        for (const swf::ButtonCondAction &ca : def->actions)
            if (ca.keyCode == key && !ca.actions.isEmpty()) {
                any = true;
                QueuedAction a;
                a.clip = b->parent->scriptObject();
                a.code = std::make_shared<const QByteArray>(ca.actions);
                a.what = QStringLiteral("button key");
                m_player.queue().add(std::move(a));
            }
    } else if (MovieClip *mc = d->asClip()) {
        for (const auto &[dep, c] : mc->children())
            any = queueKeyPressActions(c.get(), key, depth + 1) || any;
    }
    return any;
}

void InputRouter::keyPressed(int code)
{
    if (!m_keys.contains(code))
        flipToggle(code);
    m_keys.insert(code);
    m_lastKey = code;
    // The focused button or clip hears the key first, then the listeners.
    avm1::MovieClipObject *focused = focusedForKeys();
    notifyFocused(focused, "onKeyDown");
    std::vector<avm1::MovieClipObject *> clips;
    collectAllClips(m_player, clips);
    for (auto *o : clips)
        m_player.queueClipEvent(o->display, clipEvent::KeyDown, QString());
    if (m_player.vm().protos().key)
        m_player.vm().callMethodFromHost(m_player.vm().protos().key, QStringLiteral("broadcastMessage"), {avm1::Value("onKeyDown")});
    m_player.runQueue();
    // Tab moves the focus after the key's own handlers have seen it.
    if (code == 9) {
        m_focus.tabNext(m_keys.contains(16));
        m_focus.highlighted = true;
        m_player.runQueue();
        return;
    }
    // Keys that type nothing have numbers of their own in keyPress conditions.
    static const std::pair<int, int> special[] = {{37, 1}, {39, 2}, {36, 3}, {35, 4}, {45, 5}, {46, 6}, {8, 8},
                                                  {13, 13}, {38, 14}, {40, 15}, {33, 16}, {34, 17}, {9, 18}, {27, 19}};
    for (auto [key, condition] : special)
        if (key == code && queueKeyPressInLevels(condition))
            m_player.runQueue();
    // Enter and Space press and release the focused button or clip while the focus is shown.
    if (!focused || (code != 13 && code != 32) || !m_focus.showsFocusRect)
        return;
    avm1::MovieClipObject *face = focused;
    for (auto [condition, handler] : {std::pair{condOverUpToOverDown, "onPress"}, std::pair{condOverDownToOverUp, "onRelease"}}) {
        DisplayObject *target = displayOf(face); // a handler may have removed it
        if (!target)
            return;
        mouseEvent(target, condition, handler);
        m_player.runQueue();
    }
}

avm1::MovieClipObject *InputRouter::focusedForKeys()
{
    // Only while the focus was given by Tab or a script and the mouse has not moved since.
    DisplayObject *f = m_focus.focused();
    return m_focus.highlighted && FocusManager::isButtonLike(f) ? f->scriptObject() : nullptr;
}

void InputRouter::notifyFocused(avm1::MovieClipObject *face, const char *method)
{
    if (!face || !face->display)
        return;
    m_player.vm().callMethodFromHost(face, QString::fromLatin1(method), {});
    m_player.runQueue();
}

void InputRouter::keyReleased(int code)
{
    m_keys.remove(code);
    m_lastKey = code;
    std::vector<avm1::MovieClipObject *> clips;
    collectAllClips(m_player, clips);
    for (auto *o : clips)
        m_player.queueClipEvent(o->display, clipEvent::KeyUp, QString());
    if (m_player.vm().protos().key)
        m_player.vm().callMethodFromHost(m_player.vm().protos().key, QStringLiteral("broadcastMessage"), {avm1::Value("onKeyUp")});
    m_player.runQueue();
    notifyFocused(focusedForKeys(), "onKeyUp");
}


} // namespace vedaris::flash::core
