// TextField: .text (plain) and .htmlText (the HTML subset), the field's settings,
// variable binding that writes through at once, and TextFormat.

#include "flash/core/builtins/textFormat.h"

#include "flash/core/xmlDocument.h"

namespace vedaris::flash::avm1 {

namespace {

// The HTML subset as plain text: tags dropped, paragraphs and <br> as "\r",
// entities decoded.
QString htmlToPlain(const QString &html)
{
    QString out;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (c != QLatin1Char('<')) {
            out += c;
            continue;
        }
        const qsizetype e = html.indexOf(QLatin1Char('>'), i);
        if (e < 0)
            break;
        const QString tag = html.mid(i + 1, e - i - 1).trimmed().toLower();
        if (tag == QLatin1String("/p") || tag.startsWith(QLatin1String("br")) || tag == QLatin1String("/li"))
            out += QLatin1Char('\r');
        i = e;
    }
    if (out.endsWith(QLatin1Char('\r')))
        out.chop(1);
    return core::xmlUnescape(out);
}

QString plainText(const core::EditTextInstance *t) { return t->html ? htmlToPlain(t->text) : t->text; }

Value nullOr(const QString &s) { return s.isNull() ? Value::null() : Value(s); }

uint32_t toColor(Vm &vm, const Value &v) { return uint32_t(toInt32(vm.toNumber(v))) & 0xFFFFFF; }

// Writes the text to the variable the field is bound to, so the next update keeps it.
void writeThrough(Vm &vm, core::EditTextInstance *t)
{
    if (!t->variable.isEmpty() && t->parent)
        vm.setVariablePath(t->variable, Value(plainText(t)), t->parent->scriptObject());
}

core::EditTextInstance *fieldOf(Vm &vm, Object *self)
{
    core::DisplayObject *d = vm.clipOf(self);
    return d && d->type() == core::DisplayObject::Type::EditText ? static_cast<core::EditTextInstance *>(d) : nullptr;
}

Value fieldFormat(Vm &vm, core::EditTextInstance *t)
{
    using T = TextFormatObject;
    TextFormatObject *f = newTextFormat(vm);
    f->fields[T::Font] = Value(t->props.fontFace);
    f->fields[T::Size] = Value(t->props.fontSize);
    f->fields[T::Color] = Value(double(t->props.textColor));
    f->fields[T::Align] = Value(t->props.align);
    for (int n : {T::Bold, T::Italic, T::Underline, T::Bullet, T::Kerning})
        f->fields[n] = Value(false);
    for (int n : {T::BlockIndent, T::Indent, T::Leading, T::LeftMargin, T::RightMargin, T::LetterSpacing})
        f->fields[n] = Value(0);
    f->fields[T::Url] = Value("");
    f->fields[T::Target] = Value("");
    f->fields[T::TabStops] = Value(vm.newArray());
    return Value(f);
}

// The format of the characters [begin, end): one argument names one character, none the
// whole text. An empty range has no format, so every field is null.
Value tfGetTextFormat(Vm &vm, Object *self, const Args &a)
{
    core::EditTextInstance *t = fieldOf(vm, self);
    if (!t)
        return {};
    const int len = int(plainText(t).size());
    int begin = 0, end = len;
    if (!a.empty() && !a[0].isUndefined()) {
        begin = toIntSafe(vm.toNumber(a[0]));
        end = a.size() > 1 && !a[1].isUndefined() ? toIntSafe(vm.toNumber(a[1])) : begin + 1;
    }
    begin = std::clamp(begin, 0, len);
    end = std::clamp(end, 0, len);
    if (begin >= end)
        return Value(newTextFormat(vm));
    return fieldFormat(vm, t);
}

Value tfGetNewTextFormat(Vm &vm, Object *self, const Args &)
{
    core::EditTextInstance *t = fieldOf(vm, self);
    return t ? fieldFormat(vm, t) : Value();
}

Value tfSetTextFormat(Vm &vm, Object *self, const Args &a)
{
    core::EditTextInstance *t = fieldOf(vm, self);
    Object *f = a.empty() ? nullptr : a.back().asObject();
    if (!t || !f)
        return {};
    auto take = [&](const char *n, auto apply) {
        const Value v = f->get(vm, QString::fromLatin1(n));
        if (!v.isNullish())
            apply(v);
    };
    take("font", [&](const Value &v) { t->props.fontFace = vm.toString(v); });
    take("size", [&](const Value &v) { t->props.fontSize = vm.toNumber(v); });
    take("color", [&](const Value &v) { t->props.textColor = toColor(vm, v); });
    take("align", [&](const Value &v) { t->props.align = vm.toString(v).toLower(); });
    return {};
}

Value tfReplaceSel(Vm &vm, Object *self, const Args &a)
{
    if (core::EditTextInstance *t = fieldOf(vm, self)) {
        t->text += t->html ? core::xmlEscape(vm.toString(arg(a, 0))) : vm.toString(arg(a, 0));
        writeThrough(vm, t);
    }
    return {};
}

Value tfRemove(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = vm.clipOf(self);
    if (d && d->parent && d->depth >= core::ScriptDepthOffset)
        d->parent->removeChild(d->depth);
    return {};
}

Value tfGetDepth(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = vm.clipOf(self);
    return d ? Value(double(d->depth - core::ScriptDepthOffset)) : Value();
}

} // namespace

