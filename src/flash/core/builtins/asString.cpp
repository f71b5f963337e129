// String.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

Value strCall(Vm &vm, Object *, const Args &a) { return Value(a.empty() ? QString() : vm.toString(a[0])); }
Value strCtor(Vm &vm, Object *, const Args &a)
{
    auto *o = vm.heap().make<BoxedObject>(Value(a.empty() ? QString() : vm.toString(a[0])));
    o->setProto(vm.protos().string);
    return Value(o);
}
Value strToString(Vm &vm, Object *self, const Args &) { return Value(thisString(vm, self)); }
// Index arguments go through int32 (wrapping past 2^32, NaN and a missing one reading as 0), as
// the player's recorded results show.
int indexArg(Vm &vm, const Args &a, size_t i) { return toInt32(vm.toNumber(arg(a, i))); }
Value strCharAt(Vm &vm, Object *self, const Args &a)
{
    const QString s = thisString(vm, self);
    const int i = indexArg(vm, a, 0);
    if (i < 0 || i >= s.size())
        return Value(QString());
    return Value(QString(s.at(i)));
}
Value strCharCodeAt(Vm &vm, Object *self, const Args &a)
{
    const QString s = thisString(vm, self);
    const int i = indexArg(vm, a, 0);
    // SWF 5 movies read 0 past the end; a negative index is NaN in every version.
    if (i >= s.size() && i >= 0 && vm.version() < 6)
        return Value(0);
    if (i < 0 || i >= s.size())
        return Value(std::nan(""));
    return Value(double(s.at(i).unicode()));
}
Value strIndexOf(Vm &vm, Object *self, const Args &a)
{
    if (a.empty())
        return {};
    const QString s = thisString(vm, self);
    const int from = std::max(0, indexArg(vm, a, 1));
    if (from > s.size())
        return Value(-1.0);
    return Value(double(s.indexOf(vm.toString(a[0]), from)));
}
Value strLastIndexOf(Vm &vm, Object *self, const Args &a)
{
    if (a.empty())
        return {};
    const QString s = thisString(vm, self);
    int from = int(s.size());
    if (a.size() > 1 && !a[1].isUndefined()) {
        from = indexArg(vm, a, 1);
        if (from < 0)
            return Value(-1.0);
        from = std::min(from, int(s.size()));
    }
    return Value(double(s.lastIndexOf(vm.toString(a[0]), from)));
}
// The player's extraction methods answer undefined without arguments; an undefined end or
// count means the rest of the string; other numbers go through int32 like the index arguments.
Value strSubstr(Vm &vm, Object *self, const Args &a)
{
    if (a.empty())
        return {};
    const QString s = thisString(vm, self);
    const int len = int(s.size());
    int start = indexArg(vm, a, 0);
    if (start < 0)
        start = std::max(0, len + start);
    start = std::min(start, len);
    int count = a.size() > 1 && !a[1].isUndefined() ? indexArg(vm, a, 1) : len;
    if (count < 0)
        count = std::max(0, len - start + count);
    return Value(s.mid(start, std::min(count, len - start)));
}
Value strSubstring(Vm &vm, Object *self, const Args &a)
{
    if (a.empty())
        return {};
    const QString s = thisString(vm, self);
    const int len = int(s.size());
    auto clip = [&](int v) { return std::clamp(v, 0, len); };
    int st = clip(indexArg(vm, a, 0));
    int en = a.size() > 1 && !a[1].isUndefined() ? clip(indexArg(vm, a, 1)) : len;
    if (st > en)
        std::swap(st, en);
    return Value(s.mid(st, en - st));
}
Value strSlice(Vm &vm, Object *self, const Args &a)
{
    if (a.empty())
        return {};
    const QString s = thisString(vm, self);
    const int len = int(s.size());
    auto clip = [&](int v) { return v < 0 ? std::max(0, len + v) : std::min(v, len); };
    const int st = clip(indexArg(vm, a, 0));
    const int en = a.size() > 1 && !a[1].isUndefined() ? clip(indexArg(vm, a, 1)) : len;
    return Value(en > st ? s.mid(st, en - st) : QString());
}
Value strSplit(Vm &vm, Object *self, const Args &a)
{
    const QString s = thisString(vm, self);
    ArrayObject *arr = vm.newArray();
    const bool noSeparator = a.empty() || a[0].isUndefined();
    // SWF 5 movies split at commas without a separator; later ones keep the text whole.
    if (noSeparator && vm.version() >= 6) {
        arr->push(Value(s));
        return Value(arr);
    }
    const QString sep = noSeparator ? QStringLiteral(",") : vm.toString(a[0]);
    QStringList parts;
    if (sep.isEmpty() && vm.version() < 6) {
        parts << s; // SWF 5 did not split at every character
    } else if (sep.isEmpty()) {
        for (QChar c : s)
            parts << QString(c);
    } else {
        parts = s.split(sep);
    }
    const qint64 limit = a.size() > 1 && !a[1].isUndefined() ? indexArg(vm, a, 1) : qint64(parts.size());
    for (qsizetype i = 0; i < parts.size() && i < limit && size_t(i) < ArrayObject::MaxLength; ++i) {
        arr->push(Value(parts[i]));
    }
    return Value(arr);
}
// One code unit maps to one, by the simple case mapping, with the player's own table where it
// differed (İ to i, letters without a capital to their titlecase, Greek final sigma paired with the unassigned U+03A2, lunate sigma uppercased to Σ,
// Georgian capitals lowercased to the Mkhedruli letters).
QString mapCase(const QString &in, bool upper)
{
    QString s = in;
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if (upper) {
            if (u == 0x03C2)
                c = QChar(0x03A2);
            else if (u == 0x03F2)
                c = QChar(0x03A3);
            else if (!c.isSurrogate())
                c = c.toUpper() != c ? c.toUpper() : c.toTitleCase(); // ᾀ → ᾈ
        } else {
            if (u == 0x03A2)
                c = QChar(0x03C2);
            else if (u == 0x0130)
                c = QChar(u'i');
            else if (u >= 0x10A0 && u <= 0x10C5)
                c = QChar(char16_t(u + 0x30));
            else if (!c.isSurrogate())
                c = c.toLower();
        }
    }
    return s;
}
Value strUpper(Vm &vm, Object *self, const Args &) { return Value(mapCase(thisString(vm, self), true)); }
Value strLower(Vm &vm, Object *self, const Args &) { return Value(mapCase(thisString(vm, self), false)); }
Value strConcat(Vm &vm, Object *self, const Args &a)
{
    QString s = thisString(vm, self);
    for (const Value &v : a) {
        s += vm.toString(v);
        if (s.size() > vm.limits().maxStringLength)
            throw ScriptAbort("string too long");
    }
    vm.heap().charge(size_t(s.size()) / 16);
    return Value(s);
}
Value strFromCharCode(Vm &vm, Object *, const Args &a)
{
    QString s;
    // A NUL ends the string, as the player's C strings did.
    for (const Value &v : a) {
        const char16_t c = char16_t(quint32(toInt32(vm.toNumber(v))) & 0xFFFF);
        if (!c)
            break;
        s += QChar(c);
    }
    return Value(s);
}

} // namespace

void installString(Vm &vm)
{
    vm.protos().string = vm.newObject();
    Object *sp = vm.protos().string;
    method(vm, sp, "toString", strToString);
    method(vm, sp, "valueOf", strToString);
    method(vm, sp, "charAt", strCharAt, 1);
    method(vm, sp, "charCodeAt", strCharCodeAt, 1);
    method(vm, sp, "indexOf", strIndexOf, 2);
    method(vm, sp, "lastIndexOf", strLastIndexOf, 2);
    method(vm, sp, "substr", strSubstr, 2);
    method(vm, sp, "substring", strSubstring, 2);
    method(vm, sp, "slice", strSlice, 2);
    method(vm, sp, "split", strSplit, 2);
    method(vm, sp, "toUpperCase", strUpper);
    method(vm, sp, "toLowerCase", strLower);
    method(vm, sp, "concat", strConcat, 1);
    FunctionObject *stringCtor = makeClass(vm, "String", strCall, strCtor, sp);
    method(vm, stringCtor, "fromCharCode", strFromCharCode, 1);
}

} // namespace vedaris::flash::avm1
