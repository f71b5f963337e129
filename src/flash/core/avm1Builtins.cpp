// Global functions and the built-in classes of ActionScript 1/2: Object,
// Function, Array, String, Number, Boolean, Math, Date, Key, Mouse, Color and
// the timers. Only what lessons of that era use is here, but each piece follows
// the player's behaviour.

#include "flash/core/avm1Vm.h"
#include "flash/core/displayObject.h"
#include "flash/core/player.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace vedaris::flash::avm1 {

namespace {

Value arg(const Args &a, size_t i) { return i < a.size() ? a[i] : Value(); }

FunctionObject *method(Vm &vm, Object *on, const char *name, FunctionObject::Native fn, int length = 0)
{
    FunctionObject *f = vm.newNative(fn, nullptr, length);
    on->putOwn(QString::fromLatin1(name), Value(f), DontEnum);
    return f;
}

FunctionObject *makeClass(Vm &vm, const char *name, FunctionObject::Native call, FunctionObject::Native ctor, Object *proto)
{
    FunctionObject *f = vm.newNative(call, ctor);
    f->putOwn(QStringLiteral("prototype"), Value(proto), DontEnum | DontDelete);
    proto->putOwn(QStringLiteral("constructor"), Value(f), DontEnum);
    vm.global()->putOwn(QString::fromLatin1(name), Value(f), DontEnum);
    return f;
}

ArrayObject *asArray(Object *o)
{
    return o && o->kind() == Object::Kind::Array ? static_cast<ArrayObject *>(o) : nullptr;
}

QString thisString(Vm &vm, Object *self)
{
    if (self && self->kind() == Object::Kind::Boxed)
        return vm.toString(static_cast<BoxedObject *>(self)->value);
    return self ? vm.toString(Value(self)) : QString();
}

double thisNumber(Vm &vm, Object *self)
{
    if (self && self->kind() == Object::Kind::Boxed)
        return vm.toNumber(static_cast<BoxedObject *>(self)->value);
    return std::nan("");
}

int clampIndex(double v, int len)
{
    if (std::isnan(v))
        return 0;
    if (v < 0)
        v = std::max(0.0, len + std::trunc(v));
    return int(std::min(std::trunc(v), double(len)));
}

// ------------------------------------------------------------ globals

Value gTrace(Vm &vm, Object *, const Args &a)
{
    const Value v = arg(a, 0);
    vm.host().trace(v.isUndefined() ? QStringLiteral("undefined") : vm.toString(v));
    return {};
}

Value gFsCommand(Vm &vm, Object *, const Args &a)
{
    vm.host().fsCommand(vm.toString(arg(a, 0)), vm.toString(arg(a, 1)));
    return {};
}

Value gGetUrl(Vm &vm, Object *, const Args &a)
{
    const QString url = vm.toString(arg(a, 0));
    if (url.startsWith(QLatin1String("FSCommand:"), Qt::CaseInsensitive))
        vm.host().fsCommand(url.mid(10), vm.toString(arg(a, 1)));
    else
        vm.host().urlRequested(url, vm.toString(arg(a, 1)), 0);
    return {};
}

Value gGetTimer(Vm &vm, Object *, const Args &) { return Value(std::floor(vm.host().elapsedMs())); }
Value gIsNaN(Vm &vm, Object *, const Args &a) { return Value(std::isnan(vm.toNumber(arg(a, 0)))); }
Value gIsFinite(Vm &vm, Object *, const Args &a) { return Value(std::isfinite(vm.toNumber(arg(a, 0)))); }

Value gParseInt(Vm &vm, Object *, const Args &a)
{
    QString s = vm.toString(arg(a, 0)).trimmed();
    int radix = a.size() > 1 ? toIntSafe(vm.toNumber(a[1])) : 0;
    bool neg = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        neg = s.at(0) == QLatin1Char('-');
        s = s.mid(1);
    }
    if ((radix == 0 || radix == 16) && (s.startsWith(QLatin1String("0x")) || s.startsWith(QLatin1String("0X")))) {
        s = s.mid(2);
        radix = 16;
    } else if (radix == 0 && s.size() > 1 && s.startsWith(QLatin1Char('0'))) {
        radix = 8; // the player read a leading zero as octal
    }
    if (radix == 0)
        radix = 10;
    if (radix < 2 || radix > 36)
        return Value(std::nan(""));
    double v = 0;
    int digits = 0;
    for (QChar c : s) {
        int d = c.isDigit() ? c.digitValue() : (c.toLower().unicode() >= 'a' && c.toLower().unicode() <= 'z' ? c.toLower().unicode() - 'a' + 10 : 99);
        if (d >= radix)
            break;
        v = v * radix + d;
        ++digits;
    }
    if (!digits)
        return Value(std::nan(""));
    return Value(neg ? -v : v);
}

