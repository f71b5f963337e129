#pragma once
// One playing movie: its root timeline, the interpreter, the per-frame event
// queue and the host callbacks. Nothing here knows about timers or widgets: a
// tick source (the widget's timer today, a sound stream later) calls tick().

#include "flash/core/avm1Vm.h"
#include "flash/core/displayObject.h"
#include "flash/scene/renderNode.h"
#include "flash/swf/swfTypes.h"

#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vedaris::flash::core {

// Something that calls back once per movie frame. The widget drives playback
// with a timer at the frame rate; a streaming sound can drive it by the audio
// it has played, so picture and sound stay together.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual void setFrameRate(double fps) = 0;
    virtual void setRunning(bool running) = 0;
    virtual bool isRunning() const = 0;
    std::function<void()> onTick;
};

// Scripts and events waiting for their turn within the current frame.
struct QueuedAction {
    // AssignClass gives a clip its registered class's prototype; Construct calls the
    // class (both look the class up when they run: init actions may register it
    // later in the same frame).
    enum class Kind { Actions, Method, Init, Construct, AssignClass } kind = Kind::Actions;
    bool evenIfRemoved = false; // unload handlers run although their clip is gone
    avm1::Object *clip = nullptr; // the clip's script object: survives the clip's removal
    std::shared_ptr<const QByteArray> code;
    QString method;
    avm1::Object *function = nullptr; // Construct: the class registered for the clip's symbol
    QString what; // names the script in abort reports
};

// The player ran a frame's queued work in bands: the frame's init actions (class
// definitions) first, initialize events of new clips next, then their constructors
// (construct events, registered classes), then frame scripts and every other event
// in the order they were queued.
enum class QueueBand { Normal = 0, Construct = 1, Initialize = 2, InitActions = 3 };

struct ActionQueue {
    static constexpr int Bands = 4;
    std::vector<QueuedAction> bands[Bands];
    size_t taken[Bands] = {0, 0, 0, 0};
    size_t dropped = 0;
    static constexpr size_t Limit = 20000;
    void add(QueuedAction a, QueueBand band = QueueBand::Normal)
    {
        if (pending() >= Limit) {
            ++dropped;
            return;
        }
        bands[int(band)].push_back(std::move(a));
    }
    size_t pending() const
    {
        size_t n = 0;
        for (int b = 0; b < Bands; ++b)
            n += bands[b].size() - taken[b];
        return n;
    }
    // The next item by band, or false when all is done.
    bool take(QueuedAction &out)
    {
        for (int b = Bands - 1; b >= 0; --b)
            if (taken[b] < bands[b].size()) {
                out = std::move(bands[b][taken[b]++]);
                return true;
            }
        return false;
    }
    void clear()
    {
        for (int b = 0; b < Bands; ++b) {
            bands[b].clear();
            taken[b] = 0;
        }

    }
};

struct PlayerCallbacks {
    std::function<void(const QString &command, const QString &args)> fsCommand;
    std::function<void(const QString &text)> trace;
    std::function<void(const QString &url, const QString &target)> urlRequested;
    std::function<void(const QString &reason)> scriptAborted;
    std::function<void(bool visible)> mouseVisible; // Mouse.show() / Mouse.hide()
    // Reads a file the movie loads, by a path relative to the movie's directory that
    // never leaves it; false when there is no such file.
    std::function<bool(const QString &relativePath, QByteArray &data)> loadFile;
    // Something the movie asked for was refused or could not be done.
    std::function<void(const QString &text)> warning;
};

// ClipEventFlags as the parser stores them in swf::ClipAction::events.
namespace clipEvent {
enum : uint32_t {
    Load = 1u << 0, EnterFrame = 1u << 1, Unload = 1u << 2, MouseMove = 1u << 3,
    MouseDown = 1u << 4, MouseUp = 1u << 5, KeyDown = 1u << 6, KeyUp = 1u << 7,
    Data = 1u << 8, Initialize = 1u << 9, Press = 1u << 10, Release = 1u << 11,
    ReleaseOutside = 1u << 12, RollOver = 1u << 13, RollOut = 1u << 14, DragOver = 1u << 15,
    DragOut = 1u << 16, KeyPress = 1u << 17, Construct = 1u << 18,
};
}