// A bound field shows its variable's value at once, not only after the frame.
static void readThrough(Vm &vm, MovieClipObject *face)
{
    auto *t = static_cast<core::EditTextInstance *>(face->display);
    if (t->variable.isEmpty() || !t->parent)
        return;
    const Value v = vm.getVariablePath(t->variable, t->parent->scriptObject());
    if (face->display && !v.isUndefined())
        t->text = vm.toString(v);
}

bool textFieldGet(Vm &vm, MovieClipObject *face, const QString &name, Value &out)
{
    if (name == QLatin1String("text") || name == QLatin1String("htmlText") || name == QLatin1String("length")) {
        readThrough(vm, face);
        if (!face->display)
            return false;
    }
    auto *t = static_cast<core::EditTextInstance *>(face->display);
    const core::TextFieldProps &p = t->props;
    if (name == QLatin1String("text")) out = Value(plainText(t));
    else if (name == QLatin1String("htmlText")) out = Value(t->html ? t->text : plainText(t));
    else if (name == QLatin1String("html")) out = Value(t->html);
    else if (name == QLatin1String("variable")) out = t->variable.isEmpty() ? Value::null() : Value(t->variable);
    else if (name == QLatin1String("length")) out = Value(double(plainText(t).size()));
    else if (name == QLatin1String("type")) out = Value(p.input ? "input" : "dynamic");
    else if (name == QLatin1String("background")) out = Value(p.background);
    else if (name == QLatin1String("backgroundColor")) out = Value(double(p.backgroundColor));
    else if (name == QLatin1String("border")) out = Value(p.border);
    else if (name == QLatin1String("borderColor")) out = Value(double(p.borderColor));
    else if (name == QLatin1String("textColor")) out = Value(double(p.textColor));
    else if (name == QLatin1String("maxChars")) out = p.maxChars > 0 ? Value(p.maxChars) : Value::null();
    else if (name == QLatin1String("multiline")) out = Value(p.multiline);
    else if (name == QLatin1String("wordWrap")) out = Value(p.wordWrap);
    else if (name == QLatin1String("password")) out = Value(p.password);
    else if (name == QLatin1String("selectable")) out = Value(p.selectable);
    else if (name == QLatin1String("embedFonts")) out = Value(p.embedFonts);
    else if (name == QLatin1String("condenseWhite")) out = Value(p.condenseWhite);
    else if (name == QLatin1String("mouseWheelEnabled")) out = Value(p.mouseWheelEnabled);
    else if (name == QLatin1String("restrict")) out = nullOr(p.restrict);
    else if (name == QLatin1String("autoSize")) out = Value(p.autoSize);
    else if (name == QLatin1String("scroll")) out = Value(p.scroll);
    else if (name == QLatin1String("hscroll")) out = Value(p.hscroll);
    else if (name == QLatin1String("maxscroll") || name == QLatin1String("bottomScroll")) out = Value(1);
    else if (name == QLatin1String("maxhscroll")) out = Value(0);
    else if (name == QLatin1String("antiAliasType")) out = Value(p.antiAliasType);
    else if (name == QLatin1String("gridFitType")) out = Value(p.gridFitType);
    else if (name == QLatin1String("sharpness")) out = Value(p.sharpness);
    else if (name == QLatin1String("thickness")) out = Value(p.thickness);
    else return false;
    return true;
}

