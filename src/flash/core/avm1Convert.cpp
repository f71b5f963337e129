// Conversions between the value kinds, comparisons and typeof, by the movie's version rules.

#include "flash/core/avm1Interpreter.h"

#include "flash/core/displayObject.h"
#include "flash/core/player.h"

#include <cmath>

namespace vedaris::flash::avm1 {

Value Vm::toPrimitive(const Value &v, bool preferString)
{
    Object *o = v.asObject();
    if (!o)
        return v;
    if (o->kind() == Object::Kind::Boxed)
        return static_cast<BoxedObject *>(o)->value;
    if (o->kind() == Object::Kind::MovieClip || o->kind() == Object::Kind::TextField)
        return Value(targetPath(o));
    // The global object, having no prototype, has no toString or valueOf: as text it is
    // "[type Object]", as a primitive undefined (it equalled undefined in the player).
    if (o == m_global)
        return preferString ? Value("[type Object]") : Value();
    const Value noMethod(o->kind() == Object::Kind::Function ? "[type Function]" : "[type Object]");
    // The method is looked up without __resolve. Text wanted: toString alone, an
    // object or no method giving "[type Object]". Otherwise valueOf first (Dates
    // toString first from SWF 6): no valueOf gives undefined, an object from it
    // falls back to toString.
    auto method = [&](const char *name) {
        const Value fn = o->get(*this, QString::fromLatin1(name), o, false);
        return fn.asObject() && fn.asObject()->kind() == Object::Kind::Function ? fn : Value();
    };
    auto viaToString = [&] {
        const Value fn = method("toString");
        if (fn.isUndefined())
            return noMethod;
        const Value r = call(fn, o, {});
        return r.isObject() ? noMethod : r;
    };
    if (preferString || (o->kind() == Object::Kind::Date && m_version >= 6))
        return viaToString();
    const Value fn = method("valueOf");
    if (fn.isUndefined())
        return Value();
    const Value r = call(fn, o, {});
    return r.isObject() ? viaToString() : r;
}

double Vm::toNumber(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Undefined:
    case Value::Type::Null:
        return m_version >= 7 ? std::nan("") : 0.0;
    case Value::Type::Boolean:
        return v.asBool() ? 1 : 0;
    case Value::Type::Number:
        return v.asNumber();
    case Value::Type::String:
        return stringToNumber(v.asString(), m_version);
    case Value::Type::Object: {
        Value p = toPrimitive(v);
        if (p.isObject())
            return std::nan("");
        if (p.isString() && v.asObject()->kind() != Object::Kind::Boxed)
            return stringToNumber(p.asString(), m_version < 5 ? m_version : 7);
        return toNumber(p);
    }
    }
    return 0;
}

QString Vm::toString(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Undefined:
        return m_version >= 7 ? QStringLiteral("undefined") : QString();
    case Value::Type::Null:
        return QStringLiteral("null");
    case Value::Type::Boolean:
        return v.asBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Number:
        return numberToString(v.asNumber());
    case Value::Type::String:
        return v.asString();
    case Value::Type::Object: {
        Value p = toPrimitive(v, true);
        if (p.isObject())
            return QStringLiteral("[object Object]");
        if (p.isUndefined())
            return QStringLiteral("undefined");
        return toString(p);
    }
    }
    return {};
}

bool Vm::isInstanceOf(Object *o, Object *ctor)
{
    // InstanceOf and CastOp: ctor's prototype, or ctor as an implemented
    // interface, somewhere on o's prototype chain (the walk is bounded, since
    // scripts can build cycles).
    if (!o || !ctor)
        return false;
    Object *proto = ctor->get(*this, QStringLiteral("prototype")).asObject();
    int guard = 0;
    for (Object *p = o->proto(); p && guard < 256; p = p->proto(), ++guard) {
        if (p == proto)
            return true;
        for (Object *i : p->interfaces)
            if (i == ctor || i == proto)
                return true;
    }
    return false;
}

bool Vm::toBoolean(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Undefined:
    case Value::Type::Null:
        return false;
    case Value::Type::Boolean:
        return v.asBool();
    case Value::Type::Number:
        return v.asNumber() != 0 && !std::isnan(v.asNumber());
    case Value::Type::String:
        // Before SWF 7 a string is true when it converts to a non-zero number.
        if (m_version >= 7)
            return !v.asString().isEmpty();
        else {
            const double d = stringToNumber(v.asString(), m_version);
            return d != 0 && !std::isnan(d);
        }
    case Value::Type::Object:
        return true;
    }
    return false;
}

QString Vm::typeOf(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Undefined: return QStringLiteral("undefined");
    case Value::Type::Null: return QStringLiteral("null");
    case Value::Type::Boolean: return QStringLiteral("boolean");
    case Value::Type::Number: return QStringLiteral("number");
    case Value::Type::String: return QStringLiteral("string");
    case Value::Type::Object:
        switch (v.asObject()->kind()) {
        case Object::Kind::Function: return QStringLiteral("function");
        case Object::Kind::MovieClip: {
            // Buttons share the clip face but are plain objects to typeof.
            core::DisplayObject *d = static_cast<MovieClipObject *>(v.asObject())->display;
            return d && d->type() == core::DisplayObject::Type::Button ? QStringLiteral("object") : QStringLiteral("movieclip");
        }
        default: return QStringLiteral("object");
        }
    }
    return {};
}

