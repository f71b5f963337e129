#include "avm1Vm.h"

#include "flash/core/displayObject.h"
#include "flash/core/player.h"

#include <QStringDecoder>

#include <cmath>
#include <cstring>

namespace vedaris::flash::avm1 {

namespace {

// An ActionScript `throw` travelling to the nearest Try.
struct ThrowSignal {
    Value value;
};

// `super` inside a method: looks members up above the prototype that holds the
// running function, and calls them on the same `this`.
class SuperObject : public Object {
public:
    SuperObject(Heap &h, Object *self, Object *home) : Object(h), self(self), home(home) {}
    bool getSpecial(Vm &vm, const QString &name, Value &out) override
    {
        if (!home) {
            out = Value();
            return true;
        }
        out = home->get(vm, name, self);
        return true;
    }
    void traceRefs(std::vector<Object *> &out) const override
    {
        Object::traceRefs(out);
        if (self)
            out.push_back(self);
        if (home)
            out.push_back(home);
    }
    Object *self;
    Object *home; // the prototype above the one holding the running function
};

quint16 rd16(const QByteArray &c, int p)
{
    return quint16(quint8(c[p]) | (quint8(c[p + 1]) << 8));
}

bool nameIs(const QString &name, const char *lit, bool caseSensitive)
{
    return name.compare(QLatin1String(lit), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

} // namespace

// Marks the outermost entry into script code for the stack guard.
struct StackEntry {
    Vm &vm;
    bool outer;
    explicit StackEntry(Vm &v) : vm(v), outer(v.m_stackBase == nullptr)
    {
        if (outer)
            vm.m_stackBase = reinterpret_cast<const char *>(__builtin_frame_address(0));
    }
    ~StackEntry()
    {
        if (outer)
            vm.m_stackBase = nullptr;
    }
};

void Vm::checkStack()
{
    if (!m_stackBase)
        return;
    const char *here = reinterpret_cast<const char *>(__builtin_frame_address(0));
    // The stack grows down on every platform we build for.
    constexpr ptrdiff_t limit = 1536 * 1024;
    if (m_stackBase - here > limit)
        throw ScriptAbort("script nests too deeply for the stack");
}

struct Vm::Frame {
    std::shared_ptr<const QByteArray> code;
    std::shared_ptr<const std::vector<QString>> constants;
    std::vector<Object *> scope; // innermost last; global and target are searched after it
    Object *target = nullptr;
    Object *originalTarget = nullptr;
    Object *self = nullptr;
    Object *activation = nullptr;
    FunctionObject *callee = nullptr;
    std::vector<Value> regs;
    std::vector<Value> stack;
    int version = 6;
    Value ret;

    Value pop()
    {
        if (stack.empty())
            return Value();
        Value v = std::move(stack.back());
        stack.pop_back();
        return v;
    }
};

Vm::Vm(Host &host, int swfVersion) : m_host(host), m_version(swfVersion), m_random(20061977u)
{
    m_heap.swfVersion = swfVersion;
    m_heap.caseSensitive = swfVersion >= 7;
    setupGlobals();
}

Vm::~Vm() = default;

void Vm::setupGlobals()
{
    objectProto = m_heap.make<Object>();
    functionProto = m_heap.make<Object>();
    functionProto->setProto(objectProto);
    m_global = m_heap.make<Object>();
    m_global->setProto(objectProto);
    installBuiltins(*this);
    installMovieClipBuiltins(*this);
}

void Vm::countInstruction()
{
    if (--m_budget < 0)
        throw ScriptAbort("script exceeded the instruction budget");
    if (--m_frameBudget < 0)
        throw ScriptAbort("scripts of this frame exceeded the instruction budget");
}

void Vm::chargeInstructions(long long n)
{
    m_budget -= n;
    m_frameBudget -= n;
    if (m_budget < 0 || m_frameBudget < 0)
        throw ScriptAbort("script exceeded the instruction budget");
}

core::DisplayObject *Vm::clipOf(Object *o) const
{
    if (!o || (o->kind() != Object::Kind::MovieClip && o->kind() != Object::Kind::TextField))
        return nullptr;
    return static_cast<MovieClipObject *>(o)->display;
}

// ------------------------------------------------------------ conversions

Value Vm::toPrimitive(const Value &v, bool preferString)
{
    Object *o = v.asObject();
    if (!o)
        return v;
    if (o->kind() == Object::Kind::Boxed)
        return static_cast<BoxedObject *>(o)->value;
    if (o->kind() == Object::Kind::MovieClip || o->kind() == Object::Kind::TextField)
        return Value(targetPath(o));
    const char *order[2] = {"valueOf", "toString"};
    if (preferString || o->kind() == Object::Kind::Date)
        std::swap(order[0], order[1]);
    for (const char *m : order) {
        Value fn = o->get(*this, QString::fromLatin1(m));
        if (fn.asObject() && fn.asObject()->kind() == Object::Kind::Function) {
            Value r = call(fn, o, {});
            if (!r.isObject())
                return r;
        }
    }
    return Value(o->kind() == Object::Kind::Function ? "[type Function]" : "[object Object]");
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
            return stringToNumber(p.asString(), 7);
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
        case Object::Kind::MovieClip: return QStringLiteral("movieclip");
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
    case Value::Type::Number: return a.asNumber() == b.asNumber();
    case Value::Type::String: return a.asString() == b.asString();
    case Value::Type::Object: return a.asObject() == b.asObject();
    }
    return false;
}

bool Vm::looseEquals(const Value &a, const Value &b)
{
    if (a.type() == b.type())
        return strictEquals(a, b);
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

Value Vm::lessThan(const Value &a, const Value &b)
{
    Value pa = toPrimitive(a), pb = toPrimitive(b);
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
        o->setProto(stringProto);
        return o;
    }
    case Value::Type::Number: {
        auto *o = m_heap.make<BoxedObject>(v);
        o->setProto(numberProto);
        return o;
    }
    case Value::Type::Boolean: {
        auto *o = m_heap.make<BoxedObject>(v);
        o->setProto(booleanProto);
        return o;
    }
    default: return nullptr;
    }
}

Object *Vm::newObject()
{
    Object *o = m_heap.make<Object>();
    o->setProto(objectProto);
    return o;
}

ArrayObject *Vm::newArray(const std::vector<Value> &items)
{
    auto *a = m_heap.make<ArrayObject>();
    a->setProto(arrayProto);
    m_heap.charge(items.size());
    a->items = items;
    return a;
}

FunctionObject *Vm::newNative(FunctionObject::Native fn, FunctionObject::Native ctor, int length)
{
    auto *f = m_heap.make<FunctionObject>();
    f->setProto(functionProto);
    f->native = fn;
    f->construct = ctor;
    f->putOwn(QStringLiteral("length"), Value(length), DontEnum | DontDelete | ReadOnly);
    return f;
}

// ------------------------------------------------------------ paths

QString Vm::targetPath(Object *clip)
{
    core::DisplayObject *d = clipOf(clip);
    if (!d)
        return QString();
    QStringList parts;
    for (; d && d->parent; d = d->parent)
        parts.prepend(d->name);
    return parts.isEmpty() ? QStringLiteral("_level0") : QStringLiteral("_level0.") + parts.join(QLatin1Char('.'));
}

Object *Vm::resolveTarget(const QString &path, Object *base)
{
    if (path.isEmpty())
        return base;
    const bool cs = m_heap.caseSensitive;
    Object *cur = base;
    QString p = path;
    if (p.startsWith(QLatin1Char('/'))) {
        cur = m_host.rootClip();
        p = p.mid(1);
    }
    // Slash and dot separators may be mixed in practice ("../a.b").
    QStringList parts;
    QString seg;
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (c == QLatin1Char('/')) {
            parts << seg;
            seg.clear();
        } else if (c == QLatin1Char('.') && !(i + 1 < p.size() && p.at(i + 1) == QLatin1Char('.')) &&
                   !(i > 0 && p.at(i - 1) == QLatin1Char('.'))) {
            parts << seg;
            seg.clear();
        } else {
            seg += c;
        }
    }
    parts << seg;
    bool first = true;
    for (const QString &part : parts) {
        if (part.isEmpty()) {
            first = false;
            continue;
        }
        if (!cur)
            return nullptr;
        if (part == QLatin1String("..") || nameIs(part, "_parent", cs)) {
            core::DisplayObject *d = clipOf(cur);
            cur = d && d->parent ? d->parent->scriptObject() : nullptr;
        } else if (nameIs(part, "_root", cs) || nameIs(part, "_level0", cs)) {
            cur = m_host.rootClip();
        } else if (first && nameIs(part, "_global", cs)) {
            cur = m_global;
        } else if (first && nameIs(part, "this", cs)) {
            // `this` at the start of a path is the timeline the path is relative to
        } else {
            cur = cur->get(*this, part).asObject();
        }
        first = false;
    }
    return cur;
}

