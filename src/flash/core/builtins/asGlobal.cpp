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

// The player's reading, as its recorded results show: the first two characters of "0x" or of a
// signed "-0x"/"+0x" are skipped whatever the radix (so the sign is lost); a whole string of
// an optional sign, "0" and octal digits is octal when no radix is given; anything else skips
// leading whitespace, takes one sign and reads digits in the radix until the first that isn't one.
// An explicit radix that is not a number from 2 to 36 (undefined included) gives NaN.
Value gParseInt(Vm &vm, Object *, const Args &a)
{
    if (a.empty())
        return {};
    const QString s = vm.toString(arg(a, 0));
    const bool radixGiven = a.size() > 1;
    int radix = 0;
    if (radixGiven) {
        const double r = vm.toNumber(a[1]);
        if (std::isnan(r) || r < 2 || r >= 37)
            return Value(std::nan(""));
        radix = int(r);
    }
    auto isSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; };
    qsizetype i = 0;
    auto isX = [&](qsizetype k) { return s.size() > k && (s.at(k) == u'x' || s.at(k) == u'X'); };
    const bool signed0 = s.size() > 1 && (s.at(0) == u'-' || s.at(0) == u'+') && s.at(1) == u'0';
    if ((s.startsWith(u'0') && isX(1)) || (signed0 && isX(2))) {
        i = 2; // after a sign, "-0" is what is skipped: the sign is lost and "x..." read
        if (!radix)
            radix = 16;
    } else if (!radix) {
        qsizetype j = (s.startsWith(u'-') || s.startsWith(u'+')) ? 1 : 0;
        bool octal = s.size() - j >= 2 && s.at(j) == u'0';
        for (qsizetype k = j; octal && k < s.size(); ++k)
            octal = s.at(k) >= u'0' && s.at(k) <= u'7';
        radix = octal ? 8 : 10;
    }
    while (i < s.size() && isSpace(s.at(i)))
        ++i;
    bool neg = false;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+')) {
        neg = s.at(i) == u'-';
        ++i;
    }
    double v = 0;
    int digits = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        const int d = (c >= u'0' && c <= u'9') ? c - u'0'
                      : (c >= u'a' && c <= u'z') ? c - u'a' + 10
                      : (c >= u'A' && c <= u'Z') ? c - u'A' + 10 : 99;
        if (d >= radix)
            break;
        v = v * radix + d;
        ++digits;
    }
    if (!digits)
        return Value(std::nan(""));
    return Value(neg ? -v : v);
}

// Fraction digits are added one by one at falling scales, as the player did (".1499999" is not
// the nearest double). Dots after the first are skipped and turn the exponent off; the exponent's
// digits wrap at 32 bits; an "e" without digits after it is ignored.
Value gParseFloat(Vm &vm, Object *, const Args &a)
{
    if (a.empty())
        return {};
    const QString s = vm.toString(arg(a, 0));
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    bool neg = false;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+'))
        neg = s.at(i++) == u'-';
    double m = 0, scale = 0.1;
    int digits = 0, dots = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c >= u'0' && c <= u'9') {
            const int d = c.unicode() - u'0';
            if (dots) {
                m += d * scale;
                scale /= 10;
            } else {
                m = m * 10 + d;
            }
            ++digits;
        } else if (c == u'.') {
            ++dots;
        } else {
            break;
        }
    }
    if (!digits)
        return Value(std::nan(""));
    qint64 exp = 0;
    if (dots <= 1 && i < s.size() && (s.at(i) == u'e' || s.at(i) == u'E')) {
        qsizetype j = i + 1;
        bool eneg = false;
        if (j < s.size() && (s.at(j) == u'-' || s.at(j) == u'+'))
            eneg = s.at(j++) == u'-';
        quint32 e = 0;
        bool any = false;
        for (; j < s.size() && s.at(j) >= u'0' && s.at(j) <= u'9'; ++j) {
            e = e * 10u + quint32(s.at(j).unicode() - u'0');
            any = true;
        }
        if (any)
            exp = eneg ? -qint64(qint32(e)) : qint64(qint32(e));
    }
    double v = m;
    if (m != 0 && exp > 0)
        v = m * std::pow(10.0, double(exp));
    else if (m != 0 && exp < 0)
        v = m / std::pow(10.0, double(-exp));
    return Value(neg ? -v : v);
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

// '+' reads as a space; "%HH" is a byte; a malformed escape is dropped with the characters it
// consumed (spaces between its two digits included), as the player's recorded results show.
Value gUnescape(Vm &vm, Object *, const Args &a)
{
    if (a.empty())
        return {};
    QString s = vm.toString(a[0]);
    s.replace(u'+', u' ');
    const bool utf8 = vm.version() >= 6;
    auto hex = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') ? u - u'0' : (u >= u'a' && u <= u'f') ? u - u'a' + 10
             : (u >= u'A' && u <= u'F') ? u - u'A' + 10 : -1;
    };
    QByteArray bytes;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c != u'%') {
            bytes += utf8 ? QString(c).toUtf8() : QByteArray(1, char(c.unicode() & 0xff));
            continue;
        }
        if (++i >= s.size())
            break;
        const int hi = hex(s.at(i));
        if (hi < 0)
            continue;
        ++i;
        while (i < s.size() && s.at(i) == u' ')
            ++i;
        if (i >= s.size())
            break;
        const int lo = hex(s.at(i));
        if (lo >= 0)
            bytes += char(hi * 16 + lo);
    }
    return Value(utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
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
        for (const Value &v : arr->values())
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
    // SWF 4 had no such names: there they are unset variables (0 in arithmetic).
    if (vm.version() >= 5) {
        g->putOwn(QStringLiteral("NaN"), Value(std::nan("")), DontEnum);
        g->putOwn(QStringLiteral("Infinity"), Value(INFINITY), DontEnum);
    }
    // The player's globals held a hidden `o` set to null; movies reading an unset `o`
    // get null, not undefined.
    g->putOwn(QStringLiteral("o"), Value::null(), DontEnum);
}

} // namespace vedaris::flash::avm1