bool Vm::strictEquals(const Value &a, const Value &b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Value::Type::Undefined:
    case Value::Type::Null: return true;
    case Value::Type::Boolean: return a.asBool() == b.asBool();
    // The player compared NaN equal to itself.
    case Value::Type::Number: return a.asNumber() == b.asNumber() || (std::isnan(a.asNumber()) && std::isnan(b.asNumber()));
    case Value::Type::String: return a.asString() == b.asString();
    case Value::Type::Object: return a.asObject() == b.asObject();
    }
    return false;
}

bool Vm::looseEquals(const Value &a, const Value &b)
{
    if (a.type() == b.type())
        return strictEquals(a, b);
    // An object meets a primitive as its primitive value, null and undefined included:
    // an object without valueOf is undefined and so equals both.
    if (a.isObject())
        return looseEquals(toPrimitive(a), b);
    if (b.isObject())
        return looseEquals(a, toPrimitive(b));
    if (a.isNullish() && b.isNullish())
        return true;
    if (a.isNullish() || b.isNullish())
        return false;
    if (a.isNumber() && b.isString())
        return a.asNumber() == toNumber(b);
    if (a.isString() && b.isNumber())
        return toNumber(a) == b.asNumber();
    if (a.isBool())
        return looseEquals(Value(a.asBool() ? 1.0 : 0.0), b);
    if (b.isBool())
        return looseEquals(a, Value(b.asBool() ? 1.0 : 0.0));
    if (a.isObject() && !b.isObject())
        return looseEquals(toPrimitive(a), b);
    if (b.isObject() && !a.isObject())
        return looseEquals(a, toPrimitive(b));
    return false;
}

Value Vm::lessThan(const Value &a, const Value &b, bool convertBFirst)
{
    // Operands convert in source order: for `x > y` (b < a), x first. An object compares by
    // its valueOf alone, as the player's did: a clip, or an object without one, is no number
    // (the comparison is undefined); a valueOf that answers an object makes the comparison
    // false at once, before the other operand is converted.
    bool objectResult = false;
    auto prim = [&](const Value &v) {
        Object *o = v.asObject();
        if (!o || o->kind() == Object::Kind::Boxed || o->kind() == Object::Kind::Date)
            return toPrimitive(v);
        // _global compared as no number in the player's recorded results, though it answers
        // valueOf elsewhere.
        if (o->kind() == Object::Kind::MovieClip || o->kind() == Object::Kind::TextField || o == m_global)
            return Value(std::nan(""));
        Value fn = o->get(*this, QStringLiteral("valueOf"));
        if (!fn.asObject() || fn.asObject()->kind() != Object::Kind::Function)
            return Value(std::nan(""));
        Value r = call(fn, o, {});
        objectResult = r.isObject();
        return r;
    };
    Value pa, pb;
    if (convertBFirst) {
        pb = prim(b);
        if (!objectResult)
            pa = prim(a);
    } else {
        pa = prim(a);
        if (!objectResult)
            pb = prim(b);
    }
    if (objectResult)
        return Value(false);
    if (pa.isString() && pb.isString())
        return Value(pa.asString() < pb.asString());
    const double x = toNumber(pa), y = toNumber(pb);
    if (std::isnan(x) || std::isnan(y))
        return Value();
    return Value(x < y);
}

Object *Vm::toObject(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Object: return v.asObject();
    case Value::Type::String: {
        auto *o = m_heap.make<BoxedObject>(v);
        o->setProto(m_protos.string);
        return o;
    }
    case Value::Type::Number: {
        auto *o = m_heap.make<BoxedObject>(v);
        o->setProto(m_protos.number);
        return o;
    }
    case Value::Type::Boolean: {
        auto *o = m_heap.make<BoxedObject>(v);
        o->setProto(m_protos.boolean);
        return o;
    }
    default: return nullptr;
    }
}

Object *Vm::newObject()
{
    Object *o = m_heap.make<Object>();
    o->setProto(m_protos.object);
    return o;
}

ArrayObject *Vm::newArray(const std::vector<Value> &items)
{
    auto *a = m_heap.make<ArrayObject>();
    a->setProto(m_protos.array);
    a->assign(items);
    return a;
}

FunctionObject *Vm::newNative(FunctionObject::Native fn, FunctionObject::Native ctor, int length)
{
    auto *f = m_heap.make<FunctionObject>();
    f->setProto(m_protos.function);
    f->native = fn;
    f->construct = ctor;
    f->putOwn(QStringLiteral("length"), Value(length), DontEnum | DontDelete | ReadOnly);
    return f;
}


} // namespace vedaris::flash::avm1
