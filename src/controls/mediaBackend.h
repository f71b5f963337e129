#pragma once
// The media framework behind TSkMedia, loaded when the first clip is played.
//
// Qt Multimedia and what it links (the sound server's client, the codecs'
// libraries, Qt Network) are a third of the libraries the program would
// otherwise load before main() runs, for a control most windows never have.
// They live in a module of their own (media/qtMediaBackend.cpp) that the
// program opens on first use; this header is all the two sides share, so it
// holds no Qt Multimedia type and no inline code but the interface.

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vedaris {

class MediaBackend {
public:
    enum class State { Stopped, Playing, Paused };

    /// What the player tells its control, on the GUI thread.
    struct Hooks {
        std::function<void(const QString &text)> error; ///< the clip cannot be played
        std::function<void(qint64 ms)> duration;        ///< the length became known
        std::function<void(bool video)> hasVideo;       ///< the clip has (or has no) picture
    };

    virtual ~MediaBackend() = default;

    /// Opens a local file; an empty name closes the clip.
    virtual void setSource(const QString &file) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual State state() const = 0;
    /// Makes a hidden video surface, child of \a display, that the picture of
    /// later clips plays in; the display owns it.
    virtual QWidget *createVideoOutput(QWidget *display) = 0;
};

/// The entry point the module exports (C linkage, so QLibrary finds it by name).
using MediaBackendFactory = MediaBackend *(*)(const MediaBackend::Hooks &hooks);
inline constexpr char kMediaBackendEntry[] = "vedarisCreateMediaBackend";

/// Opens the media module (once per process) and makes a player of it; on
/// failure returns null and puts the reason in \a why.
std::unique_ptr<MediaBackend> createMediaBackend(const MediaBackend::Hooks &hooks, QString *why);

} // namespace vedaris