// ------------------------------------------------------------ variables

Object *Vm::findScopeHolder(Frame &f, const QString &name)
{
    for (auto it = f.scope.rbegin(); it != f.scope.rend(); ++it)
        if ((*it)->has(*this, name))
            return *it;
    if (f.target && f.target->has(*this, name))
        return f.target;
    return nullptr;
}

Value Vm::getVariable(Frame &f, const QString &name)
{
    const bool cs = m_heap.caseSensitive;
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        Object *o = resolveTarget(name.left(colon), f.target ? f.target : f.originalTarget);
        return o ? o->get(*this, name.mid(colon + 1)) : Value();
    }
    if (name.contains(QLatin1Char('/')))
        return Value(resolveTarget(name, f.target ? f.target : f.originalTarget));
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0 && !name.startsWith(QLatin1String(".."))) {
        const QStringList parts = name.split(QLatin1Char('.'));
        Value cur = getVariable(f, parts.first());
        for (qsizetype i = 1; i < parts.size(); ++i) {
            countInstruction();
            cur = getMemberOf(cur, parts[i]);
        }
        return cur;
    }
    if (nameIs(name, "this", cs))
        return Value(f.self ? f.self : f.target);
    if (nameIs(name, "_root", cs) || nameIs(name, "_level0", cs))
        return Value(m_host.rootClip());
    if (nameIs(name, "_global", cs))
        return Value(m_global);
    if (nameIs(name, "super", cs) && f.self) {
        Object *home = nullptr;
        for (Object *o = f.self->proto(); o && !home; o = o->proto())
            for (const Property &p : o->ownProperties())
                if (f.callee && p.value.asObject() == f.callee) {
                    home = o->proto();
                    break;
                }
        if (!home && f.self->proto())
            home = f.self->proto()->proto();
        return Value(m_heap.make<SuperObject>(f.self, home));
    }
    if (Object *holder = findScopeHolder(f, name))
        return holder->get(*this, name);
    return m_global->get(*this, name);
}

void Vm::setVariable(Frame &f, const QString &name, const Value &v)
{
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        if (Object *o = resolveTarget(name.left(colon), f.target ? f.target : f.originalTarget))
            o->set(*this, name.mid(colon + 1), v);
        return;
    }
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && !name.startsWith(QLatin1String("..")) && name.indexOf(QLatin1Char('.')) > 0) {
        if (Object *o = toObject(getVariable(f, name.left(dot))))
            o->set(*this, name.mid(dot + 1), v);
        return;
    }
    if (Object *holder = findScopeHolder(f, name)) {
        holder->set(*this, name, v);
        return;
    }
    Object *home = f.target ? f.target : f.originalTarget;
    if (!home)
        home = m_global;
    home->set(*this, name, v);
}

Value Vm::getVariablePath(const QString &path, Object *clip)
{
    StackEntry entry(*this);
    Frame f;
    f.target = f.originalTarget = clip ? clip : m_host.rootClip();
    f.version = m_version;
    m_budget = m_limits.instructionBudget;
    try {
        return getVariable(f, path);
    } catch (const ScriptAbort &e) {
        m_host.scriptAborted(QString::fromUtf8(e.what()));
    } catch (const ThrowSignal &) {
    }
    return Value();
}

void Vm::setVariablePath(const QString &path, const Value &v, Object *clip)
{
    StackEntry entry(*this);
    Frame f;
    f.target = f.originalTarget = clip ? clip : m_host.rootClip();
    f.version = m_version;
    m_budget = m_limits.instructionBudget;
    try {
        setVariable(f, path, v);
    } catch (const ScriptAbort &e) {
        m_host.scriptAborted(QString::fromUtf8(e.what()));
    } catch (const ThrowSignal &) {
    }
}

Value Vm::getMemberOf(const Value &obj, const QString &name)
{
    if (obj.isString() && name == QLatin1String("length"))
        return Value(double(obj.asString().size()));
    Object *o = toObject(obj);
    return o ? o->get(*this, name) : Value();
}

void Vm::setMemberOf(const Value &obj, const QString &name, const Value &v)
{
    if (Object *o = obj.asObject())
        o->set(*this, name, v);
}

// ------------------------------------------------------------ calls