Value gParseFloat(Vm &vm, Object *, const Args &a)
{
    const QString s = vm.toString(arg(a, 0)).trimmed();
    int end = 0;
    bool seenDot = false, seenExp = false, digits = false;
    for (; end < s.size(); ++end) {
        const QChar c = s.at(end);
        if (c.isDigit()) {
            digits = true;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) &&
                   (end == 0 || s.at(end - 1) == QLatin1Char('e') || s.at(end - 1) == QLatin1Char('E'))) {
        } else if (c == QLatin1Char('.') && !seenDot && !seenExp) {
            seenDot = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && digits && !seenExp) {
            seenExp = true;
        } else {
            break;
        }
    }
    bool ok = false;
    double v = s.left(end).toDouble(&ok);
    while (!ok && end > 0)
        v = s.left(--end).toDouble(&ok);
    return ok ? Value(v) : Value(std::nan(""));
}

Value gEscape(Vm &vm, Object *, const Args &a)
{
    const QByteArray utf = vm.version() >= 6 ? vm.toString(arg(a, 0)).toUtf8() : vm.toString(arg(a, 0)).toLatin1();
    QString out;
    for (char ch : utf) {
        const uchar c = uchar(ch);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            out += QLatin1Char(char(c));
        else
            out += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return Value(out);
}

Value gUnescape(Vm &vm, Object *, const Args &a)
{
    const QString s = vm.toString(arg(a, 0));
    const QByteArray bytes = QByteArray::fromPercentEncoding(s.toLatin1());
    return Value(vm.version() >= 6 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
}

Value gSetInterval(Vm &vm, Object *, const Args &a)
{
    if (a.size() < 2)
        return {};
    if (a[0].asObject() && a[0].asObject()->kind() == Object::Kind::Function) {
        Args rest(a.begin() + 2, a.end());
        return Value(vm.addInterval(a[0], nullptr, {}, rest, vm.toNumber(a[1])));
    }
    if (a.size() < 3)
        return {};
    Args rest(a.begin() + 3, a.end());
    return Value(vm.addInterval(Value(), a[0].asObject(), vm.toString(a[1]), rest, vm.toNumber(a[2])));
}

Value gClearInterval(Vm &vm, Object *, const Args &a)
{
    vm.clearInterval(toIntSafe(vm.toNumber(arg(a, 0))));
    return {};
}

Value gASSetPropFlags(Vm &vm, Object *, const Args &a)
{
    Object *o = arg(a, 0).asObject();
    if (!o)
        return {};
    const unsigned set = unsigned(toInt32(vm.toNumber(arg(a, 2)))) & 7;
    const unsigned clear = unsigned(toInt32(vm.toNumber(arg(a, 3)))) & 7;
    auto apply = [&](const QString &n) {
        // Flags bit 0 DontEnum, bit 1 DontDelete, bit 2 ReadOnly, as ours.
        o->setFlags(n.trimmed(), (unsigned char)set, (unsigned char)clear);
    };
    const Value names = arg(a, 1);
    if (names.isNull()) {
        for (const auto &p : o->ownProperties())
            apply(p.name);
    } else if (ArrayObject *arr = asArray(names.asObject())) {
        for (const Value &v : arr->items)
            apply(vm.toString(v));
    } else {
        for (const QString &n : vm.toString(names).split(QLatin1Char(',')))
            apply(n);
    }
    return {};
}

// ------------------------------------------------------------ Object / Function

Value objCall(Vm &vm, Object *, const Args &a)
{
    if (a.empty() || a[0].isNullish())
        return Value(vm.newObject());
    return Value(vm.toObject(a[0]));
}
Value objHasOwn(Vm &vm, Object *self, const Args &a)
{
    if (!self)
        return Value(false);
    const QString n = vm.toString(arg(a, 0));
    Value dummy;
    return Value(self->findOwn(n) != nullptr || self->getSpecial(vm, n, dummy));
}
Value objToString(Vm &, Object *self, const Args &)
{
    if (self && self->kind() == Object::Kind::Function)
        return Value("[type Function]");
    return Value("[object Object]");
}
Value objValueOf(Vm &, Object *self, const Args &) { return Value(self); }
Value objAddProperty(Vm &vm, Object *self, const Args &a)
{
    if (!self || a.size() < 3)
        return Value(false);
    const QString name = vm.toString(a[0]);
    Object *getter = a[1].asObject();
    if (name.isEmpty() || !getter || getter->kind() != Object::Kind::Function)
        return Value(false);
    Object *setter = a[2].asObject();
    if (setter && setter->kind() != Object::Kind::Function)
        setter = nullptr;
    self->addAccessor(name, getter, setter);
    return Value(true);
}
Value objIsPrototypeOf(Vm &, Object *self, const Args &a)
{
    Object *o = arg(a, 0).asObject();
    for (Object *p = o ? o->proto() : nullptr; p; p = p->proto())
        if (p == self)
            return Value(true);
    return Value(false);
}
Value objIsEnumerable(Vm &vm, Object *self, const Args &a)
{
    Property *p = self ? self->findOwn(vm.toString(arg(a, 0))) : nullptr;
    return Value(p && !(p->flags & DontEnum));
}
Value objWatch(Vm &, Object *, const Args &) { return Value(false); }
Value objRegisterClass(Vm &vm, Object *, const Args &a)
{
    // Clips exported under this name take the class's prototype when attached.
    const QString name = vm.toString(arg(a, 0));
    Object *ctor = arg(a, 1).asObject();
    Object *reg = vm.global()->get(vm, QStringLiteral("__registeredClasses")).asObject();
    if (!reg) {
        reg = vm.newObject();
        vm.global()->putOwn(QStringLiteral("__registeredClasses"), Value(reg), DontEnum);
    }
    reg->set(vm, name, Value(ctor));
    return Value(ctor != nullptr);
}

Value fnCall(Vm &vm, Object *self, const Args &a)
{
    Object *thisArg = arg(a, 0).asObject();
    Args rest = a.size() > 1 ? Args(a.begin() + 1, a.end()) : Args();
    return vm.call(Value(self), thisArg, rest);
}
Value fnApply(Vm &vm, Object *self, const Args &a)
{
    Object *thisArg = arg(a, 0).asObject();
    Args rest;
    if (ArrayObject *arr = asArray(arg(a, 1).asObject()))
        rest = arr->items;
    return vm.call(Value(self), thisArg, rest);
}

// ------------------------------------------------------------ Array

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
        if (!v.isNullish())
            out += vm.toString(v);
        else if (v.isNull())
            out += QStringLiteral("null");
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
    if (!arr || a.empty())
        return {};
    const int len = int(arr->items.size());
    const int s = clampIndex(vm.toNumber(a[0]), len);
    int count = a.size() > 1 ? toIntSafe(std::clamp(vm.toNumber(a[1]), 0.0, double(len - s))) : len - s;
    if (std::isnan(vm.toNumber(arg(a, 1))) && a.size() > 1)
        count = 0;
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

// ------------------------------------------------------------ String

Value strCall(Vm &vm, Object *, const Args &a) { return Value(a.empty() ? QString() : vm.toString(a[0])); }
Value strCtor(Vm &vm, Object *, const Args &a)
{
    auto *o = vm.heap().make<BoxedObject>(Value(a.empty() ? QString() : vm.toString(a[0])));
    o->setProto(vm.stringProto);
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

// ------------------------------------------------------------ Number / Boolean

Value numCall(Vm &vm, Object *, const Args &a) { return Value(a.empty() ? 0.0 : vm.toNumber(a[0])); }
Value numCtor(Vm &vm, Object *, const Args &a)
{
    auto *o = vm.heap().make<BoxedObject>(Value(a.empty() ? 0.0 : vm.toNumber(a[0])));
    o->setProto(vm.numberProto);
    return Value(o);
}
Value numToString(Vm &vm, Object *self, const Args &a)
{
    const double n = thisNumber(vm, self);
    const int radix = a.empty() || a[0].isUndefined() ? 10 : toIntSafe(vm.toNumber(a[0]));
    if (radix == 10 || radix < 2 || radix > 36 || !std::isfinite(n) || std::fabs(n) > 9e15)
        return Value(numberToString(n));
    return Value(QString::number((long long)std::trunc(n), radix));
}
Value numValueOf(Vm &vm, Object *self, const Args &) { return Value(thisNumber(vm, self)); }
Value boolCall(Vm &vm, Object *, const Args &a) { return Value(!a.empty() && vm.toBoolean(a[0])); }
Value boolCtor(Vm &vm, Object *, const Args &a)
{
    auto *o = vm.heap().make<BoxedObject>(Value(!a.empty() && vm.toBoolean(a[0])));
    o->setProto(vm.booleanProto);
    return Value(o);
}
Value boolToString(Vm &vm, Object *self, const Args &)
{
    return Value(self && self->kind() == Object::Kind::Boxed && vm.toBoolean(static_cast<BoxedObject *>(self)->value) ? "true" : "false");
}
Value boolValueOf(Vm &vm, Object *self, const Args &)
{
    return Value(self && self->kind() == Object::Kind::Boxed && vm.toBoolean(static_cast<BoxedObject *>(self)->value));
}

// ------------------------------------------------------------ Math

#define MATH1(nm, expr) Value nm(Vm &vm, Object *, const Args &a) { const double x = vm.toNumber(arg(a, 0)); return Value(expr); }
MATH1(mAbs, std::fabs(x))
MATH1(mAcos, std::acos(x))
MATH1(mAsin, std::asin(x))
MATH1(mAtan, std::atan(x))
MATH1(mCeil, std::ceil(x))
MATH1(mCos, std::cos(x))
MATH1(mExp, std::exp(x))
MATH1(mFloor, std::floor(x))
MATH1(mLog, std::log(x))
MATH1(mRound, std::floor(x + 0.5))
MATH1(mSin, std::sin(x))
MATH1(mSqrt, std::sqrt(x))
MATH1(mTan, std::tan(x))
#undef MATH1
Value mAtan2(Vm &vm, Object *, const Args &a) { return Value(std::atan2(vm.toNumber(arg(a, 0)), vm.toNumber(arg(a, 1)))); }
Value mPow(Vm &vm, Object *, const Args &a) { return Value(std::pow(vm.toNumber(arg(a, 0)), vm.toNumber(arg(a, 1)))); }
Value mMax(Vm &vm, Object *, const Args &a)
{
    if (a.empty())
        return Value(-INFINITY);
    double r = -INFINITY;
    for (const Value &v : a) {
        const double x = vm.toNumber(v);
        if (std::isnan(x))
            return Value(x);
        r = std::max(r, x);
    }
    return Value(r);
}
Value mMin(Vm &vm, Object *, const Args &a)
{
    if (a.empty())
        return Value(INFINITY);
    double r = INFINITY;
    for (const Value &v : a) {
        const double x = vm.toNumber(v);
        if (std::isnan(x))
            return Value(x);
        r = std::min(r, x);
    }
    return Value(r);
}
Value mRandom(Vm &vm, Object *, const Args &) { return Value(std::uniform_real_distribution<double>(0, 1)(vm.random())); }

// ------------------------------------------------------------ Date (local time)

// Dates of ActionScript span +-8.64e15 ms; anything beyond (or NaN) is no date.
qint64 clampMs(double ms)
{
    if (!std::isfinite(ms) || std::fabs(ms) > 8.64e15)
        return 0;
    return qint64(ms);
}

double dateValue(Object *self)
{
    if (self && self->kind() == Object::Kind::Date)
        return static_cast<BoxedObject *>(self)->value.asNumber();
    return std::nan("");
}

Value dateCtor(Vm &vm, Object *, const Args &a)
{
    double t;
    if (a.empty()) {
        t = double(QDateTime::currentMSecsSinceEpoch());
    } else if (a.size() == 1) {
        t = vm.toNumber(a[0]);
    } else {
        const int y = std::clamp(toIntSafe(vm.toNumber(a[0])), -100000, 100000);
        const QDate d(y < 100 && y >= 0 ? 1900 + y : y, 1, 1);
        QDateTime dt(d.addMonths(std::clamp(toIntSafe(vm.toNumber(arg(a, 1))), -1200000, 1200000)).addDays(a.size() > 2 ? std::clamp(toIntSafe(vm.toNumber(a[2])), -40000000, 40000000) - 1 : 0), QTime(0, 0));
        dt = dt.addMSecs(clampMs((a.size() > 3 ? vm.toNumber(a[3]) : 0) * 3600000 + (a.size() > 4 ? vm.toNumber(a[4]) : 0) * 60000 +
                                (a.size() > 5 ? vm.toNumber(a[5]) : 0) * 1000 + (a.size() > 6 ? vm.toNumber(a[6]) : 0)));
        t = double(dt.toMSecsSinceEpoch());
    }
    auto *o = vm.heap().make<BoxedObject>(Value(t), Object::Kind::Date);
    o->setProto(vm.dateProto);
    return Value(o);
}
Value dateCall(Vm &vm, Object *, const Args &) { return Value(QDateTime::currentDateTime().toString(Qt::TextDate)); (void)vm; }
QDateTime dt(Object *self) { return QDateTime::fromMSecsSinceEpoch(clampMs(dateValue(self))); }
#define DATEGET(nm, expr) Value nm(Vm &, Object *self, const Args &) { if (std::isnan(dateValue(self))) return Value(std::nan("")); const QDateTime d = dt(self); return Value(double(expr)); }
DATEGET(dGetFullYear, d.date().year())
DATEGET(dGetYear, d.date().year() - 1900)
DATEGET(dGetMonth, d.date().month() - 1)
DATEGET(dGetDate, d.date().day())
DATEGET(dGetDay, d.date().dayOfWeek() % 7)
DATEGET(dGetHours, d.time().hour())
DATEGET(dGetMinutes, d.time().minute())
DATEGET(dGetSeconds, d.time().second())
DATEGET(dGetMilliseconds, d.time().msec())
#undef DATEGET
Value dGetTime(Vm &, Object *self, const Args &) { return Value(dateValue(self)); }
Value dSetTime(Vm &vm, Object *self, const Args &a)
{
    if (self && self->kind() == Object::Kind::Date)
        static_cast<BoxedObject *>(self)->value = Value(vm.toNumber(arg(a, 0)));
    return Value(dateValue(self));
}
Value dToString(Vm &, Object *self, const Args &)
{
    if (std::isnan(dateValue(self)))
        return Value("Invalid Date");
    return Value(dt(self).toString(QStringLiteral("ddd MMM d HH:mm:ss yyyy")));
}

// ------------------------------------------------------------ Key / Mouse / listeners

Value listenAdd(Vm &vm, Object *self, const Args &a)
{
    if (!self)
        return {};
    ArrayObject *l = asArray(self->get(vm, QStringLiteral("_listeners")).asObject());
    if (!l) {
        l = vm.newArray();
        self->putOwn(QStringLiteral("_listeners"), Value(l), DontEnum);
    }
    Object *o = arg(a, 0).asObject();
    if (!o)
        return Value(false);
    for (const Value &v : l->items)
        if (v.asObject() == o)
            return Value(true);
    if (l->items.size() < 10000)
        l->items.push_back(Value(o));
    return Value(true);
}
Value listenRemove(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *l = self ? asArray(self->get(vm, QStringLiteral("_listeners")).asObject()) : nullptr;
    if (!l)
        return Value(false);
    Object *o = arg(a, 0).asObject();
    for (auto it = l->items.begin(); it != l->items.end(); ++it)
        if (it->asObject() == o) {
            l->items.erase(it);
            return Value(true);
        }
    return Value(false);
}
Value listenBroadcast(Vm &vm, Object *self, const Args &a)
{
    ArrayObject *l = self ? asArray(self->get(vm, QStringLiteral("_listeners")).asObject()) : nullptr;
    if (!l)
        return {};
    const QString name = vm.toString(arg(a, 0));
    Args rest = a.size() > 1 ? Args(a.begin() + 1, a.end()) : Args();
    const std::vector<Value> targets = l->items;
    for (const Value &t : targets)
        if (Object *o = t.asObject())
            vm.call(o->get(vm, name), o, rest);
    return {};
}
Value keyIsDown(Vm &vm, Object *, const Args &a) { return Value(vm.host().isKeyDown(toIntSafe(vm.toNumber(arg(a, 0))))); }
Value keyGetCode(Vm &vm, Object *, const Args &) { return Value(double(vm.host().lastKey())); }
Value keyGetAscii(Vm &vm, Object *, const Args &) { return Value(double(vm.host().lastKey())); }
Value mouseShow(Vm &vm, Object *, const Args &) { vm.host().setMouseVisible(true); return Value(1); }
Value mouseHide(Vm &vm, Object *, const Args &) { vm.host().setMouseVisible(false); return Value(0); }

// ------------------------------------------------------------ Color (clip colour transforms)

core::DisplayObject *colorTarget(Vm &vm, Object *self)
{
    if (!self)
        return nullptr;
    const Value t = self->get(vm, QStringLiteral("_target"));
    if (core::DisplayObject *d = vm.clipOf(t.asObject()))
        return d;
    Object *o = vm.resolveTarget(vm.toString(t), vm.host().rootClip());
    return vm.clipOf(o);
}
Value colorCtor(Vm &vm, Object *, const Args &a)
{
    Object *o = vm.newObject();
    o->putOwn(QStringLiteral("_target"), arg(a, 0), DontEnum);
    return Value(o);
}
Value colorSetRGB(Vm &vm, Object *self, const Args &a)
{
    core::DisplayObject *d = colorTarget(vm, self);
    if (!d)
        return {};
    const quint32 rgb = quint32(toInt32(vm.toNumber(arg(a, 0))));
    d->cxform.rMult = d->cxform.gMult = d->cxform.bMult = 0;
    d->cxform.rAdd = (rgb >> 16) & 255;
    d->cxform.gAdd = (rgb >> 8) & 255;
    d->cxform.bAdd = rgb & 255;
    d->scriptTransformed = true;
    return {};
}
Value colorGetRGB(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = colorTarget(vm, self);
    if (!d)
        return {};
    return Value(double((int(d->cxform.rAdd) << 16) | (int(d->cxform.gAdd) << 8) | int(d->cxform.bAdd)));
}
Value colorSetTransform(Vm &vm, Object *self, const Args &a)
{
    core::DisplayObject *d = colorTarget(vm, self);
    Object *t = arg(a, 0).asObject();
    if (!d || !t)
        return {};
    auto num = [&](const char *n, double &out, double scale) {
        const Value v = t->get(vm, QString::fromLatin1(n));
        if (!v.isUndefined())
            out = vm.toNumber(v) / scale;
    };
    num("ra", d->cxform.rMult, 100);
    num("ga", d->cxform.gMult, 100);
    num("ba", d->cxform.bMult, 100);
    num("aa", d->cxform.aMult, 100);
    num("rb", d->cxform.rAdd, 1);
    num("gb", d->cxform.gAdd, 1);
    num("bb", d->cxform.bAdd, 1);
    num("ab", d->cxform.aAdd, 1);
    d->scriptTransformed = true;
    return {};
}
Value colorGetTransform(Vm &vm, Object *self, const Args &)
{
    core::DisplayObject *d = colorTarget(vm, self);
    if (!d)
        return {};
    Object *o = vm.newObject();
    o->set(vm, "ra", Value(d->cxform.rMult * 100));
    o->set(vm, "ga", Value(d->cxform.gMult * 100));
    o->set(vm, "ba", Value(d->cxform.bMult * 100));
    o->set(vm, "aa", Value(d->cxform.aMult * 100));
    o->set(vm, "rb", Value(d->cxform.rAdd));
    o->set(vm, "gb", Value(d->cxform.gAdd));
    o->set(vm, "bb", Value(d->cxform.bAdd));
    o->set(vm, "ab", Value(d->cxform.aAdd));
    return Value(o);
}

Value plainCtor(Vm &vm, Object *, const Args &) { return Value(vm.newObject()); }
Value noop(Vm &, Object *, const Args &) { return {}; }
Value errorCtor(Vm &vm, Object *, const Args &a)
{
    Object *o = vm.newObject();
    if (!a.empty())
        o->putOwn(QStringLiteral("message"), a[0]);
    return Value(o);
}
Value errorToString(Vm &vm, Object *self, const Args &)
{
    return Value(self ? vm.toString(self->get(vm, QStringLiteral("message"))) : QString());
}

} // namespace

void installBuiltins(Vm &vm)
{
    Object *g = vm.global();
    Object *op = vm.objectProto;
    Object *fp = vm.functionProto;

    method(vm, g, "trace", gTrace, 1);
    method(vm, g, "fscommand", gFsCommand, 2);
    method(vm, g, "getURL", gGetUrl, 2);
    method(vm, g, "getTimer", gGetTimer);
    method(vm, g, "isNaN", gIsNaN, 1);
    method(vm, g, "isFinite", gIsFinite, 1);
    method(vm, g, "parseInt", gParseInt, 2);
    method(vm, g, "parseFloat", gParseFloat, 1);
    method(vm, g, "escape", gEscape, 1);
    method(vm, g, "unescape", gUnescape, 1);
    method(vm, g, "setInterval", gSetInterval, 3);
    method(vm, g, "clearInterval", gClearInterval, 1);
    method(vm, g, "ASSetPropFlags", gASSetPropFlags, 4);
    method(vm, g, "updateAfterEvent", noop);
    g->putOwn(QStringLiteral("NaN"), Value(std::nan("")), DontEnum);
    g->putOwn(QStringLiteral("Infinity"), Value(INFINITY), DontEnum);

    // Object
    method(vm, op, "hasOwnProperty", objHasOwn, 1);
    method(vm, op, "toString", objToString);
    method(vm, op, "toLocaleString", objToString);
    method(vm, op, "valueOf", objValueOf);
    method(vm, op, "addProperty", objAddProperty, 3);
    method(vm, op, "isPrototypeOf", objIsPrototypeOf, 1);
    method(vm, op, "isPropertyEnumerable", objIsEnumerable, 1);
    method(vm, op, "watch", objWatch, 2);
    method(vm, op, "unwatch", objWatch, 1);
    FunctionObject *objectCtor = makeClass(vm, "Object", objCall, objCall, op);
    method(vm, objectCtor, "registerClass", objRegisterClass, 2);

    // Function
    method(vm, fp, "call", fnCall, 1);
    method(vm, fp, "apply", fnApply, 2);
    makeClass(vm, "Function", plainCtor, nullptr, fp);

    // Array
    vm.arrayProto = vm.newObject();
    Object *ap = vm.arrayProto;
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

    // String
    vm.stringProto = vm.newObject();
    Object *sp = vm.stringProto;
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

    // Number, Boolean
    vm.numberProto = vm.newObject();
    method(vm, vm.numberProto, "toString", numToString, 1);
    method(vm, vm.numberProto, "valueOf", numValueOf);
    FunctionObject *numberCtor = makeClass(vm, "Number", numCall, numCtor, vm.numberProto);
    numberCtor->putOwn(QStringLiteral("MAX_VALUE"), Value(1.79769313486231e+308), DontEnum | DontDelete | ReadOnly);
    numberCtor->putOwn(QStringLiteral("MIN_VALUE"), Value(4.94065645841247e-324), DontEnum | DontDelete | ReadOnly);
    numberCtor->putOwn(QStringLiteral("NaN"), Value(std::nan("")), DontEnum | DontDelete | ReadOnly);
    numberCtor->putOwn(QStringLiteral("POSITIVE_INFINITY"), Value(INFINITY), DontEnum | DontDelete | ReadOnly);
    numberCtor->putOwn(QStringLiteral("NEGATIVE_INFINITY"), Value(-INFINITY), DontEnum | DontDelete | ReadOnly);
    vm.booleanProto = vm.newObject();
    method(vm, vm.booleanProto, "toString", boolToString);
    method(vm, vm.booleanProto, "valueOf", boolValueOf);
    makeClass(vm, "Boolean", boolCall, boolCtor, vm.booleanProto);

    // Math
    Object *math = vm.newObject();
    g->putOwn(QStringLiteral("Math"), Value(math), DontEnum);
    const std::pair<const char *, FunctionObject::Native> mathFns[] = {
        {"abs", mAbs}, {"acos", mAcos}, {"asin", mAsin}, {"atan", mAtan}, {"atan2", mAtan2}, {"ceil", mCeil},
        {"cos", mCos}, {"exp", mExp}, {"floor", mFloor}, {"log", mLog}, {"max", mMax}, {"min", mMin},
        {"pow", mPow}, {"random", mRandom}, {"round", mRound}, {"sin", mSin}, {"sqrt", mSqrt}, {"tan", mTan}};
    for (auto [n, fn] : mathFns)
        method(vm, math, n, fn, 1);
    const std::pair<const char *, double> mathConsts[] = {
        {"E", M_E}, {"LN10", M_LN10}, {"LN2", M_LN2}, {"LOG10E", M_LOG10E}, {"LOG2E", M_LOG2E},
        {"PI", M_PI}, {"SQRT1_2", M_SQRT1_2}, {"SQRT2", M_SQRT2}};
    for (auto [n, v] : mathConsts)
        math->putOwn(QString::fromLatin1(n), Value(v), DontEnum | DontDelete | ReadOnly);

    // Date
    vm.dateProto = vm.newObject();
    Object *dp = vm.dateProto;
    const std::pair<const char *, FunctionObject::Native> dateFns[] = {
        {"getFullYear", dGetFullYear}, {"getYear", dGetYear}, {"getMonth", dGetMonth}, {"getDate", dGetDate},
        {"getDay", dGetDay}, {"getHours", dGetHours}, {"getMinutes", dGetMinutes}, {"getSeconds", dGetSeconds},
        {"getMilliseconds", dGetMilliseconds}, {"getTime", dGetTime}, {"valueOf", dGetTime}, {"setTime", dSetTime},
        {"toString", dToString}};
    for (auto [n, fn] : dateFns)
        method(vm, dp, n, fn);
    makeClass(vm, "Date", dateCall, dateCtor, dp);

    // Key and Mouse
    auto listeners = [&](Object *o) {
        method(vm, o, "addListener", listenAdd, 1);
        method(vm, o, "removeListener", listenRemove, 1);
        method(vm, o, "broadcastMessage", listenBroadcast, 1);
    };
    vm.keyObject = vm.newObject();
    listeners(vm.keyObject);
    method(vm, vm.keyObject, "isDown", keyIsDown, 1);
    method(vm, vm.keyObject, "getCode", keyGetCode);
    method(vm, vm.keyObject, "getAscii", keyGetAscii);
    const std::pair<const char *, int> keys[] = {
        {"BACKSPACE", 8}, {"TAB", 9}, {"ENTER", 13}, {"SHIFT", 16}, {"CONTROL", 17}, {"CAPSLOCK", 20},
        {"ESCAPE", 27}, {"SPACE", 32}, {"PGUP", 33}, {"PGDN", 34}, {"END", 35}, {"HOME", 36}, {"LEFT", 37},
        {"UP", 38}, {"RIGHT", 39}, {"DOWN", 40}, {"INSERT", 45}, {"DELETEKEY", 46}};
    for (auto [n, v] : keys)
        vm.keyObject->putOwn(QString::fromLatin1(n), Value(v), DontEnum);
    g->putOwn(QStringLiteral("Key"), Value(vm.keyObject), DontEnum);
    vm.mouseObject = vm.newObject();
    listeners(vm.mouseObject);
    method(vm, vm.mouseObject, "show", mouseShow);
    method(vm, vm.mouseObject, "hide", mouseHide);
    g->putOwn(QStringLiteral("Mouse"), Value(vm.mouseObject), DontEnum);

    // Color
    Object *cp = vm.newObject();
    method(vm, cp, "setRGB", colorSetRGB, 1);
    method(vm, cp, "getRGB", colorGetRGB);
    method(vm, cp, "setTransform", colorSetTransform, 1);
    method(vm, cp, "getTransform", colorGetTransform);
    makeClass(vm, "Color", colorCtor, colorCtor, cp);

    // Error
    vm.errorProto = vm.newObject();
    vm.errorProto->putOwn(QStringLiteral("message"), Value("Error"), DontEnum);
    vm.errorProto->putOwn(QStringLiteral("name"), Value("Error"), DontEnum);
    method(vm, vm.errorProto, "toString", errorToString);
    makeClass(vm, "Error", errorCtor, errorCtor, vm.errorProto);

    // Objects lessons touch whose effects belong elsewhere (sound comes with the audio
    // stage): they exist, so scripts that create them keep running.
    for (const char *n : {"Sound", "XML", "LoadVars", "LocalConnection", "SharedObject", "ContextMenu", "XMLSocket"}) {
        Object *p = vm.newObject();
        for (const char *m : {"attachSound", "start", "stop", "setVolume", "getVolume", "setPan", "load", "send",
                              "sendAndLoad", "connect", "close", "flush", "loadSound"})
            method(vm, p, m, noop);
        makeClass(vm, n, plainCtor, nullptr, p);
    }
    Object *stage = vm.newObject();
    listeners(stage);
    g->putOwn(QStringLiteral("Stage"), Value(stage), DontEnum);
    Object *system = vm.newObject();
    Object *caps = vm.newObject();
    caps->putOwn(QStringLiteral("version"), Value("LNX 8,0,0,0"));
    caps->putOwn(QStringLiteral("os"), Value("Linux"));
    caps->putOwn(QStringLiteral("playerType"), Value("StandAlone"));
    caps->putOwn(QStringLiteral("hasAudio"), Value(true));
    system->putOwn(QStringLiteral("capabilities"), Value(caps));
    Object *security = vm.newObject();
    method(vm, security, "allowDomain", noop);
    method(vm, security, "allowInsecureDomain", noop);
    system->putOwn(QStringLiteral("security"), Value(security));
    g->putOwn(QStringLiteral("System"), Value(system), DontEnum);
    g->putOwn(QStringLiteral("$version"), Value("LNX 8,0,0,0"), DontEnum);
}

} // namespace vedaris::flash::avm1
