// Array.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

Value arrCtor(Vm &vm, Object *, const Args &a)
{
    ArrayObject *arr = vm.newArray();
    if (a.size() == 1 && a[0].isNumber())
        arr->setLength(a[0].asNumber());
    else
        arr->assign(a);
    return Value(arr);
}

// Work over every index of an array (holes too) is paid as instructions: a length
// of a million costs no memory, but walking it must not outlast the script's budget.
void chargeWalk(Vm &vm, ArrayObject *arr) { vm.chargeInstructions(qint64(arr->length() / 8)); }

QString joinArray(Vm &vm, ArrayObject *arr, const QString &sep)
{
    chargeWalk(vm, arr);
    QString out;
    // Element by element: a toString may change the array under the join.
    for (size_t i = 0; i < arr->length(); ++i) {
        if (i)
            out += sep;
        const Value v = arr->at(i);
        // Holes and undefined elements print as "undefined" in every version.
        out += v.isUndefined() ? QStringLiteral("undefined") : vm.toString(v);
        if (out.size() > vm.limits().maxStringLength)
            throw ScriptAbort("string too long");
    }
    return out;
}

// Moves element `from` to `to` as the player did: the target is deleted and written
// again, so it enumerates after the others (a DontDelete target keeps its place),
// and a hole arrives as an undefined element.
void moveElement(ArrayObject *arr, size_t from, size_t to)
{
    const Value v = arr->at(from);
    arr->removeAt(to);
    arr->store(to, v);
}

void checkGrowth(size_t length, size_t more)
{
    if (length + more > ArrayObject::MaxLength)
        throw ScriptAbort("array too long");
}

Value arrPush(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    if (!arr)
        return {};
    checkGrowth(arr->length(), a.size());
    for (const Value &v : a)
        arr->push(v);
    (void)vm;
    return Value(double(arr->length()));
}
Value arrPop(Vm &, Object *self, const Args &)
{
    ArrayObject *arr = asArray(self);
    if (!arr || arr->length() == 0)
        return {};
    const size_t last = arr->length() - 1;
    Value v = arr->at(last);
    arr->removeAt(last);
    arr->setLength(double(last));
    return v;
}
Value arrShift(Vm &vm, Object *self, const Args &)
{
    ArrayObject *arr = asArray(self);
    if (!arr || arr->length() == 0)
        return {};
    chargeWalk(vm, arr);
    const size_t len = arr->length();
    Value v = arr->at(0);
    for (size_t i = 1; i < len; ++i)
        moveElement(arr, i, i - 1);
    arr->removeAt(len - 1);
    arr->setLength(double(len - 1));
    return v;
}
Value arrUnshift(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    if (!arr)
        return {};
    chargeWalk(vm, arr);
    const size_t len = arr->length(), k = a.size();
    checkGrowth(len, k);
    if (k > 0)
        for (size_t i = len; i-- > 0;)
            moveElement(arr, i, i + k);
    for (size_t i = 0; i < k; ++i) {
        arr->removeAt(i);
        arr->store(i, a[i]);
    }
    return Value(double(arr->length()));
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
Value arrReverse(Vm &vm, Object *self, const Args &)
{
    ArrayObject *arr = asArray(self);
    if (!arr)
        return Value(self);
    chargeWalk(vm, arr);
    const size_t len = arr->length();
    for (size_t i = 0; i < len / 2; ++i) {
        const size_t j = len - 1 - i;
        const Value lo = arr->at(i), hi = arr->at(j);
        arr->removeAt(i);
        arr->removeAt(j);
        arr->store(i, hi);
        arr->store(j, lo);
    }
    return Value(self);
}
Value arrConcat(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    if (arr)
        chargeWalk(vm, arr);
    std::vector<Value> items = arr ? arr->values() : std::vector<Value>{};
    for (const Value &v : a) {
        if (ArrayObject *other = asArray(v.asObject())) {
            checkGrowth(items.size(), other->length());
            chargeWalk(vm, other);
            const std::vector<Value> more = other->values();
            items.insert(items.end(), more.begin(), more.end());
        } else {
            checkGrowth(items.size(), 1);
            items.push_back(v);
        }
        vm.heap().charge(items.size() / 4 + 1);
    }
    return Value(vm.newArray(items));
}
Value arrSlice(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    if (!arr)
        return {};
    const int len = int(arr->length());
    const int s = clampIndex(a.size() > 0 ? vm.toNumber(a[0]) : 0, len);
    const int e = a.size() > 1 && !a[1].isUndefined() ? clampIndex(vm.toNumber(a[1]), len) : len;
    vm.chargeInstructions(std::max(0, e - s) / 8);
    std::vector<Value> items;
    for (int i = s; i < e; ++i)
        items.push_back(arr->at(size_t(i)));
    return Value(vm.newArray(items));
}
Value arrSplice(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    // Without a start (or an undefined one) nothing changes and nothing is returned.
    if (!arr || a.empty() || a[0].isUndefined())
        return {};
    const int len = int(arr->length());
    const int s = clampIndex(vm.toNumber(a[0]), len);
    int count = len - s;
    if (a.size() > 1) {
        // An undefined or negative count changes nothing and returns nothing.
        const double n = vm.toNumber(a[1]);
        if (a[1].isUndefined() || n < 0)
            return {};
        count = std::isnan(n) ? 0 : toIntSafe(std::clamp(n, 0.0, double(len - s)));
    }
    chargeWalk(vm, arr);
    std::vector<Value> items = arr->values();
    std::vector<Value> removed(items.begin() + s, items.begin() + s + count);
    items.erase(items.begin() + s, items.begin() + s + count);
    if (a.size() > 2) {
        checkGrowth(items.size(), a.size());
        items.insert(items.begin() + s, a.begin() + 2, a.end());
    }
    arr->assign(items);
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
    chargeWalk(vm, arr);
    const std::vector<Value> items = arr->values();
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
    arr->assign(sorted);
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
    chargeWalk(vm, arr);
    keyed.reserve(arr->length());
    for (const Value &v : arr->values()) {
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
    std::vector<Value> sorted;
    for (auto &k : keyed)
        sorted.push_back(k.second);
    arr->assign(sorted);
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
