// Movie-clip and timeline actions: frames, targets, properties, clones, drags,
// URLs and fscommands.

#include "flash/core/avm1Interpreter.h"

#include "flash/core/displayObject.h"
#include "flash/core/player.h"

#include <cmath>

namespace vedaris::flash::avm1 {

using A = swf::ActionCode;

void Interpreter::addClipOps(Table &t)
{
    auto on = [&](A code, Handler h) { t.at[int(code)] = h; };
    on(A::NextFrame, &Interpreter::opNextFrame);
    on(A::PrevFrame, &Interpreter::opPrevFrame);
    on(A::Play, &Interpreter::opPlay);
    on(A::Stop, &Interpreter::opStop);
    on(A::ToggleQuality, &Interpreter::opToggleQuality);
    on(A::StopSounds, &Interpreter::opStopSounds);
    on(A::GotoFrame, &Interpreter::opGotoFrame);
    on(A::GetUrl, &Interpreter::opGetUrl);
    on(A::WaitForFrame, &Interpreter::opWaitForFrame);
    on(A::SetTarget, &Interpreter::opSetTarget);
    on(A::GotoLabel, &Interpreter::opGotoLabel);
    on(A::SetTarget2, &Interpreter::opSetTarget2);
    on(A::GetProperty, &Interpreter::opGetProperty);
    on(A::SetProperty, &Interpreter::opSetProperty);
    on(A::CloneSprite, &Interpreter::opCloneSprite);
    on(A::RemoveSprite, &Interpreter::opRemoveSprite);
    on(A::Trace, &Interpreter::opTrace);
    on(A::StartDrag, &Interpreter::opStartDrag);
    on(A::EndDrag, &Interpreter::opEndDrag);
    on(A::Call, &Interpreter::opCall);
    on(A::GetUrl2, &Interpreter::opGetUrl2);
    on(A::GotoFrame2, &Interpreter::opGotoFrame2);
    on(A::WaitForFrame2, &Interpreter::opWaitForFrame2);
}

void Vm::gotoFrameValue(Object *t, const Value &frameVal, bool play, int bias)
{
    auto clipOfTarget = [&](Object *o) -> core::MovieClip * {
        core::DisplayObject *d = clipOf(o);
        return d ? d->asClip() : nullptr;
    };
    int frame = -1;
    core::MovieClip *mc = nullptr;
    if (frameVal.isString()) {
        // "label", "7", or a target path before a colon: "/clip:label", "_root.a:3".
        QString s = frameVal.asString();
        const int colon = s.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            t = resolveTarget(s.left(colon), t);
            s = s.mid(colon + 1);
        }
        mc = clipOfTarget(t);
        if (!mc)
            return;
        bool ok = false;
        const double n = s.toDouble(&ok);
        // The scene bias counts for labels too, as the player added it to any frame.
        frame = ok ? std::max(0, toIntSafe(n) - 1 + bias) : mc->frameForLabel(s);
        if (!ok && frame >= 0)
            frame += bias;
    } else {
        mc = clipOfTarget(t);
        if (!mc)
            return;
        if (!frameVal.isNumber()) {
            // undefined, null and booleans moved the player one frame on, as it did
            // for a frame it could not read.
            if (frameVal.isObject())
                return;
            frame = mc->currentFrame() + 1;
        } else {
            // Frame numbers wrap to 32 bits; fractions, NaN and frames before the
            // first leave the clip where it is.
            const double n = frameVal.asNumber();
            if (!std::isfinite(n) || n != std::floor(n))
                return;
            const qint64 wrapped = qint64(toInt32(n)) + bias;
            if (wrapped < 1)
                return;
            frame = int(std::min<qint64>(wrapped, 1000000)) - 1;
        }
    }
    if (frame < 0)
        return;
    if (core::DisplayObject *root = clipOf(m_host.rootClip())) {
        if (frame >= mc->totalFrames())
            root->player().scriptGotoPastEnd(mc, play);
        else
            root->player().scriptGoto(mc, frame, play);
    }
}

void Interpreter::opNextFrame()
{
    if (auto *mc = clip(f.target))
        gotoFrame(f.target, mc->currentFrame() + 1, false);
}

void Interpreter::opPrevFrame()
{
    if (auto *mc = clip(f.target))
        gotoFrame(f.target, std::max(0, mc->currentFrame() - 1), false);
}

void Interpreter::opPlay()
{
    if (auto *mc = clip(f.target))
        mc->playing = true;
}