bool textFieldSet(Vm &vm, MovieClipObject *face, const QString &name, const Value &v)
{
    auto *t = static_cast<core::EditTextInstance *>(face->display);
    auto flag = [&](bool &field) {
        field = vm.toBoolean(v);
        return true;
    };
    if (name == QLatin1String("text") || name == QLatin1String("htmlText")) {
        const QString value = vm.toString(v);
        if (!face->display)
            return true; // the conversion's script removed the field
        t->text = name == QLatin1String("text") && t->html ? core::xmlEscape(value) : value;
        writeThrough(vm, t);
        return true;
    }
    core::TextFieldProps &p = t->props;
    if (name == QLatin1String("html")) return flag(t->html);
    if (name == QLatin1String("type")) {
        const QString s = vm.toString(v).toLower();
        if (s == QLatin1String("input") || s == QLatin1String("dynamic"))
            p.input = s == QLatin1String("input");
        return true;
    }
    if (name == QLatin1String("background")) return flag(p.background);
    if (name == QLatin1String("border")) return flag(p.border);
    if (name == QLatin1String("multiline")) return flag(p.multiline);
    if (name == QLatin1String("wordWrap")) return flag(p.wordWrap);
    if (name == QLatin1String("password")) return flag(p.password);
    if (name == QLatin1String("selectable")) return flag(p.selectable);
    if (name == QLatin1String("embedFonts")) return flag(p.embedFonts);
    if (name == QLatin1String("condenseWhite")) return flag(p.condenseWhite);
    if (name == QLatin1String("mouseWheelEnabled")) return flag(p.mouseWheelEnabled);
    if (name == QLatin1String("backgroundColor")) { p.backgroundColor = toColor(vm, v); return true; }
    if (name == QLatin1String("borderColor")) { p.borderColor = toColor(vm, v); return true; }
    if (name == QLatin1String("textColor")) { p.textColor = toColor(vm, v); return true; }
    if (name == QLatin1String("maxChars")) { p.maxChars = v.isNullish() ? 0 : std::max(0, toIntSafe(vm.toNumber(v))); return true; }
    if (name == QLatin1String("restrict")) { p.restrict = v.isNullish() ? QString() : vm.toString(v); return true; }
    if (name == QLatin1String("scroll")) { p.scroll = std::max(1, toIntSafe(vm.toNumber(v))); return true; }
    if (name == QLatin1String("hscroll")) { p.hscroll = std::max(0, toIntSafe(vm.toNumber(v))); return true; }
    if (name == QLatin1String("autoSize")) {
        if (v.isBool())
            p.autoSize = v.asBool() ? QStringLiteral("left") : QStringLiteral("none");
        else {
            const QString s = vm.toString(v).toLower();
            p.autoSize = (s == QLatin1String("left") || s == QLatin1String("right") || s == QLatin1String("center")) ? s : QStringLiteral("none");
        }
        return true;
    }
    // Words other than the known ones leave the setting as it was.
    if (name == QLatin1String("antiAliasType")) {
        const QString s = vm.toString(v);
        if (s == QLatin1String("normal") || s == QLatin1String("advanced"))
            p.antiAliasType = s;
        return true;
    }
    if (name == QLatin1String("gridFitType")) {
        const QString s = vm.toString(v);
        if (s == QLatin1String("none") || s == QLatin1String("pixel") || s == QLatin1String("subpixel"))
            p.gridFitType = s;
        return true;
    }
    if (name == QLatin1String("sharpness")) { p.sharpness = vm.toNumber(v); return true; }
    if (name == QLatin1String("thickness")) { p.thickness = vm.toNumber(v); return true; }
    if (name == QLatin1String("variable")) {
        t->variable = v.isNullish() ? QString() : vm.toString(v);
        return true;
    }
    for (const char *ro : {"length", "maxscroll", "bottomScroll", "maxhscroll"})
        if (name == QLatin1String(ro))
            return true;
    return false;
}

void installTextField(Vm &vm)
{
    Object *tproto = vm.newObject();
    vm.protos().textField = tproto;
    method(vm, tproto, "getTextFormat", tfGetTextFormat, 2);
    method(vm, tproto, "getNewTextFormat", tfGetNewTextFormat);
    method(vm, tproto, "setTextFormat", tfSetTextFormat, 3);
    method(vm, tproto, "setNewTextFormat", tfSetTextFormat, 1);
    method(vm, tproto, "replaceSel", tfReplaceSel, 1);
    method(vm, tproto, "removeTextField", tfRemove);
    method(vm, tproto, "getDepth", tfGetDepth);
    makeClass(vm, "TextField", noop, nullptr, tproto);

    installTextFormat(vm);
}

} // namespace vedaris::flash::avm1
