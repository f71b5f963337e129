#pragma once
// The sound of one playing movie: event sounds started by frames, buttons and
// Sound objects, stream sounds that follow their timelines, the volume and pan of
// clips, and the output the mixer plays through. The player owns one.

#include "flash/audio/audioOutput.h"
#include "flash/audio/soundDecoder.h"
#include "flash/core/avm1Object.h"
#include "flash/swf/swfTypes.h"

#include <QHash>
#include <QSet>

#include <array>
#include <memory>

namespace vedaris::flash::core {

class Player;
class DisplayObject;
class MovieClip;

// A clip's sound transform as scripts see it (percentages).
struct SoundTransform {
    int volume = 100;
    int ll = 100, lr = 0, rl = 0, rr = 100;
};

class SoundScene {
public:
    explicit SoundScene(Player &player);
    ~SoundScene();

    audio::Mixer &mixer() { return *m_mixer; }
    std::shared_ptr<audio::Mixer> sharedMixer() const { return m_mixer; }
    // Movie time by default (tools and tests); the widget gives a device or the wall clock.
    void setOutput(std::unique_ptr<audio::AudioOutput> output);
    audio::AudioOutput &output() { return *m_output; }

    // A sound tag of a timeline's frame was reached.
    void frameTag(MovieClip *clip, int frame, uint16_t code, const QByteArray &body);
    // A button went from one state to another (0 up, 1 over, 2 down): the sound its
    // DefineButtonSound gives that change plays.
    void buttonTransition(const DisplayObject *button, const QByteArray &buttonSoundTag, int from, int to);
    // After a frame (or a seek, a pause): streams follow their timelines, gains
    // follow the clips, the output plays `seconds` of movie time, and finished
    // Sound objects hear of it.
    void afterFrame(double seconds);
    void stopAll();
    void clipRemoved(const DisplayObject *d);

    // The frame of the root timeline its stream sound has reached by the audio heard,
    // or -1 when no stream sound is playing on it.
    int rootStreamFrame() const;
    // Frames the player should run now: one without a stream sound; with one, as
    // many as the sound has moved on (drawn once), none while the picture is ahead.
    int framesDue() const;
    static constexpr int MaxCatchUp = 8;

    // Decoded sounds, by character id (null when there is no such sound), of the
    // movie `owner` comes from (a movie loaded into a clip has sounds of its own).
    audio::PcmPtr pcm(uint16_t soundId, const DisplayObject *owner = nullptr);
    // The sound of an exported (linkage) name: 0 when none.
    uint16_t exportedSound(const QString &name, const DisplayObject *owner = nullptr) const;
    // Starts an event sound; returns the voice or 0.
    int startEvent(uint16_t soundId, const swf::SoundInfo &info, const DisplayObject *owner);
    int startPcm(const audio::PcmPtr &pcm, int64_t offsetFrames, int loops, uint16_t soundId,
                 const DisplayObject *owner);
    // Voices a Sound object started: onSoundComplete goes to the object.
    void watch(int voice, avm1::Object *soundObject);
    // Null for the movie's own (global) transform.
    SoundTransform &transformOf(const DisplayObject *clip);
    void addRoots(std::vector<avm1::Object *> &out) const;
    // Sound.loadSound: an MP3 file inside the movie's directory, decoded; null when it
    // cannot be read or holds no sound. `data` receives the file.
    audio::PcmPtr fetchMp3(const QString &url, QByteArray &data);
    // onLoad(success) for the object after this frame, after onID3 when it has tags.
    void queueLoaded(avm1::Object *soundObject, bool ok, bool tagged = false);

    // What all decoded sounds of a movie may take together.
    static constexpr int64_t CacheFrames = int64_t(audio::MixRate) * 1500;

private:
    struct Stream {
        const swf::Movie *movie = nullptr; // a loaded movie's (null: the player's own)
        bool decoded = false;
        audio::PcmPtr pcm;
        std::vector<std::pair<int, int64_t>> frameStart;
    };
    struct StreamVoice {
        int voice = 0;
        int frame = -1;        // the timeline frame last seen
        int64_t startFrame = 0; // mixer frame of the sound where the voice began
        bool wanted = false;
        int wantedFrame = -1;
    };
    Stream &streamOf(const MovieClip *clip);
    void syncStreams();
    void updateGains();
    audio::Gain gainFor(const DisplayObject *owner) const;
    void warnOnce(const QString &text);
    // The movie whose sounds `owner` plays: a loaded movie is held while its sounds
    // are cached, so that no other movie takes its address meanwhile.
    const swf::Movie *soundMovie(const DisplayObject *owner);
    void releaseUnloadedMovies();

    Player &m_player;
    std::shared_ptr<audio::Mixer> m_mixer;
    std::unique_ptr<audio::AudioOutput> m_output;
    QHash<std::pair<const swf::Movie *, uint16_t>, audio::PcmPtr> m_cache; // null movie: the player's own
    QHash<const swf::Movie *, std::shared_ptr<const swf::Movie>> m_loadedMovies;
    int64_t m_cachedFrames = 0;
    QHash<const void *, Stream> m_streams;         // by timeline (its frames)
    QHash<const MovieClip *, StreamVoice> m_streamVoices;
    QHash<const DisplayObject *, SoundTransform> m_transforms;
    SoundTransform m_global;
    QHash<int, avm1::Object *> m_watched;
    QSet<QString> m_warned;
    struct LoadEvent {
        avm1::Object *object;
        bool ok, tagged;
    };
    std::vector<LoadEvent> m_loadEvents;
};

} // namespace vedaris::flash::core
