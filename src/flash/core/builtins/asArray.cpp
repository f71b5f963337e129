// Array.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

Value arrCtor(Vm &vm, Object *, const Args &a)
{
    ArrayObject *arr = vm.newArray();
    if (a.size() == 1 && a[0].isNumber())
        arr->resize(a[0].asNumber());
    else
        arr->items = a;
    return Value(arr);
}

QString joinArray(Vm &vm, ArrayObject *arr, const QString &sep)
{
    QString out;
    for (size_t i = 0; i < arr->items.size(); ++i) {
        if (i)
            out += sep;
        const Value &v = arr->items[i];
        // Holes and undefined elements print as "undefined" in every version.
        out += v.isUndefined() ? QStringLiteral("undefined") : vm.toString(v);
        if (out.size() > vm.limits().maxStringLength)
            throw ScriptAbort("string too long");
    }
    return out;
}

Value arrPush(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    if (!arr)
        return {};
    for (const Value &v : a) {
        if (arr->items.size() >= ArrayObject::MaxLength)
            throw ScriptAbort("array too long");
        vm.heap().charge(1);
        arr->items.push_back(v);
    }
    (void)vm;
    return Value(double(arr->items.size()));
}
Value arrPop(Vm &, Object *self, const Args &)
{
    ArrayObject *arr = asArray(self);
    if (!arr || arr->items.empty())
        return {};
    Value v = arr->items.back();
    arr->items.pop_back();
    return v;
}
Value arrShift(Vm &, Object *self, const Args &)
{
    ArrayObject *arr = asArray(self);
    if (!arr || arr->items.empty())
        return {};
    Value v = arr->items.front();
    arr->items.erase(arr->items.begin());
    return v;
}
Value arrUnshift(Vm &, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    if (!arr)
        return {};
    if (arr->items.size() + a.size() > ArrayObject::MaxLength)
        throw ScriptAbort("array too long");
    arr->heap().charge(a.size());
    arr->items.insert(arr->items.begin(), a.begin(), a.end());
    return Value(double(arr->items.size()));
}
Value arrJoin(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    if (!arr)
        return Value(QString());
    return Value(joinArray(vm, arr, a.empty() || a[0].isUndefined() ? QStringLiteral(",") : vm.toString(a[0])));
}
Value arrToString(Vm &vm, Object *self, const Args &)
{
    ArrayObject *arr = asArray(self);
    return Value(arr ? joinArray(vm, arr, QStringLiteral(",")) : QString());
}
Value arrReverse(Vm &, Object *self, const Args &)
{
    if (ArrayObject *arr = asArray(self))
        std::reverse(arr->items.begin(), arr->items.end());
    return Value(self);
}
Value arrConcat(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    ArrayObject *out = vm.newArray(arr ? arr->items : std::vector<Value>{});
    for (const Value &v : a) {
        if (ArrayObject *other = asArray(v.asObject()))
            out->items.insert(out->items.end(), other->items.begin(), other->items.end());
        else
            out->items.push_back(v);
        if (out->items.size() > ArrayObject::MaxLength)
            throw ScriptAbort("array too long");
        vm.heap().charge(out->items.size() / 4 + 1);
    }
    return Value(out);
}
Value arrSlice(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    if (!arr)
        return {};
    const int len = int(arr->items.size());
    const int s = clampIndex(a.size() > 0 ? vm.toNumber(a[0]) : 0, len);
    const int e = a.size() > 1 && !a[1].isUndefined() ? clampIndex(vm.toNumber(a[1]), len) : len;
    std::vector<Value> items;
    if (e > s)
        items.assign(arr->items.begin() + s, arr->items.begin() + e);
    return Value(vm.newArray(items));
}
Value arrSplice(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    // Without a start (or an undefined one) nothing changes and nothing is returned.
    if (!arr || a.empty() || a[0].isUndefined())
        return {};
    const int len = int(arr->items.size());
    const int s = clampIndex(vm.toNumber(a[0]), len);
    int count = len - s;
    if (a.size() > 1) {
        // An undefined or negative count changes nothing and returns nothing.
        const double n = vm.toNumber(a[1]);
        if (a[1].isUndefined() || n < 0)
            return {};
        count = std::isnan(n) ? 0 : toIntSafe(std::clamp(n, 0.0, double(len - s)));
    }
    std::vector<Value> removed(arr->items.begin() + s, arr->items.begin() + s + count);
    arr->items.erase(arr->items.begin() + s, arr->items.begin() + s + count);
    if (a.size() > 2) {
        if (arr->items.size() + a.size() > ArrayObject::MaxLength)
            throw ScriptAbort("array too long");
        vm.heap().charge(a.size());
        arr->items.insert(arr->items.begin() + s, a.begin() + 2, a.end());
    }
    return Value(vm.newArray(removed));
}
Value arrSort(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    if (!arr)
        return {};
    Value cmp;
    int flags = 0;
    for (const Value &v : a) {
        if (v.asObject() && v.asObject()->kind() == Object::Kind::Function)
            cmp = v;
        else if (v.isNumber())
            flags = toIntSafe(v.asNumber());
    }
    const bool caseInsensitive = flags & 1, descending = flags & 2, numeric = flags & 16;
    // The comparator is a script: copy out so a comparator changing the array cannot
    // invalidate what the sort is iterating.
    std::vector<Value> items = arr->items;
    auto less = [&](const Value &x, const Value &y) {
        vm.countInstruction();
        bool r;
        if (!cmp.isUndefined()) {
            r = vm.toNumber(vm.call(cmp, nullptr, {x, y})) < 0;
        } else if (numeric) {
            r = vm.toNumber(x) < vm.toNumber(y);
        } else {
            QString sx = vm.toString(x), sy = vm.toString(y);
            r = caseInsensitive ? sx.compare(sy, Qt::CaseInsensitive) < 0 : sx < sy;
        }
        return r;
    };
    std::stable_sort(items.begin(), items.end(), [&](const Value &x, const Value &y) {
        return descending ? less(y, x) : less(x, y);
    });
    arr->items = std::move(items);
    return Value(arr);
}