void Interpreter::opStop()
{
    if (auto *mc = clip(f.target))
        mc->playing = false;
}

void Interpreter::opToggleQuality() { vm.m_host.toggleQuality(); }
void Interpreter::opStopSounds() { vm.m_host.stopSounds(); }

void Interpreter::opGotoFrame()
{
    if (a.length >= 2)
        gotoFrame(f.target, u16(a.data), false);
}

void Interpreter::opGetUrl()
{
    int p = a.data;
    const QString url = readString(p, a.next());
    const QString target = readString(p, a.next());
    vm.getUrl(url, Value(target), f.home(), false, 0);
}

void Interpreter::opGetUrl2()
{
    // Flags: bit 7 load variables, bit 6 the target is a clip path (not a window or
    // level), bits 0-1 the method. loadVariablesNum sets bit 7 alone.
    const int flags = a.length >= 1 ? u8(a.data) : 0;
    const Value targetValue = pop();
    const QString url = popStr();
    const QString target = vm.toString(targetValue);
    const bool loadVariables = flags & 0x80, intoClip = flags & 0x40;
    if (!loadVariables || url.startsWith(QLatin1String("FSCommand:"), Qt::CaseInsensitive)) {
        vm.getUrl(url, targetValue, f.home(), intoClip, flags & 3);
        return;
    }
    Object *t = targetValue.asObject() && vm.clipOf(targetValue.asObject()) ? targetValue.asObject()
                                                                          : vm.resolveTarget(target, f.home());
    vm.m_host.loadRequested(0, t ? t : f.home(), nullptr, url);
}

// A movie here is always wholly loaded, yet the player still answered "not
// loaded" for frames it could never hold: a zero-based index past 16000, the
// most frames a movie may have (indexes wrap to 32 bits, negatives are loaded).
bool Interpreter::frameLoaded(qint64 frame)
{
    const qint32 index = qint32(quint32(quint64(frame) - 1));
    return index <= 16000;
}

void Interpreter::skipActions(int count)
{
    swf::ActionRecord skipped;
    for (int i = 0; i < count && next >= 0 && next < end; ++i) {
        if (!swf::readAction(code.constData(), int(code.size()), next, skipped)) {
            next = end;
            return;
        }
        next = skipped.next();
    }
}

void Interpreter::opWaitForFrame()
{
    if (a.length < 3)
        return;
    if (!frameLoaded(qint64(u16(a.data)) + 1))
        skipActions(u8(a.data + 2));
}

void Interpreter::opWaitForFrame2()
{
    const int skip = a.length >= 1 ? u8(a.data) : 0;
    const Value v = pop();
    // A frame the player read as a number (integral, as its string form is); any
    // other value is looked up as a label, and a label names a loaded frame.
    bool ok = false;
    const qint64 n = v.isString() ? v.asString().toLongLong(&ok)
                                  : (v.isNumber() ? vm.toString(v).toLongLong(&ok) : 0);
    if (ok && !frameLoaded(qint64(quint32(quint64(n)))))
        skipActions(skip);
}

void Interpreter::opSetTarget()
{
    int p = a.data;
    const QString t = readString(p, a.next());
    if (t.isEmpty()) {
        f.target = f.originalTarget;
        return;
    }
    retarget(vm.resolveTarget(t, f.originalTarget), false);
}

void Interpreter::opSetTarget2()
{
    const Value t = pop();
    if (t.isString() && t.asString().isEmpty()) {
        f.target = f.originalTarget;
        return;
    }
    // A clip stands for its path, found again by name (an earlier clip of the same name
    // wins, as in the player); anything else converts to a path string.
    QString path;
    if (Object *o = t.asObject(); o && vm.clipOf(o))
        path = vm.targetPath(o);
    else if (!t.isNullish())
        path = vm.toString(t);
    retarget(path.isEmpty() ? nullptr : vm.resolveTarget(path, f.home()), t.isNullish());
}

// A target that names no clip: SWF 7 movies then act on nothing (reads are undefined,
// timeline actions do nothing); older ones stay on their own timeline for an undefined
// target and act on the root for a path that leads nowhere.
void Interpreter::retarget(Object *found, bool undefinedTarget)
{
    if (found && vm.clipOf(found))
        f.target = found;
    else if (f.version >= 7)
        f.target = vm.m_heap.make<Object>();
    else
        f.target = undefinedTarget ? f.originalTarget : vm.host().rootClip();
}