class InputRouter;
class Loader;
class FocusManager;
class SoundScene;

class Player : public avm1::Host {
public:
    explicit Player(std::shared_ptr<const swf::Movie> movie);
    ~Player() override;
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;

    const swf::Movie &movie() const { return *m_movie; }
    std::shared_ptr<const swf::Movie> moviePtr() const { return m_movie; }
    PlayerCallbacks callbacks;
    QString url; // what _url reports
    // The movie-wide settings scripts read and set as clip properties.
    struct ScriptSettings {
        int highQuality = 1; // 0 low, 1 high, 2 best
        int soundBufTime = 5;
    } settings;

    // Enters frame 0 and runs its scripts. Called once before the first tick.
    void start();
    // One frame of playback: advance every timeline, run frame scripts and events.
    void tick();
    // Host seek (0-based): playback state unchanged; only the target frame's scripts run.
    void gotoFrame(int frame);
    int currentFrame() const;
    int totalFrames() const;
    bool isPlaying() const;
    void setPlaying(bool playing);
    bool loop = false;
    double frameRate() const;
    double elapsedMs() override { return m_elapsedMs; }

    void setVariable(const QString &name, const QString &value);
    QString getVariable(const QString &name);

    render::RenderNode renderTree();
    MovieClip *root() const { return m_root.get(); }
    avm1::Vm &vm() { return *m_vm; }

    // Input hooks; stage coordinates in twips. Buttons will hang off these.
    // The input path of the widget and of vedaris-swf --events (InputRouter).
    void mouseMove(QPointF stageTwips);
    void mouseDown(QPointF stageTwips);
    void mouseUp(QPointF stageTwips);
    // The second press of a double click (after its mouseDown): selects a word of a text field.
    void mouseDoubleClick(QPointF stageTwips);
    // Lines scrolled, positive away from the user (Mouse listeners' onMouseWheel).
    void mouseWheel(int delta);
    // Whether the pointer shows a hand there: a target that keeps useHandCursor.
    bool showsHandAt(QPointF stageTwips);
    void keyPressed(int code);
    void keyReleased(int code);
    // Typing and editing actions in the focused text field (textEditing.h).
    void textInput(const QString &typed);
    void textEdit(int action); // a TextEdit
    // What Copy and Cut put aside and Paste takes; the control mirrors the system clipboard.
    QString clipboard;
    QPointF mouseStage() const;
    // What a click at the point would reach: a button or a clip with mouse handlers
    // (onPress, onRelease, ...), whichever is on top; null for none.
    DisplayObject *mouseTargetAt(QPointF stage);

    // Called by scripts.
    void scriptGoto(MovieClip *clip, int frame, bool play);
    // gotoAndPlay/gotoAndStop with a frame past the end: the last frame, its scripts not run.
    void scriptGotoPastEnd(MovieClip *clip, bool play);
    DisplayObject *duplicateClip(DisplayObject *source, const QString &name, int scriptDepth);
    void removeScriptClip(DisplayObject *clip);
    void startDrag(DisplayObject *clip, bool lockCenter, bool constrain, const QRectF &bounds);
    void stopDrag();
    DisplayObject *dragged() const;
    // Keyboard focus and Tab order (Selection).
    FocusManager &focus();
    bool isKeyToggled(int code) const;
    QString dropTargetOf(const DisplayObject *d) const;

