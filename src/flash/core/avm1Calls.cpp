// Calls and construction, compiled function frames, and the entry points hosts use to run scripts.

#include "flash/core/avm1Interpreter.h"

#include "flash/core/displayObject.h"
#include "flash/core/player.h"

#include <cmath>

namespace vedaris::flash::avm1 {

// Runs script functions and whole scripts for other scripts and for the host. call, callUnbound
// and callMethod lead into invoke, which picks native code or runFunction, where a frame is filled
// and handed to execute. construct makes the object first and then calls the function on it,
// unless the function has a native constructor. These paths share m_depth and let ScriptAbort and
// ThrowSignal pass through. callFromHost and runActions form the outer edge: they charge
// m_frameBudget, refill m_budget and turn those two exceptions into scriptAborted reports.
Value Vm::call(const Value &fn, Object *self, const Args &args, Object *base)
{
    return invoke(fn, self, args, base, false);
}

// The unbound flag keeps runFunction from putting the function's target clip in place of the null
// self, so `this` is undefined inside.
Value Vm::callUnbound(const Value &fn, const Args &args)
{
    return invoke(fn, nullptr, args, nullptr, true);
}

Value Vm::invoke(const Value &fnv, Object *self, const Args &args, Object *base, bool unbound)
{
    Object *o = fnv.asObject();
    if (!o || o->kind() != Object::Kind::Function)
        return Value();
    auto *fn = static_cast<FunctionObject *>(o);
    // With maxCallDepth 10, a call at m_depth 8 still runs and one at 9 throws.
    if (m_depth + 1 >= m_limits.maxCallDepth) // the running script is a level too
        throw ScriptAbort("script exceeded the call depth limit");
    checkStack();
    ++m_depth;
    // The destructor lowers m_depth on exceptions too; otherwise each aborted script would leave
    // the VM a few levels closer to the limit.
    struct Guard {
        int &d;
        ~Guard() { --d; }
    } guard{m_depth};
    if (fn->native)
        return fn->native(*this, self, args);
    if (!fn->code)
        return Value();
    return runFunction(fn, self, args, base, unbound);
}

Object *Vm::nativeBase(Object *proto)
{
    // A class extending a built-in one (Array, ColorTransform, ...) gets an object of the
    // built-in kind, made by its constructor without arguments, so the inherited
    // methods and members find their own storage. Plain objects need nothing.
    int guard = 0;
    for (Object *p = proto; p && p != m_protos.object && guard < 256; p = p->proto(), ++guard) {
        const Property *c = p->findOwn(QStringLiteral("constructor"));
        auto *native = c ? static_cast<FunctionObject *>(c->value.asObject()) : nullptr;
        if (!native || native->kind() != Object::Kind::Function || !native->construct)
            continue;
        // The first native constructor found ends the walk. If it yields a clip or text field the
        // answer is null, and construct falls back to a plain object.
        Object *o = native->construct(*this, nullptr, {}).asObject();
        // Display objects are made by the timeline, never by `new` alone.
        return o && o->kind() != Object::Kind::MovieClip && o->kind() != Object::Kind::TextField ? o : nullptr;
    }
    return nullptr;
}

Value Vm::construct(const Value &ctorv, const Args &args)
{
    Object *c = ctorv.asObject();
    if (!c || c->kind() != Object::Kind::Function)
        return Value();
    auto *fn = static_cast<FunctionObject *>(c);
    Object *proto = fn->get(*this, QStringLiteral("prototype")).asObject();
    if (fn->construct) {
        // Native constructors bypass invoke, so the depth is checked, raised and restored by hand
        // here.
        if (m_depth + 1 >= m_limits.maxCallDepth) // the running script is a level too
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
        // Puts the result on the called function's own prototype, whatever prototype the native
        // code set; clips keep theirs.
        if (Object *ro = r.asObject(); ro && proto && ro->kind() != Object::Kind::MovieClip)
            ro->setProto(proto);
        return r;
    }
    Object *o = nativeBase(proto);
    if (!o)
        o = m_heap.make<Object>();
    o->setProto(proto ? proto : m_protos.object);
    o->putOwn(QStringLiteral("__constructor__"), Value(fn), DontEnum);
    if (m_version < 7)
        o->putOwn(QStringLiteral("constructor"), Value(fn), DontEnum);
    // The new object's prototype goes along as base, which runFunction uses when it resolves
    // `super`.
    Value r = call(Value(fn), o, args, o->proto());
    // An object returned by the constructor replaces the new one; a primitive result is ignored.
    if (r.isObject())
        return r;
    return Value(o);
}

Value Vm::callMethod(const Value &target, const QString &name, const Args &args)
{
    // A string, number or boolean is boxed for this call and the box becomes `this`; undefined and
    // null give no object, so the call yields undefined.
    Object *o = toObject(target);
    if (!o)
        return Value();
    return call(o->get(*this, name), o, args);
}

Value Vm::runFunction(FunctionObject *fn, Object *self, const Args &args, Object *base, bool unbound)
{
    Frame f;
    f.code = fn->code;
    f.constants = fn->constants;
    f.version = fn->swfVersion;
    f.scope = fn->scope;
    f.target = f.originalTarget = fn->target;
    // A target that no longer resolves to a clip is replaced by the root clip, while a null target
    // stays null.
    if (clipOf(f.target) == nullptr && f.target)
        f.target = f.originalTarget = m_host.rootClip();
    f.self = self || unbound ? self : f.target;
    f.unbound = unbound;
    f.callee = fn;
    f.base = base;
    Object *act = m_heap.make<ActivationObject>();
    f.activation = act;
    f.scope.push_back(act);
    const bool v2 = fn->isFunction2;
    const quint16 fl = fn->flags2;
    f.regs.assign(size_t(v2 ? std::max(fn->registerCount, 1) : 4), Value());
    if (v2)
        f.globalRegs = m_topRegs;
    ArrayObject *argsArray = nullptr;
    // Builds the arguments array on demand, so a function that suppresses it without preloading
    // costs no allocation.
    auto makeArgs = [&]() {
        if (!argsArray) {
            argsArray = newArray(args);
            argsArray->putOwn(QStringLiteral("callee"), Value(fn), DontEnum);
        }
        return argsArray;
    };
    if (v2) {
        // Preloads fill registers from 1 upwards in the fixed order this, arguments, super, root,
        // parent, global. The counter moves on even when a register does not exist, and that value
        // is dropped.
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
        const Value thisValue = unbound ? Value() : Value(f.self);
        if (preloadThis)
            preload(thisValue);
        // Preloading wins over suppressing: with both bits set the value sits in its register and
        // no variable is made.
        if (!suppressThis && !preloadThis)
            act->putOwn(QStringLiteral("this"), thisValue, DontEnum);
        if (preloadArgs)
            preload(Value(makeArgs()));
        else if (!suppressArgs)
            act->putOwn(QStringLiteral("arguments"), Value(makeArgs()), DontEnum);
        if (preloadSuper) {
            Frame tmp;
            tmp.self = f.self;
            tmp.callee = fn;
            tmp.base = base;
            preload(getVariable(tmp, QStringLiteral("super")));
        }
        (void)suppressSuper;
        if (preloadRoot)
            preload(Value(m_host.rootClip()));
        if (preloadParent) {
            // A timeline without a parent takes no register: the next preload moves up
            // into its place, as the player did.
            core::DisplayObject *d = clipOf(f.target);
            if (d && d->parent)
                preload(Value(d->parent->scriptObject()));
        }
        // With flags 0x0180 (parent and global), _global lands in register 2 on a clip with a
        // parent and in register 1 on one without.
        if (preloadGlobal)
            preload(Value(m_global));
        for (size_t i = 0; i < size_t(fn->params.size()); ++i) {
            const Value a = i < args.size() ? args[i] : Value();
            // Register 0, or one outside the frame, means the parameter becomes a named variable.
            // Parameters are stored after the preloads, so one sharing a preload's register
            // overwrites it.
            const unsigned reg = i < fn->paramRegisters.size() ? fn->paramRegisters[i] : 0;
            if (reg && reg < f.regs.size())
                f.regs[reg] = a;
            else
                act->putOwn(fn->params[qsizetype(i)], a);
        }
    } else {
        act->putOwn(QStringLiteral("this"), unbound ? Value() : Value(f.self), DontEnum);
        act->putOwn(QStringLiteral("arguments"), Value(makeArgs()), DontEnum);
        for (qsizetype i = 0; i < fn->params.size(); ++i)
            act->putOwn(fn->params[i], size_t(i) < args.size() ? args[size_t(i)] : Value());
    }
    const int start = fn->codeStart;
    // Keeps a function's range inside its code block: start 10 and length 50 in a block of 40
    // bytes end at 40.
    const int end = std::min<int>(fn->codeStart + fn->codeLength, int(f.code->size()));
    execute(f, start, end);
    return f.ret;
}

Value Vm::callFromHost(const Value &fn, Object *self, const Args &args, const QString &what)
{
    if (m_disabled || m_frameBudget <= 0)
        return Value();
    // The charge may take the budget below zero: with 5 left this call still runs, leaves -5, and
    // the next one is refused.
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
        // The budget is refilled before the lookup because finding a property can itself run
        // script, such as a __resolve handler.
        m_budget = m_limits.instructionBudget;
        fn = obj->get(*this, name);
    } catch (...) {
        return false;
    }
    if (!fn.asObject() || fn.asObject()->kind() != Object::Kind::Function)
        return false;
    // True only tells the host that the method exists; the call may still be refused or abort
    // inside callFromHost.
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
    TopRegs top(*this, &f.regs);
    m_budget = m_limits.instructionBudget;
    // Only a script started with nothing else running takes over the operands left by the previous
    // one; nested scripts begin with their own stack.
    const bool outermost = m_depth == 0 && m_execDepth == 0;
    if (outermost)
        f.stack.swap(m_carriedStack);
    try {
        execute(f, 0, int(code->size()));
        // Reached only on normal completion. After an exception the leftover operands die with the
        // frame, and the next script starts from the fresh stack swapped in above.
        if (outermost)
            m_carriedStack.swap(f.stack);
        return true;
    } catch (const ScriptAbort &e) {
        m_host.scriptAborted(what.isEmpty() ? QString::fromUtf8(e.what()) : what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (const ThrowSignal &t) {
        m_host.scriptAborted(QStringLiteral("uncaught exception: ") + toString(t.value));
    }
    return false;
}


} // namespace vedaris::flash::avm1
