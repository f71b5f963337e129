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
// sort([compare][, options]) with the options CASEINSENSITIVE 1, DESCENDING 2,
// UNIQUESORT 4 (nothing changes and 0 is returned when two elements are equal),
// RETURNINDEXEDARRAY 8 (the sorted order as indices; the array is kept) and NUMERIC 16.
Value arrSort(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    if (!arr)
        return {};
    Value cmp;
    int flags = 0;
    if (!a.empty()) {
        const Value &first = a[0];
        if (first.asObject() && first.asObject()->kind() == Object::Kind::Function) {
            cmp = first;
            if (a.size() > 1)
                flags = toIntSafe(vm.toNumber(a[1]));
        } else if (first.isNumber()) {
            flags = toIntSafe(first.asNumber());
        } else if (first.isNullish() || first.isBool()) {
            return {}; // the player refused such a comparator
        }
    }
    const bool caseInsensitive = flags & 1, descending = flags & 2, unique = flags & 4, indexed = flags & 8,
               numeric = flags & 16;
    // The comparator is a script: copy out so a comparator changing the array cannot
    // invalidate what the sort is iterating.
    const std::vector<Value> items = arr->items;
    std::vector<QString> text(items.size());
    std::vector<double> numbers(items.size());
    if (cmp.isUndefined())
        for (size_t i = 0; i < items.size(); ++i) {
            if (numeric)
                numbers[i] = vm.toNumber(items[i]);
            text[i] = items[i].isUndefined() ? QStringLiteral("undefined") : vm.toString(items[i]);
        }
    bool equalSeen = false;
    // -1, 0, 1 for elements i and j; NaN sorts after every number.
    auto compare = [&](size_t i, size_t j) {
        vm.countInstruction();
        int r;
        if (!cmp.isUndefined()) {
            const double n = vm.toNumber(vm.call(cmp, nullptr, {items[i], items[j]}));
            r = n < 0 ? -1 : n > 0 ? 1 : 0;
        } else if (numeric && items[i].isNumber() && items[j].isNumber()) {
            const double x = numbers[i], y = numbers[j];
            r = std::isnan(x) ? (std::isnan(y) ? 0 : 1) : std::isnan(y) ? -1 : x < y ? -1 : x > y ? 1 : 0;
        } else {
            r = text[i].compare(text[j], caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            r = r < 0 ? -1 : r > 0 ? 1 : 0;
        }
        if (r == 0)
            equalSeen = true;
        return descending ? -r : r;
    };
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return compare(x, y) < 0; });
    if (unique && equalSeen)
        return Value(0);
    if (indexed) {
        std::vector<Value> idx;
        for (size_t i : order)
            idx.push_back(Value(double(i)));
        return Value(vm.newArray(idx));
    }
    std::vector<Value> sorted;
    sorted.reserve(items.size());
    for (size_t i : order)
        sorted.push_back(items[i]);
    arr->items = std::move(sorted);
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