void Interpreter::opGotoLabel()
{
    int p = a.data;
    const QString label = readString(p, a.next());
    if (auto *mc = clip(f.target)) {
        const int fr = mc->frameForLabel(label);
        if (fr >= 0)
            gotoFrame(f.target, fr, false);
    }
}

void Interpreter::opGotoFrame2()
{
    const int flags = a.length >= 1 ? u8(a.data) : 0;
    const int bias = (flags & 2) && a.length >= 3 ? u16(a.data + 1) : 0;
    const Value fr = pop();
    gotoLabelOrFrame(f.target, fr, flags & 1, bias);
}

// A property index that is no number names no property.
void Interpreter::opGetProperty()
{
    const double n = popNum();
    Object *t = targetOf(pop());
    core::DisplayObject *d = vm.clipOf(t);
    push(d && !std::isnan(n) ? getClipProperty(vm, d, toIntSafe(n)) : Value());
}

void Interpreter::opSetProperty()
{
    const Value v = pop();
    const double n = popNum();
    Object *t = targetOf(pop());
    if (vm.clipOf(t) && !std::isnan(n))
        setClipProperty(vm, t, toIntSafe(n), v);
}

void Interpreter::opCloneSprite()
{
    const double depth = popNum();
    const QString name = popStr();
    Object *src = targetOf(pop());
    // The compiler already added the script depth offset to CloneSprite's depth.
    if (core::Player *pl = player(); pl && vm.clipOf(src) && std::isfinite(depth))
        pl->duplicateClip(vm.clipOf(src), name, toIntSafe(depth) - core::ScriptDepthOffset);
}

void Interpreter::opRemoveSprite()
{
    Object *t = targetOf(pop());
    if (core::Player *pl = player(); pl && vm.clipOf(t))
        pl->removeScriptClip(vm.clipOf(t));
}

void Interpreter::opTrace()
{
    const Value v = pop();
    if (v.isUndefined()) {
        vm.m_host.trace(QStringLiteral("undefined"));
        return;
    }
    try {
        vm.m_host.trace(vm.toString(v));
    } catch (const ThrowSignal &) {
        // An object whose conversion throws is still printed, by its bare type, before
        // the error goes on to the script's handlers.
        Object *o = v.asObject();
        vm.m_host.trace(o && o->kind() == Object::Kind::Function ? QStringLiteral("[type Function]")
                                                                  : QStringLiteral("[type Object]"));
        throw;
    }
}

void Interpreter::opStartDrag()
{
    Object *t = targetOf(pop());
    const bool lock = vm.toBoolean(pop());
    const bool constrain = vm.toBoolean(pop());
    QRectF r;
    if (constrain) {
        const double y2 = popNum(), x2 = popNum(), y1 = popNum(), x1 = popNum();
        r = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    }
    if (core::Player *pl = player(); pl && vm.clipOf(t))
        pl->startDrag(vm.clipOf(t), lock, constrain, r);
}

void Interpreter::opEndDrag()
{
    if (core::Player *pl = player())
        pl->stopDrag();
}

void Interpreter::opCall()
{
    // Runs a frame's actions of the target now, on that timeline.
    const Value fr = pop();
    Object *t = liveTarget();
    QString s = vm.toString(fr);
    const int colon = s.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        t = vm.resolveTarget(s.left(colon), t);
        s = s.mid(colon + 1);
    }
    core::MovieClip *mc = clip(t);
    if (!mc)
        return;
    bool ok = false;
    const double n = s.toDouble(&ok);
    const int frame = ok ? toIntSafe(n) - 1 : mc->frameForLabel(s);
    if (!mc->frames() || frame < 0 || frame >= int(mc->frames()->size()))
        return;
    for (const auto &tag : (*mc->frames())[size_t(frame)].tags) {
        auto *da = std::get_if<swf::DoAction>(&tag);
        if (!da)
            continue;
        if (vm.m_depth >= vm.m_limits.maxCallDepth)
            throw ScriptAbort("script exceeded the call depth limit");
        Vm::Frame sub;
        sub.code = std::make_shared<const QByteArray>(da->actions);
        sub.target = sub.originalTarget = sub.self = t;
        sub.version = vm.m_version;
        sub.regs.assign(4, Value());
        Vm::TopRegs top(vm, &sub.regs);
        ++vm.m_depth;
        try {
            vm.execute(sub, 0, int(sub.code->size()));
        } catch (...) {
            --vm.m_depth;
            throw;
        }
        --vm.m_depth;
    }
    // A script whose own clip is gone stops after the frame it called, as after any call.
    haltIfClipRemoved();
}

} // namespace vedaris::flash::avm1
