// LoadVars and MovieClipLoader, and the loading methods XML shares: requests go
// to the host and are answered on a later frame.

#include "flash/core/builtins/natives.h"

#include "flash/core/displayObject.h"
#include "flash/core/loader.h"

namespace vedaris::flash::avm1 {

namespace {

// A request under way: nothing loaded yet, the size not known until the data comes.
void startLoad(Vm &vm, Object *target, const QString &url)
{
    target->set(vm, QStringLiteral("loaded"), Value(false));
    // Hidden from enumeration, the two counters stay out of the variables that encodeVariables
    // writes.
    target->putOwn(QStringLiteral("_bytesLoaded"), Value(0.0), DontEnum | DontDelete);
    target->putOwn(QStringLiteral("_bytesTotal"), Value(), DontEnum | DontDelete);
    vm.host().loadRequested(1, target, nullptr, url);
}

Value loadData(Vm &vm, Object *self, const Args &a)
{
    // With no argument nothing is requested and `loaded` keeps its value. A true result says only
    // that the request was handed to the host, not that it succeeded.
    if (!self || a.empty())
        return Value(false);
    startLoad(vm, self, vm.toString(a[0]));
    return Value(true);
}

Value sendAndLoadData(Vm &vm, Object *, const Args &a)
{
    // The reply belongs to the object in the second argument, so that one has its `loaded` flag
    // and counters reset, and the object the method was called on keeps its own.
    Object *target = arg(a, 1).asObject();
    if (!target)
        return Value(false);
    startLoad(vm, target, vm.toString(arg(a, 0)));
    return Value(true);
}

Value sendData(Vm &vm, Object *, const Args &a)
{
    vm.host().urlRequested(vm.toString(arg(a, 0)), vm.toString(arg(a, 1)), 2);
    return Value(true);
}

Value bytesLoaded(Vm &vm, Object *self, const Args &) { return self ? self->get(vm, QStringLiteral("_bytesLoaded")) : Value(); }
Value bytesTotal(Vm &vm, Object *self, const Args &) { return self ? self->get(vm, QStringLiteral("_bytesTotal")) : Value(); }

QString encodeVariables(Vm &vm, Object *o)
{
    QStringList parts;
    QStringList names = o->enumerate(vm);
    // Pairs are written in the reverse of the order enumerate gives.
    std::reverse(names.begin(), names.end());
    for (const QString &n : names) {
        const Value v = o->get(vm, n);
        // Functions are no data: a handler such as onLoad assigned by a script must not end up
        // among the variables.
        if (v.asObject() && v.asObject()->kind() == Object::Kind::Function)
            continue;
        // Name and value are encoded separately, so an = or & inside them cannot be read as a
        // separator: the name "a b" with the value "1&2" becomes a%20b=1%262.
        parts << QString::fromLatin1(QUrl::toPercentEncoding(n)) + QLatin1Char('=') +
                     QString::fromLatin1(QUrl::toPercentEncoding(vm.toString(v)));
    }
    return parts.join(QLatin1Char('&'));
}

Value lvToString(Vm &vm, Object *self, const Args &) { return self ? Value(encodeVariables(vm, self)) : Value(); }

Value lvDecode(Vm &vm, Object *self, const Args &a)
{
    if (!self)
        return {};
    // Decoded variables are added to what the object already holds, replacing those of the same
    // name; nothing is cleared first. A pair without a name is dropped.
    for (const auto &[name, value] : core::decodeVariables(vm.toString(arg(a, 0)).toUtf8()))
        if (!name.isEmpty())
            self->set(vm, name, Value(value));
    return {};
}

Value lvOnData(Vm &vm, Object *self, const Args &a)
{
    if (!self)
        return {};
    // Only undefined stands for a failed load; an empty string still counts as a success.
    const bool ok = !arg(a, 0).isUndefined();
    if (ok)
        lvDecode(vm, self, a);
    // The order matters to onLoad: the variables are decoded and `loaded` is set before it is
    // called, so the handler can read both. After a failure it is still called, with false.
    self->set(vm, QStringLiteral("loaded"), Value(ok));
    vm.callMethod(Value(self), QStringLiteral("onLoad"), {Value(ok)});
    return {};
}

Value lvCtor(Vm &vm, Object *, const Args &) { return Value(vm.newObject()); }

Value mclCtor(Vm &vm, Object *, const Args &)
{
    Object *o = vm.newObject();
    // This has to come before the lookup of `_listeners` below, which adds the loader only if it
    // finds an array there.
    addBroadcasterMethods(vm, o);
    // The loader hears its own events, as its listeners do.
    if (auto *l = asArray(o->get(vm, QStringLiteral("_listeners")).asObject()))
        l->push(Value(o));
    return Value(o);
}

// A MovieClipLoader's target: a clip, a path to one, or a level by number.
bool mclTarget(Vm &vm, const Value &t, Object *&clip, int &level)
{
    // On success exactly one of the two outputs is set: a clip with level -1, or a level with a
    // null clip. Callers must look at the result first, since a refused object may still be left
    // in clip.
    clip = nullptr;
    level = -1;
    if (t.isNumber()) {
        const double n = vm.toNumber(t);
        // Written as a negated range so that NaN is refused too. A fraction is cut off: 2.9 means
        // level 2, while -0.5 is refused.
        if (!(n >= 0 && n <= 1000000))
            return false;
        level = int(n);
        return true;
    }
    if (t.isNullish())
        return false;
    clip = t.asObject();
    if (!clip) {
        const QString path = vm.toString(t);
        // A level name is tried before the path is resolved, so a level is accepted here without
        // asking whether it holds a clip.
        if (const int n = Vm::levelNumber(path); n >= 0) {
            level = n;
            return true;
        }
        clip = vm.resolveTarget(path, nullptr);
    }
    return clip && vm.clipOf(clip);
}

Value mclLoadClip(Vm &vm, Object *self, const Args &a)
{
    Object *clip = nullptr;
    int level = -1;
    const QString url = vm.toString(arg(a, 0));
    // An empty url is refused because the same host call with an empty url is how unloadClip asks
    // for an unload.
    if (!self || url.isEmpty() || !mclTarget(vm, arg(a, 1), clip, level))
        return Value(false);
    vm.host().movieLoadRequested(clip, level, self, url);
    return Value(true);
}

Value mclUnloadClip(Vm &vm, Object *self, const Args &a)
{
    Object *clip = nullptr;
    int level = -1;
    if (!self || !mclTarget(vm, arg(a, 0), clip, level))
        return Value(false);
    // No loader is passed along, unlike in loadClip, which hands over itself.
    vm.host().movieLoadRequested(clip, level, nullptr, QString());
    return Value(true);
}

// What of the target's content has arrived: all of it, as loads here are answered whole.
Value mclGetProgress(Vm &vm, Object *self, const Args &a)
{
    Object *clip = nullptr;
    int level = -1;
    if (!self || !mclTarget(vm, arg(a, 0), clip, level))
        return {};
    // A level target comes back without a clip, so the one there now is looked up; if the level is
    // empty the result is undefined.
    if (!clip)
        clip = vm.host().levelClip(level);
    core::DisplayObject *d = clip ? vm.clipOf(clip) : nullptr;
    if (!d)
        return {};
    const double bytes = double(d->definitions().header.fileLength);
    Object *out = vm.newObject();
    out->set(vm, QStringLiteral("bytesLoaded"), Value(bytes));
    out->set(vm, QStringLiteral("bytesTotal"), Value(bytes));
    return Value(out);
}

} // namespace

// These natives keep their state as properties of the object they work on, not in a C++ type,
// which lets different prototypes share them.
void addLoaderMethods(Vm &vm, Object *proto)
{
    method(vm, proto, "load", loadData, 1);
    method(vm, proto, "sendAndLoad", sendAndLoadData, 3);
    method(vm, proto, "send", sendData, 3);
    method(vm, proto, "getBytesLoaded", bytesLoaded);
    method(vm, proto, "getBytesTotal", bytesTotal);
}

void installLoadVars(Vm &vm)
{
    Object *lp = vm.newObject();
    addLoaderMethods(vm, lp);
    method(vm, lp, "toString", lvToString);
    method(vm, lp, "decode", lvDecode, 1);
    // The default onData sits on the prototype, so a script that assigns its own to an instance
    // replaces the decoding and the onLoad call as well.
    method(vm, lp, "onData", lvOnData, 1);
    method(vm, lp, "addRequestHeader", noop, 2);
    lp->putOwn(QStringLiteral("contentType"), Value("application/x-www-form-urlencoded"), DontEnum);
    makeClass(vm, "LoadVars", lvCtor, lvCtor, lp);

    Object *mp = vm.newObject();
    method(vm, mp, "loadClip", mclLoadClip, 2);
    method(vm, mp, "unloadClip", mclUnloadClip, 1);
    method(vm, mp, "getProgress", mclGetProgress, 1);
    makeClass(vm, "MovieClipLoader", mclCtor, mclCtor, mp);
}

} // namespace vedaris::flash::avm1
