#pragma once
// What the built-in classes share: argument access, method and class
// registration, and the install function of each class (one file each).

#include "flash/core/avm1Vm.h"
#include "flash/core/displayObject.h"
#include "flash/core/player.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace vedaris::flash::avm1 {

inline Value arg(const Args &a, size_t i) { return i < a.size() ? a[i] : Value(); }

inline FunctionObject *method(Vm &vm, Object *on, const char *name, FunctionObject::Native fn, int length = 0)
{
    FunctionObject *f = vm.newNative(fn, nullptr, length);
    on->putOwn(QString::fromLatin1(name), Value(f), DontEnum);
    return f;
}

// A constructor with its prototype, published as a global.
inline FunctionObject *makeClass(Vm &vm, const char *name, FunctionObject::Native call, FunctionObject::Native ctor,
                                 Object *proto)
{
    FunctionObject *f = vm.newNative(call, ctor);
    f->putOwn(QStringLiteral("prototype"), Value(proto), DontEnum | DontDelete);
    proto->putOwn(QStringLiteral("constructor"), Value(f), DontEnum);
    vm.global()->putOwn(QString::fromLatin1(name), Value(f), DontEnum);
    return f;
}

inline ArrayObject *asArray(Object *o)
{
    return o && o->kind() == Object::Kind::Array ? static_cast<ArrayObject *>(o) : nullptr;
}

inline QString thisString(Vm &vm, Object *self)
{
    if (self && self->kind() == Object::Kind::Boxed)
        return vm.toString(static_cast<BoxedObject *>(self)->value);
    return self ? vm.toString(Value(self)) : QString();
}

inline double thisNumber(Vm &vm, Object *self)
{
    if (self && self->kind() == Object::Kind::Boxed)
        return vm.toNumber(static_cast<BoxedObject *>(self)->value);
    return std::nan("");
}

// A start/end argument of slice and friends: negative counts from the end.
inline int clampIndex(double v, int len)
{
    if (std::isnan(v))
        return 0;
    if (v < 0)
        v = std::max(0.0, len + std::trunc(v));
    return int(std::min(std::trunc(v), double(len)));
}

inline Value plainCtor(Vm &vm, Object *, const Args &) { return Value(vm.newObject()); }
inline Value noop(Vm &, Object *, const Args &) { return {}; }

// Gives an object addListener/removeListener/broadcastMessage and its list.
void addBroadcasterMethods(Vm &vm, Object *o);

// load, sendAndLoad, send and the byte counts of XML and LoadVars.
void addLoaderMethods(Vm &vm, Object *proto);

void installGlobal(Vm &vm);
void installXml(Vm &vm);
void installLoadVars(Vm &vm);
void installObject(Vm &vm);
void installFunction(Vm &vm);
void installArray(Vm &vm);
void installString(Vm &vm);
void installNumber(Vm &vm);
void installMath(Vm &vm);
void installDate(Vm &vm);
void installBroadcaster(Vm &vm);
void installKey(Vm &vm);
void installMouse(Vm &vm);
void installColor(Vm &vm);
void installError(Vm &vm);
void installStage(Vm &vm);
void installSystem(Vm &vm);
void installStubs(Vm &vm);
void installTextFieldStubs(Vm &vm);
void installXmlSocket(Vm &vm);
void installContextMenu(Vm &vm);
void installNative(Vm &vm);
void installSound(Vm &vm);
void installSelection(Vm &vm);
void installMovieClipDrawing(Vm &vm, Object *movieClipProto);

} // namespace vedaris::flash::avm1
