// Objects, arrays, functions, calls and the class actions of SWF 6 and 7.

#include "flash/core/avm1Interpreter.h"

#include "flash/core/displayObject.h"

namespace vedaris::flash::avm1 {

using A = swf::ActionCode;

// Object actions take their operands from the script stack, top first, and push at most one
// result, except enumeration, which pushes a list of names. Calls and constructions check before
// and after running whether the script's own clip is gone, and raise returned if it is. Function
// definitions become objects that point into the code being run, and the prototype links made by
// Extends are what super calls later climb.
void Interpreter::addObjectOps(Table &t)
{
    auto on = [&](A code, Handler h) { t.at[int(code)] = h; };
    on(A::GetMember, &Interpreter::opGetMember);
    on(A::SetMember, &Interpreter::opSetMember);
    on(A::InitArray, &Interpreter::opInitArray);
    on(A::InitObject, &Interpreter::opInitObject);
    on(A::NewObject, &Interpreter::opNewObject);
    on(A::NewMethod, &Interpreter::opNewMethod);
    on(A::CallFunction, &Interpreter::opCallFunction);
    on(A::CallMethod, &Interpreter::opCallMethod);
    on(A::DefineFunction, &Interpreter::opDefineFunction);
    on(A::DefineFunction2, &Interpreter::opDefineFunction);
    on(A::InstanceOf, &Interpreter::opInstanceOf);
    on(A::CastOp, &Interpreter::opCastOp);
    on(A::ImplementsOp, &Interpreter::opImplementsOp);
    on(A::Extends, &Interpreter::opExtends);
    on(A::Enumerate, &Interpreter::opEnumerate);
    on(A::Enumerate2, &Interpreter::opEnumerate);
    on(A::TargetPath, &Interpreter::opTargetPath);
}

void Interpreter::opGetMember()
{
    const QString name = popStr();
    const Value obj = pop();
    push(vm.getMemberOf(obj, name));
}

void Interpreter::opSetMember()
{
    const Value v = pop();
    const QString name = popStr();
    const Value obj = pop();
    vm.setMemberOf(obj, name, v);
}

void Interpreter::opInitArray()
{
    const double n = popNum();
    std::vector<Value> items;
    // The count comes from the script, so it is capped by what the stack holds: 1000 with three
    // values left gives three elements. NaN and negatives fail n > 0 and give an empty array. The
    // value popped first becomes element 0.
    const size_t count = n > 0 ? size_t(std::min(n, double(f.stack.size()))) : 0;
    items.reserve(count);
    for (size_t i = 0; i < count; ++i)
        items.push_back(pop());
    push(Value(vm.newArray(items)));
}

void Interpreter::opInitObject()
{
    const double n = popNum();
    Object *o = vm.newObject();
    // Half the stack depth plus one bounds the rounds, so a count of a million with six values
    // left loops at most four times.
    const size_t count = n > 0 ? size_t(std::min(n, double(f.stack.size() / 2 + 1))) : 0;
    for (size_t i = 0; i < count; ++i) {
        const Value v = pop();
        o->set(vm, popStr(), v);
    }
    push(Value(o));
}

// The player stopped a script whose clip had been removed at its next call (one on
// an object that exists), and right after a call that removed it.
bool Interpreter::clipRemoved() const
{
    // Tests originalTarget, not target, so a script that has switched its target to another clip
    // is still judged by its own. A clip object outlives its display, and a null display marks it
    // as removed.
    Object *o = f.originalTarget;
    return o && o->kind() == Object::Kind::MovieClip && !static_cast<MovieClipObject *>(o)->display;
}

bool Interpreter::haltIfClipRemoved()
{
    if (clipRemoved())
        returned = true;
    // Hands back the flag itself, so a stop requested earlier also makes the caller give up.
    return returned;
}

void Interpreter::opNewObject()
{
    const QString name = popStr();
    const Args args = popArgs();
    // Name and arguments are already off the stack here; a halted script gets no result pushed.
    if (haltIfClipRemoved())
        return;
    push(vm.construct(vm.getVariable(f, name), args));
    haltIfClipRemoved();
}

void Interpreter::opNewMethod()
{
    const Value nameV = pop();
    const Value objV = pop();
    const Args args = popArgs();
    if (!objV.isNullish() && haltIfClipRemoved())
        return;
    // With an undefined or empty name the object itself is the constructor; otherwise the
    // constructor is its member of that name.
    const QString name = nameV.isUndefined() ? QString() : vm.toString(nameV);
    push(vm.construct(name.isEmpty() ? objV : vm.getMemberOf(objV, name), args));
    if (!objV.isNullish())
        haltIfClipRemoved();
}

void Interpreter::opCallFunction()
{
    const QString name = popStr();
    const Args args = popArgs();
    if (haltIfClipRemoved())
        return;
    Object *holder = nullptr;
    const Value fn = vm.getVariable(f, name, &holder);
    // Both tests are needed: a super object reached through a variable of another name is called
    // like any other value.
    if (auto *sup = dynamic_cast<SuperObject *>(fn.asObject()); sup && nameIs(name, "super", vm.heap().caseSensitive)) {
        push(callSuperConstructor(sup, args));
    } else {
        // A function found on an object of the scope chain (a `with` object, a clip, a
        // function's locals, the object before the last step of a path) runs on it; one of
        // the globals runs on the timeline.
        push(vm.call(fn, holder && holder != vm.global() ? holder : f.home(), args));
    }
    haltIfClipRemoved();
}

// super(): the constructor the base names, running one prototype further up.
Value Interpreter::callSuperConstructor(SuperObject *sup, const Args &args)
{
    // Looks for the object that holds __constructor__, which opExtends puts on the subclass
    // prototype. If C extends B and B extends A, starting from C.prototype finds B and passes on
    // B.prototype, so a super() inside B finds A instead of B again.
    Object *holder = holderOf(sup->base, QStringLiteral("__constructor__"));
    const Value ctor = holder ? holder->get(vm, QStringLiteral("__constructor__")) : Value();
    return vm.call(ctor, sup->self, args, holder ? holder->proto() : nullptr);
}

void Interpreter::opCallMethod()
{
    const Value nameV = pop();
    const Value objV = pop();
    const Args args = popArgs();
    const QString name = nameV.isUndefined() ? QString() : vm.toString(nameV);
    Object *obj = vm.toObject(objV);
    if (!obj) {
        // The arguments were popped above, so a call on nothing still leaves exactly one value,
        // undefined, on the stack.
        push(Value());
        return;
    }
    if (haltIfClipRemoved())
        return;
    // A destructor does the check after the call, so it covers the early return for nameless
    // calls, the normal end and a thrown script error alike.
    struct AfterCall {
        Interpreter &i;
        ~AfterCall() { i.haltIfClipRemoved(); }
    } after{*this};
    auto *sup = dynamic_cast<SuperObject *>(obj);
    if (name.isEmpty()) {
        if (sup) {
            push(callSuperConstructor(sup, args));
        } else {
            push(vm.callUnbound(Value(obj), args));
        }
        return;
    }
    // Through super the lookup starts at the super object, but the method still runs on the real
    // instance.
    Object *self = sup ? sup->self : obj;
    const Value fn = obj->get(vm, name, self);
    Object *base = nullptr;
    // Only functions with script code get a base for their own super; others are called with a
    // null one.
    if (Object *fo = fn.asObject(); fo && fo->kind() == Object::Kind::Function && static_cast<FunctionObject *>(fo)->code)
        base = holderOf(sup ? sup->home() : obj, name);
    // A method stored on the object itself has its super one prototype up, as one its
    // prototype holds.
    if (base && base == obj && !sup)
        base = obj->proto();
    push(vm.call(fn, self, args, base));
}

// Reads the definition record in stored order, with p as the cursor and limit as the record's end,
// and returns null when the name, counts or body size do not fit. The body follows the record
// directly, so limit is also where the function's code starts.
FunctionObject *Interpreter::makeFunction(bool v2)
{
    int p = a.data;
    const int limit = a.next();
    auto *fn = vm.m_heap.make<FunctionObject>();
    fn->setProto(vm.protos().function);
    fn->name = readString(p, limit);
    if (p + 2 > limit)
        return nullptr;
    const int nparams = u16(p);
    p += 2;
    if (v2) {
        if (p + 3 > limit)
            return nullptr;
        fn->registerCount = u8(p);
        // Stored as two bytes: the first holds PreloadParent..PreloadThis, the second PreloadGlobal.
        fn->flags2 = quint16(u8(p + 1) | ((u8(p + 2) & 1) << 8));
        p += 3;
    }
    // In the second form a register byte precedes each name, which keeps paramRegisters and params
    // matched by index.
    for (int i = 0; i < nparams && p < limit; ++i) {
        if (v2)
            fn->paramRegisters.push_back(quint8(u8(p++)));
        fn->params << readString(p, limit);
    }
    if (p + 2 > limit)
        return nullptr;
    const int size = u16(p);
    fn->isFunction2 = v2;
    // The body is not cut out: the function keeps the code it was defined in plus an offset and
    // length, so codeStart has meaning only against that same code.
    fn->code = f.code;
    fn->codeStart = limit;
    // A stated size of 500 with 120 bytes left is cut to 120.
    fn->codeLength = std::min<int>(size, int(code.size()) - limit);
    fn->swfVersion = f.version;
    fn->constants = f.constants;
    // Scope, constants and home clip are taken at definition time, so a later call sees the
    // surroundings of the definition, not those of its caller.
    fn->scope = f.scope;
    fn->target = f.home();
    Object *proto = vm.newObject();
    proto->putOwn(QStringLiteral("constructor"), Value(fn), DontEnum);
    fn->putOwn(QStringLiteral("prototype"), Value(proto), DontEnum);
    // An ActionScript function has no length: the player kept no count of its parameters.
    return fn;
}

void Interpreter::opDefineFunction()
{
    FunctionObject *fn = makeFunction(a.action() == A::DefineFunction2);
    if (!fn)
        return;
    // Steps over the body, which would otherwise run at once as part of the defining script.
    next = fn->codeStart + fn->codeLength;
    // Only a nameless function is left on the stack. A named one is stored instead, in the running
    // function's locals if there are any, else by path or on the home clip.
    if (fn->name.isEmpty())
        push(Value(fn));
    else if (f.activation)
        f.activation->putOwn(fn->name, Value(fn));
    else if (fn->name.contains(QLatin1Char(':')) || fn->name.contains(QLatin1Char('.')))
        vm.setVariable(f, fn->name, Value(fn)); // "function /:f()" defines f on the root
    else if (Object *home = f.home())
        home->set(vm, fn->name, Value(fn));
}

void Interpreter::opInstanceOf()
{
    const Value ctor = pop();
    const Value obj = pop();
    Object *o = obj.asObject();
    // Primitives are wrapped before the test here, whereas opCastOp below tests them unwrapped.
    if (!o && !obj.isNullish())
        o = vm.toObject(obj);
    push(Value(vm.isInstanceOf(o, ctor.asObject())));
}

void Interpreter::opCastOp()
{
    const Value obj = pop();
    const Value ctor = pop();
    push(vm.isInstanceOf(obj.asObject(), ctor.asObject()) ? obj : Value::null());
}

void Interpreter::opImplementsOp()
{
    Object *c = pop().asObject();
    // Popped before the prototype check, so the interface list leaves the stack even when there is
    // nothing to attach it to.
    const Args ifaces = popArgs();
    Object *proto = c ? c->get(vm, QStringLiteral("prototype")).asObject() : nullptr;
    if (!proto)
        return;
    for (const Value &i : ifaces)
        if (Object *io = i.asObject())
            proto->interfaces.push_back(io);
}

void Interpreter::opExtends()
{
    Object *super = pop().asObject();
    Object *sub = pop().asObject();
    if (!super || !sub)
        return;
    // The subclass gets a fresh prototype that inherits from the superclass's one. Methods must be
    // added after this step, since whatever the old prototype held is no longer reached through
    // the subclass.
    Object *proto = vm.m_heap.make<Object>();
    proto->setProto(super->get(vm, QStringLiteral("prototype")).asObject());
    proto->putOwn(QStringLiteral("__constructor__"), Value(super), DontEnum);
    proto->putOwn(QStringLiteral("constructor"), Value(super), DontEnum);
    sub->set(vm, QStringLiteral("prototype"), Value(proto));
}

void Interpreter::opEnumerate()
{
    const Value v = pop();
    // Enumerate pops the name of a variable to look up, Enumerate2 the object itself.
    Object *o = a.action() == A::Enumerate ? vm.toObject(vm.getVariable(f, vm.toString(v))) : v.asObject();
    // Null goes down first as the end mark, even without an object, so a loop popping names knows
    // where to stop. Names a and b leave null, a, b, and b comes off first.
    push(Value::null());
    if (!o)
        return;
    const QStringList names = o->enumerate(vm);
    for (const QString &n : names)
        push(Value(n));
}

void Interpreter::opTargetPath()
{
    const Value v = pop();
    Object *o = v.asObject();
    // Anything that is not a clip gives undefined, not an empty path.
    push(vm.clipOf(o) ? Value(vm.targetPath(o)) : Value());
}

} // namespace vedaris::flash::avm1
