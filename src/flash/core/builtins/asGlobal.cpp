// The global functions: trace, fscommand, getURL, timers, number parsing, escape and ASSetPropFlags.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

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
// Without an argument the player tested NaN, whatever the version's undefined-to-number rule.
Value gIsNaN(Vm &vm, Object *, const Args &a) { return Value(a.empty() || std::isnan(vm.toNumber(a[0]))); }
Value gIsFinite(Vm &vm, Object *, const Args &a) { return Value(!a.empty() && std::isfinite(vm.toNumber(a[0]))); }

Value gParseInt(Vm &vm, Object *, const Args &a)
{
    if (a.empty())
        return {};
    QString s = vm.toString(arg(a, 0)).trimmed();
    const bool radixGiven = a.size() > 1 && !a[1].isUndefined();
    int radix = radixGiven ? toIntSafe(vm.toNumber(a[1])) : 0;
    if (radixGiven && (radix < 2 || radix > 36))
        return Value(std::nan(""));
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
    if (a.empty())
        return {};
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
    // Bit 0 DontEnum, bit 1 DontDelete, bit 2 ReadOnly and the version bits, as ours.
    const quint16 set = quint16(toInt32(vm.toNumber(arg(a, 2))));
    const quint16 clear = quint16(toInt32(vm.toNumber(arg(a, 3))));
    auto apply = [&](const QString &n) { o->setFlags(n.trimmed(), set, clear); };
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

} // namespace

void installGlobal(Vm &vm)
{

    Object *g = vm.global();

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
    method(vm, g, "getSWFVersion", [](Vm &vm, Object *, const Args &) { return Value(vm.version()); });
    g->putOwn(QStringLiteral("NaN"), Value(std::nan("")), DontEnum);
    g->putOwn(QStringLiteral("Infinity"), Value(INFINITY), DontEnum);
}

} // namespace vedaris::flash::avm1
