/*
 * Turns what timelines, buttons and scripts ask for into mixer voices, and keeps those voices
 * matched to the clips that own them. Event sounds start at once through startEvent or startPcm,
 * while stream blocks are merely noted by frameTag and acted on by syncStreams once the frame is
 * done. afterFrame drives the rest in a fixed order: unloaded movies, streams, gains, output, then
 * script callbacks. Cached event sounds and decoded streams share one budget, m_cachedFrames
 * against CacheFrames. Voices, stream entries and transforms refer to clips by bare pointer, so
 * clipRemoved must run while the object still exists.
 */
#include "flash/core/soundScene.h"

#include "flash/core/displayObject.h"
#include "flash/core/loader.h"
#include "flash/core/player.h"
#include "flash/swf/swfSound.h"

#include <algorithm>
#include <cmath>

namespace vedaris::flash::core {

// The output is built from the mixer, so m_mixer has to stay declared before m_output in the
// class.
SoundScene::SoundScene(Player &player)
    : m_player(player), m_mixer(std::make_shared<audio::Mixer>()),
      m_output(std::make_unique<audio::OfflineOutput>(m_mixer))
{
}

SoundScene::~SoundScene()
{
    // The output may pull from another thread: stop it before the voices go.
    m_output.reset();
}

void SoundScene::setOutput(std::unique_ptr<audio::AudioOutput> output)
{
    // A null output leaves the current one in place, so output() and afterFrame have something to
    // dereference.
    if (output)
        m_output = std::move(output);
}

void SoundScene::warnOnce(const QString &text)
{
    // Stops at 101 different texts, so a movie that fails in ever new ways can neither flood the
    // log nor grow the set without end.
    if (m_warned.size() > 100 || m_warned.contains(text))
        return;
    m_warned.insert(text);
    m_player.warn(text);
}

// Null stands for the player's own movie, which is also how the keys of m_cache mark it. For a
// loaded movie the call has a side effect: it stores a shared reference, which
// releaseUnloadedMovies drops later.
const swf::Movie *SoundScene::soundMovie(const DisplayObject *owner)
{
    MovieClip *holder = owner && owner->definitionsMovie ? const_cast<DisplayObject *>(owner)->loadedContentHolder() : nullptr;
    if (!holder)
        return nullptr;
    m_loadedMovies.insert(holder->loadedMovie.get(), holder->loadedMovie);
    return holder->loadedMovie.get();
}

void SoundScene::releaseUnloadedMovies()
{
    for (auto it = m_loadedMovies.begin(); it != m_loadedMovies.end();) {
        // A count of 1 means that m_loadedMovies holds the last reference, so no clip shows this
        // movie any more. Its cached sounds and streams must go before the entry does: their keys
        // are bare addresses that a later movie could be given again.
        if (it.value().use_count() > 1) {
            ++it;
            continue;
        }
        const swf::Movie *gone = it.key();
        for (auto c = m_cache.begin(); c != m_cache.end();)
            if (c.key().first == gone) {
                // Erasing an entry must give its frames back to the budget, or the room for later
                // sounds would shrink for good. Voices hold their own reference to the samples.
                m_cachedFrames -= c.value()->frames();
                c = m_cache.erase(c);
            } else {
                ++c;
            }
        for (auto s = m_streams.begin(); s != m_streams.end();)
            if (s.value().movie == gone) {
                // A stream without a usable head has no samples and was never counted.
                if (s.value().pcm)
                    m_cachedFrames -= s.value().pcm->frames();
                s = m_streams.erase(s);
            } else {
                ++s;
            }
        it = m_loadedMovies.erase(it);
    }
}

audio::PcmPtr SoundScene::pcm(uint16_t soundId, const DisplayObject *owner)
{
    const swf::Movie *loaded = soundMovie(owner);
    const swf::Movie &movie = loaded ? *loaded : m_player.movie();
    if (auto it = m_cache.constFind({loaded, soundId}); it != m_cache.constEnd())
        return it.value();
    auto def = movie.sounds.constFind(soundId);
    if (def == movie.sounds.constEnd())
        return nullptr;
    // Runs only once the budget is used up. A count of 1 means the cache alone holds the sound;
    // one that a voice uses has a second reference and stays, still counted. Stream samples are
    // not looked at here; they go with their movie.
    if (m_cachedFrames >= CacheFrames) {
        // Let go of sounds nothing plays before decoding another.
        for (auto it = m_cache.begin(); it != m_cache.end();)
            if (it.value().use_count() == 1) {
                m_cachedFrames -= it.value()->frames();
                it = m_cache.erase(it);
            } else {
                ++it;
            }
    }
    // The decoder gets what is left of the budget, but no more than one sound may take. With 1400
    // of the 1500 seconds in use, 100 seconds remain, or MaxSoundFrames if that is less.
    const int64_t room = std::max<int64_t>(0, std::min(audio::MaxSoundFrames, CacheFrames - m_cachedFrames));
    audio::DecodeResult r = audio::decodeDefineSound(def.value(), room);
    if (!r.warning.isEmpty())
        warnOnce(QStringLiteral("sound %1: %2").arg(soundId).arg(r.warning));
    m_cachedFrames += r.pcm->frames();
    m_cache.insert({loaded, soundId}, r.pcm);
    return r.pcm;
}

uint16_t SoundScene::exportedSound(const QString &name, const DisplayObject *owner) const
{
    // Names are matched without regard to case, so the hash is walked instead of looked up. An
    // export of something other than a sound is passed over, even when its name fits.
    const swf::Movie &m = owner ? owner->definitions() : m_player.movie();
    for (auto it = m.exports.constBegin(); it != m.exports.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0 && m.sounds.contains(it.value()))
            return it.value();
    return 0;
}

int SoundScene::startEvent(uint16_t soundId, const swf::SoundInfo &info, const DisplayObject *owner)
{
    // A stop request starts nothing: it ends the event voices with this id and leaves stream
    // voices alone.
    if (info.syncStop) {
        m_mixer->stopIf([&](const audio::VoiceParams &v) { return !v.stream && v.soundId == soundId; });
        return 0;
    }
    if (info.syncNoMultiple &&
        m_mixer->anyPlaying([&](const audio::VoiceParams &v) { return !v.stream && v.soundId == soundId; }))
        return 0;
    audio::PcmPtr p = pcm(soundId, owner);
    if (!p)
        return 0;
    audio::VoiceParams v;
    v.pcm = p;
    // In and out points count 44.1 kHz samples, as the mixer does.
    v.begin = info.hasInPoint ? int64_t(info.inPoint) : 0;
    // An end of -1 marks that no out point was given.
    v.end = info.hasOutPoint ? int64_t(info.outPoint) : -1;
    // A loop count of 0 still plays the sound once.
    v.loops = info.hasLoops ? std::max<int>(1, info.loops) : 1;
    // Levels run from 0 to 32768 for full volume, and larger values are cut to that: 16384 becomes
    // 0.5, 40000 becomes 1.0.
    for (const swf::SoundEnvelopePoint &e : info.envelope)
        v.envelope.push_back({int64_t(e.pos44), std::min(e.left, uint16_t(32768)) / 32768.f,
                              std::min(e.right, uint16_t(32768)) / 32768.f});
    // The points are put in time order here, whatever order the tag lists them in.
    std::sort(v.envelope.begin(), v.envelope.end(), [](auto &a, auto &b) { return a.frame < b.frame; });
    v.soundId = soundId;
    v.owner = owner;
    v.gain = gainFor(owner);
    return m_mixer->play(std::move(v));
}

int SoundScene::startPcm(const audio::PcmPtr &p, int64_t offsetFrames, int loops, uint16_t soundId,
                         const DisplayObject *owner)
{
    if (!p)
        return 0;
    audio::VoiceParams v;
    v.pcm = p;
    // The offset applies to the first loop; later loops start at the beginning.
    v.firstBegin = std::clamp<int64_t>(offsetFrames, 0, p->frames());
    v.loops = std::max(loops, 1);
    v.soundId = soundId;
    v.owner = owner;
    v.gain = gainFor(owner);
    return m_mixer->play(std::move(v));
}

void SoundScene::watch(int voice, avm1::Object *soundObject)
{
    // Voice 0 means that nothing started, so there is no end to report.
    if (voice > 0 && soundObject)
        m_watched.insert(voice, soundObject);
}

void SoundScene::frameTag(MovieClip *clip, int frame, uint16_t code, const QByteArray &body)
{
    switch (code) {
    case swf::tag::StartSound:
    case swf::tag::StartSound2: {
        swf::StartSound s;
        if (!swf::decodeStartSound(body, code, clip->definitions().header.version, s)) {
            warnOnce(QStringLiteral("a StartSound tag is malformed"));
            return;
        }
        const uint16_t id = code == swf::tag::StartSound2 ? exportedSound(s.className, clip) : s.soundId;
        if (id)
            startEvent(id, s.info, clip);
        return;
    }
    case swf::tag::SoundStreamBlock: {
        StreamVoice &sv = m_streamVoices[clip];
        // Only a note: syncStreams reads it after the frame. When several frames run before that,
        // the last block reached decides, so frames passed on the way start no voices of their
        // own.
        sv.wanted = true;
        sv.wantedFrame = frame;
        return;
    }
    default:
        return;
    }
}

void SoundScene::buttonTransition(const DisplayObject *button, const QByteArray &tag, int from, int to)
{
    // The tag's order: OverUpToIdle, IdleToOverUp, OverUpToOverDown, OverDownToOverUp.
    const int transition = from == 1 && to == 0 ? 0 : from == 0 && to == 1 ? 1 : from == 1 && to == 2 ? 2
                         : from == 2 && to == 1 ? 3 : -1;
    // A change that is not one of the four, such as straight from up to down, gives -1 and plays
    // nothing.
    if (tag.isEmpty() || transition < 0)
        return;
    const swf::ButtonSound s = swf::decodeButtonSounds(tag)[size_t(transition)];
    if (s.soundId)
        startEvent(s.soundId, s.info, button);
}

SoundScene::Stream &SoundScene::streamOf(const MovieClip *clip)
{
    // Keyed by the frame list, so clips that share a timeline share one decoded stream. The
    // reference points into m_streams and should not be kept across another insertion there.
    Stream &s = m_streams[clip->frames()];
    if (s.decoded || !clip->frames())
        return s;
    // Set before the work, so a timeline without a head or with bad data is not scanned again each
    // time a block is reached.
    s.decoded = true;
    s.movie = soundMovie(clip);
    swf::SoundStreamHead head;
    bool haveHead = false;
    std::vector<audio::StreamBlock> blocks;
    const std::vector<swf::Frame> &frames = *clip->frames();
    for (size_t f = 0; f < frames.size(); ++f)
        for (const swf::ControlTag &t : frames[f].tags)
            if (auto *o = std::get_if<swf::OtherTag>(&t)) {
                // The first head that decodes counts for the whole timeline; blocks that come
                // before it are skipped. Each block keeps its frame index, from which frameStart
                // later tells where in the sound a frame begins.
                if ((o->code == swf::tag::SoundStreamHead || o->code == swf::tag::SoundStreamHead2) && !haveHead)
                    haveHead = swf::decodeStreamHead(o->data, head);
                else if (o->code == swf::tag::SoundStreamBlock && haveHead)
                    blocks.push_back({int(f), o->data});
            }
    if (!haveHead) {
        warnOnce(QStringLiteral("a SoundStreamBlock comes without a SoundStreamHead; it stays silent"));
        return s;
    }
    const int64_t room = std::max<int64_t>(0, std::min(audio::MaxSoundFrames, CacheFrames - m_cachedFrames));
    audio::DecodedStream d = audio::decodeStream(head, blocks, room);
    if (!d.warning.isEmpty())
        warnOnce(QStringLiteral("stream sound: %1").arg(d.warning));
    m_cachedFrames += d.pcm->frames();
    s.pcm = d.pcm;
    s.frameStart = std::move(d.frameStart);
    return s;
}

void SoundScene::syncStreams()
{
    for (auto it = m_streamVoices.begin(); it != m_streamVoices.end();) {
        MovieClip *clip = const_cast<MovieClip *>(it.key());
        StreamVoice &sv = it.value();
        const bool alive = sv.voice && m_mixer->isPlaying(sv.voice);
        const int now = clip->currentFrame();
        // A stopped clip silences its stream. The entry is dropped too, so the next block after
        // play() starts a new voice at that frame.
        if (!clip->playing) {
            if (sv.voice)
                m_mixer->stop(sv.voice);
            it = m_streamVoices.erase(it);
            continue;
        }
        if (sv.wanted) {
            // In step when the timeline just moved on by a frame; anything else is a jump.
            const bool inStep = alive && (sv.wantedFrame == sv.frame || sv.wantedFrame == sv.frame + 1);
            // With the voice at frame 10, a block on frame 10 or 11 lets it run on without a gap.
            // A block on frame 15, or a voice that has ended, leads to a restart at the sample
            // where that frame begins.
            if (!inStep) {
                if (sv.voice)
                    m_mixer->stop(sv.voice);
                sv.voice = 0;
                Stream &s = streamOf(clip);
                auto at = std::find_if(s.frameStart.begin(), s.frameStart.end(),
                                       [&](const auto &p) { return p.first == sv.wantedFrame; });
                // If the frame has no start position, the voice stays 0 and the entry is erased
                // below.
                if (s.pcm && at != s.frameStart.end()) {
                    audio::VoiceParams v;
                    v.pcm = s.pcm;
                    v.begin = at->second;
                    v.stream = true;
                    v.owner = clip;
                    v.gain = gainFor(clip);
                    sv.startFrame = at->second;
                    sv.voice = m_mixer->play(std::move(v));
                }
            }
            sv.frame = sv.wantedFrame;
            // The note is used up; without this, the same block would count again after the next
            // frame.
            sv.wanted = false;
        } else if (alive && now != sv.frame && now != sv.frame + 1) {
            // The timeline jumped to a frame without stream data.
            m_mixer->stop(sv.voice);
            sv.voice = 0;
        }
        // Entries without a sounding voice go, so rootStreamFrame finds a voice here or nothing.
        if (!sv.voice || !m_mixer->isPlaying(sv.voice)) {
            it = m_streamVoices.erase(it);
            continue;
        }
        ++it;
    }
}

int SoundScene::rootStreamFrame() const
{
    const MovieClip *root = m_player.root();
    auto it = m_streamVoices.constFind(root);
    if (it == m_streamVoices.constEnd() || !it->voice)
        return -1;
    const int64_t played = m_mixer->playedFrames(it->voice);
    if (played < 0)
        return -1;
    // What the listener hears lags what was mixed by the output's buffer; an output
    // that mixes only when frames are done (no device) is behind its clock instead.
    const int64_t buffered = m_mixer->mixedFrames() - m_output->heardFrames();
    // The voice may have begun in mid-sound, so its start is added. Started at 10000, with 5000
    // frames played and 2000 of them still buffered, it is heard at 13000.
    const int64_t heard = it->startFrame + std::max<int64_t>(0, played - buffered);
    auto st = m_streams.constFind(root->frames());
    if (st == m_streams.constEnd())
        return -1;
    int frame = -1;
    // Takes the last frame that begins at or before the heard position; stopping at the first
    // later one relies on ascending starts. With starts 0, 3000 and 6000 for frames 0, 1 and 2,
    // position 5000 gives frame 1.
    for (const auto &[f, start] : st->frameStart) {
        if (start > heard)
            break;
        frame = f;
    }
    return frame;
}

int SoundScene::framesDue() const
{
    const int reached = rootStreamFrame();
    if (reached < 0)
        return 1;
    // Sound at frame 12 and picture at 10 gives 2; sound at 9 gives 0, so the picture waits. A
    // long stall is caught up in steps of at most MaxCatchUp.
    return std::clamp(reached - m_player.currentFrame(), 0, MaxCatchUp);
}

SoundTransform &SoundScene::transformOf(const DisplayObject *clip)
{
    if (!clip)
        return m_global;
    // Creates a transform with the default percentages on first use. Use the reference at once, as
    // a later insertion may move the entry.
    return m_transforms[clip];
}

audio::Gain SoundScene::gainFor(const DisplayObject *owner) const
{
    // Each level's transform applies to what the levels below it produced.
    auto matrixOf = [](const SoundTransform &t) {
        // Percentages become factors, with the volume multiplied into each of the four: volume 50
        // and ll 100 give 0.5.
        const float v = float(std::clamp(t.volume, -1000, 1000)) / 100.f;
        auto p = [&](int x) { return float(std::clamp(x, -1000, 1000)) / 100.f * v; };
        return audio::Gain{p(t.ll), p(t.lr), p(t.rl), p(t.rr)};
    };
    auto compose = [](const audio::Gain &outer, const audio::Gain &inner) {
        // out = outer * inner, with the matrix [[ll, rl], [lr, rr]].
        return audio::Gain{outer.ll * inner.ll + outer.rl * inner.lr, outer.lr * inner.ll + outer.rr * inner.lr,
                           outer.ll * inner.rl + outer.rl * inner.rr, outer.lr * inner.rl + outer.rr * inner.rr};
    };
    audio::Gain g;
    // Goes from the owner up to the root, the global transform last. The order matters, since
    // matrix products do not commute once channels are crossed.
    for (const DisplayObject *d = owner; d; d = d->parent)
        if (auto it = m_transforms.constFind(d); it != m_transforms.constEnd())
            g = compose(matrixOf(it.value()), g);
    g = compose(matrixOf(m_global), g);
    // Limited only at the end, so that levels can cancel out: volume 1000 inside a parent at 10
    // gives 10 * 0.1 = 1, where an earlier limit would give 0.4.
    auto clampGain = [](float x) { return std::clamp(x, -4.f, 4.f); };
    return {clampGain(g.ll), clampGain(g.lr), clampGain(g.rl), clampGain(g.rr)};
}

void SoundScene::updateGains()
{
    // Changes are gathered first and applied after the walk, so the mixer is not altered from
    // inside its own iteration.
    std::vector<std::pair<int, audio::Gain>> changes;
    m_mixer->forEachVoice([&](int h, const audio::VoiceParams &v) {
        const audio::Gain g = gainFor(static_cast<const DisplayObject *>(v.owner));
        if (!(g == v.gain))
            changes.emplace_back(h, g);
    });
    for (const auto &[h, g] : changes)
        m_mixer->setGain(h, g);
}

void SoundScene::afterFrame(double seconds)
{
    // Streams come before gains, so that newly started voices are covered too, and both come
    // before the output plays this frame's time.
    releaseUnloadedMovies();
    syncStreams();
    updateGains();
    m_output->frameDone(seconds);
    std::vector<LoadEvent> loads;
    // The list is emptied before any script runs: a handler that queues another load adds to the
    // next round instead of changing the list being walked.
    loads.swap(m_loadEvents);
    for (const LoadEvent &e : loads) {
        // As recorded from the player: onID3 hears true, like onLoad.
        if (e.tagged)
            m_player.vm().callMethodFromHost(e.object, QStringLiteral("onID3"), {avm1::Value(true)});
        m_player.vm().callMethodFromHost(e.object, QStringLiteral("onLoad"), {avm1::Value(e.ok)});
    }
    const std::vector<int> finished = m_mixer->takeFinished();
    for (int h : finished) {
        auto it = m_watched.find(h);
        if (it == m_watched.end())
            continue;
        avm1::Object *o = it.value();
        // Erased before the call, because the handler may start and watch a new sound, which
        // changes m_watched and would make the iterator invalid.
        m_watched.erase(it);
        m_player.vm().callMethodFromHost(o, QStringLiteral("onSoundComplete"), {});
    }
    // Voices stopped by scripts no longer report to their objects.
    for (auto it = m_watched.begin(); it != m_watched.end();)
        it = m_mixer->isPlaying(it.key()) ? std::next(it) : m_watched.erase(it);
}

audio::PcmPtr SoundScene::fetchMp3(const QString &url, QByteArray &data)
{
    const QString why = refusedPath(url);
    if (!why.isEmpty()) {
        warnOnce(QStringLiteral("loadSound of %1 refused: %2").arg(url, why));
        return nullptr;
    }
    QString path = url;
    // A query is no part of the file name: "a.mp3?x=1" is read as "a.mp3".
    if (const int query = path.indexOf(QLatin1Char('?')); query >= 0)
        path.truncate(query);
    if (!m_player.callbacks.loadFile || !m_player.callbacks.loadFile(path, data) || data.size() > Loader::MaxFileSize)
        return nullptr;
    std::vector<int16_t> native;
    int rate = 0, channels = 0;
    const int64_t room = std::max<int64_t>(0, std::min(audio::MaxSoundFrames, CacheFrames - m_cachedFrames));
    // The room counts frames at the mixer's rate, while the decoder works at the file's. MP3 goes
    // up to 48000 Hz, so the limit is scaled for that rate and rounded up by one.
    const QString problem = audio::decodeMp3(data, native, rate, channels, room * 48000 / audio::MixRate + 1);
    if (!problem.isEmpty())
        warnOnce(QStringLiteral("%1: %2").arg(url, problem));
    // A reported problem alone does not fail the load; whatever samples were decoded before it are
    // still used.
    if (rate <= 0 || native.empty())
        return nullptr;
    auto pcm = std::make_shared<audio::Pcm>();
    audio::appendResampled(native.data(), int64_t(native.size()) / channels, rate, channels, *pcm, room);
    return pcm;
}

void SoundScene::queueLoaded(avm1::Object *soundObject, bool ok, bool tagged)
{
    // Past 1000 waiting events, further ones are dropped and their objects get no callback.
    if (soundObject && m_loadEvents.size() < 1000)
        m_loadEvents.push_back({soundObject, ok, tagged});
}

void SoundScene::stopAll()
{
    m_mixer->stopAll();
    // With the voices forgotten, no onSoundComplete follows. Stream entries stay for syncStreams
    // to sort out, so a clip that keeps playing starts its stream again at its next block.
    m_watched.clear();
}

void SoundScene::clipRemoved(const DisplayObject *d)
{
    m_transforms.remove(d);
    // Only clips have stream voices; a shape or a field is looked up as none.
    const MovieClip *clip = d->type() == DisplayObject::Type::MovieClip ? static_cast<const MovieClip *>(d) : nullptr;
    if (auto it = clip ? m_streamVoices.find(clip) : m_streamVoices.end(); it != m_streamVoices.end()) {
        if (it->voice)
            m_mixer->stop(it->voice);
        // syncStreams dereferences the clip of each entry, so none may outlive its clip.
        m_streamVoices.erase(it);
    }
    // Event sounds of a removed clip play on, as the movie's own.
    std::vector<std::pair<int, audio::VoiceParams>> moved;
    m_mixer->forEachVoice([&](int h, const audio::VoiceParams &v) {
        if (v.owner == d)
            moved.emplace_back(h, v);
    });
    // With a null owner, gainFor applies the global transform alone and no longer touches the
    // removed clip.
    for (auto &[h, v] : moved)
        m_mixer->retarget(h, nullptr);
}

void SoundScene::addRoots(std::vector<avm1::Object *> &out) const
{
    // Objects with a callback still to come are held here by bare pointer, so they are reported as
    // roots. One that waits for several voices is listed several times.
    for (avm1::Object *o : m_watched)
        out.push_back(o);
    for (const LoadEvent &e : m_loadEvents)
        out.push_back(e.object);
}

} // namespace vedaris::flash::core
