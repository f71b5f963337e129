// Keyboard focus, Tab order and text selection.

#include "flash/core/focusManager.h"

#include "flash/core/inputRouter.h"
#include "flash/core/player.h"

#include <algorithm>
#include <cmath>

namespace vedaris::flash::core {

namespace {
// Handlers calling setFocus from onSetFocus can chain; past this the change is
// still made, only its notifications stop.
constexpr int MaxNotifyDepth = 32;
// Nor may one change set off more than this many in all (handlers that each set
// the focus twice would otherwise double the work at every level).
constexpr int MaxNotifications = 1000;
// Tab order never looks deeper than this into nested clips.
constexpr int MaxTabDepth = 64;

int textLength(const EditTextInstance *t) { return t->content.size(); }
} // namespace

DisplayObject *FocusManager::focused() const
{
    return m_focus ? m_focus->display : nullptr;
}

int FocusManager::flag(DisplayObject *d, const char *name)
{
    avm1::MovieClipObject *face = d->existingScriptObject();
    if (!face)
        return -1;
    avm1::Vm &vm = m_player.vm();
    const avm1::Value v = face->get(vm, QString::fromLatin1(name));
    if (v.isUndefined())
        return -1;
    return vm.toBoolean(v) ? 1 : 0;
}

bool FocusManager::canFocus(DisplayObject *d)
{
    if (!d)
        return false;
    switch (d->type()) {
    case DisplayObject::Type::EditText:
    case DisplayObject::Type::Button:
        return true;
    case DisplayObject::Type::MovieClip: {
        if (d->asClip()->isRoot)
            return false;
        if (flag(d, "focusEnabled") == 1)
            return true;
        avm1::MovieClipObject *face = d->existingScriptObject();
        return face && hasMouseHandlers(m_player.vm(), face);
    }
    default:
        return false;
    }
}

bool FocusManager::setFocus(DisplayObject *d, bool anyObject)
{
    if (d && !anyObject && !canFocus(d))
        return false;
    avm1::MovieClipObject *old = focused() ? m_focus : nullptr;
    avm1::MovieClipObject *now = d ? d->scriptObject() : nullptr;
    // A button or clip given the focus by a script or by Tab is rolled over, and
    // the one before rolled out (again, when a script names the same one twice).
    // Handlers that move the focus again are a script's doing, whatever began it.
    const Cause cause = m_cause;
    m_cause = Cause::Script;
    if (cause != Cause::Mouse)
        moveHighlight(d, cause == Cause::Tab);
    if (old == now)
        return true;
    m_focus = now;
    m_anchor = m_caret = -1;
    notifyFocusChange(old, now);
    // A text field taking the focus has all of its text selected once its handlers ran.
    DisplayObject *f = focused();
    if (f && m_focus == now && f->type() == DisplayObject::Type::EditText && m_caret < 0 &&
        static_cast<EditTextInstance *>(f)->props.selectable) {
        m_anchor = 0;
        m_caret = textLength(static_cast<EditTextInstance *>(f));
    }
    return true;
}

void FocusManager::notifyFocusChange(avm1::MovieClipObject *old, avm1::MovieClipObject *now)
{
    if (m_notifying == 0)
        m_notifyBudget = MaxNotifications;
    if (m_notifying >= MaxNotifyDepth || m_notifyBudget <= 0)
        return;
    --m_notifyBudget;
    ++m_notifying;
    avm1::Vm &vm = m_player.vm();
    const avm1::Value oldV = old ? avm1::Value(old) : avm1::Value::null();
    const avm1::Value newV = now ? avm1::Value(now) : avm1::Value::null();
    if (old)
        vm.callMethodFromHost(old, QStringLiteral("onKillFocus"), {newV});
    if (now)
        vm.callMethodFromHost(now, QStringLiteral("onSetFocus"), {oldV});
    if (avm1::Object *sel = vm.protos().selection)
        vm.callMethodFromHost(sel, QStringLiteral("broadcastMessage"), {avm1::Value("onSetFocus"), oldV, newV});
    --m_notifying;
}

void FocusManager::collectTabbable(DisplayObject *d, std::vector<TabCandidate> &out, int depth)
{
    if (!d->visible || depth > MaxTabDepth)
        return;
    const int enabled = flag(d, "tabEnabled");
    switch (d->type()) {
    case DisplayObject::Type::EditText:
        if (enabled != 0)
            out.push_back({d, enabled == 1 || static_cast<EditTextInstance *>(d)->props.input});
        return;
    case DisplayObject::Type::Button:
        if (enabled != 0)
            out.push_back({d, true});
        return;
    case DisplayObject::Type::MovieClip: {
        MovieClip *mc = d->asClip();
        if (!mc->isRoot) {
            avm1::MovieClipObject *face = mc->existingScriptObject();
            if (enabled != 0)
                out.push_back({d, enabled == 1 || (face && hasMouseHandlers(m_player.vm(), face))});
        }
        if (flag(d, "tabChildren") == 0)
            return;
        for (const auto &[dep, child] : mc->children())
            collectTabbable(child.get(), out, depth + 1);
        return;
    }
    default:
        return;
    }
}

std::vector<FocusManager::TabStop> FocusManager::tabOrder()
{
    std::vector<TabCandidate> all;
    collectTabbable(m_player.root(), all, 0);
    avm1::Vm &vm = m_player.vm();
    // Where a movie numbers any object, only the numbered ones take part, by number
    // (equal numbers in display order).
    std::vector<TabStop> order;
    for (const TabCandidate &c : all)
        if (avm1::MovieClipObject *face = c.object->existingScriptObject()) {
            const avm1::Value v = face->get(vm, QStringLiteral("tabIndex"));
            if (!v.isNullish()) {
                const double n = vm.toNumber(v);
                if (!std::isnan(n))
                    order.push_back({{n, double(order.size())}, c.object});
            }
        }
    if (order.empty()) {
        // Otherwise by position: top to bottom, then left to right, of each object's
        // stage bounds; objects at one position share a stop.
        for (const TabCandidate &c : all) {
            if (!c.byDefault)
                continue;
            const swf::Matrix m = c.object->stageMatrix();
            const QRectF b = c.object->localBounds();
            // In whole twips, as the player compared them: matrices read from 16.16
            // fixed point must not split objects placed at one position.
            order.push_back({{std::round(m.b * b.left() + m.d * b.top() + m.ty), std::round(m.a * b.left() + m.c * b.top() + m.tx)},
                             c.object});
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const TabStop &a, const TabStop &b) { return a.key < b.key; });
    return order;
}

void FocusManager::tabNext(bool reverse)
{
    const std::vector<TabStop> order = tabOrder();
    if (order.empty())
        return;
    DisplayObject *now = focused();
    const auto it = std::find_if(order.begin(), order.end(), [&](const TabStop &t) { return t.object == now; });
    const TabStop *next = nullptr;
    if (it != order.end()) {
        // The first stop past the current one's key: a stop shared by several objects is visited once.
        if (!reverse) {
            const auto after = std::upper_bound(order.begin(), order.end(), *it,
                                                [](const TabStop &a, const TabStop &b) { return a.key < b.key; });
            if (after != order.end())
                next = &*after;
        } else {
            const auto at = std::lower_bound(order.begin(), order.end(), *it,
                                             [](const TabStop &a, const TabStop &b) { return a.key < b.key; });
            if (at != order.begin()) {
                const auto prev = std::lower_bound(order.begin(), at, *(at - 1),
                                                   [](const TabStop &a, const TabStop &b) { return a.key < b.key; });
                next = &*prev;
            }
        }
    }
    if (!next)
        next = reverse ? &*std::lower_bound(order.begin(), order.end(), order.back(),
                                            [](const TabStop &a, const TabStop &b) { return a.key < b.key; })
                       : &order.front();
    m_cause = Cause::Tab;
    setFocus(next->object, true);
    m_cause = Cause::Script;
    highlighted = true;
}

void FocusManager::setFocusByMouse(DisplayObject *d)
{
    m_cause = Cause::Mouse;
    setFocus(d);
    m_cause = Cause::Script;
}

bool FocusManager::isButtonLike(const DisplayObject *d)
{
    return d && (d->type() == DisplayObject::Type::Button ||
                 (d->type() == DisplayObject::Type::MovieClip && !static_cast<const MovieClip *>(d)->isRoot));
}

void FocusManager::moveHighlight(DisplayObject *d, bool now)
{
    // Tab shows the change at once, before the focus handlers; a script's change
    // is heard with the frame's other events.
    if (m_highlight) {
        avm1::MovieClipObject *old = m_highlight;
        m_highlight = nullptr;
        if (old->display && onHighlight)
            onHighlight(old->display, false, now);
    }
    if (isButtonLike(d)) {
        highlighted = true;
        m_highlight = d->scriptObject();
        if (onHighlight)
            onHighlight(d, true, now);
    }
}

void FocusManager::releaseHighlight()
{
    m_highlight = nullptr;
    highlighted = false;
}

int FocusManager::beginIndex() const
{
    return std::min(m_anchor, m_caret);
}

int FocusManager::endIndex() const
{
    return std::max(m_anchor, m_caret);
}

int FocusManager::caretIndex() const
{
    return m_caret;
}

void FocusManager::setSelection(int anchor, int caret)
{
    DisplayObject *f = focused();
    if (!f || f->type() != DisplayObject::Type::EditText)
        return;
    auto *t = static_cast<EditTextInstance *>(f);
    if (!t->props.selectable)
        return;
    const int len = textLength(t);
    m_anchor = std::clamp(anchor, 0, len);
    m_caret = std::clamp(caret, 0, len);
    m_caretOn = m_caretMoved = true;
}

void FocusManager::blinkCaret()
{
    m_caretOn = m_caretMoved || !m_caretOn;
    m_caretMoved = false;
}

DisplayObject *FocusManager::focusRectTarget() const
{
    DisplayObject *d = focused();
    return showsFocusRect && highlighted && isButtonLike(d) ? d : nullptr;
}

QString FocusManager::replaceSelection(const EditTextInstance *t, const QString &plain, const QString &text)
{
    if (t != focused() || m_caret < 0)
        return {};
    const int from = std::min(beginIndex(), int(plain.size())), to = std::min(endIndex(), int(plain.size()));
    m_anchor = m_caret = from + int(text.size());
    return QString(plain).replace(from, to - from, text);
}

void FocusManager::forget(DisplayObject *d)
{
    if (m_focus && m_focus->display == d) {
        // Listeners hear of it once the removal is over (notifyLostFocus).
        if (m_highlight == m_focus)
            m_highlight = nullptr;
        m_lost = m_focus;
        m_lostPath = m_player.vm().targetPath(m_focus);
        m_focus = nullptr;
        m_anchor = m_caret = -1;
    }
}

void FocusManager::notifyLostFocus()
{
    // The removed object is named by the path it had: its face no longer has one.
    avm1::MovieClipObject *old = m_lost;
    m_lost = nullptr;
    if (!old || m_focus)
        return;
    avm1::Vm &vm = m_player.vm();
    if (avm1::Object *sel = vm.protos().selection)
        vm.callMethodFromHost(sel, QStringLiteral("broadcastMessage"),
                              {avm1::Value("onSetFocus"), avm1::Value(m_lostPath), avm1::Value::null()});
}

void FocusManager::addRoots(std::vector<avm1::Object *> &out) const
{
    if (m_focus)
        out.push_back(m_focus);
    if (m_lost)
        out.push_back(m_lost);
    if (m_highlight)
        out.push_back(m_highlight);
}

} // namespace vedaris::flash::core
