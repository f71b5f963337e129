// Selection: the keyboard focus and the selection in the focused text field.

#include "flash/core/builtins/natives.h"
#include "flash/core/builtins/textFormat.h"
#include "flash/core/focusManager.h"
#include "flash/core/textEditing.h"

#include <limits>

namespace vedaris::flash::avm1 {

namespace {

core::FocusManager *focusOf(Vm &vm)
{
    auto *p = dynamic_cast<core::Player *>(&vm.host());
    return p ? &p->focus() : nullptr;
}

// A clip, button or text field, given as its object or as a target path.
core::DisplayObject *displayArg(Vm &vm, const Value &v)
{
    Object *o = v.asObject();
    if (!o && !v.isNullish())
        o = vm.resolveTarget(vm.toString(v), vm.host().rootClip());
    if (o && (o->kind() == Object::Kind::MovieClip || o->kind() == Object::Kind::TextField))
        return static_cast<MovieClipObject *>(o)->display;
    return nullptr;
}

Value selGetFocus(Vm &vm, Object *, const Args &)
{
    core::FocusManager *f = focusOf(vm);
    core::DisplayObject *d = f ? f->focused() : nullptr;
    return d ? Value(vm.targetPath(d->scriptObject())) : Value::null();
}

Value selSetFocus(Vm &vm, Object *, const Args &a)
{
    core::FocusManager *f = focusOf(vm);
    if (!f)
        return Value(false);
    const Value v = arg(a, 0);
    if (v.isNullish()) {
        f->setFocus(nullptr);
        return Value(true);
    }
    core::DisplayObject *d = displayArg(vm, v);
    return Value(d && f->setFocus(d));
}

Value selGetBegin(Vm &vm, Object *, const Args &)
{
    core::FocusManager *f = focusOf(vm);
    return Value(double(f ? f->beginIndex() : -1));
}

Value selGetEnd(Vm &vm, Object *, const Args &)
{
    core::FocusManager *f = focusOf(vm);
    return Value(double(f ? f->endIndex() : -1));
}

Value selGetCaret(Vm &vm, Object *, const Args &)
{
    core::FocusManager *f = focusOf(vm);
    return Value(double(f ? f->caretIndex() : -1));
}

Value selSetSelection(Vm &vm, Object *, const Args &a)
{
    core::FocusManager *f = focusOf(vm);
    if (!f || a.empty())
        return {};
    const int anchor = toIntSafe(vm.toNumber(a[0]));
    // Without an end the selection runs to the end of the text.
    const double caret = a.size() > 1 ? vm.toNumber(a[1]) : std::nan("");
    f->setSelection(anchor, std::isnan(caret) ? std::numeric_limits<int>::max() : toIntSafe(caret));
    return {};
}

// Replaces the field's selection (the focused field's, else the one it kept) and puts the
// caret after the insertion; the inserted text takes the format of the text it joins.
Value tfReplaceSel(Vm &vm, Object *self, const Args &a)
{
    core::FocusManager *f = focusOf(vm);
    auto *face = self && self->kind() == Object::Kind::TextField ? static_cast<MovieClipObject *>(self) : nullptr;
    if (!f || !face || !face->display || a.empty())
        return {};
    const QString text = vm.toString(a[0]);
    face->get(vm, QStringLiteral("text")); // a bound field takes its variable's value first
    if (!face->display)
        return {};
    auto *t = static_cast<core::EditTextInstance *>(face->display);
    const bool focused = f->focused() == t && f->caretIndex() >= 0;
    const int len = t->content.size();
    const int from = std::clamp(focused ? f->beginIndex() : t->selBegin, 0, len);
    const int to = std::clamp(focused ? f->endIndex() : t->selEnd, from, len);
    core::replaceText(t, from, to, text);
    const int caret = from + int(text.size());
    if (focused)
        f->setSelection(caret, caret);
    t->selBegin = t->selEnd = caret;
    writeTextThrough(vm, t);
    return {};
}

} // namespace

void installSelection(Vm &vm)
{
    Object *s = vm.newObject();
    vm.protos().selection = s;
    addBroadcasterMethods(vm, s);
    method(vm, s, "getFocus", selGetFocus);
    method(vm, s, "setFocus", selSetFocus, 1);
    method(vm, s, "getBeginIndex", selGetBegin);
    method(vm, s, "getEndIndex", selGetEnd);
    method(vm, s, "getCaretIndex", selGetCaret);
    method(vm, s, "setSelection", selSetSelection, 2);
    vm.global()->putOwn(QStringLiteral("Selection"), Value(s), DontEnum);
}

void installTextFieldSelection(Vm &vm)
{
    if (vm.protos().textField)
        method(vm, vm.protos().textField, "replaceSel", tfReplaceSel, 1);
}

} // namespace vedaris::flash::avm1