Value Vm::call(const Value &fnv, Object *self, const Args &args)
{
    Object *o = fnv.asObject();
    if (!o || o->kind() != Object::Kind::Function)
        return Value();
    auto *fn = static_cast<FunctionObject *>(o);
    if (m_depth >= m_limits.maxCallDepth)
        throw ScriptAbort("script exceeded the call depth limit");
    checkStack();
    ++m_depth;
    struct Guard {
        int &d;
        ~Guard() { --d; }
    } guard{m_depth};
    if (fn->native)
        return fn->native(*this, self, args);
    if (!fn->code)
        return Value();
    return runFunction(fn, self, args, nullptr);
}

Value Vm::construct(const Value &ctorv, const Args &args)
{
    Object *c = ctorv.asObject();
    if (!c || c->kind() != Object::Kind::Function)
        return Value();
    auto *fn = static_cast<FunctionObject *>(c);
    Object *proto = fn->get(*this, QStringLiteral("prototype")).asObject();
    if (fn->construct) {
        if (m_depth >= m_limits.maxCallDepth)
            throw ScriptAbort("script exceeded the call depth limit");
        ++m_depth;
        Value r;
        try {
            r = fn->construct(*this, nullptr, args);
        } catch (...) {
            --m_depth;
            throw;
        }
        --m_depth;
        if (Object *ro = r.asObject(); ro && proto && ro->kind() != Object::Kind::MovieClip)
            ro->setProto(proto);
        return r;
    }
    Object *o = m_heap.make<Object>();
    o->setProto(proto ? proto : objectProto);
    o->putOwn(QStringLiteral("__constructor__"), Value(fn), DontEnum);
    if (m_version < 7)
        o->putOwn(QStringLiteral("constructor"), Value(fn), DontEnum);
    Value r = call(Value(fn), o, args);
    if (r.isObject())
        return r;
    return Value(o);
}

Value Vm::callMethod(const Value &target, const QString &name, const Args &args)
{
    Object *o = toObject(target);
    if (!o)
        return Value();
    return call(o->get(*this, name), o, args);
}

Value Vm::runFunction(FunctionObject *fn, Object *self, const Args &args, Object *)
{
    Frame f;
    f.code = fn->code;
    f.constants = fn->constants;
    f.version = fn->swfVersion;
    f.scope = fn->scope;
    f.target = f.originalTarget = fn->target;
    if (clipOf(f.target) == nullptr && f.target)
        f.target = f.originalTarget = m_host.rootClip();
    f.self = self ? self : f.target;
    f.callee = fn;
    Object *act = m_heap.make<Object>();
    f.activation = act;
    f.scope.push_back(act);
    const bool v2 = fn->isFunction2;
    const quint16 fl = fn->flags2;
    f.regs.assign(size_t(v2 ? std::max(fn->registerCount, 1) : 4), Value());
    ArrayObject *argsArray = nullptr;
    auto makeArgs = [&]() {
        if (!argsArray) {
            argsArray = newArray(args);
            argsArray->putOwn(QStringLiteral("callee"), Value(fn), DontEnum);
        }
        return argsArray;
    };
    if (v2) {
        int r = 1;
        auto preload = [&](const Value &v) {
            if (r < int(f.regs.size()))
                f.regs[size_t(r)] = v;
            ++r;
        };
        // Flag bits: first byte PreloadParent..PreloadThis (MSB..LSB), second byte bit 0 PreloadGlobal.
        const bool preloadThis = fl & 0x0001, suppressThis = fl & 0x0002;
        const bool preloadArgs = fl & 0x0004, suppressArgs = fl & 0x0008;
        const bool preloadSuper = fl & 0x0010, suppressSuper = fl & 0x0020;
        const bool preloadRoot = fl & 0x0040, preloadParent = fl & 0x0080;
        const bool preloadGlobal = fl & 0x0100;
        if (preloadThis)
            preload(Value(f.self));
        if (!suppressThis && !preloadThis)
            act->putOwn(QStringLiteral("this"), Value(f.self), DontEnum);
        if (preloadArgs)
            preload(Value(makeArgs()));
        else if (!suppressArgs)
            act->putOwn(QStringLiteral("arguments"), Value(makeArgs()), DontEnum);
        if (preloadSuper) {
            Frame tmp;
            tmp.self = f.self;
            tmp.callee = fn;
            preload(getVariable(tmp, QStringLiteral("super")));
        }
        (void)suppressSuper;
        if (preloadRoot)
            preload(Value(m_host.rootClip()));
        if (preloadParent) {
            core::DisplayObject *d = clipOf(f.target);
            preload(d && d->parent ? Value(d->parent->scriptObject()) : Value());
        }
        if (preloadGlobal)
            preload(Value(m_global));
        for (size_t i = 0; i < size_t(fn->params.size()); ++i) {
            const Value a = i < args.size() ? args[i] : Value();
            const unsigned reg = i < fn->paramRegisters.size() ? fn->paramRegisters[i] : 0;
            if (reg && reg < f.regs.size())
                f.regs[reg] = a;
            else
                act->putOwn(fn->params[qsizetype(i)], a);
        }
    } else {
        act->putOwn(QStringLiteral("arguments"), Value(makeArgs()), DontEnum);
        for (qsizetype i = 0; i < fn->params.size(); ++i)
            act->putOwn(fn->params[i], size_t(i) < args.size() ? args[size_t(i)] : Value());
    }
    const int start = fn->codeStart;
    const int end = std::min<int>(fn->codeStart + fn->codeLength, int(f.code->size()));
    execute(f, start, end);
    return f.ret;
}