    ActionQueue &queue() { return m_queue; }
    // Runs everything queued, including what those scripts queue in turn.
    void runQueue();
    bool initActionsDone(uint16_t spriteId) const { return m_initDone.contains(spriteId); }
    void markInitActions(uint16_t spriteId) { m_initDone.insert(spriteId); }
    // A display object is going away: queue its unload events, forget drags.
    void aboutToRemove(DisplayObject *d);
    // A clip the timeline removes while it has an unload handler stays until the
    // next frame, moved below every timeline depth, as the player kept it: its
    // unload events are queued now. False when the clip goes at once.
    bool deferRemoval(DisplayObject *d);
    void queueLoadEvent(DisplayObject *d);
    // Variables arrived for a clip (loadVariables): onClipEvent(data) and onData.
    void queueDataEvent(DisplayObject *d);
    void warn(const QString &text);
    // A clip was just placed: its initialize events, then its construct events and
    // registered class, ahead of the frame's scripts.
    void queuePlacementEvents(DisplayObject *d);
    // Object.registerClass: gives a new instance of an exported symbol its class and
    // runs the constructor now (from a script's attachMovie, which holds no display
    // pointers across it) or queues it ahead of the clip's frame scripts.
    void constructRegisteredClass(DisplayObject *d, bool now);
    // The class Object.registerClass gave the clip's symbol; null for none.
    avm1::Object *registeredClass(const DisplayObject *d);
    // The linkage names the object's symbol is exported under, in the movie it came from.
    QStringList exportNamesOf(const DisplayObject *d) const;

    // avm1::Host
    avm1::Object *rootClip() override;
    void trace(const QString &text) override;
    void fsCommand(const QString &command, const QString &args) override;
    void urlRequested(const QString &url, const QString &target, int method) override;
    void scriptAborted(const QString &reason) override;
    void loadRequested(int kind, avm1::Object *target, avm1::Object *listener, const QString &url) override;
    void movieLoadRequested(avm1::Object *target, int level, avm1::Object *listener, const QString &url) override;
    avm1::Object *levelClip(int n) override;
    avm1::Object *rootOf(avm1::Object *timeline) override;

    // Levels above 0 (loadMovieNum): each a root timeline of its own, drawn above the
    // levels below it. Level 0 is root().
    MovieClip *level(int n) const;
    MovieClip *makeLevel(int n);
    void removeLevel(int n);
    int levelCount() const { return int(m_levels.size()); }
    // Every level's root, level 0 first (a snapshot: scripts may add or remove levels).
    std::vector<MovieClip *> levelRoots() const;
    double mouseX() override;
    double mouseY() override;
    bool isKeyDown(int code) override;
    int lastKey() override;
    void stopSounds() override;
    // Event and stream sound, the clips' sound transforms, the audio output.
    SoundScene &sound() { return *m_sound; }
    void setMouseVisible(bool visible) override
    {
        if (callbacks.mouseVisible)
            callbacks.mouseVisible(visible);
    }

    // Limits on what one movie may do.
    static constexpr int MaxDisplayObjects = 100000;
    int displayObjectCount = 0;

private:
    void queueClipEvent(DisplayObject *d, uint32_t event, const QString &method, QueueBand band = QueueBand::Normal,
                        bool evenIfRemoved = false);
    void queueEnterFrame(MovieClip *clip);
    void advanceTree(MovieClip *clip);
    void collectRoots(DisplayObject *d, std::vector<avm1::Object *> &out) const;
    // The SWF version a loaded movie's scripts run by; 0 for the player's own.
    int scriptVersionOf(const DisplayObject *d) const;
public:
    // Re-reads the variables that text fields are bound to (after scripts ran).
    void updateTextFields();
private:
    friend class InputRouter;
    void updateTextField(EditTextInstance *t);

    std::shared_ptr<const swf::Movie> m_movie;
    std::unique_ptr<avm1::Vm> m_vm;
    std::unique_ptr<MovieClip> m_root;
    std::map<int, std::unique_ptr<MovieClip>> m_levels;
    ActionQueue m_queue;
    QSet<uint16_t> m_initDone;
    QMultiHash<uint16_t, QString> m_exportNames;
    double m_elapsedMs = 0;
    bool m_started = false;
    int m_queueDepth = 0;
    std::unique_ptr<InputRouter> m_input;
    std::unique_ptr<Loader> m_loader;
    std::vector<avm1::MovieClipObject *> m_deferredRemovals;
    void finishDeferredRemovals();
    std::unique_ptr<SoundScene> m_sound; // last: goes first, before the clips its voices name
};

} // namespace vedaris::flash::core
