// The interpreter's state: limits and budgets, intervals and the collector.
// Actions themselves run in avm1Interpreter.cpp and the avm1Ops*.cpp families.

#include "flash/core/avm1Interpreter.h"

#include "flash/core/displayObject.h"
#include "flash/core/player.h"

#include <cmath>

namespace vedaris::flash::avm1 {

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

Vm::Vm(Host &host, int swfVersion) : m_host(host), m_version(swfVersion), m_random(20061977u)
{
    m_heap.swfVersion = swfVersion;
    m_heap.caseSensitive = swfVersion >= 7;
    setupGlobals();
}

Vm::~Vm() = default;

void Vm::setupGlobals()
{
    m_protos.object = m_heap.make<Object>();
    m_protos.function = m_heap.make<Object>();
    m_protos.function->setProto(m_protos.object);
    // The globals object has no prototype in the player: it has no toString or valueOf
    // ("[type Object]" as text, undefined as a primitive).
    m_global = m_heap.make<Object>();
    installBuiltins(*this);
    installMovieClipBuiltins(*this);
    installFlashPackages(*this);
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
    auto *face = static_cast<MovieClipObject *>(o);
    if (face->display || face->originalPath.isEmpty())
        return face->display;
    core::DisplayObject *d = clipAtPath(face->originalPath);
    return d && d->scriptObject() != face ? d : nullptr;
}

core::DisplayObject *Vm::clipAtPath(const QString &path) const
{
    core::DisplayObject *d = clipOf(m_host.rootClip());
    const QStringList parts = path.split(QLatin1Char('.'));
    if (!d || parts.isEmpty() || parts.first() != QLatin1String("_level0"))
        return nullptr;
    for (qsizetype i = 1; i < parts.size() && d; ++i) {
        core::MovieClip *mc = d->asClip();
        d = mc ? mc->childByName(parts[i], m_heap.caseSensitive) : nullptr;
    }
    return d;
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
    m_protos.forEach([&](Object *o) { roots.push_back(o); });
    for (const Value &v : m_carriedStack)
        if (Object *o = v.asObject())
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
    return Interpreter(*this, f, end).run(pc);
}


} // namespace vedaris::flash::avm1
