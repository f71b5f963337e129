/*
 * Runs one movie on the display tree: it owns the root clip, the numbered levels, the script
 * engine, input, loading and sound, and moves them all on one frame at a time. A tick first walks
 * the tree, where clips advance and their scripts are put into a shared queue, and only afterwards
 * runs that queue, so scripts see a tree that has already moved. Then come due intervals, answered
 * loads, text fields bound to variables, sound and, when the heap asks for it, garbage collection.
 * Removal has two stages: clips with an unload handler are parked for a frame so that the handler
 * can still run. Script objects outlive the display objects they stand for, so code that holds one
 * across script calls checks its display pointer again.
 */
#include "flash/core/player.h"
#include "flash/core/textEditing.h"

#include "flash/core/drawing.h"
#include "flash/core/inputRouter.h"
#include "flash/core/loader.h"
#include "flash/core/renderTreeBuilder.h"
#include "flash/core/soundScene.h"

#include <algorithm>
#include <cmath>

namespace vedaris::flash::core {

namespace {
// Takes the mark off a whole subtree once a frame is complete. advanceTree passes over marked
// clips, so one left marked would stand still for another tick.
void clearPlaced(DisplayObject *d)
{
    d->placedThisTick = false;
    if (MovieClip *mc = d->asContainer())
        for (const auto &[depth, c] : mc->children())
            clearPlaced(c.get());
}

} // namespace

Player::Player(std::shared_ptr<const swf::Movie> movie) : m_movie(std::move(movie))
{
    // A header without a usable version is treated as version 6, so the engine does not start with
    // 0.
    int version = m_movie->header.version;
    if (version <= 0)
        version = 6;
    m_input = std::make_unique<InputRouter>(*this);
    m_loader = std::make_unique<Loader>(*this);
    m_sound = std::make_unique<SoundScene>(*this);
    m_vm = std::make_unique<avm1::Vm>(*this, version);
    // A ScriptLimits tag sets the recursion limit (within what the stack guard allows).
    if (m_movie->maxRecursionDepth > 0)
        m_vm->limits().maxCallDepth = std::min<int>(m_movie->maxRecursionDepth, 1000);
    // The count is raised by hand before the object is made, as in makeLevel and duplicateClip,
    // which refuse to create more once it reaches MaxDisplayObjects.
    ++displayObjectCount;
    m_root = std::make_unique<MovieClip>(*this, &m_movie->frames, &m_movie->frameLabels);
    m_root->isRoot = true;
    // The movie maps names to character ids; this turns the table round. Several names may share
    // one id, which is why exportNamesOf asks for all values of a key.
    for (auto it = m_movie->exports.constBegin(); it != m_movie->exports.constEnd(); ++it)
        m_exportNames.insert(it.value(), it.key());
    avm1::Object *stage = m_vm->global()->get(*m_vm, QStringLiteral("Stage")).asObject();
    if (stage) {
        const swf::Rect &fs = m_movie->header.frameSize;
        // Sizes in the header are in twips, 20 to a pixel: a frame 11000 twips wide gives scripts
        // a width of 550.
        stage->putOwn(QStringLiteral("width"), avm1::Value(fs.width() / 20.0));
        stage->putOwn(QStringLiteral("height"), avm1::Value(fs.height() / 20.0));
    }
}

// Character ids mean something only within one movie's dictionary, so the names must come from the
// movie that placed the object. Objects without a definitions movie use the reversed table of the
// main movie; for others the exports are searched one by one. An id of 0, as on clips made by
// scripts, has no names.
QStringList Player::exportNamesOf(const DisplayObject *d) const
{
    if (!d->characterId)
        return {};
    // A clip holding a loaded movie was itself placed from its parent's dictionary.
    const MovieClip *mc = d->type() == DisplayObject::Type::MovieClip ? static_cast<const MovieClip *>(d) : nullptr;
    // With a loaded movie inside, the clip's own definitions no longer say where its id came from,
    // so the parent's are asked; a clip without a parent falls through to the main movie's table.
    const swf::Movie *from = mc && mc->loadedMovie ? (d->parent ? d->parent->definitionsMovie : nullptr) : d->definitionsMovie;
    if (!from)
        return m_exportNames.values(d->characterId);
    QStringList names;
    for (auto it = from->exports.constBegin(); it != from->exports.constEnd(); ++it)
        if (it.value() == d->characterId)
            names << it.key();
    return names;
}

// Finds the constructor registered for any of the object's export names. The loop does not stop at
// a hit, so with several registered names the last one in the list decides. Values that are not
// functions are ignored, and null means the object stays a plain clip.
avm1::Object *Player::registeredClass(const DisplayObject *d)
{
    const QStringList names = exportNamesOf(d);
    if (names.isEmpty())
        return nullptr;
    avm1::Property *reg = m_vm->global()->findOwn(QStringLiteral("__registeredClasses"));
    avm1::Object *classes = reg ? reg->value.asObject() : nullptr;
    if (!classes)
        return nullptr;
    avm1::Object *ctor = nullptr;
    for (const QString &name : names)
        if (avm1::Property *p = classes->findOwn(name))
            if (avm1::Object *o = p->value.asObject(); o && o->kind() == avm1::Object::Kind::Function)
                ctor = o;
    return ctor;
}

namespace {
// Whether the object or a clip holding it is gone but for its unload handlers.
bool withinUnloaded(const DisplayObject *d)
{
    for (; d; d = d->parent)
        if (d->unloaded)
            return true;
    return false;
}

// A constructor whose prototype is missing or not an object leaves the clip's present prototype in
// place.
void assignClassProto(avm1::MovieClipObject *face, avm1::Object *ctor)
{
    avm1::Property *proto = ctor->findOwn(QStringLiteral("prototype"));
    if (proto && proto->value.asObject())
        face->setProto(proto->value.asObject());
}
} // namespace

// With `now` the constructor runs before this returns. Otherwise only the clip is queued, not the
// constructor: runQueue looks the class up when the action's turn comes, so a class registered by
// an earlier script in the queue is still found.
void Player::constructRegisteredClass(DisplayObject *d, bool now)
{
    if (exportNamesOf(d).isEmpty())
        return;
    if (now) {
        if (avm1::Object *ctor = registeredClass(d)) {
            avm1::MovieClipObject *face = d->scriptObject();
            assignClassProto(face, ctor);
            m_vm->call(avm1::Value(ctor), face, {});
        }
        return;
    }
    QueuedAction a;
    a.kind = QueuedAction::Kind::Construct;
    a.clip = d->scriptObject();
    a.what = QStringLiteral("class constructor");
    m_queue.add(std::move(a), QueueBand::Construct);
}

Player::~Player()
{
    // The display tree refers to the heap's objects; take it down first.
    m_levels.clear();
    m_root.reset();
    m_vm.reset();
}

double Player::frameRate() const
{
    // The test is written as a negation so that NaN also takes the fallback. The result is always
    // above 0.01, which lets callers divide by it: a header rate of 0 gives 12, and 240 gives 120.
    const double fps = m_movie->header.framesPerSecond();
    // Frame rate 0 meant "as fast as possible"; cap absurd values to something sane.
    if (!(fps > 0.01))
        return 12;
    return std::min(fps, 120.0);
}

// Plays the first frame without advancing any timeline. The first tick() does only this, so frame
// two is reached on the second tick.
void Player::start()
{
    if (m_started)
        return;
    // Set before any script runs, so that a call back into the player from one, such as
    // setVariable, does not start the movie a second time.
    m_started = true;
    m_vm->resetFrameBudget();
    m_root->enterFirstFrame(m_queue);
    runQueue();
    m_loader->deliver();
    for (MovieClip *level : levelRoots())
        clearPlaced(level);
    updateTextFields();
    m_sound->afterFrame(1.0 / frameRate());
}

// Children run their frame before their parent, the most recently placed first,
// as the player's execution order had it.
void Player::advanceTree(MovieClip *clip)
{
    // A clip placed during this tick is already on its first frame; advancing it now would skip
    // that frame. Its children are left alone too.
    if (clip->placedThisTick)
        return;
    std::vector<MovieClip *> kids;
    // Clips inside a button's state run their timelines as any clip does.
    for (const auto &[d, c] : clip->children())
        if (MovieClip *mc = c->asContainer())
            kids.push_back(mc);
    // Serials 3, 7 and 5 run in the order 7, 5, 3.
    std::sort(kids.begin(), kids.end(), [](MovieClip *a, MovieClip *b) { return a->serial > b->serial; });
    // The children are held through their script objects and checked again before each turn. One
    // that has lost its display or moved to another parent meanwhile is passed over, where a plain
    // clip pointer could be stale.
    std::vector<avm1::MovieClipObject *> faces;
    for (MovieClip *mc : kids)
        faces.push_back(mc->scriptObject());
    for (avm1::MovieClipObject *f : faces)
        if (f->display && f->display->parent == clip)
            advanceTree(static_cast<MovieClip *>(f->display));
    // Queued ahead of whatever advance() adds for the new frame. The handler itself runs later,
    // from runQueue, when the whole tree has moved.
    queueClipEvent(clip, clipEvent::EnterFrame, QStringLiteral("onEnterFrame"));
    // The `loop` setting counts only for the root and the levels; nested clips always loop.
    clip->advance(m_queue, clip->isRoot ? loop : true);
}


void Player::tick()
{
    if (!m_started) {
        start();
        return;
    }
    m_vm->resetFrameBudget();
    // Script time is counted in frames, not read from a clock: at 25 frames per second each tick
    // adds 40 ms, however long the tick really took.
    m_elapsedMs += 1000.0 / frameRate();
    // Clips parked during the previous frame have had their unload handlers run by now and can go
    // before the tree is walked.
    finishDeferredRemovals();
    advanceTree(m_root.get());
    for (MovieClip *level : levelRoots())
        if (level != m_root.get())
            advanceTree(level);
    runQueue();
    // Interval callbacks may queue further actions, for example by a goto, so the queue is run a
    // second time to finish them within this frame.
    m_vm->runDueIntervals(m_elapsedMs);
    runQueue();
    // Loads asked for by this frame's scripts are answered once they are done.
    m_loader->deliver();
    for (MovieClip *level : levelRoots())
        clearPlaced(level);
    updateTextFields();
    m_sound->afterFrame(1.0 / frameRate());
    // The collector knows only the roots gathered here. Anything new in the player that keeps a
    // script object across frames must be added to collectRoots, or the object may be freed while
    // still in use.
    if (m_vm->heap().wantsCollection()) {
        std::vector<avm1::Object *> roots;
        collectRoots(m_root.get(), roots);
        for (const auto &[n, level] : m_levels)
            collectRoots(level.get(), roots);
        m_vm->collectGarbage(roots);
    }
}

// Walks one tree for objects to keep. Only existing script objects are taken, so a collection does
// not create new ones. The holders that belong to the whole player (input, loader, sound, parked
// clips) are added once, on the visit to the root clip; the levels are passed in by the caller.
void Player::collectRoots(DisplayObject *d, std::vector<avm1::Object *> &out) const
{
    if (avm1::Object *o = d->existingScriptObject())
        out.push_back(o);
    if (d->maskedBy)
        out.push_back(d->maskedBy);
    if (d == m_root.get()) {
        m_input->addRoots(out);
        m_loader->addRoots(out);
        m_sound->addRoots(out);
        out.insert(out.end(), m_deferredRemovals.begin(), m_deferredRemovals.end());
    }
    if (MovieClip *mc = d->asContainer())
        for (const auto &[depth, c] : mc->children())
            collectRoots(c.get(), out);
}

void Player::runQueue()
{
    // A script can lead back here, for instance by unloading a level. The inner call returns at
    // once and the outer loop takes the new actions in their turn, so scripts from the queue do
    // not nest.
    if (m_queueDepth > 0)
        return;
    ++m_queueDepth;
    m_input->focus().notifyLostFocus(); // a timeline removed the focused object
    size_t processed = 0;
    QueuedAction a;
    while (m_queue.take(a)) {
        if (++processed > ActionQueue::Limit) {
            scriptAborted(QStringLiteral("too many scripts queued in one frame"));
            break;
        }
        if (m_vm->frameBudgetExhausted()) {
            // The action just taken is no longer pending but will not run either, hence the 1:
            // with 4 left in the queue, 5 are reported.
            scriptAborted(QStringLiteral("%1 more scripts of this frame skipped: the frame's instruction budget is spent")
                              .arg(m_queue.pending() + 1));
            break;
        }
        auto *face = static_cast<avm1::MovieClipObject *>(a.clip);
        if (!face)
            continue;
        const int version = scriptVersionOf(face->display);
        // Each action runs under the version of the movie its clip came from. The destructor puts
        // the old version back at the end of every pass, including those that leave the switch
        // early. A version of 0 means unknown and keeps the engine's current one.
        struct VersionScope {
            avm1::Vm &vm;
            int saved;
            ~VersionScope() { vm.setScriptVersion(saved); }
        } scope{*m_vm, m_vm->version()};
        if (version > 0)
            m_vm->setScriptVersion(version);
        switch (a.kind) {
        case QueuedAction::Kind::Actions:
            // Frame scripts and events of a clip removed meanwhile do not run.
            if ((face->display && !withinUnloaded(face->display)) || a.evenIfRemoved)
                m_vm->runActions(a.code, face, a.what);
            break;
        case QueuedAction::Kind::Init:
            // Unlike the other kinds, init actions run without looking at whether the clip is
            // still displayed.
            m_vm->runActions(a.code, face, a.what);
            break;
        case QueuedAction::Kind::Method:
            if ((face->display && !withinUnloaded(face->display)) || a.evenIfRemoved)
                m_vm->callMethodFromHost(face, a.method, {});
            break;
        case QueuedAction::Kind::AssignClass:
        case QueuedAction::Kind::Construct:
            // AssignClass only puts the prototype in place; Construct does that as well and then
            // calls the constructor. A clip that has lost its display gets neither.
            if (face->display)
                if (avm1::Object *ctor = registeredClass(face->display)) {
                    assignClassProto(face, ctor);
                    if (a.kind == QueuedAction::Kind::Construct)
                        m_vm->callFromHost(avm1::Value(ctor), face, {}, a.what);
                }
            break;
        }
    }
    // After an abort the remaining actions are thrown away here, so they do not spill into the
    // next frame.
    m_queue.clear();
    if (m_queue.dropped) {
        scriptAborted(QStringLiteral("%1 queued scripts dropped").arg(m_queue.dropped));
        m_queue.dropped = 0;
    }
    --m_queueDepth;
}

// Returns 0 when the version cannot be told, which runQueue takes as "leave it unchanged".
int Player::scriptVersionOf(const DisplayObject *d) const
{
    if (!d || !d->definitionsMovie)
        return 0;
    const int v = d->definitions().header.version;
    return v > 0 ? v : 0;
}

// An event can have two sources, and both are queued: code attached where the object was placed,
// one action for each matching record, and a method that scripts set on the clip. The method is
// tried only if the clip already has a script object, and an empty `method` skips it.
// `evenIfRemoved` lets runQueue run the action after the clip has gone.
void Player::queueClipEvent(DisplayObject *d, uint32_t event, const QString &method, QueueBand band, bool evenIfRemoved)
{
    if (!d)
        return;
    for (const swf::ClipAction &ca : d->clipActions)
        if ((ca.events & event) && !ca.actions.isEmpty()) {
            QueuedAction a;
            a.kind = QueuedAction::Kind::Actions;
            a.clip = d->scriptObject();
            // The bytes are held by the action itself, so the code stays valid when the clip is
            // destroyed before its turn.
            a.code = std::make_shared<const QByteArray>(ca.actions);
            a.what = QStringLiteral("clip event");
            a.evenIfRemoved = evenIfRemoved;
            m_queue.add(std::move(a), band);
        }
    if (!method.isEmpty() && d->type() == DisplayObject::Type::MovieClip) {
        avm1::MovieClipObject *face = d->existingScriptObject();
        if (face) {
            QueuedAction a;
            a.kind = QueuedAction::Kind::Method;
            a.clip = face;
            a.method = method;
            a.evenIfRemoved = evenIfRemoved;
            m_queue.add(std::move(a), band);
        }
    }
}

// Queues what must happen ahead of a new clip's own scripts. The class constructor is not called
// from here; that is the part of constructRegisteredClass.
void Player::queuePlacementEvents(DisplayObject *d)
{
    if (d->type() != DisplayObject::Type::MovieClip)
        return;
    queueClipEvent(d, clipEvent::Initialize, QString(), QueueBand::Initialize);
    // The class's prototype is in place before the construct events run.
    if (!exportNamesOf(d).isEmpty()) {
        QueuedAction a;
        a.kind = QueuedAction::Kind::AssignClass;
        a.clip = d->scriptObject();
        m_queue.add(std::move(a), QueueBand::Construct);
    }
    queueClipEvent(d, clipEvent::Construct, QString(), QueueBand::Construct);
}

void Player::queueDataEvent(DisplayObject *d)
{
    queueClipEvent(d, clipEvent::Data, QStringLiteral("onData"));
}

void Player::warn(const QString &text)
{
    if (callbacks.warning)
        callbacks.warning(text);
}

void Player::movieLoadRequested(avm1::Object *target, int level, avm1::Object *listener, const QString &url)
{
    LoadRequest r;
    r.kind = LoadKind::Movie;
    // Level 0 is the root clip and becomes an ordinary target. For other levels the target stays
    // null and the loader goes by the number, since such a level may not exist yet.
    r.target = target ? target : level == 0 ? rootClip() : nullptr;
    r.level = level;
    r.listener = listener;
    r.url = url;
    m_loader->request(std::move(r));
}

avm1::Object *Player::levelClip(int n)
{
    MovieClip *l = level(n);
    return l ? l->scriptObject() : nullptr;
}

// Climbs from a timeline to the clip that `_root` means for it: the nearest one with lockroot set,
// or else the topmost. Levels have no parent, so a clip inside level 3 gets level 3's clip. A null
// timeline, or one without a clip, gets the main root. The guard bounds the climb.
avm1::Object *Player::rootOf(avm1::Object *timeline)
{
    DisplayObject *d = timeline ? m_vm->clipOf(timeline) : nullptr;
    int guard = 0;
    for (; d && d->parent && guard < 100000; d = d->parent, ++guard)
        if (MovieClip *mc = d->asClip(); mc && mc->lockroot)
            return mc->scriptObject();
    return d ? d->scriptObject() : rootClip();
}

void Player::loadRequested(int kind, avm1::Object *target, avm1::Object *listener, const QString &url)
{
    // Movies, kind 2, go through movieLoadRequested with -1 for "no level". The other codes are 0
    // for variables, 1 for data and 3 for a socket; any other number ends up as a movie request.
    if (kind == 2) {
        movieLoadRequested(target, -1, listener, url);
        return;
    }
    LoadRequest r;
    r.kind = kind == 0 ? LoadKind::Variables : kind == 1 ? LoadKind::Data : kind == 3 ? LoadKind::Socket : LoadKind::Movie;
    r.target = target;
    r.listener = listener;
    r.url = url;
    m_loader->request(std::move(r));
}

void Player::queueLoadEvent(DisplayObject *d)
{
    queueClipEvent(d, clipEvent::Load, QStringLiteral("onLoad"));
}

// Parks a clip that has an unload handler instead of removing it, so that the handler still finds
// its display and variables. True means the clip has been taken over and goes in
// finishDeferredRemovals; on false the caller must remove it itself. Clips without a parent or
// handler, and any beyond 1000 parked ones, are not taken.
bool Player::deferRemoval(DisplayObject *d)
{
    MovieClip *mc = d->asClip();
    if (!mc || !mc->parent || m_deferredRemovals.size() >= 1000)
        return false;
    bool handler = false;
    for (const swf::ClipAction &ca : mc->clipActions)
        handler = handler || (ca.events & clipEvent::Unload);
    avm1::MovieClipObject *face = mc->scriptObject();
    if (!handler) {
        const avm1::Value fn = face->get(*m_vm, QStringLiteral("onUnload"));
        handler = fn.asObject() && fn.asObject()->kind() == avm1::Object::Kind::Function;
    }
    if (!handler || mc->depth < 0)
        return false;
    // The clip moves to a mirrored negative depth, 5 to -6 and 0 to -1, which frees its old depth
    // for a new object at once. The test above turns away clips already at a negative depth, so
    // none is mirrored back.
    if (!mc->parent->moveChild(mc->depth, -1 - mc->depth))
        return false;
    // This must come before the flag is set: aboutToRemove stops early on an unloaded clip and
    // would queue no unload events.
    aboutToRemove(mc);
    mc->unloaded = true;
    m_deferredRemovals.push_back(face);
    return true;
}


void Player::finishDeferredRemovals()
{
    // The list is emptied first, so a clip parked while these are being removed lands in the fresh
    // list and waits for the next tick.
    std::vector<avm1::MovieClipObject *> now = std::move(m_deferredRemovals);
    m_deferredRemovals.clear();
    for (avm1::MovieClipObject *face : now)
        if (DisplayObject *d = face->display; d && d->parent)
            d->parent->removeChild(d->depth, false);
}

// Cuts an object's ties to input and sound and queues its unload events, children first. It
// neither runs scripts nor removes anything; the caller does that afterwards.
void Player::aboutToRemove(DisplayObject *d)
{
    m_input->forget(d);
    m_sound->clipRemoved(d);
    if (d->unloaded)
        return; // its unload events were queued when its timeline removed it
    // Children unload before their parent; the handlers run although the clip is gone.
    if (MovieClip *mc = d->asContainer())
        for (const auto &[depth, c] : mc->children())
            aboutToRemove(c.get());
    queueClipEvent(d, clipEvent::Unload, QStringLiteral("onUnload"), QueueBand::Normal, true);
}

// Seeks the main timeline for the host. Only the root is moved: intervals, pending loads and the
// other levels wait for the next tick.
void Player::gotoFrame(int frame)
{
    if (!m_started)
        start();
    m_vm->resetFrameBudget();
    m_root->gotoFrame(frame, m_queue);
    runQueue();
    clearPlaced(m_root.get());
    updateTextFields();
    m_sound->afterFrame(0); // the stream restarts at the new frame's sample
}

int Player::currentFrame() const
{
    // A negative frame number from the root is reported as 0, the first frame.
    return std::max(0, m_root->currentFrame());
}

int Player::totalFrames() const
{
    return m_root->totalFrames();
}

bool Player::isPlaying() const
{
    return m_root->playing;
}

void Player::setPlaying(bool playing)
{
    m_root->playing = playing;
    if (m_started)
        m_sound->afterFrame(0); // a paused timeline's stream stops; playing on restarts it
}

void Player::stopSounds() { m_sound->stopAll(); }

// The new frame's scripts are only queued here; when a script asked for the jump, the running
// runQueue loop reaches them after that script ends.
void Player::scriptGoto(MovieClip *clip, int frame, bool play)
{
    // A seek can rebuild a whole display list; scripts bouncing between frames pay for it.
    m_vm->chargeInstructions(200);
    clip->playing = play;
    clip->gotoFrame(frame, m_queue);
}

void Player::scriptGotoPastEnd(MovieClip *clip, bool play)
{
    m_vm->chargeInstructions(200);
    clip->playing = play;
    // Frames count from 0, so a clip with 10 frames is sent to 9.
    clip->gotoFrame(clip->totalFrames() - 1, m_queue, false);
}

// Copies a movie clip, a button or a field made by a script into the same parent; anything else
// gives null, as does a bad depth or a failed placement. How the copy is made depends on its
// origin: a character is placed again from its dictionary, while a clip without a character id
// starts empty.
DisplayObject *Player::duplicateClip(DisplayObject *source, const QString &name, int scriptDepth)
{
    MovieClip *parent = source ? source->parent : nullptr;
    const bool scriptField = source && source->type() == DisplayObject::Type::EditText && !source->characterId;
    const bool button = source && source->type() == DisplayObject::Type::Button;
    if (!parent || (source->type() != DisplayObject::Type::MovieClip && !scriptField && !button))
        return nullptr;
    // Outside the depths scripts may use nothing is created.
    if (scriptDepth < -ScriptDepthOffset || scriptDepth > 2130690044)
        return nullptr;
    // Script depths are stored shifted up, so the lowest one allowed, -ScriptDepthOffset, becomes
    // 0.
    const int d = scriptDepth + ScriptDepthOffset;
    // Copying onto the source's own depth would put the copy where the source stands, so it is
    // refused before anything is created.
    if (d == source->depth)
        return nullptr;
    DisplayObject *copy = nullptr;
    if (scriptField) {
        // A field made by createTextField comes back as a new, empty one in its place.
        if (displayObjectCount >= MaxDisplayObjects)
            return nullptr;
        ++displayObjectCount;
        auto field = std::make_unique<EditTextInstance>(*this);
        field->props.input = static_cast<EditTextInstance *>(source)->props.input; // only its type goes along
        copy = parent->insertChild(d, std::move(field));
    } else if (source->characterId) {
        copy = parent->placeCharacter(source->characterId, d, nullptr);
    } else {
        copy = parent->createEmptyClip(name, d);
    }
    if (!copy)
        return nullptr;
    // Looks, clip events and name are carried over before the first frame is entered below, so
    // they are in place when that frame queues its scripts.
    copy->matrix = source->matrix;
    copy->cxform = source->cxform;
    copy->visible = source->visible || scriptField;
    copy->clipActions = source->clipActions;
    copy->name = name;
    copy->dynamic = true;
    // What a script drew into the clip goes with the copy.
    if (MovieClip *from = source->asClip(); from && from->drawing && copy->asClip())
        copy->asClip()->drawing = std::make_unique<Drawing>(*from->drawing);
    if (MovieClip *mc = copy->asClip())
        mc->enterFirstFrame(m_queue);
    if (button) {
        // A copy of a button starts in its Up state, whatever the original shows.
        auto *b = static_cast<ButtonInstance *>(copy);
        b->buildState(m_queue);
        b->enterState(m_queue);
    }
    return copy;
}

void Player::removeScriptClip(DisplayObject *clip)
{
    // Only clips created by scripts, or moved to a script depth, may be removed by one.
    if (!clip || !clip->parent || clip->depth < ScriptDepthOffset)
        return;
    clip->parent->removeChild(clip->depth);
    // The removed clip, or something inside it, may have held the focus.
    m_input->focus().notifyLostFocus();
}

void Player::startDrag(DisplayObject *clip, bool lockCenter, bool constrain, const QRectF &bounds)
{
    m_input->startDrag(clip, lockCenter, constrain, bounds);
}

void Player::stopDrag() { m_input->stopDrag(); }
DisplayObject *Player::dragged() const { return m_input->dragged(); }
FocusManager &Player::focus() { return m_input->focus(); }
bool Player::isKeyToggled(int code) const { return m_input->isToggled(code); }
QString Player::dropTargetOf(const DisplayObject *d) const { return m_input->dropTargetOf(d); }
QPointF Player::mouseStage() const { return m_input->mouse(); }
// Input works in twips, scripts in pixels: 200 twips are reported as 10.
double Player::mouseX() { return m_input->mouse().x() / 20.0; }
double Player::mouseY() { return m_input->mouse().y() / 20.0; }
bool Player::isKeyDown(int code) { return m_input->isKeyDown(code); }
int Player::lastKey() { return m_input->lastKey(); }
void Player::mouseMove(QPointF stageTwips) { m_input->mouseMove(stageTwips); }
void Player::mouseDown(QPointF stageTwips) { m_input->mouseDown(stageTwips); }
void Player::mouseUp(QPointF stageTwips) { m_input->mouseUp(stageTwips); }
void Player::mouseDoubleClick(QPointF stageTwips) { m_input->mouseDoubleClick(stageTwips); }
void Player::mouseWheel(int delta) { m_input->mouseWheel(delta); }
bool Player::showsHandAt(QPointF stageTwips) { return m_input->showsHandAt(stageTwips); }
void Player::keyPressed(int code) { m_input->keyPressed(code); }
void Player::keyReleased(int code) { m_input->keyReleased(code); }
void Player::textInput(const QString &typed)
{
    // A character a button's keyPress condition names goes to the button, not the text field.
    QString rest;
    // If a button claims "a", typing "ab" passes only "b" to the text field.
    for (const QChar c : typed)
        if (!m_input->characterTyped(c.unicode()))
            rest += c;
    if (!rest.isEmpty())
        typeText(*this, rest);
}
void Player::textEdit(int action) { editText(*this, TextEdit(action)); }
DisplayObject *Player::mouseTargetAt(QPointF stage) { return m_input->mouseTargetAt(stage); }

render::RenderNode Player::renderTree()
{
    const RenderTreeBuilder builder(*m_movie);
    // Without extra levels the root's tree is returned as it is, with no wrapping node around it.
    if (m_levels.empty())
        return builder.build(m_root.get());
    // Levels stack up in their numbers' order, each over the ones below.
    render::RenderNode stage;
    stage.children.reserve(m_levels.size() + 1);
    for (MovieClip *level : levelRoots()) {
        stage.children.push_back(builder.build(level));
        stage.children.back().depth = level->depth;
    }
    return stage;
}

// The root comes first, then the entries of m_levels. Level 0 is never in that map, because
// level(0) answers with the root and makeLevel returns it as existing.
std::vector<MovieClip *> Player::levelRoots() const
{
    std::vector<MovieClip *> out{m_root.get()};
    for (const auto &[n, level] : m_levels)
        out.push_back(level.get());
    return out;
}

MovieClip *Player::level(int n) const
{
    if (n == 0)
        return m_root.get();
    auto it = m_levels.find(n);
    return it == m_levels.end() ? nullptr : it->second.get();
}

// Returns the level's clip, making an empty one with no frames if needed. Null means a negative
// number or too many display objects, so callers must check.
MovieClip *Player::makeLevel(int n)
{
    if (MovieClip *existing = level(n))
        return existing;
    if (n < 0 || displayObjectCount >= MaxDisplayObjects)
        return nullptr;
    ++displayObjectCount;
    auto clip = std::make_unique<MovieClip>(*this, nullptr, nullptr);
    clip->isRoot = true;
    clip->depth = n;
    MovieClip *raw = clip.get();
    m_levels[n] = std::move(clip);
    return raw;
}

// Level 0 is only emptied, since the player relies on having a root.
void Player::removeLevel(int n)
{
    if (n == 0) {
        m_root->unloadContent();
        return;
    }
    auto it = m_levels.find(n);
    if (it == m_levels.end())
        return;
    // Unload events are queued while the clip still exists. It leaves the map before it is
    // destroyed, so level(n) no longer finds it, and the queued handlers run last, allowed by
    // evenIfRemoved.
    aboutToRemove(it->second.get());
    std::unique_ptr<MovieClip> gone = std::move(it->second);
    m_levels.erase(it);
    gone.reset();
    runQueue();
}

// ------------------------------------------------------------ variables and text

void Player::setVariable(const QString &name, const QString &value)
{
    // The first frame's scripts run before the value is set, so their own initial assignments
    // cannot overwrite it.
    if (!m_started)
        start();
    m_vm->resetFrameBudget();
    m_vm->setVariablePath(name, avm1::Value(value), m_root->scriptObject());
    runQueue();
    updateTextFields();
}

// An undefined variable gives a null string. The lookup can run a getter, hence the fresh
// instruction budget; unlike setVariable this does not start the movie.
QString Player::getVariable(const QString &name)
{
    m_vm->resetFrameBudget();
    const avm1::Value v = m_vm->getVariablePath(name, m_root->scriptObject());
    if (v.isUndefined())
        return QString();
    return m_vm->toString(v);
}

namespace {
// Gathers the fields bound to a variable. Script objects are collected rather than the fields, so
// that updateTextFields can tell when one has gone.
void collectTextFields(DisplayObject *d, std::vector<avm1::MovieClipObject *> &out)
{
    if (d->type() == DisplayObject::Type::EditText) {
        if (!static_cast<EditTextInstance *>(d)->variable.isEmpty())
            out.push_back(d->scriptObject());
    } else if (MovieClip *mc = d->asContainer()) {
        for (const auto &[depth, c] : mc->children())
            collectTextFields(c.get(), out);
    }
}
} // namespace

// Copies variables into the fields bound to them. The fields are gathered before any lookup,
// because a getter may change the child lists being walked.
void Player::updateTextFields()
{
    std::vector<avm1::MovieClipObject *> fields;
    for (MovieClip *level : levelRoots())
        collectTextFields(level, fields);
    for (avm1::MovieClipObject *o : fields) {
        // A getter run by the lookup may remove other fields: check each one again.
        auto *t = o->display && o->display->type() == DisplayObject::Type::EditText
                      ? static_cast<EditTextInstance *>(o->display) : nullptr;
        if (!t || !t->parent)
            continue;
        const avm1::Value v = m_vm->getVariablePath(t->variable, t->parent->scriptObject());
        // The lookup may have removed this very field, so the pointer is taken again before use.
        // An undefined variable leaves the text as it was.
        t = o->display ? static_cast<EditTextInstance *>(o->display) : nullptr;
        if (t && !v.isUndefined())
            t->takeBoundValue(m_vm->toString(v));
    }
}

// ------------------------------------------------------------ render tree

// ------------------------------------------------------------ avm1::Host

avm1::Object *Player::rootClip()
{
    return m_root->scriptObject();
}

// The host's callbacks are optional: one that is not set drops the message.
void Player::trace(const QString &text)
{
    if (callbacks.trace)
        callbacks.trace(text);
}

void Player::fsCommand(const QString &command, const QString &args)
{
    if (callbacks.fsCommand)
        callbacks.fsCommand(command, args);
}

void Player::urlRequested(const QString &u, const QString &target, int)
{
    if (callbacks.urlRequested)
        callbacks.urlRequested(u, target);
}

void Player::scriptAborted(const QString &reason)
{
    if (callbacks.scriptAborted)
        callbacks.scriptAborted(reason);
}

} // namespace vedaris::flash::core
