// TextField: .text (plain) and .htmlText (the HTML subset), the field's settings,
// variable binding that writes through at once, and TextFormat.

#include "flash/core/builtins/textFormat.h"

#include "flash/core/textEditing.h"
#include "flash/core/textMetrics.h"

#include <functional>

namespace vedaris::flash::avm1 {

namespace {

using core::CharFormat;
using core::ParaFormat;
using core::TextStyle;

// Gives scripts their view of an edit text field. Named properties go through textFieldGet and
// textFieldSet, while the methods on the TextField prototype deal with formats, depth and removal.
// A TextFormat becomes a style edit in formatChange, and a style becomes a TextFormat in
// fillFormat. Text set by a script is passed on to the bound variable, and reading the text first
// takes that variable's value. Converting a script value can run script that removes the field,
// which is why several functions check for the field again after a conversion.
Value nullOr(const QString &s) { return s.isNull() ? Value::null() : Value(s); }

// Goes through a 32-bit integer so that negative numbers wrap, then keeps the low 24 bits: -1
// gives 0xFFFFFF and 0x1FF0000 gives 0xFF0000.
uint32_t toColor(Vm &vm, const Value &v) { return uint32_t(toInt32(vm.toNumber(v))) & 0xFFFFFF; }


// The type test is what makes the cast valid. The result is null when self has no display object
// or one of another type, and callers then return undefined or stop.
core::EditTextInstance *fieldOf(Vm &vm, Object *self)
{
    core::DisplayObject *d = vm.clipOf(self);
    return d && d->type() == core::DisplayObject::Type::EditText ? static_cast<core::EditTextInstance *>(d) : nullptr;
}

// Makes a new array on each call, so a script that edits the result does not change the style's
// own stops.
Value tabStopsArray(Vm &vm, const std::vector<double> &stops)
{
    ArrayObject *a = vm.newArray();
    for (double d : stops)
        a->push(Value(d));
    return Value(a);
}

// The fields of a TextFormat for one style.
void fillFormat(Vm &vm, TextFormatObject *f, const TextStyle &s)
{
    using T = TextFormatObject;
    // Every slot but Display is written here; that one has no counterpart in TextStyle and keeps
    // the "block" that newTextFormat put in it.
    f->fields[T::Font] = Value(s.c.font);
    f->fields[T::Size] = Value(s.c.size);
    f->fields[T::Color] = Value(double(s.c.color));
    f->fields[T::Bold] = Value(s.c.bold);
    f->fields[T::Italic] = Value(s.c.italic);
    f->fields[T::Underline] = Value(s.c.underline);
    f->fields[T::Kerning] = Value(s.c.kerning);
    f->fields[T::LetterSpacing] = Value(s.c.letterSpacing);
    f->fields[T::Url] = Value(s.c.url);
    f->fields[T::Target] = Value(s.c.target);
    f->fields[T::Align] = Value(core::alignName(s.p.align));
    f->fields[T::BlockIndent] = Value(s.p.blockIndent);
    f->fields[T::Indent] = Value(s.p.indent);
    f->fields[T::Leading] = Value(s.p.leading);
    f->fields[T::LeftMargin] = Value(s.p.leftMargin);
    f->fields[T::RightMargin] = Value(s.p.rightMargin);
    f->fields[T::Bullet] = Value(s.p.bullet);
    f->fields[T::TabStops] = tabStopsArray(vm, s.p.tabStops);
}

// The format of a range: a field where every character agrees, null where they differ.
Value rangeFormat(Vm &vm, const core::TextContent &c, int begin, int end, const TextStyle &fallback)
{
    using T = TextFormatObject;
    TextFormatObject *f = newTextFormat(vm);
    bool first = true;
    TextStyle s;
    bool same[T::FieldCount];
    // A flag starts true and can only be cleared, so one differing run is enough to make its field
    // null at the end.
    std::fill(std::begin(same), std::end(same), true);
    int pos = 0;
    for (const core::TextContent::Run &r : c.runs()) {
        // Runs store lengths only, so positions are summed up on the way. Runs of 5 and 3
        // characters cover [0,5) and [5,8): the range [4,6) meets both, while [5,8) skips the
        // first because its end, 5, is not past begin.
        const int rb = pos, re = pos + r.length;
        pos = re;
        if (re <= begin || rb >= end)
            continue;
        // The first run that meets the range is the reference. Comparing each later run with it
        // alone is enough, since runs that all equal the reference equal each other.
        if (first) {
            s = r.style;
            first = false;
            continue;
        }
        const TextStyle &o = r.style;
        same[T::Font] &= s.c.font == o.c.font;
        same[T::Size] &= s.c.size == o.c.size;
        same[T::Color] &= s.c.color == o.c.color;
        same[T::Bold] &= s.c.bold == o.c.bold;
        same[T::Italic] &= s.c.italic == o.c.italic;
        same[T::Underline] &= s.c.underline == o.c.underline;
        same[T::Kerning] &= s.c.kerning == o.c.kerning;
        same[T::LetterSpacing] &= s.c.letterSpacing == o.c.letterSpacing;
        same[T::Url] &= s.c.url == o.c.url;
        same[T::Target] &= s.c.target == o.c.target;
        same[T::Align] &= s.p.align == o.p.align;
        same[T::BlockIndent] &= s.p.blockIndent == o.p.blockIndent;
        same[T::Indent] &= s.p.indent == o.p.indent;
        same[T::Leading] &= s.p.leading == o.p.leading;
        same[T::LeftMargin] &= s.p.leftMargin == o.p.leftMargin;
        same[T::RightMargin] &= s.p.rightMargin == o.p.rightMargin;
        same[T::Bullet] &= s.p.bullet == o.p.bullet;
        same[T::TabStops] &= s.p.tabStops == o.p.tabStops;
    }
    // No run met the range, so the flags are all still true and the caller's fallback style is
    // reported without nulls.
    if (first)
        s = fallback;
    fillFormat(vm, f, s);
    for (int k = 0; k < T::FieldCount; ++k)
        if (!same[k] && k != T::Display)
            f->fields[k] = Value::null();
    return Value(f);
}

// Reads the set fields of a TextFormat; `paragraph` tells whether any paragraph field is set.
struct FormatChange {
    // Left empty when the argument was no TextFormat, so callers must test it before calling. It
    // works on converted copies and runs no script, which lets restyle call it while the content
    // is being changed.
    std::function<void(TextStyle &)> apply;
    bool paragraph = false;
};

// Does every conversion up front and returns a closure over the results. A field that is null in
// the TextFormat is left as it was in the style.
FormatChange formatChange(Vm &vm, Object *fo)
{
    using T = TextFormatObject;
    FormatChange out;
    TextFormatObject *f = asTextFormat(fo);
    if (!f)
        return out;
    // Works from a copy of the slots, so a conversion below that runs script and assigns to the
    // format cannot mix old and new fields.
    Value v[T::FieldCount];
    for (int k = 0; k < T::FieldCount; ++k)
        v[k] = f->fields[k];
    std::vector<double> stops;
    bool hasStops = false;
    // Tab stops count as set only when the slot holds an array. An empty array counts too:
    // hasStops is true with no stops, and applying it clears the style's list.
    if (ArrayObject *a = asArray(v[T::TabStops].asObject())) {
        hasStops = true;
        for (const Value &e : a->values())
            stops.push_back(vm.toNumber(e));
    }
    const QString font = v[T::Font].isNullish() ? QString() : vm.toString(v[T::Font]);
    const QString url = v[T::Url].isNullish() ? QString() : vm.toString(v[T::Url]);
    const QString target = v[T::Target].isNullish() ? QString() : vm.toString(v[T::Target]);
    const QString align = v[T::Align].isNullish() ? QString() : vm.toString(v[T::Align]);
    auto num = [&](int k) { return vm.toNumber(v[k]); };
    // The remaining fields are converted both ways and apply picks the one it needs: a bold of
    // true gives n = 1 and b = true, and only b is used.
    double n[T::FieldCount] = {};
    bool b[T::FieldCount] = {};
    for (int k = 0; k < T::FieldCount; ++k)
        if (!v[k].isNullish() && k != T::Font && k != T::Url && k != T::Target && k != T::Align && k != T::TabStops &&
            k != T::Display) {
            n[k] = num(k);
            b[k] = vm.toBoolean(v[k]);
        }
    // Tests for null, not for truth, so false and 0 are real settings: a bold of false switches
    // bold off.
    bool set[T::FieldCount];
    for (int k = 0; k < T::FieldCount; ++k)
        set[k] = !v[k].isNullish();
    // Tells tfSetTextFormat whether it has to widen the range to whole paragraphs.
    out.paragraph = set[T::Align] || set[T::BlockIndent] || set[T::Indent] || set[T::Leading] ||
                    set[T::LeftMargin] || set[T::RightMargin] || set[T::Bullet] || hasStops;
    // Captures by value because the closure is called after this function's arrays and strings are
    // gone.
    out.apply = [=](TextStyle &s) {
        if (set[T::Font]) s.c.font = font;
        if (set[T::Size]) s.c.size = n[T::Size];
        // The mask drops the top byte that a TextFormat's colour slot may hold: 0xFF112233 becomes
        // 0x112233.
        if (set[T::Color]) s.c.color = uint32_t(n[T::Color]) & 0xFFFFFF;
        if (set[T::Bold]) s.c.bold = b[T::Bold];
        if (set[T::Italic]) s.c.italic = b[T::Italic];
        if (set[T::Underline]) s.c.underline = b[T::Underline];
        if (set[T::Kerning]) s.c.kerning = b[T::Kerning];
        // Letter spacing is stored as the plain number, unlike sizes and margins, which toWhole
        // makes finite. NaN and infinity therefore have to be stopped here.
        if (set[T::LetterSpacing] && std::isfinite(n[T::LetterSpacing])) s.c.letterSpacing = n[T::LetterSpacing];
        if (set[T::Url]) s.c.url = url;
        if (set[T::Target]) s.c.target = target;
        if (set[T::Align]) core::parseAlign(align, s.p.align);
        if (set[T::BlockIndent]) s.p.blockIndent = n[T::BlockIndent];
        if (set[T::Indent]) s.p.indent = n[T::Indent];
        if (set[T::Leading]) s.p.leading = n[T::Leading];
        if (set[T::LeftMargin]) s.p.leftMargin = n[T::LeftMargin];
        if (set[T::RightMargin]) s.p.rightMargin = n[T::RightMargin];
        if (set[T::Bullet]) s.p.bullet = b[T::Bullet];
        if (hasStops) s.p.tabStops = stops;
    };
    return out;
}

// The range [begin, end) of one or two index arguments (one names one character, none the
// whole text), clamped into the text.
std::pair<int, int> rangeArgs(Vm &vm, const Args &a, size_t count, int len)
{
    int begin = 0, end = len;
    // An undefined first index means the whole text, even if a second one follows. With a length
    // of 10, (3) gives [3,4), (3,7) gives [3,7) and (8,20) gives [8,10).
    if (count > 0 && !a[0].isUndefined()) {
        begin = toIntSafe(vm.toNumber(a[0]));
        end = count > 1 && !a[1].isUndefined() ? toIntSafe(vm.toNumber(a[1])) : begin + 1;
    }
    // The two ends are clamped separately and not put in order: (7,3) stays begin 7, end 3.
    // Callers treat begin >= end as an empty range.
    return {std::clamp(begin, 0, len), std::clamp(end, 0, len)};
}

Value tfGetTextFormat(Vm &vm, Object *self, const Args &a)
{
    core::EditTextInstance *t = fieldOf(vm, self);
    if (!t)
        return {};
    const auto [begin, end] = rangeArgs(vm, a, a.size(), t->content.size());
    if (begin >= end)
        return Value(newTextFormat(vm)); // an empty range has no format: every field null
    return rangeFormat(vm, t->content, begin, end, t->newFormat);
}

Value tfGetNewTextFormat(Vm &vm, Object *self, const Args &)
{
    core::EditTextInstance *t = fieldOf(vm, self);
    if (!t)
        return {};
    TextFormatObject *f = newTextFormat(vm);
    // The result is a copy of the style, so editing it changes nothing until it is handed to
    // setNewTextFormat.
    fillFormat(vm, f, t->newFormat);
    return Value(f);
}

// setTextFormat([begin, [end,]] format): paragraph settings reach whole paragraphs.
Value tfSetTextFormat(Vm &vm, Object *self, const Args &a)
{
    core::EditTextInstance *t = fieldOf(vm, self);
    if (!t || a.empty())
        return {};
    // The format is the last argument however many there are; the indices are the ones before it.
    const FormatChange change = formatChange(vm, a.back().asObject());
    // Stops when the last argument was no TextFormat, or when a conversion in formatChange ran
    // script that removed the field.
    if (!change.apply || !fieldOf(vm, self))
        return {};
    // The count leaves out the format itself, which would otherwise be read as an index: (fmt)
    // means the whole text and (2, fmt) means [2,3).
    auto [begin, end] = rangeArgs(vm, a, a.size() - 1, t->content.size());
    if (begin >= end)
        return {};
    core::TextContent &c = t->content;
    if (change.paragraph) {
        // Widens the range from the start of the first paragraph touched to one past the end of
        // the last. Since end is exclusive, end - 1 is the last character asked for; looking up
        // end itself could pull in the following paragraph. The min keeps the last paragraph
        // inside the text.
        const int pb = c.paragraphAt(begin).first;
        const int pe = std::min(c.size(), c.paragraphAt(std::max(begin, end - 1)).second + 1);
        // Applies the change to a copy and takes over only the paragraph half, so characters
        // outside [begin, end) keep their font, size and colour.
        c.restyle(pb, pe, [&](TextStyle &s) {
            TextStyle n = s;
            change.apply(n);
            s.p = n.p;
        });
    }
    // The second pass covers just the range asked for and puts the paragraph half back, as that
    // was dealt with above for whole paragraphs.
    c.restyle(begin, end, [&](TextStyle &s) {
        const ParaFormat keep = s.p;
        change.apply(s);
        s.p = keep;
    });
    // A new font, size or margin can change the extent of the text, so the field is sized after
    // both passes.
    core::applyAutoSize(t);
    return {};
}

Value tfSetNewTextFormat(Vm &vm, Object *self, const Args &a)
{
    core::EditTextInstance *t = fieldOf(vm, self);
    if (!t || a.empty())
        return {};
    const FormatChange change = formatChange(vm, a.back().asObject());
    // Changes only the format kept for new text; the content already in the field is not restyled.
    // Character and paragraph settings both apply, as no range is involved.
    if (change.apply && fieldOf(vm, self))
        change.apply(t->newFormat);
    return {};
}

Value tfRemove(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = vm.clipOf(self);
    // Only objects at or above ScriptDepthOffset are removed. For one below it, or without a
    // parent, the call does nothing.
    if (d && d->parent && d->depth >= core::ScriptDepthOffset)
        d->parent->removeChild(d->depth);
    return {};
}

Value tfGetDepth(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = vm.clipOf(self);
    // Scripts count depths from ScriptDepthOffset, so an object five below it reports -5.
    return d ? Value(double(d->depth - core::ScriptDepthOffset)) : Value();
}

} // namespace

// Does nothing for a field without a variable or a parent. The variable gets the plain text even
// after a write to htmlText, and its path is resolved from the parent clip, not from the field.
void writeTextThrough(Vm &vm, core::EditTextInstance *t)
{
    if (!t->variable.isEmpty() && t->parent) {
        t->boundValue = t->plainText();
        vm.setVariablePath(t->variable, Value(t->boundValue), t->parent->scriptObject());
    }
}

// A bound field shows its variable's value at once, not only after the frame.
static void readThrough(Vm &vm, MovieClipObject *face)
{
    // The cast is unchecked: callers must pass a face whose display is a live edit text field.
    auto *t = static_cast<core::EditTextInstance *>(face->display);
    if (t->variable.isEmpty() || !t->parent)
        return;
    const Value v = vm.getVariablePath(t->variable, t->parent->scriptObject());
    // An undefined variable leaves the field's own text in place.
    if (face->display && !v.isUndefined())
        t->takeBoundValue(vm.toString(v));
}

// Returns true with out set when the name is a property of the field, and false with out untouched
// when it is not or when the field went away during the read.
bool textFieldGet(Vm &vm, MovieClipObject *face, const QString &name, Value &out)
{
    // These three depend on the content, so the variable's current value is taken in first;
    // otherwise a script that has just set the variable would read the old text.
    if (name == QLatin1String("text") || name == QLatin1String("htmlText") || name == QLatin1String("length")) {
        readThrough(vm, face);
        // Taking in the variable can run script that removes the field, so the display is tested
        // before it is used below.
        if (!face->display)
            return false;
    }
    auto *t = static_cast<core::EditTextInstance *>(face->display);
    const core::TextFieldProps &p = t->props;
    // Some answers are not the plain setting: htmlText gives plain text while html is off,
    // maxChars gives null for a stored 0 (no limit), and textColor comes from the format for new
    // text, not from the characters. textWidth and textHeight are rounded down, so 52.7 reads as
    // 52.
    if (name == QLatin1String("text")) out = Value(t->plainText());
    else if (name == QLatin1String("htmlText")) out = Value(t->html ? t->htmlText() : t->plainText());
    else if (name == QLatin1String("html")) out = Value(t->html);
    else if (name == QLatin1String("variable")) out = t->variable.isEmpty() ? Value::null() : Value(t->variable);
    else if (name == QLatin1String("length")) out = Value(double(t->content.size()));
    else if (name == QLatin1String("type")) out = Value(p.input ? "input" : "dynamic");
    else if (name == QLatin1String("background")) out = Value(p.background);
    else if (name == QLatin1String("backgroundColor")) out = Value(double(p.backgroundColor));
    else if (name == QLatin1String("border")) out = Value(p.border);
    else if (name == QLatin1String("borderColor")) out = Value(double(p.borderColor));
    else if (name == QLatin1String("textColor")) out = Value(double(t->newFormat.c.color));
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
    else if (name == QLatin1String("textWidth")) out = Value(std::floor(core::layoutField(t).width));
    else if (name == QLatin1String("textHeight")) out = Value(std::floor(core::layoutField(t).height));
    else if (name == QLatin1String("maxscroll")) out = Value(core::maxScroll(t, core::layoutField(t)));
    else if (name == QLatin1String("bottomScroll")) {
        // Lines are counted from 1, hence the - 1: with scroll at 3 and 5 lines visible the bottom
        // one is 3 + 5 - 1 = 7. If the text has only 6 lines, the min gives 6.
        const core::TextLayout l = core::layoutField(t);
        out = Value(std::min(int(l.lines.size()), p.scroll + core::visibleLines(t, l, p.scroll) - 1));
    }
    else if (name == QLatin1String("maxhscroll")) out = Value(core::maxHScroll(t, core::layoutField(t)));
    else if (name == QLatin1String("antiAliasType")) out = Value(p.antiAliasType);
    else if (name == QLatin1String("gridFitType")) out = Value(p.gridFitType);
    else if (name == QLatin1String("sharpness")) out = Value(p.sharpness);
    else if (name == QLatin1String("thickness")) out = Value(p.thickness);
    else return false;
    return true;
}

// The result tells whether the name is known, not whether the value was taken: setting type to an
// unknown word returns true and changes nothing.
bool textFieldSet(Vm &vm, MovieClipObject *face, const QString &name, const Value &v)
{
    auto *t = static_cast<core::EditTextInstance *>(face->display);
    // Returns true so that each boolean property below can be handled in a single return
    // statement.
    auto flag = [&](bool &field) {
        field = vm.toBoolean(v);
        return true;
    };
    if (name == QLatin1String("text") || name == QLatin1String("htmlText")) {
        const QString value = vm.toString(v);
        if (!face->display)
            return true; // the conversion's script removed the field
        if (name == QLatin1String("text"))
            t->setPlainText(value);
        else
            t->setHtmlText(value);
        // The field is sized to the new content, then the variable is updated. The next read of
        // text takes its value from that variable, so it must hold the new text by then.
        core::applyAutoSize(t);
        writeTextThrough(vm, t);
        return true;
    }
    core::TextFieldProps &p = t->props;
    if (name == QLatin1String("html")) return flag(t->html);
    if (name == QLatin1String("type")) {
        // Case does not matter here, so "INPUT" works; other words leave the type as it was.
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
    if (name == QLatin1String("textColor")) {
        const uint32_t c = toColor(vm, v);
        // Colours both the format for new text and all characters present, so text added later
        // matches. The getter reads the first of these.
        t->newFormat.c.color = c;
        t->content.restyle(0, t->content.size(), [c](TextStyle &s) { s.c.color = c; });
        return true;
    }
    // Zero stands for no limit: null, undefined and negative numbers are stored as 0, which the
    // getter reports as null.
    if (name == QLatin1String("maxChars")) { p.maxChars = v.isNullish() ? 0 : std::max(0, toIntSafe(vm.toNumber(v))); return true; }
    // An empty string is turned into a null one, so the getter's nullOr reports null for it as
    // well.
    if (name == QLatin1String("restrict")) { p.restrict = v.isNullish() ? QString() : vm.toString(v); if (p.restrict.isEmpty()) p.restrict = QString(); return true; }
    if (name == QLatin1String("scroll") || name == QLatin1String("hscroll")) {
        const int n = toIntSafe(vm.toNumber(v));
        // The conversion to a number can run script that removes the field, so it is looked up
        // again before the layout uses it.
        if (!fieldOf(vm, face))
            return true;
        const core::TextLayout l = core::layoutField(t);
        // Vertical scroll counts from 1 and horizontal from 0. With a maxScroll of 4, setting
        // scroll to 0 gives 1 and setting it to 9 gives 4.
        if (name == QLatin1String("scroll"))
            p.scroll = std::clamp(n, 1, core::maxScroll(t, l));
        else
            p.hscroll = std::clamp(n, 0, core::maxHScroll(t, l));
        return true;
    }
    if (name == QLatin1String("autoSize")) {
        // Booleans are handled before the conversion to a string, since "true" is none of the
        // known words and would end up as "none".
        if (v.isBool())
            p.autoSize = v.asBool() ? QStringLiteral("left") : QStringLiteral("none");
        else {
            const QString s = vm.toString(v).toLower();
            // Unlike type, an unknown word here does not keep the old setting but switches
            // autoSize off.
            p.autoSize = (s == QLatin1String("left") || s == QLatin1String("right") || s == QLatin1String("center")) ? s : QStringLiteral("none");
        }
        core::applyAutoSize(t);
        return true;
    }
    // Words other than the known ones leave the setting as it was.
    if (name == QLatin1String("antiAliasType")) {
        // Compared without lowering the case, unlike type and autoSize, so "Advanced" is ignored.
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
        // Only the name is stored; no text moves until the next read or write of the text. Null or
        // undefined ends the binding, as readThrough and writeTextThrough both skip a field with
        // an empty name.
        t->variable = v.isNullish() ? QString() : vm.toString(v);
        return true;
    }
    // Writes to read-only properties are swallowed: they report true, as for a known name, and
    // change nothing.
    for (const char *ro : {"length", "maxscroll", "bottomScroll", "maxhscroll", "textWidth", "textHeight"})
        if (name == QLatin1String(ro))
            return true;
    return false;
}

void installTextField(Vm &vm)
{
    Object *tproto = vm.newObject();
    // Stored among the shared prototypes, where code outside this function can reach it.
    vm.protos().textField = tproto;
    method(vm, tproto, "getTextFormat", tfGetTextFormat, 2);
    method(vm, tproto, "getNewTextFormat", tfGetNewTextFormat);
    method(vm, tproto, "setTextFormat", tfSetTextFormat, 3);
    method(vm, tproto, "setNewTextFormat", tfSetNewTextFormat, 1);
    method(vm, tproto, "removeTextField", tfRemove);
    method(vm, tproto, "getDepth", tfGetDepth);
    makeClass(vm, "TextField", noop, nullptr, tproto);

    // Must run before a script asks for a format, because newTextFormat takes its prototype from
    // the slot that installTextFormat fills.
    installTextFormat(vm);
    installTextSnapshot(vm);
}

} // namespace vedaris::flash::avm1
