// TextFormat: the constructor truncates its numeric arguments, while assignment rounds
// half to even and keeps margins at zero or more (as recorded from the player).

#include "flash/core/builtins/textFormat.h"
#include "flash/core/textMetrics.h"

namespace vedaris::flash::avm1 {

namespace {

// Implements the TextFormat class, whose objects hold one value slot per field. Script
// assignments, constructor arguments and setFormatField all pass through store, which converts a
// value by the kind of its field. The accessors are generated from this table, and one index picks
// both the name here and the slot in the object, so the order must match the constants of
// TextFormatObject. getTextExtent reads the slots back to measure a text, with defaults for those
// that are null.
const char *const fieldNames[TextFormatObject::FieldCount] = {
    "align", "blockIndent", "bold", "bullet", "color", "display", "font", "indent", "italic", "kerning",
    "leading", "leftMargin", "letterSpacing", "rightMargin", "size", "tabStops", "target", "underline", "url"};

double toWhole(double d, bool round)
{
    // NaN becomes 0 and the infinities become the 32-bit limits, so the result is finite for every
    // input.
    if (!std::isfinite(d))
        return std::isnan(d) ? 0 : (d < 0 ? double(INT32_MIN) : double(INT32_MAX));
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4; truncation takes 2.9 to 2 and -2.9
    // to -2.
    d = round ? std::nearbyint(d) : std::trunc(d);
    return std::clamp(d, double(INT32_MIN), double(INT32_MAX));
}

// Returns the word in lower case, so "CENTER" gives "center", or a null string for an unknown
// word, which store detects with isEmpty.
QString alignWord(const QString &s)
{
    const QString l = s.toLower();
    for (const char *w : {"left", "right", "center", "justify"})
        if (l == QLatin1String(w))
            return l;
    return {};
}

// `construct`: the constructor's conversion (truncation, margins unclamped, a bad align null).
void store(Vm &vm, TextFormatObject *tf, int f, const Value &v, bool construct)
{
    using T = TextFormatObject;
    Value &slot = tf->fields[f];
    // Null clears a field, with two exceptions: display keeps its value in both modes, and align
    // keeps it on assignment.
    if (v.isNullish()) {
        if (f != T::Display && (f != T::Align || construct))
            slot = Value::null();
        return;
    }
    switch (f) {
    case T::Font: case T::Target: case T::Url:
        slot = Value(vm.toString(v));
        break;
    case T::Bold: case T::Bullet: case T::Italic: case T::Kerning: case T::Underline:
        slot = Value(vm.toBoolean(v));
        break;
    case T::Color:
        // Kept as an unsigned 32-bit number, top byte included: -1 is stored as 4294967295.
        slot = Value(double(uint32_t(toInt32(vm.toNumber(v)))));
        break;
    case T::Size: case T::Indent: case T::Leading: case T::BlockIndent:
        slot = Value(toWhole(vm.toNumber(v), !construct));
        break;
    case T::LeftMargin: case T::RightMargin: {
        const double d = toWhole(vm.toNumber(v), !construct);
        // A margin of -5 becomes 0 when assigned but stays -5 when given to the constructor.
        slot = Value(construct ? d : std::max(0.0, d));
        break;
    }
    case T::LetterSpacing:
        slot = Value(vm.toNumber(v));
        break;
    case T::Align: {
        const QString w = alignWord(vm.toString(v));
        if (!w.isEmpty())
            slot = Value(w);
        else if (construct)
            slot = Value::null();
        break;
    }
    case T::Display: {
        const QString s = vm.toString(v).toLower();
        // An unknown word falls back to "block", whereas an unknown align on assignment leaves the
        // old value.
        slot = Value(s == QLatin1String("none") || s == QLatin1String("inline") ? s : QStringLiteral("block"));
        break;
    }
    case T::TabStops: {
        // The rounded stops go into a new array, so later edits to the script's own array do not
        // reach the format. A value that is no array clears the field.
        ArrayObject *out = vm.newArray();
        if (ArrayObject *in = asArray(v.asObject())) {
            const std::vector<Value> items = in->values(); // a conversion may run script that edits it
            for (const Value &e : items)
                out->push(Value(toWhole(vm.toNumber(e), true)));
            slot = Value(out);
        } else {
            slot = Value::null();
        }
        break;
    }
    default:
        break;
    }
}

// A native function is handed no field name, so each field gets its own instance with the index
// fixed at compile time. For tabStops the stored array itself is returned, and a script can edit
// it in place without passing through store.
template <int F> Value fieldGet(Vm &, Object *self, const Args &)
{
    TextFormatObject *tf = asTextFormat(self);
    return tf ? tf->fields[F] : Value();
}
template <int F> Value fieldSet(Vm &vm, Object *self, const Args &a)
{
    if (TextFormatObject *tf = asTextFormat(self))
        store(vm, tf, F, arg(a, 0), false);
    return {};
}
template <int... F> void addFields(Vm &vm, Object *proto, std::integer_sequence<int, F...>)
{
    (proto->addAccessor(QString::fromLatin1(fieldNames[F]), vm.newNative(fieldGet<F>), vm.newNative(fieldSet<F>)), ...);
}

Value formatCtor(Vm &vm, Object *, const Args &a)
{
    using T = TextFormatObject;
    TextFormatObject *tf = newTextFormat(vm);
    // new TextFormat(font, size, color, bold, italic, underline, url, target, align, leftMargin, rightMargin, indent, leading)
    const int order[] = {T::Font, T::Size, T::Color, T::Bold, T::Italic, T::Underline, T::Url,
                         T::Target, T::Align, T::LeftMargin, T::RightMargin, T::Indent, T::Leading};
    // Arguments past the thirteenth are ignored, and fields without an argument keep what
    // newTextFormat gave them.
    for (size_t i = 0; i < a.size() && i < std::size(order); ++i)
        store(vm, tf, order[i], a[i], true);
    return Value(tf);
}

// getTextExtent(text[, width]): the size of the text in this format (size 12 and the
// device font where unset), and of the field that would show it.
Value formatTextExtent(Vm &vm, Object *self, const Args &a)
{
    using T = TextFormatObject;
    TextFormatObject *tf = asTextFormat(self);
    if (!tf || a.empty())
        return {};
    core::CharFormat f;
    if (!tf->fields[T::Font].isNullish()) f.font = vm.toString(tf->fields[T::Font]);
    if (!tf->fields[T::Size].isNullish()) f.size = vm.toNumber(tf->fields[T::Size]);
    if (!tf->fields[T::Bold].isNullish()) f.bold = vm.toBoolean(tf->fields[T::Bold]);
    if (!tf->fields[T::Italic].isNullish()) f.italic = vm.toBoolean(tf->fields[T::Italic]);
    const QString text = vm.toString(a[0]);
    const bool wraps = a.size() > 1 && !a[1].isUndefined();
    const double width = wraps ? vm.toNumber(a[1]) : 0;
    // A field is 4 wider than its text area, so a width of 100 wraps at 96. The max stops a width
    // below 4 from turning negative, and -1 is passed when there is no finite width.
    const core::TextExtent e = core::measureExtent(text, f, wraps && std::isfinite(width) ? std::max(0.0, width - 4) : -1);
    Object *out = vm.newObject();
    out->setProto(nullptr);
    out->putOwn(QStringLiteral("ascent"), Value(e.ascent));
    out->putOwn(QStringLiteral("descent"), Value(e.descent));
    out->putOwn(QStringLiteral("width"), Value(e.width));
    out->putOwn(QStringLiteral("height"), Value(e.height));
    out->putOwn(QStringLiteral("textFieldHeight"), Value(e.height + 4));
    // A given width is handed back as it came; otherwise the field is the measured text plus 4.
    out->putOwn(QStringLiteral("textFieldWidth"), Value(wraps ? width : e.width + 4));
    return Value(out);
}

} // namespace

// Reports objects held in the slots, such as the tabStops array, to the collector, which could
// otherwise free them while the format still refers to them.
void TextFormatObject::traceRefs(std::vector<Object *> &out) const
{
    Object::traceRefs(out);
    for (const Value &v : fields)
        if (Object *o = v.asObject())
            out.push_back(o);
}

TextFormatObject *newTextFormat(Vm &vm)
{
    auto *tf = vm.heap().make<TextFormatObject>();
    tf->setProto(vm.protos().textFormat);
    // Null marks a field as unset, and formatChange skips such fields when the format is applied.
    for (Value &v : tf->fields)
        v = Value::null();
    tf->fields[TextFormatObject::Display] = Value(QStringLiteral("block"));
    return tf;
}

// Lets other code set a field under the rules of a script assignment: rounding, and margins held
// at zero or more.
void setFormatField(Vm &vm, TextFormatObject *tf, int f, const Value &v) { store(vm, tf, f, v, false); }

void installTextFormat(Vm &vm)
{
    Object *fp = vm.newObject();
    vm.protos().textFormat = fp;
    // Expands to the indices 0 to FieldCount - 1, one accessor pair for each name in the table.
    addFields(vm, fp, std::make_integer_sequence<int, TextFormatObject::FieldCount>());
    method(vm, fp, "getTextExtent", formatTextExtent, 2);
    makeClass(vm, "TextFormat", formatCtor, formatCtor, fp);
}

} // namespace vedaris::flash::avm1
