// The decode loop: reads one action record at a time and dispatches it to the
// handler its code names. Unknown codes are skipped, as the player skipped them.

#include "flash/core/avm1Interpreter.h"

#include "flash/core/displayObject.h"
#include "flash/core/player.h"

#include <cmath>

namespace vedaris::flash::avm1 {

Interpreter::Interpreter(Vm &v, Vm::Frame &frame, int e)
    : vm(v), f(frame), code(*frame.code), end(std::min<int>(e, int(frame.code->size()))), v4(frame.version < 5)
{
}

const Interpreter::Table &Interpreter::table()
{
    static const Table t = [] {
        Table t;
        addStackOps(t);
        addVariableOps(t);
        addObjectOps(t);
        addClipOps(t);
        addControlOps(t);
        return t;
    }();
    return t;
}

int Interpreter::run(int pc)
{
    const Table &handlers = table();
    while (pc >= 0 && pc < end) {
        vm.countInstruction();
        // A record whose payload runs past the block's bytes ends the block.
        if (!swf::readAction(code.constData(), int(code.size()), pc, a))
            return -1;
        next = a.next();
        if (Handler h = handlers.at[a.code])
            (this->*h)();
        if (returned)
            return -1;
        pc = next;
    }
    return pc;
}

void Interpreter::push(const Value &v)
{
    if (int(f.stack.size()) >= vm.m_limits.maxStack)
        throw ScriptAbort("script exceeded the stack limit");
    f.stack.push_back(v);
}

Args Interpreter::popArgs()
{
    const double n = popNum();
    Args args;
    if (!(n > 0))
        return args;
    const size_t count = size_t(std::min(n, double(f.stack.size())));
    args.reserve(count);
    for (size_t i = 0; i < count; ++i)
        args.push_back(pop());
    return args;
}

QString Interpreter::readString(int &p, int limit) const
{
    const int s = p;
    while (p < limit && code[p] != 0)
        ++p;
    const QString out = swf::decodeActionString(code.constData() + s, p - s, f.version);
    if (p < limit)
        ++p;
    return out;
}

QString Interpreter::checkString(const QString &s)
{
    if (s.size() > vm.m_limits.maxStringLength)
        throw ScriptAbort("string too long");
    vm.m_heap.charge(size_t(s.size()) / 16);
    return s;
}

core::MovieClip *Interpreter::clip(Object *o) const
{
    core::DisplayObject *d = vm.clipOf(o);
    return d ? d->asClip() : nullptr;
}

core::Player *Interpreter::player() const
{
    core::DisplayObject *d = vm.clipOf(vm.m_host.rootClip());
    return d ? &d->player() : nullptr;
}

Object *Interpreter::targetOf(const Value &v)
{
    if (Object *o = v.asObject())
        return vm.clipOf(o) ? o : nullptr;
    const QString s = vm.toString(v);
    Object *base = liveTarget();
    if (s.isEmpty())
        return base;
    // A tellTarget that named no clip leaves paths to start from the script's own timeline.
    if (!vm.clipOf(base))
        base = vm.clipOf(f.originalTarget) ? f.originalTarget : vm.host().rootClip();
    return vm.resolveTarget(s, base);
}

// The timeline actions act on: a removed tellTarget clip hands back to the script's own
// clip, and a removed own clip to the root.
Object *Interpreter::liveTarget() const
{
    for (Object *o : {f.target, f.originalTarget})
        if (o && (o->kind() != Object::Kind::MovieClip || static_cast<MovieClipObject *>(o)->display))
            return o;
    return vm.host().rootClip();
}

void Interpreter::gotoFrame(Object *t, int frame, bool play)
{
    if (core::MovieClip *mc = clip(t))
        if (core::Player *pl = player())
            pl->scriptGoto(mc, frame, play);
}

void Interpreter::gotoLabelOrFrame(Object *t, const Value &frameVal, bool play, int bias)
{
    vm.gotoFrameValue(t, frameVal, play, bias);
}

} // namespace vedaris::flash::avm1
