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
Value strCharAt(Vm &vm, Object *self, const Args &a)
{
    const QString s = thisString(vm, self);
    const double i = vm.toNumber(arg(a, 0));
    if (!(i >= 0) || i >= s.size())
        return Value(QString());
    return Value(QString(s.at(qsizetype(i))));
}
Value strCharCodeAt(Vm &vm, Object *self, const Args &a)
{
    const QString s = thisString(vm, self);
    const double i = vm.toNumber(arg(a, 0));
    if (!(i >= 0) || i >= s.size())
        return Value(std::nan(""));
    return Value(double(s.at(qsizetype(i)).unicode()));
}
Value strIndexOf(Vm &vm, Object *self, const Args &a)
{
    const QString s = thisString(vm, self);
    const int from = a.size() > 1 ? clampIndex(vm.toNumber(a[1]), int(s.size())) : 0;
    return Value(double(s.indexOf(vm.toString(arg(a, 0)), from)));
}
Value strLastIndexOf(Vm &vm, Object *self, const Args &a)
{
    const QString s = thisString(vm, self);
    const int from = a.size() > 1 ? toIntSafe(std::clamp(vm.toNumber(a[1]), 0.0, double(s.size()))) : -1;
    return Value(double(s.lastIndexOf(vm.toString(arg(a, 0)), from)));
}
Value strSubstr(Vm &vm, Object *self, const Args &a)
{
    const QString s = thisString(vm, self);
    const int len = int(s.size());
    const int start = clampIndex(vm.toNumber(arg(a, 0)), len);
    int count = a.size() > 1 && !a[1].isUndefined() ? toIntSafe(std::clamp(vm.toNumber(a[1]), 0.0, double(len))) : len;
    return Value(s.mid(start, count));
}
Value strSubstring(Vm &vm, Object *self, const Args &a)
{
    const QString s = thisString(vm, self);
    const int len = int(s.size());
    auto clip = [&](double v) { return std::isnan(v) ? 0 : int(std::clamp(v, 0.0, double(len))); };
    int st = clip(vm.toNumber(arg(a, 0)));
    int en = a.size() > 1 && !a[1].isUndefined() ? clip(vm.toNumber(a[1])) : len;
    if (st > en)
        std::swap(st, en);
    return Value(s.mid(st, en - st));
}
Value strSlice(Vm &vm, Object *self, const Args &a)
{
    const QString s = thisString(vm, self);
    const int len = int(s.size());
    const int st = clampIndex(vm.toNumber(arg(a, 0)), len);
    const int en = a.size() > 1 && !a[1].isUndefined() ? clampIndex(vm.toNumber(a[1]), len) : len;
    return Value(en > st ? s.mid(st, en - st) : QString());
}
Value strSplit(Vm &vm, Object *self, const Args &a)
{
    const QString s = thisString(vm, self);
    ArrayObject *arr = vm.newArray();
    if (a.empty() || a[0].isUndefined()) {
        arr->items.push_back(Value(s));
        return Value(arr);
    }
    const QString sep = vm.toString(a[0]);
    QStringList parts;
    if (sep.isEmpty()) {
        for (QChar c : s)
            parts << QString(c);
    } else {
        parts = s.split(sep);
    }
    const double limit = a.size() > 1 ? vm.toNumber(a[1]) : double(parts.size());
    for (qsizetype i = 0; i < parts.size() && i < limit && size_t(i) < ArrayObject::MaxLength; ++i) {
        vm.heap().charge(1);
        arr->items.push_back(Value(parts[i]));
    }
    return Value(arr);
}
Value strUpper(Vm &vm, Object *self, const Args &) { return Value(thisString(vm, self).toUpper()); }
Value strLower(Vm &vm, Object *self, const Args &) { return Value(thisString(vm, self).toLower()); }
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
    for (const Value &v : a)
        s += QChar(char16_t(quint32(toInt32(vm.toNumber(v))) & 0xFFFF));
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
