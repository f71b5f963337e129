// Variables, registers, the constant pool and scope (With).

#include "flash/core/avm1Interpreter.h"

namespace vedaris::flash::avm1 {

using A = swf::ActionCode;

void Interpreter::addVariableOps(Table &t)
{
    auto on = [&](A code, Handler h) { t.at[int(code)] = h; };
    on(A::GetVariable, &Interpreter::opGetVariable);
    on(A::SetVariable, &Interpreter::opSetVariable);
    on(A::DefineLocal, &Interpreter::opDefineLocal);
    on(A::DefineLocal2, &Interpreter::opDefineLocal2);
    on(A::Delete, &Interpreter::opDelete);
    on(A::Delete2, &Interpreter::opDelete2);
    on(A::StoreRegister, &Interpreter::opStoreRegister);
    on(A::ConstantPool, &Interpreter::opConstantPool);
    on(A::With, &Interpreter::opWith);
}

void Interpreter::opGetVariable()
{
    const QString name = popStr();
    push(vm.getVariable(f, name));
}

void Interpreter::opSetVariable()
{
    // The value lies on top of the name, so the pops must keep this order.
    const Value v = pop();
    const QString name = popStr();
    vm.setVariable(f, name, v);
}

// Inside a function the name is stored as it stands, so "a.b" becomes one local with a dot in its
// name. Without an activation setVariable takes over, which splits paths and may change a variable
// found along the scope chain.
void Interpreter::opDefineLocal()
{
    const Value v = pop();
    const QString name = popStr();
    if (f.activation)
        f.activation->putOwn(name, v);
    else
        vm.setVariable(f, name, v);
}

void Interpreter::opDefineLocal2()
{
    const QString name = popStr();
    // On a timeline a path names where the variable goes; a function's locals take any name.
    Object *owner = nullptr;
    QString member;
    if (!f.activation && vm.splitVariablePath(f, name, owner, member)) {
        if (owner && !owner->has(vm, member))
            owner->set(vm, member, Value());
        return;
    }
    // Declaring a name again keeps its value, as only a missing own property is created.
    Object *home = f.activation ? f.activation : f.home();
    if (home && !home->findOwn(name))
        home->putOwn(name, Value());
}

void Interpreter::opDelete()
{
    const QString name = popStr();
    Object *o = vm.toObject(pop());
    pushBool(o && o->remove(vm, name));
}

void Interpreter::opDelete2()
{
    const QString name = popStr();
    // "o.a", "o:b", "/clip:v": the member named last, of what the path before it names.
    const qsizetype cut = std::max({name.lastIndexOf(QLatin1Char('.')), name.lastIndexOf(QLatin1Char(':')),
                                    name.lastIndexOf(QLatin1Char('/'))});
    // The separator needs text on both sides. "a.b.c" has cut 3, so c is removed from what "a.b"
    // names; "/clip" has cut 0 and is handled as a plain name below.
    if (cut > 0 && cut + 1 < name.size() && !name.startsWith(QLatin1String(".."))) {
        const QString base = name.left(cut);
        // Before a dot the base is looked up as a variable, before a colon or slash as a target
        // path.
        Object *o = name.at(cut) == QLatin1Char('.') ? vm.toObject(vm.getVariable(f, base)) : vm.resolveTarget(base, f.home());
        pushBool(o && o->remove(vm, name.mid(cut + 1)));
        return;
    }
    Object *holder = vm.findScopeHolder(f, name);
    // Globals come last, so a variable on the scope chain or the timeline is deleted ahead of a
    // global of the same name.
    if (!holder && vm.m_global->findOwn(name))
        holder = vm.m_global;
    pushBool(holder && holder->remove(vm, name));
}

void Interpreter::opStoreRegister()
{
    if (a.length < 1)
        return;
    const unsigned r = unsigned(u8(a.data));
    // The top value is copied and stays on the stack; an empty stack stores undefined.
    if (Value *v = f.reg(r))
        *v = f.stack.empty() ? Value() : f.stack.back();
}

void Interpreter::opConstantPool()
{
    if (a.length < 2)
        return;
    const int count = u16(a.data);
    // A new vector is built instead of refilling the old one, so whoever still shares the previous
    // pool keeps its strings.
    auto pool = std::make_shared<std::vector<QString>>();
    pool->reserve(size_t(count));
    int p = a.data + 2;
    // A record that ends early gives fewer strings than count, so readers must check an index
    // against the pool's real size.
    for (int i = 0; i < count && p < a.next(); ++i)
        pool->push_back(readString(p, a.next()));
    f.constants = pool;
}

void Interpreter::opWith()
{
    if (a.length < 2)
        return;
    const int size = u16(a.data);
    Object *o = vm.toObject(pop());
    // The body starts right after this action; clamping to end stops an oversized length from
    // running past the current block.
    const int bodyEnd = std::min(next + size, end);
    // With no object, or 64 scopes already open, the body is skipped whole and not run against the
    // wrong scope.
    if (!o || f.scope.size() >= 64) {
        next = bodyEnd;
        return;
    }
    f.scope.push_back(o);
    int r;
    // The scope entry must come off on the exception path too, or later lookups in this frame
    // would still search the object.
    try {
        r = vm.execute(f, next, bodyEnd);
    } catch (...) {
        f.scope.pop_back();
        throw;
    }
    f.scope.pop_back();
    // A negative result ends the surrounding code as well; any other is the position to go on
    // from.
    if (r < 0)
        returned = true;
    else
        next = r;
}

} // namespace vedaris::flash::avm1