// sortOn(field [, options]): sorts objects by one of their members.
Value arrSortOn(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    if (!arr || a.empty())
        return Value(self);
    const QString field = vm.toString(a[0]);
    const int flags = a.size() > 1 ? toIntSafe(vm.toNumber(a[1])) : 0;
    const bool caseInsensitive = flags & 1, descending = flags & 2, numeric = flags & 16;
    std::vector<std::pair<Value, Value>> keyed;
    keyed.reserve(arr->items.size());
    for (const Value &v : arr->items) {
        Object *o = vm.toObject(v);
        keyed.emplace_back(o ? o->get(vm, field) : Value(), v);
    }
    auto less = [&](const Value &x, const Value &y) {
        vm.countInstruction();
        if (numeric)
            return vm.toNumber(x) < vm.toNumber(y);
        const QString sx = vm.toString(x), sy = vm.toString(y);
        return caseInsensitive ? sx.compare(sy, Qt::CaseInsensitive) < 0 : sx < sy;
    };
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &x, const auto &y) {
        return descending ? less(y.first, x.first) : less(x.first, y.first);
    });
    arr->items.clear();
    for (auto &k : keyed)
        arr->items.push_back(k.second);
    return Value(arr);
}

} // namespace

void installArray(Vm &vm)
{
    vm.protos().array = vm.newObject();
    Object *ap = vm.protos().array;
    method(vm, ap, "push", arrPush, 1);
    method(vm, ap, "pop", arrPop);
    method(vm, ap, "shift", arrShift);
    method(vm, ap, "unshift", arrUnshift, 1);
    method(vm, ap, "slice", arrSlice, 2);
    method(vm, ap, "splice", arrSplice, 2);
    method(vm, ap, "join", arrJoin, 1);
    method(vm, ap, "toString", arrToString);
    method(vm, ap, "concat", arrConcat, 1);
    method(vm, ap, "reverse", arrReverse);
    method(vm, ap, "sort", arrSort, 1);
    method(vm, ap, "sortOn", arrSortOn, 2);
    FunctionObject *arrayCtor = makeClass(vm, "Array", arrCtor, arrCtor, ap);
    const std::pair<const char *, int> sortFlags[] = {{"CASEINSENSITIVE", 1}, {"DESCENDING", 2}, {"UNIQUESORT", 4}, {"RETURNINDEXEDARRAY", 8}, {"NUMERIC", 16}};
    for (auto [n, v] : sortFlags)
        arrayCtor->putOwn(QString::fromLatin1(n), Value(v), DontEnum);
}

} // namespace vedaris::flash::avm1
