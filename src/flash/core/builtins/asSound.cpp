// Sound: attached and loaded sounds of a clip (or of the whole movie), started,
// stopped and mixed with the clip's volume, pan and transform.

#include "flash/core/builtins/natives.h"
#include "flash/audio/id3Tags.h"
#include "flash/core/soundScene.h"

#include <limits>

namespace vedaris::flash::avm1 {

namespace {

// The native side of a Sound object.
class SoundObject : public Object {
public:
    using Object::Object;
    bool hasTarget = false;
    // The target by path, resolved on every call: a clip renamed or removed meanwhile
    // is not found, as scripts of the time expect.
    QString targetPath;
    uint16_t soundId = 0;         // attached
    audio::PcmPtr loaded;         // loadSound
    bool hasSound = false;
    double durationMs = 0;
    int voice = 0;
    double lastPositionMs = 0;
    qint64 bytesTotal = -1;
};

SoundObject *soundOf(Object *self) { return dynamic_cast<SoundObject *>(self); }

core::Player *playerOf(Vm &vm) { return dynamic_cast<core::Player *>(&vm.host()); }

// The clip a Sound object works on: null for the movie's own sound. False when the
// object names a clip that is not there.
bool targetOf(Vm &vm, SoundObject *s, const core::DisplayObject *&out)
{
    out = nullptr;
    if (!s->hasTarget)
        return true;
    Object *o = vm.resolveTarget(s->targetPath, vm.host().rootClip());
    out = vm.clipOf(o);
    return out != nullptr;
}

// Volumes and pans as the player stored them: a 32-bit integer, with NaN and
// anything out of range as the most negative one.
int saturatingInt(double v)
{
    if (std::isnan(v) || v >= 2147483648.0 || v < -2147483648.0)
        return std::numeric_limits<int>::min();
    return int(std::trunc(v));
}
int wrap32(int64_t v) { return int(int32_t(uint32_t(uint64_t(v)))); }

core::SoundTransform *transformFor(Vm &vm, Object *self)
{
    SoundObject *s = soundOf(self);
    core::Player *p = playerOf(vm);
    const core::DisplayObject *t = nullptr;
    if (!s || !p || !targetOf(vm, s, t))
        return nullptr;
    return &p->sound().transformOf(t);
}

double msOf(int64_t frames) { return std::floor(double(frames) * 1000.0 / audio::MixRate); }

Value soundCtor(Vm &vm, Object *, const Args &a)
{
    auto *s = vm.heap().make<SoundObject>();
    s->setProto(vm.protos().object);
    const Value t = arg(a, 0);
    if (!t.isUndefined()) {
        s->hasTarget = true;
        Object *o = t.asObject();
        s->targetPath = o && vm.clipOf(o) ? vm.targetPath(o) : vm.toString(t);
    }
    return Value(s);
}

Value soundAttach(Vm &vm, Object *self, const Args &a)
{
    SoundObject *s = soundOf(self);
    core::Player *p = playerOf(vm);
    const core::DisplayObject *t = nullptr;
    if (!s || !p || a.empty() || !targetOf(vm, s, t))
        return {};
    // A Sound on a clip of a loaded movie finds that movie's linkage names.
    const uint16_t id = p->sound().exportedSound(vm.toString(a[0]), t);
    if (!id)
        return {};
    const swf::SoundDef &def = (t ? t->definitions() : p->movie()).sounds[id];
    s->soundId = id;
    s->loaded.reset();
    s->hasSound = true;
    s->durationMs = std::round(double(def.sampleCount) * 1000.0 / def.rate());
    s->lastPositionMs = 0;
    s->voice = 0;
    return {};
}

Value soundStart(Vm &vm, Object *self, const Args &a)
{
    SoundObject *s = soundOf(self);
    core::Player *p = playerOf(vm);
    const core::DisplayObject *t = nullptr;
    if (!s || !p || !s->hasSound || !targetOf(vm, s, t))
        return {};
    const double offset = a.empty() ? 0 : vm.toNumber(a[0]);
    const double loops = a.size() < 2 ? 1 : vm.toNumber(a[1]);
    core::SoundScene &scene = p->sound();
    const audio::PcmPtr pcm = s->loaded ? s->loaded : scene.pcm(s->soundId, t);
    const int64_t offsetFrames = std::isfinite(offset) && offset > 0 ? int64_t(std::min(offset, 1e6) * audio::MixRate) : 0;
    const int n = std::isfinite(loops) ? int(std::clamp(loops, 1.0, 65535.0)) : 1;
    s->voice = scene.startPcm(pcm, offsetFrames, n, s->soundId, t);
    s->lastPositionMs = 0;
    scene.watch(s->voice, s);
    return {};
}

Value soundStop(Vm &vm, Object *self, const Args &a)
{
    SoundObject *s = soundOf(self);
    core::Player *p = playerOf(vm);
    const core::DisplayObject *t = nullptr;
    if (!s || !p || !targetOf(vm, s, t))
        return {};
    core::SoundScene &scene = p->sound();
    uint16_t only = 0;
    if (!a.empty()) {
        only = scene.exportedSound(vm.toString(a[0]), t);
        if (!only)
            return {};
    }
    if (s->voice && scene.mixer().isPlaying(s->voice))
        s->lastPositionMs = msOf(scene.mixer().position(s->voice));
    // The target and everything inside it; the movie's own Sound reaches every sound.
    auto within = [t](const void *owner) {
        if (!t)
            return true;
        for (auto *d = static_cast<const core::DisplayObject *>(owner); d; d = d->parent)
            if (d == t)
                return true;
        return false;
    };
    scene.mixer().stopIf([&](const audio::VoiceParams &v) {
        return !v.stream && within(v.owner) && (!only || v.soundId == only);
    });
    return {};
}

Value soundGetDuration(Vm &vm, Object *self, const Args &)
{
    SoundObject *s = soundOf(self);
    (void)vm;
    if (!s || !s->hasSound)
        return {};
    return Value(s->durationMs);
}

Value soundGetPosition(Vm &vm, Object *self, const Args &)
{
    SoundObject *s = soundOf(self);
    core::Player *p = playerOf(vm);
    if (!s || !p || !s->hasSound)
        return {};
    if (s->voice) {
        const int64_t pos = p->sound().mixer().position(s->voice);
        if (pos >= 0)
            s->lastPositionMs = msOf(pos);
        else if (!p->sound().mixer().isPlaying(s->voice)) {
            s->lastPositionMs = s->durationMs;
            s->voice = 0;
        }
    }
    return Value(s->lastPositionMs);
}

Value soundSetVolume(Vm &vm, Object *self, const Args &a)
{
    if (core::SoundTransform *t = transformFor(vm, self))
        t->volume = a.empty() ? 0 : saturatingInt(vm.toNumber(a[0]));
    return {};
}

Value soundGetVolume(Vm &vm, Object *self, const Args &)
{
    core::SoundTransform *t = transformFor(vm, self);
    return t ? Value(double(t->volume)) : Value();
}

Value soundSetPan(Vm &vm, Object *self, const Args &a)
{
    core::SoundTransform *t = transformFor(vm, self);
    if (!t)
        return {};
    const int64_t pan = a.empty() ? 0 : saturatingInt(vm.toNumber(a[0]));
    // A pan to one side turns the other side down; nothing crosses over.
    t->ll = pan >= 0 ? wrap32(100 - pan) : 100;
    t->rr = pan >= 0 ? 100 : wrap32(100 + pan);
    t->lr = t->rl = 0;
    return {};
}

Value soundGetPan(Vm &vm, Object *self, const Args &)
{
    core::SoundTransform *t = transformFor(vm, self);
    if (!t)
        return {};
    const int64_t ll = t->ll, rr = t->rr;
    return Value(double(wrap32(ll == 100 ? std::abs(rr) - 100 : 100 - std::abs(ll))));
}

Value soundSetTransform(Vm &vm, Object *self, const Args &a)
{
    core::SoundTransform *t = transformFor(vm, self);
    Object *o = arg(a, 0).asObject();
    if (!t || !o)
        return {};
    // Only the object's own members count, not what its prototypes hold.
    auto take = [&](const char *name, int &field) {
        if (Property *p = o->findOwn(QString::fromLatin1(name)))
            field = toInt32(vm.toNumber(p->getter ? o->get(vm, QString::fromLatin1(name)) : p->value));
    };
    take("ll", t->ll);
    take("lr", t->lr);
    take("rl", t->rl);
    take("rr", t->rr);
    return {};
}

Value soundGetTransform(Vm &vm, Object *self, const Args &)
{
    core::SoundTransform *t = transformFor(vm, self);
    if (!t)
        return {};
    Object *o = vm.newObject();
    o->set(vm, QStringLiteral("ll"), Value(double(t->ll)));
    o->set(vm, QStringLiteral("lr"), Value(double(t->lr)));
    o->set(vm, QStringLiteral("rl"), Value(double(t->rl)));
    o->set(vm, QStringLiteral("rr"), Value(double(t->rr)));
    return Value(o);
}

// Sound.id3: the tags by frame id, the common ones under their short names too, on
// an object of no class (it reads as undefined, as the player's did).
bool setId3(Vm &vm, SoundObject *s, const std::vector<audio::Id3Frame> &frames)
{
    if (frames.empty())
        return false;
    static const QHash<QString, QString> alias = {
        {"TIT2", "songname"}, {"TPE1", "artist"}, {"TALB", "album"}, {"TYER", "year"},
        {"COMM", "comment"},  {"TCON", "genre"},  {"TRCK", "track"}};
    Object *tags = vm.newObject();
    tags->setProto(nullptr);
    std::vector<Value> comments;
    for (const audio::Id3Frame &f : frames) {
        if (f.id == QLatin1String("COMM"))
            comments.push_back(Value(f.text));
        tags->putOwn(f.id, Value(f.text));
        if (auto it = alias.constFind(f.id); it != alias.constEnd())
            tags->putOwn(it.value(), Value(f.text));
    }
    // Several comments: all of them under COMM, the last as the comment.
    if (comments.size() > 1)
        tags->putOwn(QStringLiteral("COMM"), Value(vm.newArray(comments)));
    s->putOwn(QStringLiteral("id3"), Value(tags), DontEnum);
    return true;
}

Value soundLoad(Vm &vm, Object *self, const Args &a)
{
    SoundObject *s = soundOf(self);
    core::Player *p = playerOf(vm);
    if (!s || !p || a.empty())
        return {};
    const bool streaming = a.size() > 1 && vm.toBoolean(a[1]);
    core::SoundScene &scene = p->sound();
    QByteArray data;
    audio::PcmPtr pcm = scene.fetchMp3(vm.toString(a[0]), data);
    s->soundId = 0;
    s->voice = 0;
    s->lastPositionMs = 0;
    s->loaded = pcm;
    s->hasSound = pcm != nullptr;
    s->durationMs = pcm ? msOf(pcm->frames()) : 0;
    s->bytesTotal = pcm ? data.size() : -1;
    if (pcm && streaming) {
        const core::DisplayObject *t = nullptr;
        if (targetOf(vm, s, t)) {
            s->voice = scene.startPcm(pcm, 0, 1, 0, t);
            scene.watch(s->voice, s);
        }
    }
    const bool tagged = pcm && setId3(vm, s, audio::readId3(data));
    scene.queueLoaded(s, pcm != nullptr, tagged);
    return {};
}

Value soundBytesLoaded(Vm &vm, Object *self, const Args &)
{
    (void)vm;
    SoundObject *s = soundOf(self);
    return s && s->bytesTotal >= 0 ? Value(double(s->bytesTotal)) : Value();
}

} // namespace

void installSound(Vm &vm)
{
    Object *p = vm.newObject();
    method(vm, p, "getPan", soundGetPan);
    method(vm, p, "getTransform", soundGetTransform);
    method(vm, p, "getVolume", soundGetVolume);
    method(vm, p, "setPan", soundSetPan, 1);
    method(vm, p, "setTransform", soundSetTransform, 1);
    method(vm, p, "setVolume", soundSetVolume, 1);
    method(vm, p, "stop", soundStop);
    method(vm, p, "attachSound", soundAttach, 1);
    method(vm, p, "start", soundStart);
    method(vm, p, "getDuration", soundGetDuration);
    method(vm, p, "setDuration", noop, 1);
    method(vm, p, "getPosition", soundGetPosition);
    method(vm, p, "setPosition", noop, 1);
    method(vm, p, "loadSound", soundLoad, 2);
    method(vm, p, "getBytesLoaded", soundBytesLoaded);
    method(vm, p, "getBytesTotal", soundBytesLoaded);
    if (vm.version() >= 7) {
        // From SWF 7 on, duration and position read as properties too.
        p->addAccessor(QStringLiteral("duration"), vm.newNative(soundGetDuration), nullptr, DontEnum);
        p->addAccessor(QStringLiteral("position"), vm.newNative(soundGetPosition), nullptr, DontEnum);
    }
    makeClass(vm, "Sound", soundCtor, soundCtor, p);
}

} // namespace vedaris::flash::avm1
