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
// The order the player's sort left elements in, equal ones included: a quicksort whose
// pivot is the first element of each range, compared as cmp(pivot, element); a range of
// two is compared once; the left part is sorted first. No recursion: the ranges wait on a
// list of their own.
template <class Compare> void playerSort(std::vector<size_t> &v, Compare cmp)
{
    if (v.size() < 2)
        return;
    std::vector<std::pair<qsizetype, qsizetype>> ranges{{0, qsizetype(v.size()) - 1}};
    while (!ranges.empty()) {
        const auto [lo, hi] = ranges.back();
        ranges.pop_back();
        if (hi <= lo)
            continue;
        if (hi - lo == 1) {
            if (cmp(v[size_t(lo)], v[size_t(hi)]) > 0)
                std::swap(v[size_t(lo)], v[size_t(hi)]);
            continue;
        }
        const size_t pivot = v[size_t(lo)];
        qsizetype i = lo + 1, j = hi;
        for (;;) {
            while (i < j && cmp(pivot, v[size_t(i)]) > 0)
                ++i;
            while (j > lo && cmp(pivot, v[size_t(j)]) <= 0)
                --j;
            if (i >= j)
                break;
            std::swap(v[size_t(i)], v[size_t(j)]);
        }
        std::swap(v[size_t(lo)], v[size_t(j)]);
        ranges.push_back({j + 1, hi});
        ranges.push_back({lo, j - 1});
    }
}

// How two elements (or two fields of them) compare under one set of options: numbers
// by value (NaN after every number) with NUMERIC, text otherwise.
struct SortKey {
    bool caseInsensitive, descending, numeric;
    explicit SortKey(int flags) : caseInsensitive(flags & 1), descending(flags & 2), numeric(flags & 16) {}
    int compare(Vm &vm, const Value &x, const Value &y) const
    {
        int r;
        if (numeric && x.isNumber() && y.isNumber()) {
            const double a = x.asNumber(), b = y.asNumber();
            r = std::isnan(a) ? (std::isnan(b) ? 0 : 1) : std::isnan(b) ? -1 : a < b ? -1 : a > b ? 1 : 0;
        } else {
            const QString a = x.isUndefined() ? QStringLiteral("undefined") : vm.toString(x);
            const QString b = y.isUndefined() ? QStringLiteral("undefined") : vm.toString(y);
            r = a.compare(b, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            r = r < 0 ? -1 : r > 0 ? 1 : 0;
        }
        return descending ? -r : r;
    }
};

// Sorts `items` by `compare` the player's way and applies UNIQUESORT 4 (nothing changes
// and 0 is returned when two elements are equal) and RETURNINDEXEDARRAY 8 (the sorted
// order as indices; the array is kept).
template <class Compare>
Value sortArray(Vm &vm, ArrayObject *arr, const std::vector<Value> &items, int flags, Compare compare)
{
    bool equalSeen = false;
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The pivot makes an array already in order cost n²/2 comparisons, as it did in the
    // player: four built-in comparisons are paid as one instruction, so lists of some
    // thousand entries still sort within a script's budget (a script comparator pays for
    // its own instructions besides).
    unsigned compares = 0;
    playerSort(order, [&](size_t x, size_t y) {
        if ((compares++ & 3) == 0)
            vm.countInstruction();
        const int r = compare(x, y);
        equalSeen = equalSeen || r == 0;
        return r;
    });
    if ((flags & 4) && equalSeen)
        return Value(0);
    if (flags & 8) {
        std::vector<Value> idx;
        idx.reserve(order.size());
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

// sort([compare][, options]) with the options CASEINSENSITIVE 1, DESCENDING 2,
// UNIQUESORT 4, RETURNINDEXEDARRAY 8 and NUMERIC 16. Options given twice: the second
// counts, unless it is undefined.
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
            flags = toIntSafe(a.size() > 1 && !a[1].isUndefined() ? vm.toNumber(a[1]) : first.asNumber());
        } else if (first.isNullish() || first.isBool()) {
            return {}; // the player refused such a comparator
        }
    }
    // The comparator is a script: copy out so a comparator changing the array cannot
    // invalidate what the sort is iterating.
    chargeWalk(vm, arr);
    const std::vector<Value> items = arr->values();
    const SortKey key(flags);
    if (!cmp.isUndefined())
        return sortArray(vm, arr, items, flags, [&](size_t i, size_t j) {
            const double n = vm.toNumber(vm.call(cmp, nullptr, {items[i], items[j]}));
            const int r = n < 0 ? -1 : n > 0 ? 1 : 0;
            return key.descending ? -r : r;
        });
    // Text is converted once, not at every comparison.
    std::vector<Value> keys(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        keys[i] = key.numeric && items[i].isNumber() ? items[i]
                  : items[i].isUndefined()           ? Value("undefined")
                                                     : Value(vm.toString(items[i]));
    return sortArray(vm, arr, items, flags, [&](size_t i, size_t j) { return key.compare(vm, keys[i], keys[j]); });
}

// sortOn(fields [, options]): sorts objects by one member, or by several in turn (an
// array of names, with an array of options used only when it has one per name).
// UNIQUESORT and RETURNINDEXEDARRAY are read from the first options.
Value arrSortOn(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *arr = asArray(self);
    if (!arr)
        return Value(self);
    if (a.empty())
        return {};
    QStringList fields;
    if (ArrayObject *names = asArray(a[0].asObject())) {
        chargeWalk(vm, names);
        for (const Value &n : names->values())
            fields << vm.toString(n);
    } else {
        fields << vm.toString(a[0]);
    }
    if (fields.isEmpty())
        return Value(self);
    std::vector<int> flags(size_t(fields.size()), 0);
    if (ArrayObject *given = a.size() > 1 ? asArray(a[1].asObject()) : nullptr) {
        const std::vector<Value> f = given->values();
        if (f.size() == flags.size())
            for (size_t i = 0; i < f.size(); ++i)
                flags[i] = toIntSafe(vm.toNumber(f[i]));
    } else if (a.size() > 1) {
        std::fill(flags.begin(), flags.end(), toIntSafe(vm.toNumber(a[1])));
    }
    chargeWalk(vm, arr);
    const std::vector<Value> items = arr->values();
    // Each field is read once per element, before any comparison, from the element
    // itself: neither its prototypes nor its accessors are asked. An element that is no
    // object is its own key.
    auto field = [&](const Value &item, const QString &name) {
        Object *o = item.asObject();
        if (!o)
            return item;
        Value out;
        if (o->getSpecial(vm, name, out))
            return out;
        const Property *p = o->findOwn(name);
        return p && !p->getter ? p->value : Value();
    };
    std::vector<std::vector<Value>> keys(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        for (qsizetype k = 0; k < fields.size(); ++k) {
            Value v = field(items[i], fields[k]);
            if (!(flags[size_t(k)] & 16) || !v.isNumber())
                v = v.isUndefined() ? Value("undefined") : Value(vm.toString(v));
            keys[i].push_back(v);
        }
    }
    return sortArray(vm, arr, items, flags[0], [&](size_t i, size_t j) {
        for (size_t k = 0; k < flags.size(); ++k)
            if (const int r = SortKey(flags[k]).compare(vm, keys[i][k], keys[j][k]))
                return r;
        return 0;
    });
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
