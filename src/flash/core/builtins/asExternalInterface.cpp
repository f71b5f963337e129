// flash.external.ExternalInterface: there is no page around the movie, so it is
// never available and calls fail; its XML encoders, which lessons use to format
// values, work as the player's did.

#include "flash/core/builtins/geom.h"

namespace vedaris::flash::avm1 {

namespace {

// Nesting deeper than this (a structure that contains itself) encodes as null.
constexpr int MaxXmlDepth = 64;

// Goes character by character, so an ampersand made by one replacement is not escaped again: a<b
// becomes a&lt;b. The empty text turns into the word null before the loop, so toXml writes an
// empty string as a string element holding null.
QString escapeXml(const QString &s)
{
    if (s.isEmpty())
        return QStringLiteral("null"); // as the player wrote an empty text
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&': r += QLatin1String("&amp;"); break;
        case '<': r += QLatin1String("&lt;"); break;
        case '>': r += QLatin1String("&gt;"); break;
        case '"': r += QLatin1String("&quot;"); break;
        case '\'': r += QLatin1String("&apos;"); break;
        default: r += c;
        }
    }
    return r;
}

QString toXml(Vm &vm, const Value &v, int depth);

// A length that is missing, NaN, infinite, zero or negative counts as 0, and a fraction is cut
// off, 2.7 giving 2. The cap is applied while the number is still a double, because converting a
// larger one to int would be undefined.
int lengthOf(Vm &vm, const Value &v)
{
    Object *o = vm.toObject(v);
    if (!o)
        return 0;
    const double n = vm.toNumber(o->get(vm, QStringLiteral("length")));
    return std::isfinite(n) && n > 0 ? int(std::min(n, double(ArrayObject::MaxLength))) : 0;
}
Value indexOf(Vm &vm, const Value &v, int i)
{
    Object *o = v.asObject();
    return o ? o->get(vm, QString::number(i)) : Value();
}
QString arrayToXml(Vm &vm, const Value &v, int depth)
{
    QString r = QStringLiteral("<array>");
    const int n = lengthOf(vm, v);
    for (int i = 0; i < n; ++i) {
        // The loop runs natively and a script can set a large length with no elements behind it,
        // so each element is reported to the Vm as an instruction.
        vm.countInstruction();
        r += QStringLiteral("<property id=\"%1\">").arg(i) + toXml(vm, indexOf(vm, v, i), depth + 1) +
             QStringLiteral("</property>");
    }
    return r + QStringLiteral("</array>");
}
QString argumentsToXml(Vm &vm, const Value &v, int depth)
{
    QString r = QStringLiteral("<arguments>");
    const int n = lengthOf(vm, v);
    // Entry 0 is left out and the others carry no index: a list of three values writes the second
    // and the third, one after the other.
    for (int i = 1; i < n; ++i) {
        vm.countInstruction();
        r += toXml(vm, indexOf(vm, v, i), depth + 1);
    }
    return r + QStringLiteral("</arguments>");
}
QString objectToXml(Vm &vm, const Value &v, int depth)
{
    QString r = QStringLiteral("<object>");
    if (Object *o = v.asObject()) {
        const QStringList names = o->enumerate(vm);
        for (auto it = names.rbegin(); it != names.rend(); ++it) { // in for-in order
            vm.countInstruction();
            r += QStringLiteral("<property id=\"%1\">").arg(*it) + toXml(vm, o->get(vm, *it), depth + 1) +
                 QStringLiteral("</property>");
        }
    }
    return r + QStringLiteral("</object>");
}
// Picks the encoding by type and recurses through arrayToXml and objectToXml, which pass depth + 1
// for what they contain. The value handed in by a script has depth 0, so levels 0 to 64 are
// written out and level 65 becomes null, which ends the recursion for a structure that contains
// itself.
QString toXml(Vm &vm, const Value &v, int depth)
{
    if (depth > MaxXmlDepth)
        return QStringLiteral("<null/>");
    if (v.isUndefined())
        return QStringLiteral("<undefined/>");
    if (v.isNull())
        return QStringLiteral("<null/>");
    if (v.isBool())
        return v.asBool() ? QStringLiteral("<true/>") : QStringLiteral("<false/>");
    if (v.isNumber())
        return QStringLiteral("<number>") + vm.toString(v) + QStringLiteral("</number>");
    if (v.isString())
        return QStringLiteral("<string>") + escapeXml(v.asString()) + QStringLiteral("</string>");
    // The primitive types have returned by now and o is used unchecked, so another primitive type
    // would need its own branch above this line.
    Object *o = v.asObject();
    if (o->kind() == Object::Kind::Function)
        return QStringLiteral("<null/>");
    // Whatever has a defined length is written as an array: a plain object with length 2 gives the
    // properties 0 and 1, and its named properties are not written.
    if (!o->get(vm, QStringLiteral("length")).isUndefined())
        return arrayToXml(vm, v, depth);
    return objectToXml(vm, v, depth);
}

Value eiToXml(Vm &vm, Object *, const Args &a) { return Value(toXml(vm, arg(a, 0), 0)); }
Value eiArrayToXml(Vm &vm, Object *, const Args &a) { return Value(arrayToXml(vm, arg(a, 0), 0)); }
Value eiArgumentsToXml(Vm &vm, Object *, const Args &a) { return Value(argumentsToXml(vm, arg(a, 0), 0)); }
Value eiObjectToXml(Vm &vm, Object *, const Args &a) { return Value(objectToXml(vm, arg(a, 0), 0)); }
Value eiEscapeXml(Vm &vm, Object *, const Args &a) { return Value(escapeXml(vm.toString(arg(a, 0)))); }
Value eiFalse(Vm &, Object *, const Args &) { return Value(false); }
Value eiNull(Vm &, Object *, const Args &) { return Value::null(); }

} // namespace

void installExternalInterface(Vm &vm)
{
    Object *external = flashPackage(vm, "external");
    Object *proto = vm.newObject();
    // The constructor does nothing and the prototype stays empty; everything below goes on the
    // class object itself, so scripts call it without an instance.
    FunctionObject *ei = makePackageClass(vm, external, "ExternalInterface", noop, proto);
    ei->putOwn(QStringLiteral("available"), Value(false), DontEnum);
    method(vm, ei, "addCallback", eiFalse, 3);
    method(vm, ei, "call", eiNull, 1);
    method(vm, ei, "_toXML", eiToXml, 1);
    method(vm, ei, "_arrayToXML", eiArrayToXml, 1);
    method(vm, ei, "_argumentsToXML", eiArgumentsToXml, 1);
    method(vm, ei, "_objectToXML", eiObjectToXml, 1);
    method(vm, ei, "_escapeXML", eiEscapeXml, 1);
}

} // namespace vedaris::flash::avm1
