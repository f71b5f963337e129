// Buttons: the display list of the state shown, rebuilt as the mouse moves it
// from state to state.

#include "flash/core/displayObject.h"

#include "flash/core/player.h"
#include "flash/core/shapeHitTest.h"

namespace vedaris::flash::core {

namespace {

bool shownIn(const swf::ButtonRecord &rec, ButtonInstance::State state)
{
    switch (state) {
    case ButtonInstance::State::Up: return rec.stateUp;
    case ButtonInstance::State::Over: return rec.stateOver;
    case ButtonInstance::State::Down: return rec.stateDown;
    }
    return false;
}

void takeRecord(DisplayObject &d, const swf::ButtonRecord &rec)
{
    d.matrix = rec.matrix;
    d.cxform = rec.colorTransform;
    d.filters = rec.hasFilterList ? swf::decodeFilters(rec.filterData) : std::vector<swf::Filter>{};
    d.blendMode = rec.hasBlendMode ? rec.blendMode : 0;
}

} // namespace

const swf::Button *ButtonInstance::definition() const
{
    return character ? std::get_if<swf::Button>(&character->data) : nullptr;
}

bool ButtonInstance::hitTest(QPointF stage) const
{
    return hitsShape(this, stage, HitVisibility::Respect);
}

void ButtonInstance::buildState(ActionQueue &queue)
{
    if (m_built)
        return;
    m_built = true;
    placeRecords(queue, m_entering);
}

void ButtonInstance::enterState(ActionQueue &queue)
{
    std::vector<MovieClip *> entering;
    entering.swap(m_entering);
    for (MovieClip *c : entering) {
        // A child the button no longer shows (a state change came first) is gone.
        bool alive = false;
        for (const auto &[d, child] : children())
            alive = alive || child.get() == c;
        if (!alive)
            continue;
        if (c->type() == Type::Button)
            static_cast<ButtonInstance *>(c)->enterState(queue);
        else
            c->enterFirstFrame(queue);
    }
}

void ButtonInstance::showState(State state, ActionQueue &queue)
{
    if (!m_built) {
        m_state = state;
        buildState(queue);
        enterState(queue);
        return;
    }
    if (state == m_state)
        return;
    m_state = state;
    std::vector<MovieClip *> created;
    placeRecords(queue, created);
    m_entering.insert(m_entering.end(), created.begin(), created.end());
    enterState(queue);
}

void ButtonInstance::placeRecords(ActionQueue &queue, std::vector<MovieClip *> &created)
{
    const swf::Button *def = definition();
    if (!def)
        return;
    // The state's records in the definition's order, one per depth (the first).
    std::map<int, const swf::ButtonRecord *> shown;
    std::vector<const swf::ButtonRecord *> order;
    for (const swf::ButtonRecord &rec : def->records)
        if (shownIn(rec, m_state) && shown.emplace(rec.depth, &rec).second)
            order.push_back(&rec);
    std::vector<int> gone;
    for (const auto &[d, c] : children()) {
        if (c->dynamic)
            continue; // a script's copy is not the state's
        auto it = shown.find(d);
        if (it == shown.end() || it->second->characterId != c->characterId)
            gone.push_back(d);
    }
    // A clip with an unload handler stays (out of the way) until the next frame for it,
    // as one its timeline removes.
    for (int d : gone) {
        DisplayObject *c = childAt(d);
        if (c->unloaded)
            removeChild(d, false); // one held back before: its unload events are queued already
        else if (!player().deferRemoval(c))
            removeChild(d);
    }
    for (const swf::ButtonRecord *rec : order) {
        if (DisplayObject *kept = childAt(rec->depth)) {
            if (!kept->scriptTransformed)
                takeRecord(*kept, *rec);
            continue;
        }
        DisplayObject *obj = placeCharacter(rec->characterId, rec->depth, nullptr);
        if (!obj)
            continue;
        takeRecord(*obj, *rec);
        if (obj->type() != Type::Graphic)
            obj->name = nextInstanceName();
        if (MovieClip *mc = obj->asClip()) {
            player().queuePlacementEvents(mc);
            mc->buildFirstFrame(queue);
            created.push_back(mc);
        } else if (obj->type() == Type::Button) {
            auto *inner = static_cast<ButtonInstance *>(obj);
            inner->buildState(queue);
            created.push_back(inner);
        }
    }
}

} // namespace vedaris::flash::core