Value Vm::callFromHost(const Value &fn, Object *self, const Args &args, const QString &what)
{
    if (m_disabled || m_frameBudget <= 0)
        return Value();
    m_frameBudget -= 10;
    StackEntry entry(*this);
    m_budget = m_limits.instructionBudget;
    try {
        return call(fn, self, args);
    } catch (const ScriptAbort &e) {
        m_host.scriptAborted(what.isEmpty() ? QString::fromUtf8(e.what()) : what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (const ThrowSignal &t) {
        m_host.scriptAborted(QStringLiteral("uncaught exception: ") + toString(t.value));
    }
    return Value();
}

bool Vm::callMethodFromHost(Object *obj, const QString &name, const Args &args)
{
    if (!obj || m_disabled)
        return false;
    StackEntry entry(*this);
    Value fn;
    try {
        m_budget = m_limits.instructionBudget;
        fn = obj->get(*this, name);
    } catch (...) {
        return false;
    }
    if (!fn.asObject() || fn.asObject()->kind() != Object::Kind::Function)
        return false;
    callFromHost(fn, obj, args, name);
    return true;
}

bool Vm::runActions(const std::shared_ptr<const QByteArray> &code, Object *clip, const QString &what)
{
    if (!code || code->isEmpty())
        return true;
    if (m_disabled || m_frameBudget <= 0)
        return false;
    // Starting a script has a price of its own, so thousands of tiny ones cannot
    // stretch a frame either.
    m_frameBudget -= 10;
    StackEntry entry(*this);
    Frame f;
    f.code = code;
    f.target = f.originalTarget = f.self = clip;
    f.version = m_version;
    f.regs.assign(4, Value());
    m_budget = m_limits.instructionBudget;
    try {
        execute(f, 0, int(code->size()));
        return true;
    } catch (const ScriptAbort &e) {
        m_host.scriptAborted(what.isEmpty() ? QString::fromUtf8(e.what()) : what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (const ThrowSignal &t) {
        m_host.scriptAborted(QStringLiteral("uncaught exception: ") + toString(t.value));
    }
    return false;
}

// ------------------------------------------------------------ intervals

int Vm::addInterval(const Value &fn, Object *self, const QString &method, const Args &args, double ms)
{
    if (int(m_intervals.size()) >= m_limits.maxIntervals)
        return 0;
    if (!(ms >= 1))
        ms = 1;
    const double now = m_host.elapsedMs();
    m_intervals.push_back({m_nextInterval, fn, self, method, args, ms, now + ms});
    return m_nextInterval++;
}

void Vm::clearInterval(int id)
{
    for (auto it = m_intervals.begin(); it != m_intervals.end(); ++it)
        if (it->id == id) {
            m_intervals.erase(it);
            return;
        }
}

void Vm::runDueIntervals(double nowMs)
{
    // Each interval fires at most once per call: a 1 ms interval in a 12 fps
    // movie fires once a frame, as it did in the player.
    std::vector<int> due;
    for (Interval &iv : m_intervals)
        if (iv.nextMs <= nowMs) {
            due.push_back(iv.id);
            iv.nextMs = std::max(iv.nextMs + iv.periodMs, nowMs);
        }
    for (int id : due) {
        auto it = std::find_if(m_intervals.begin(), m_intervals.end(), [&](const Interval &i) { return i.id == id; });
        if (it == m_intervals.end())
            continue;
        Interval iv = *it;
        if (!iv.method.isEmpty()) {
            if (iv.self)
                callMethodFromHost(iv.self, iv.method, iv.args);
        } else {
            callFromHost(iv.fn, iv.self, iv.args, QStringLiteral("interval"));
        }
    }
}

void Vm::addRoots(std::vector<Object *> &roots) const
{
    roots.push_back(m_global);
    for (Object *o : {objectProto, functionProto, arrayProto, stringProto, numberProto, booleanProto, dateProto,
                      movieClipProto, textFieldProto, errorProto, keyObject, mouseObject})
        if (o)
            roots.push_back(o);
    for (const Interval &iv : m_intervals) {
        if (Object *o = iv.fn.asObject())
            roots.push_back(o);
        if (iv.self)
            roots.push_back(iv.self);
        for (const Value &a : iv.args)
            if (Object *o = a.asObject())
                roots.push_back(o);
    }
}

void Vm::collectGarbage(const std::vector<Object *> &extraRoots)
{
    if (m_depth > 0)
        return;
    std::vector<Object *> roots = extraRoots;
    addRoots(roots);
    m_heap.collect(roots);
    if (m_heap.liveUnits() > Heap::LiveUnitLimit && !m_disabled) {
        // The movie keeps more than any lesson needs: stop its scripts for good rather
        // than let it take the machine's memory.
        m_disabled = true;
        m_host.scriptAborted(QStringLiteral("scripts stopped: the movie holds too much memory"));
    }
}

// ------------------------------------------------------------ the interpreter

int Vm::execute(Frame &f, int pc, int end)
{
    // Nested With/Try blocks recurse here; a crafted file could nest thousands.
    if (m_execDepth >= 2 * m_limits.maxCallDepth)
        throw ScriptAbort("script nests blocks too deeply");
    checkStack();
    ++m_execDepth;
    struct ExecGuard {
        int &d;
        ~ExecGuard() { --d; }
    } execGuard{m_execDepth};
    const QByteArray &code = *f.code;
    end = std::min<int>(end, int(code.size()));
    const bool cs = m_heap.caseSensitive;
    const bool v4 = f.version < 5;
    auto push = [&](const Value &v) {
        if (int(f.stack.size()) >= m_limits.maxStack)
            throw ScriptAbort("script exceeded the stack limit");
        f.stack.push_back(v);
    };
    auto pushBool = [&](bool b) { push(v4 ? Value(b ? 1.0 : 0.0) : Value(b)); };
    auto pop = [&]() { return f.pop(); };
    auto popNum = [&]() { return toNumber(pop()); };
    auto popStr = [&]() { return toString(pop()); };
    auto decodeString = [&](int &p, int limit) {
        const int s = p;
        while (p < limit && code[p] != 0)
            ++p;
        QString out;
        if (f.version >= 6) {
            out = QString::fromUtf8(code.constData() + s, p - s);
        } else {
            QStringDecoder dec("windows-1251");
            out = dec.isValid() ? dec(QByteArrayView(code.constData() + s, p - s)) : QString::fromLatin1(code.constData() + s, p - s);
        }
        if (p < limit)
            ++p;
        return out;
    };
    auto checkString = [&](const QString &s) {
        if (s.size() > m_limits.maxStringLength)
            throw ScriptAbort("string too long");
        m_heap.charge(size_t(s.size()) / 16);
        return s;
    };
    auto popArgs = [&]() {
        double n = popNum();
        Args args;
        if (!(n > 0))
            return args;
        const size_t count = size_t(std::min(n, double(f.stack.size())));
        args.reserve(count);
        for (size_t i = 0; i < count; ++i)
            args.push_back(pop());
        return args;
    };
    auto clip = [&](Object *o) -> core::MovieClip * {
        core::DisplayObject *d = clipOf(o);
        return d ? d->asClip() : nullptr;
    };
    auto targetOf = [&](const Value &v) -> Object * {
        if (Object *o = v.asObject())
            return clipOf(o) ? o : nullptr;
        const QString s = toString(v);
        if (s.isEmpty())
            return f.target;
        return resolveTarget(s, f.target ? f.target : f.originalTarget);
    };
    auto player = [&]() -> core::Player * {
        core::DisplayObject *d = clipOf(m_host.rootClip());
        return d ? &d->player() : nullptr;
    };
    auto gotoFrame = [&](Object *t, int frame, bool play) {
        if (core::MovieClip *mc = clip(t)) {
            if (core::Player *pl = player())
                pl->scriptGoto(mc, frame, play);
        }
    };
    auto gotoLabelOrFrame = [&](Object *t, const Value &frameVal, bool play, int bias) {
        if (frameVal.isString()) {
            QString s = frameVal.asString();
            const int colon = s.lastIndexOf(QLatin1Char(':'));
            if (colon >= 0) {
                t = resolveTarget(s.left(colon), t);
                s = s.mid(colon + 1);
            }
            core::MovieClip *mc = clip(t);
            if (!mc)
                return;
            bool ok = false;
            const double n = s.toDouble(&ok);
            int frame = ok ? toIntSafe(n) - 1 + bias : mc->frameForLabel(s);
            if (frame < 0 && ok)
                frame = 0;
            if (frame >= 0)
                gotoFrame(t, frame, play);
            return;
        }
        const double n = toNumber(frameVal);
        if (std::isfinite(n))
            gotoFrame(t, int(std::max(1.0, std::min(n, 1e6))) - 1 + bias, play);
    };
    auto makeFunction = [&](int &p, int len, bool v2, int &bodyEnd) -> FunctionObject * {
        const int limit = p + len;
        auto *fn = m_heap.make<FunctionObject>();
        fn->setProto(functionProto);
        fn->name = decodeString(p, limit);
        if (p + 2 > limit)
            return nullptr;
        const int nparams = rd16(code, p);
        p += 2;
        if (v2) {
            if (p + 3 > limit)
                return nullptr;
            fn->registerCount = quint8(code[p]);
            fn->flags2 = quint16((quint8(code[p + 1]) | (quint8(code[p + 2]) << 8)));
            // Stored as two bytes: the first holds PreloadParent..PreloadThis, the second PreloadGlobal.
            fn->flags2 = quint16(quint8(code[p + 1]) | ((quint8(code[p + 2]) & 1) << 8));
            p += 3;
        }
        for (int i = 0; i < nparams && p < limit; ++i) {
            if (v2) {
                fn->paramRegisters.push_back(quint8(code[p]));
                ++p;
            }
            fn->params << decodeString(p, limit);
        }
        if (p + 2 > limit)
            return nullptr;
        const int size = rd16(code, p);
        p += 2;
        fn->isFunction2 = v2;
        fn->code = f.code;
        fn->codeStart = limit;
        fn->codeLength = std::min<int>(size, int(code.size()) - limit);
        fn->swfVersion = f.version;
        fn->constants = f.constants;
        fn->scope = f.scope;
        fn->target = f.target ? f.target : f.originalTarget;
        Object *proto = newObject();
        proto->putOwn(QStringLiteral("constructor"), Value(fn), DontEnum);
        fn->putOwn(QStringLiteral("prototype"), Value(proto), DontEnum);
        fn->putOwn(QStringLiteral("length"), Value(nparams), DontEnum | DontDelete | ReadOnly);
        bodyEnd = limit + fn->codeLength;
        return fn;
    };

    while (pc >= 0 && pc < end) {
        countInstruction();
        const quint8 op = quint8(code[pc]);
        if (op == 0)
            return -1;
        int len = 0;
        int data = pc + 1;
        if (op >= 0x80) {
            if (pc + 3 > int(code.size()))
                return -1;
            len = rd16(code, pc + 1);
            data = pc + 3;
            if (data + len > int(code.size()))
                return -1;
        }
        int next = data + len;
        const int dataEnd = data + len;

        switch (op) {
        // ---- SWF 3
        case 0x04: if (auto *mc = clip(f.target)) gotoFrame(f.target, mc->currentFrame() + 1, false); break;
        case 0x05: if (auto *mc = clip(f.target)) gotoFrame(f.target, std::max(0, mc->currentFrame() - 1), false); break;
        case 0x06: if (auto *mc = clip(f.target)) mc->playing = true; break;
        case 0x07: if (auto *mc = clip(f.target)) mc->playing = false; break;
        case 0x08: m_host.toggleQuality(); break;
        case 0x09: m_host.stopSounds(); break;
        case 0x81: if (len >= 2) gotoFrame(f.target, rd16(code, data), false); break;
        case 0x83: {
            int p = data;
            const QString url = decodeString(p, dataEnd);
            const QString target = decodeString(p, dataEnd);
            if (url.startsWith(QLatin1String("FSCommand:"), Qt::CaseInsensitive))
                m_host.fsCommand(url.mid(10), target);
            else
                m_host.urlRequested(url, target, 0);
            break;
        }
        case 0x8A: { // WaitForFrame
            if (len < 3)
                break;
            auto *mc = clip(f.target);
            const int frame = rd16(code, data);
            if (mc && frame >= mc->totalFrames()) {
                int skip = quint8(code[data + 2]);
                for (; skip > 0 && next < end; --skip) {
                    const quint8 o = quint8(code[next]);
                    next += o >= 0x80 && next + 3 <= end ? 3 + rd16(code, next + 1) : 1;
                }
            }
            break;
        }
        case 0x8B: { // SetTarget
            int p = data;
            const QString t = decodeString(p, dataEnd);
            if (t.isEmpty()) {
                f.target = f.originalTarget;
            } else {
                Object *o = resolveTarget(t, f.originalTarget);
                f.target = o && clipOf(o) ? o : f.originalTarget;
            }
            break;
        }
        case 0x8C: { // GoToLabel
            int p = data;
            const QString label = decodeString(p, dataEnd);
            if (auto *mc = clip(f.target)) {
                const int fr = mc->frameForLabel(label);
                if (fr >= 0)
                    gotoFrame(f.target, fr, false);
            }
            break;
        }
        // ---- SWF 4 arithmetic and logic
        case 0x0A: { double b = popNum(), a = popNum(); push(Value(a + b)); break; }
        case 0x0B: { double b = popNum(), a = popNum(); push(Value(a - b)); break; }
        case 0x0C: { double b = popNum(), a = popNum(); push(Value(a * b)); break; }
        case 0x0D: {
            double b = popNum(), a = popNum();
            if (b == 0 && v4)
                push(Value("#ERROR#"));
            else
                push(Value(a / b));
            break;
        }
        case 0x0E: { double b = popNum(), a = popNum(); pushBool(a == b); break; }
        case 0x0F: { double b = popNum(), a = popNum(); pushBool(a < b); break; }
        case 0x10: { Value b = pop(), a = pop(); pushBool(toBoolean(a) && toBoolean(b)); break; }
        case 0x11: { Value b = pop(), a = pop(); pushBool(toBoolean(a) || toBoolean(b)); break; }
        case 0x12: pushBool(!toBoolean(pop())); break;
        case 0x13: { QString b = popStr(), a = popStr(); pushBool(a == b); break; }
        case 0x14: case 0x31: push(Value(double(popStr().size()))); break;
        case 0x15: case 0x35: { // StringExtract: 1-based index
            double count = popNum(), index = popNum();
            QString s = popStr();
            if (std::isnan(index)) index = 1;
            if (std::isnan(count)) count = 0;
            qsizetype i = qsizetype(std::max(0.0, std::min(index - 1, double(s.size()))));
            qsizetype n = count < 0 ? s.size() - i : qsizetype(std::min(count, double(s.size())));
            push(Value(s.mid(i, n)));
            break;
        }
        case 0x17: pop(); break;
        case 0x18: { double n = popNum(); push(Value(std::isfinite(n) ? std::trunc(n) : (std::isnan(n) ? 0.0 : n))); break; }
        case 0x1C: { QString name = popStr(); push(getVariable(f, name)); break; }
        case 0x1D: { Value v = pop(); QString name = popStr(); setVariable(f, name, v); break; }
        case 0x20: { // SetTarget2
            Value t = pop();
            if (t.isString() && t.asString().isEmpty()) {
                f.target = f.originalTarget;
            } else {
                Object *o = targetOf(t);
                f.target = o ? o : f.originalTarget;
            }
            break;
        }
        case 0x21: { QString b = popStr(), a = popStr(); push(Value(checkString(a + b))); break; }
        case 0x22: { // GetProperty
            const int idx = toIntSafe(popNum());
            Object *t = targetOf(pop());
            core::DisplayObject *d = clipOf(t);
            push(d ? getClipProperty(*this, d, idx) : Value());
            break;
        }
        case 0x23: { // SetProperty
            Value v = pop();
            const int idx = toIntSafe(popNum());
            Object *t = targetOf(pop());
            if (clipOf(t))
                setClipProperty(*this, t, idx, v);
            break;
        }
        case 0x24: { // CloneSprite
            const double depth = popNum();
            const QString name = popStr();
            Object *src = targetOf(pop());
            if (core::Player *pl = player(); pl && clipOf(src))
                pl->duplicateClip(clipOf(src), name, toIntSafe(depth));
            break;
        }
        case 0x25: { // RemoveSprite
            Object *t = targetOf(pop());
            if (core::Player *pl = player(); pl && clipOf(t))
                pl->removeScriptClip(clipOf(t));
            break;
        }
        case 0x26: { Value v = pop(); m_host.trace(v.isUndefined() ? QStringLiteral("undefined") : toString(v)); break; }
        case 0x27: { // StartDrag
            Object *t = targetOf(pop());
            const bool lock = toBoolean(pop());
            const bool constrain = toBoolean(pop());
            QRectF r;
            if (constrain) {
                double y2 = popNum(), x2 = popNum(), y1 = popNum(), x1 = popNum();
                r = QRectF(QPointF(x1, y1), QPointF(x2, y2));
            }
            if (core::Player *pl = player(); pl && clipOf(t))
                pl->startDrag(clipOf(t), lock, constrain, r);
            break;
        }
        case 0x28: if (core::Player *pl = player()) pl->stopDrag(); break;
        case 0x29: { QString b = popStr(), a = popStr(); pushBool(a < b); break; }
        case 0x68: { QString b = popStr(), a = popStr(); pushBool(a > b); break; }
        case 0x30: { // RandomNumber
            double max = popNum();
            if (!(max >= 1) || !std::isfinite(max))
                push(Value(0));
            else
                push(Value(double(std::uniform_int_distribution<long long>(0, (long long)std::min(max, 4e15) - 1)(m_random))));
            break;
        }
        case 0x32: case 0x36: { QString s = popStr(); push(Value(s.isEmpty() ? 0.0 : double(s.at(0).unicode()))); break; }
        case 0x33: case 0x37: {
            const double n = popNum();
            const quint32 c = quint32(toInt32(n)) & 0xFFFF;
            push(Value(c ? QString(QChar(char16_t(c))) : QString()));
            break;
        }
        case 0x34: push(Value(std::floor(m_host.elapsedMs()))); break;
        case 0x96: { // Push
            int p = data;
            while (p < dataEnd) {
                const quint8 type = quint8(code[p++]);
                switch (type) {
                case 0: push(Value(decodeString(p, dataEnd))); break;
                case 1: {
                    if (p + 4 > dataEnd) { p = dataEnd; break; }
                    float fl;
                    std::memcpy(&fl, code.constData() + p, 4);
                    p += 4;
                    push(Value(double(fl)));
                    break;
                }
                case 2: push(Value::null()); break;
                case 3: push(Value()); break;
                case 4: {
                    if (p >= dataEnd) break;
                    const unsigned r = quint8(code[p++]);
                    push(r < f.regs.size() ? f.regs[r] : Value());
                    break;
                }
                case 5: if (p < dataEnd) push(Value(code[p++] != 0)); break;
                case 6: {
                    if (p + 8 > dataEnd) { p = dataEnd; break; }
                    // The two 32-bit halves of the double are stored swapped.
                    char b[8];
                    std::memcpy(b, code.constData() + p + 4, 4);
                    std::memcpy(b + 4, code.constData() + p, 4);
                    double d;
                    std::memcpy(&d, b, 8);
                    p += 8;
                    push(Value(d));
                    break;
                }
                case 7: {
                    if (p + 4 > dataEnd) { p = dataEnd; break; }
                    qint32 i;
                    std::memcpy(&i, code.constData() + p, 4);
                    p += 4;
                    push(Value(double(i)));
                    break;
                }
                case 8: case 9: {
                    const int w = type == 8 ? 1 : 2;
                    if (p + w > dataEnd) { p = dataEnd; break; }
                    const unsigned idx = type == 8 ? quint8(code[p]) : rd16(code, p);
                    p += w;
                    if (f.constants && idx < f.constants->size())
                        push(Value((*f.constants)[idx]));
                    else
                        push(Value());
                    break;
                }
                default: p = dataEnd; break;
                }
            }
            break;
        }
        case 0x99: if (len >= 2) next += qint16(rd16(code, data)); break;
        case 0x9D: if (len >= 2 && toBoolean(pop())) next += qint16(rd16(code, data)); break;
        case 0x9E: { // Call: run a frame's actions of the target now
            Value fr = pop();
            Object *t = f.target;
            QString s = toString(fr);
            const int colon = s.lastIndexOf(QLatin1Char(':'));
            if (colon >= 0) {
                t = resolveTarget(s.left(colon), t);
                s = s.mid(colon + 1);
            }
            if (core::MovieClip *mc = clip(t)) {
                bool ok = false;
                const double n = s.toDouble(&ok);
                const int frame = ok ? toIntSafe(n) - 1 : mc->frameForLabel(s);
                if (mc->frames() && frame >= 0 && frame < int(mc->frames()->size())) {
                    for (const auto &tag : (*mc->frames())[size_t(frame)].tags)
                        if (auto *da = std::get_if<swf::DoAction>(&tag)) {
                            if (m_depth >= m_limits.maxCallDepth)
                                throw ScriptAbort("script exceeded the call depth limit");
                            Frame sub;
                            sub.code = std::make_shared<const QByteArray>(da->actions);
                            sub.target = sub.originalTarget = sub.self = t;
                            sub.version = m_version;
                            sub.regs.assign(4, Value());
                            ++m_depth;
                            try {
                                execute(sub, 0, int(sub.code->size()));
                            } catch (...) {
                                --m_depth;
                                throw;
                            }
                            --m_depth;
                        }
                }
            }
            break;
        }
        case 0x9A: { // GetURL2
            const quint8 flags = len >= 1 ? quint8(code[data]) : 0;
            const QString target = popStr();
            const QString url = popStr();
            if (url.startsWith(QLatin1String("FSCommand:"), Qt::CaseInsensitive))
                m_host.fsCommand(url.mid(10), target);
            else
                m_host.urlRequested(url, target, flags >> 6);
            break;
        }
        case 0x9F: { // GotoFrame2
            const quint8 flags = len >= 1 ? quint8(code[data]) : 0;
            const int bias = (flags & 2) && len >= 3 ? rd16(code, data + 1) : 0;
            Value fr = pop();
            gotoLabelOrFrame(f.target, fr, flags & 1, bias);
            break;
        }
        case 0x8D: { // WaitForFrame2
            Value fr = pop();
            auto *mc = clip(f.target);
            const double n = toNumber(fr);
            if (mc && len >= 1 && std::isfinite(n) && toIntSafe(n) - 1 >= mc->totalFrames()) {
                int skip = quint8(code[data]);
                for (; skip > 0 && next < end; --skip) {
                    const quint8 o = quint8(code[next]);
                    next += o >= 0x80 && next + 3 <= end ? 3 + rd16(code, next + 1) : 1;
                }
            }
            break;
        }
        // ---- SWF 5 object model
        case 0x88: { // ConstantPool
            if (len < 2)
                break;
            const int count = rd16(code, data);
            auto pool = std::make_shared<std::vector<QString>>();
            pool->reserve(size_t(count));
            int p = data + 2;
            for (int i = 0; i < count && p < dataEnd; ++i)
                pool->push_back(decodeString(p, dataEnd));
            f.constants = pool;
            break;
        }
        case 0x9B: case 0x8E: { // DefineFunction / DefineFunction2
            int p = data;
            int bodyEnd = next;
            FunctionObject *fn = makeFunction(p, len, op == 0x8E, bodyEnd);
            if (!fn)
                break;
            next = bodyEnd;
            if (fn->name.isEmpty()) {
                push(Value(fn));
            } else if (f.activation) {
                f.activation->putOwn(fn->name, Value(fn));
            } else if (Object *home = f.target ? f.target : f.originalTarget) {
                home->set(*this, fn->name, Value(fn));
            }
            break;
        }
        case 0x3D: { // CallFunction
            const QString name = popStr();
            Args args = popArgs();
            Value fn = getVariable(f, name);
            push(call(fn, f.target ? f.target : f.originalTarget, args));
            break;
        }
        case 0x52: { // CallMethod
            Value nameV = pop();
            Value objV = pop();
            Args args = popArgs();
            const QString name = nameV.isUndefined() ? QString() : toString(nameV);
            Object *obj = toObject(objV);
            if (!obj) {
                push(Value());
                break;
            }
            if (name.isEmpty()) {
                if (auto *sup = dynamic_cast<SuperObject *>(obj)) {
                    Value ctor = sup->home ? sup->home->get(*this, QStringLiteral("constructor")) : Value();
                    push(call(ctor, sup->self, args));
                } else {
                    push(call(Value(obj), f.self, args));
                }
                break;
            }
            Object *self = obj;
            if (auto *sup = dynamic_cast<SuperObject *>(obj))
                self = sup->self;
            push(call(obj->get(*this, name, self), self, args));
            break;
        }
        case 0x3E: f.ret = pop(); return -1;
        case 0x3F: { double b = popNum(), a = popNum(); push(Value(std::fmod(a, b))); break; }
        case 0x40: { // NewObject
            const QString name = popStr();
            Args args = popArgs();
            push(construct(getVariable(f, name), args));
            break;
        }
        case 0x53: { // NewMethod
            Value nameV = pop();
            Value objV = pop();
            Args args = popArgs();
            const QString name = nameV.isUndefined() ? QString() : toString(nameV);
            if (name.isEmpty())
                push(construct(objV, args));
            else
                push(construct(getMemberOf(objV, name), args));
            break;
        }
        case 0x3C: { // DefineLocal
            Value v = pop();
            const QString name = popStr();
            if (f.activation)
                f.activation->putOwn(name, v);
            else
                setVariable(f, name, v);
            break;
        }
        case 0x41: { // DefineLocal2
            const QString name = popStr();
            Object *home = f.activation ? f.activation : (f.target ? f.target : f.originalTarget);
            if (home && !home->findOwn(name))
                home->putOwn(name, Value());
            break;
        }
        case 0x3A: { // Delete
            const QString name = popStr();
            Object *o = toObject(pop());
            pushBool(o && o->remove(*this, name));
            break;
        }
        case 0x3B: { // Delete2
            const QString name = popStr();
            Object *holder = findScopeHolder(f, name);
            if (!holder && m_global->findOwn(name))
                holder = m_global;
            pushBool(holder && holder->remove(*this, name));
            break;
        }
        case 0x42: { // InitArray
            double n = popNum();
            std::vector<Value> items;
            const size_t count = n > 0 ? size_t(std::min(n, double(f.stack.size()))) : 0;
            items.reserve(count);
            for (size_t i = 0; i < count; ++i)
                items.push_back(pop());
            push(Value(newArray(items)));
            break;
        }
        case 0x43: { // InitObject
            double n = popNum();
            Object *o = newObject();
            const size_t count = n > 0 ? size_t(std::min(n, double(f.stack.size() / 2 + 1))) : 0;
            for (size_t i = 0; i < count; ++i) {
                Value v = pop();
                o->set(*this, popStr(), v);
            }
            push(Value(o));
            break;
        }
        case 0x44: push(Value(typeOf(pop()))); break;
        case 0x45: { Value v = pop(); Object *o = v.asObject(); push(clipOf(o) ? Value(targetPath(o)) : Value()); break; }
        case 0x46: case 0x55: { // Enumerate / Enumerate2
            Value v = pop();
            Object *o = op == 0x46 ? toObject(getVariable(f, toString(v))) : v.asObject();
            push(Value::null());
            if (o) {
                const QStringList names = o->enumerate(*this);
                for (const QString &n : names)
                    push(Value(n));
            }
            break;
        }
        case 0x47: { // Add2
            Value b = toPrimitive(pop()), a = toPrimitive(pop());
            if (a.isString() || b.isString())
                push(Value(checkString(toString(a) + toString(b))));
            else
                push(Value(toNumber(a) + toNumber(b)));
            break;
        }
        case 0x48: { Value b = pop(), a = pop(); push(lessThan(a, b)); break; }
        case 0x67: { Value b = pop(), a = pop(); push(lessThan(b, a)); break; }
        case 0x49: { Value b = pop(), a = pop(); push(Value(looseEquals(a, b))); break; }
        case 0x66: { Value b = pop(), a = pop(); push(Value(strictEquals(a, b))); break; }
        case 0x4A: push(Value(popNum())); break;
        case 0x4B: push(Value(popStr())); break;
        case 0x4C: push(f.stack.empty() ? Value() : f.stack.back()); break;
        case 0x4D: { Value b = pop(), a = pop(); push(b); push(a); break; }
        case 0x4E: { // GetMember
            const QString name = popStr();
            Value obj = pop();
            push(getMemberOf(obj, name));
            break;
        }
        case 0x4F: { // SetMember
            Value v = pop();
            const QString name = popStr();
            Value obj = pop();
            setMemberOf(obj, name, v);
            break;
        }
        case 0x50: push(Value(popNum() + 1)); break;
        case 0x51: push(Value(popNum() - 1)); break;
        case 0x54: { // InstanceOf
            Value ctor = pop();
            Value obj = pop();
            Object *o = obj.asObject();
            if (!o && !obj.isNullish())
                o = toObject(obj);
            push(Value(isInstanceOf(o, ctor.asObject())));
            break;
        }
        case 0x2B: { // CastOp
            Value obj = pop();
            Value ctor = pop();
            push(isInstanceOf(obj.asObject(), ctor.asObject()) ? obj : Value::null());
            break;
        }
        case 0x2C: { // ImplementsOp
            Object *c = pop().asObject();
            Args ifaces = popArgs();
            Object *proto = c ? c->get(*this, QStringLiteral("prototype")).asObject() : nullptr;
            if (proto)
                for (const Value &i : ifaces)
                    if (Object *io = i.asObject())
                        proto->interfaces.push_back(io);
            break;
        }
        case 0x69: { // Extends
            Object *super = pop().asObject();
            Object *sub = pop().asObject();
            if (super && sub) {
                Object *proto = m_heap.make<Object>();
                proto->setProto(super->get(*this, QStringLiteral("prototype")).asObject());
                proto->putOwn(QStringLiteral("__constructor__"), Value(super), DontEnum);
                proto->putOwn(QStringLiteral("constructor"), Value(super), DontEnum);
                sub->set(*this, QStringLiteral("prototype"), Value(proto));
            }
            break;
        }
        case 0x87: { // StoreRegister
            if (len >= 1) {
                const unsigned r = quint8(code[data]);
                if (r < f.regs.size())
                    f.regs[r] = f.stack.empty() ? Value() : f.stack.back();
            }
            break;
        }
        case 0x94: { // With
            if (len < 2)
                break;
            const int size = rd16(code, data);
            Object *o = toObject(pop());
            const int bodyEnd = std::min(next + size, end);
            if (o && f.scope.size() < 64) {
                f.scope.push_back(o);
                int r;
                try {
                    r = execute(f, next, bodyEnd);
                } catch (...) {
                    f.scope.pop_back();
                    throw;
                }
                f.scope.pop_back();
                if (r < 0)
                    return -1;
                next = r;
            } else {
                next = bodyEnd;
            }
            break;
        }
        case 0x8F: { // Try
            if (len < 7)
                break;
            const quint8 flags = quint8(code[data]);
            const int trySize = rd16(code, data + 1);
            const int catchSize = rd16(code, data + 3);
            const int finallySize = rd16(code, data + 5);
            int p = data + 7;
            QString catchName;
            int catchReg = -1;
            if (flags & 4) {
                if (p < dataEnd)
                    catchReg = quint8(code[p]);
            } else {
                catchName = decodeString(p, dataEnd);
            }
            const int tryStart = next;
            const int catchStart = std::min(tryStart + trySize, end);
            const int finallyStart = std::min(catchStart + catchSize, end);
            const int after = std::min(finallyStart + finallySize, end);
            int r = catchStart;
            bool pending = false;
            Value pendingValue;
            try {
                r = execute(f, tryStart, catchStart);
            } catch (const ThrowSignal &t) {
                if (flags & 1) {
                    if (catchReg >= 0) {
                        if (size_t(catchReg) < f.regs.size())
                            f.regs[size_t(catchReg)] = t.value;
                    } else if (f.activation) {
                        f.activation->putOwn(catchName, t.value);
                    } else {
                        setVariable(f, catchName, t.value);
                    }
                    try {
                        r = execute(f, catchStart, finallyStart);
                    } catch (const ThrowSignal &t2) {
                        pending = true;
                        pendingValue = t2.value;
                    }
                } else {
                    pending = true;
                    pendingValue = t.value;
                }
            }
            if (flags & 2) {
                const int rf = execute(f, finallyStart, after);
                if (rf < 0)
                    return -1;
            }
            if (pending)
                throw ThrowSignal{pendingValue};
            if (r < 0)
                return -1;
            next = (r == catchStart || r == finallyStart) ? after : r;
            break;
        }
        case 0x2A: throw ThrowSignal{pop()};
        // ---- SWF 6 bit operators
        case 0x60: { qint32 b = toInt32(popNum()), a = toInt32(popNum()); push(Value(double(a & b))); break; }
        case 0x61: { qint32 b = toInt32(popNum()), a = toInt32(popNum()); push(Value(double(a | b))); break; }
        case 0x62: { qint32 b = toInt32(popNum()), a = toInt32(popNum()); push(Value(double(a ^ b))); break; }
        case 0x63: { qint32 b = toInt32(popNum()), a = toInt32(popNum()); push(Value(double(qint32(quint32(a) << (b & 31))))); break; }
        case 0x64: { qint32 b = toInt32(popNum()), a = toInt32(popNum()); push(Value(double(a >> (b & 31)))); break; }
        case 0x65: { qint32 b = toInt32(popNum()), a = toInt32(popNum()); push(Value(double(quint32(a) >> (b & 31)))); break; }
        default:
            break; // unknown actions are skipped, as the player did
        }
        pc = next;
    }
    (void)cs;
    return pc;
}

} // namespace vedaris::flash::avm1
