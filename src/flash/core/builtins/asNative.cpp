// ASnative, ASSetNative and ASSetNativeAccessor: the player's numbered table of built-in
// methods, through which its own class definitions (and some movies) bind them.

#include "flash/core/builtins/natives.h"

namespace vedaris::flash::avm1 {

namespace {

// The methods of a numbered family, in the order of their numbers, and where they live.
struct Family {
    int id;
    const char *holder; // a global, or a global's prototype ("Date.prototype")
    const char *names;
};
constexpr Family families[] = {
    {103, "Date.prototype",
     "getFullYear,getYear,getMonth,getDate,getDay,getHours,getMinutes,getSeconds,getMilliseconds,setFullYear,"
     "setMonth,setDate,setHours,setMinutes,setSeconds,setMilliseconds,getTime,setTime,getTimezoneOffset,"
     "toString,setYear"},
    {200, "Math", "abs,min,max,sin,cos,atan2,tan,exp,log,sqrt,round,random,floor,ceil,atan,asin,acos,pow"},
};

// The built-in function numbered (id, index); one that does nothing for a number this
// player has no method for, as a movie still gets a function there.
Value nativeFunction(Vm &vm, int id, int index)
{
    for (const Family &f : families) {
        if (f.id != id)
            continue;
        const QStringList names = QString::fromLatin1(f.names).split(QLatin1Char(','));
        if (index < 0 || index >= names.size())
            break;
        const QStringList path = QString::fromLatin1(f.holder).split(QLatin1Char('.'));
        Value holder(vm.global());
        for (const QString &step : path)
            if (Object *o = holder.asObject())
                holder = o->get(vm, step);
        if (Object *o = holder.asObject()) {
            const Value fn = o->get(vm, names.at(index));
            if (Object *fo = fn.asObject(); fo && fo->kind() == Object::Kind::Function)
                return fn;
        }
        break;
    }
    return Value(vm.newNative(noop));
}

Value gASnative(Vm &vm, Object *, const Args &a)
{
    if (a.size() < 2)
        return {};
    return nativeFunction(vm, toInt32(vm.toNumber(a[0])), toInt32(vm.toNumber(a[1])));
}

// A leading version number limits a name to movies of that version and later: 6 to 10
// (and 1, meaning every version); other digits are part of the name.
QString stripVersion(const QString &name, quint16 &flags)
{
    flags = 0;
    if (name.startsWith(QLatin1String("10"))) {
        flags = HiddenBefore10;
        return name.mid(2);
    }
    if (name.isEmpty())
        return name;
    switch (name.at(0).unicode()) {
    case '1': return name.mid(1);
    case '6': flags = HiddenBefore6; return name.mid(1);
    case '7': flags = HiddenBefore7; return name.mid(1);
    case '8': flags = HiddenBefore8; return name.mid(1);
    case '9': flags = HiddenBefore9; return name.mid(1);
    default: return name;
    }
}

// Binds the comma-separated names of `obj` to the family's functions from `start` on;
// empty names take a number too. Accessors take a getter and the setter after it.
void bindNatives(Vm &vm, const Args &a, bool accessors)
{
    Object *obj = arg(a, 0).asObject();
    if (!obj || a.size() < 3)
        return;
    const int id = toInt32(vm.toNumber(a[1]));
    const QString names = vm.toString(a[2]);
    int index = a.size() > 3 ? toInt32(vm.toNumber(a[3])) : 0;
    const QStringList list = names.split(QLatin1Char(','));
    if (list.size() > 10000)
        throw ScriptAbort("too many native names");
    for (const QString &raw : list) {
        quint16 flags = 0;
        const QString name = stripVersion(raw, flags);
        if (name.isEmpty()) {
            index += accessors ? 2 : 1;
            continue;
        }
        if (accessors) {
            Object *getter = nativeFunction(vm, id, index).asObject();
            Object *setter = nativeFunction(vm, id, index + 1).asObject();
            index += 2;
            obj->addAccessor(name, getter, setter, flags);
        } else if (Property *p = obj->findOwn(name)) {
            // A member already there takes the function and keeps its flags.
            p->value = nativeFunction(vm, id, index++);
        } else {
            obj->putOwn(name, nativeFunction(vm, id, index++), flags);
        }
    }
}

Value gASSetNative(Vm &vm, Object *, const Args &a)
{
    bindNatives(vm, a, false);
    return {};
}

Value gASSetNativeAccessor(Vm &vm, Object *, const Args &a)
{
    bindNatives(vm, a, true);
    return {};
}

} // namespace

void installNative(Vm &vm)
{
    Object *g = vm.global();
    method(vm, g, "ASnative", gASnative, 2);
    method(vm, g, "ASSetNative", gASSetNative, 4);
    method(vm, g, "ASSetNativeAccessor", gASSetNativeAccessor, 4);
}

} // namespace vedaris::flash::avm1
