// Control flow: jumps, branches, Return, and exceptions (Try, Throw).

#include "flash/core/avm1Interpreter.h"

namespace vedaris::flash::avm1 {

using A = swf::ActionCode;

// Script control flow works here by steering two pieces of interpreter state, the offset of the
// next action and the returned flag. Branches add a signed offset to next, End and Return raise
// returned, and Throw leaves as a C++ ThrowSignal. Try runs its blocks as nested executions on the
// same frame, then turns their outcome into a new offset, a return or a rethrow.
void Interpreter::addControlOps(Table &t)
{
    auto on = [&](A code, Handler h) { t.at[int(code)] = h; };
    on(A::End, &Interpreter::opEnd);
    on(A::Jump, &Interpreter::opJump);
    on(A::If, &Interpreter::opIf);
    on(A::Return, &Interpreter::opReturn);
    on(A::Try, &Interpreter::opTry);
    on(A::Throw, &Interpreter::opThrow);
}

void Interpreter::opEnd() { returned = true; }

void Interpreter::opJump()
{
    if (a.length >= 2)
        next += qint16(u16(a.data));
}

void Interpreter::opIf()
{
    if (a.length >= 2 && vm.toBoolean(pop()))
        next += qint16(u16(a.data));
}

void Interpreter::opReturn()
{
    f.ret = pop();
    returned = true;
}

void Interpreter::opThrow() { throw ThrowSignal{pop()}; }

void Interpreter::opTry()
{
    if (a.length < 7)
        return;
    const int flags = u8(a.data);
    const int trySize = u16(a.data + 1);
    const int catchSize = u16(a.data + 3);
    const int finallySize = u16(a.data + 5);
    int p = a.data + 7;
    QString catchName;
    int catchReg = -1;
    if (flags & 4) {
        if (p < a.next())
            catchReg = u8(p);
    } else {
        catchName = readString(p, a.next());
    }
    const int tryStart = next;
    // The blocks lie back to back, clamped to the end of the running range. With tryStart 100 and
    // sizes 20, 10 and 5, catch starts at 120, finally at 130, and the script resumes at 135.
    const int catchStart = std::min(tryStart + trySize, end);
    const int finallyStart = std::min(catchStart + catchSize, end);
    const int after = std::min(finallyStart + finallySize, end);
    int r = catchStart;
    bool pending = false;
    Value pendingValue;
    try {
        r = vm.execute(f, tryStart, catchStart);
    } catch (const ThrowSignal &t) {
        if (flags & 1) {
            if (catchReg >= 0) {
                if (Value *v = f.reg(unsigned(catchReg)))
                    *v = t.value;
            } else if (f.activation) {
                f.activation->putOwn(catchName, t.value);
            } else {
                vm.setVariable(f, catchName, t.value);
            }
            try {
                r = vm.execute(f, catchStart, finallyStart);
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
        // An uncaught error waits in pendingValue meanwhile; a return inside finally drops it,
        // because the rethrow comes later.
        if (vm.execute(f, finallyStart, after) < 0) {
            returned = true;
            return;
        }
    }
    if (pending)
        throw ThrowSignal{pendingValue};
    if (r < 0) {
        returned = true;
        return;
    }
    // A result equal to a block's end means it ran through, so finally is stepped over; any other
    // offset comes from a jump out and is kept.
    next = (r == catchStart || r == finallyStart) ? after : r;
}

} // namespace vedaris::flash::avm1
