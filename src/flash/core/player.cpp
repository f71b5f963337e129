#include "flash/core/player.h"

#include <algorithm>
#include <cmath>

namespace vedaris::flash::core {

namespace {
void clearPlaced(DisplayObject *d)
{
    d->placedThisTick = false;
    if (MovieClip *mc = d->asClip())
        for (const auto &[depth, c] : mc->children())
            clearPlaced(c.get());
}

void collectClips(MovieClip *clip, std::vector<avm1::MovieClipObject *> &out)
{
    out.push_back(clip->scriptObject());
    for (const auto &[d, c] : clip->children())
        if (MovieClip *mc = c->asClip())
            collectClips(mc, out);
}
} // namespace

Player::Player(std::shared_ptr<const swf::Movie> movie) : m_movie(std::move(movie))
{
    int version = m_movie->header.version;
    if (version <= 0)
        version = 6;
    m_vm = std::make_unique<avm1::Vm>(*this, version);
    ++displayObjectCount;
    m_root = std::make_unique<MovieClip>(*this, &m_movie->frames, &m_movie->frameLabels);
    m_root->isRoot = true;
    for (auto it = m_movie->exports.constBegin(); it != m_movie->exports.constEnd(); ++it)
        m_exportNames.insert(it.value(), it.key());
    avm1::Object *stage = m_vm->global()->get(*m_vm, QStringLiteral("Stage")).asObject();
    if (stage) {
        const swf::Rect &fs = m_movie->header.frameSize;
        stage->putOwn(QStringLiteral("width"), avm1::Value(fs.width() / 20.0));
        stage->putOwn(QStringLiteral("height"), avm1::Value(fs.height() / 20.0));
        stage->putOwn(QStringLiteral("scaleMode"), avm1::Value("showAll"));
        stage->putOwn(QStringLiteral("align"), avm1::Value(""));
    }
}

void Player::constructRegisteredClass(DisplayObject *d, bool now)
{
    if (!d->characterId || !m_exportNames.contains(d->characterId))
        return;
    avm1::Property *reg = m_vm->global()->findOwn(QStringLiteral("__registeredClasses"));
    avm1::Object *classes = reg ? reg->value.asObject() : nullptr;
    if (!classes)
        return;
    avm1::Object *ctor = nullptr;
    for (const QString &name : m_exportNames.values(d->characterId))
        if (avm1::Property *p = classes->findOwn(name))
            if (avm1::Object *o = p->value.asObject(); o && o->kind() == avm1::Object::Kind::Function)
                ctor = o;
    if (!ctor)
        return;
    avm1::MovieClipObject *face = d->scriptObject();
    avm1::Property *proto = ctor->findOwn(QStringLiteral("prototype"));
    if (proto && proto->value.asObject())
        face->setProto(proto->value.asObject());
    if (now) {
        m_vm->call(avm1::Value(ctor), face, {});
        return;
    }
    QueuedAction a;
    a.kind = QueuedAction::Kind::Construct;
    a.clip = face;
    a.function = ctor;
    a.what = QStringLiteral("class constructor");
    m_queue.add(std::move(a));
}

Player::~Player()
{
    // The display tree refers to the heap's objects; take it down first.
    m_root.reset();
    m_vm.reset();
}

double Player::frameRate() const
{
    const double fps = m_movie->header.framesPerSecond();
    // Frame rate 0 meant "as fast as possible"; cap absurd values to something sane.
    if (!(fps > 0.01))
        return 12;
    return std::min(fps, 120.0);
}

void Player::start()
{
    if (m_started)
        return;
    m_started = true;
    m_vm->resetFrameBudget();
    m_root->enterFirstFrame(m_queue);
    runQueue();
    clearPlaced(m_root.get());
    updateTextFields();
}

void Player::advanceTree(MovieClip *clip)
{
    if (clip->placedThisTick)
        return;
    clip->advance(m_queue, clip->isRoot ? loop : true);
    for (const auto &[d, c] : clip->children())
        if (MovieClip *mc = c->asClip())
            advanceTree(mc);
}


void Player::tick()
{
    if (!m_started) {
        start();
        return;
    }
    m_vm->resetFrameBudget();
    m_elapsedMs += 1000.0 / frameRate();
    advanceTree(m_root.get());
    std::vector<avm1::MovieClipObject *> clips;
    collectClips(m_root.get(), clips);
    for (avm1::MovieClipObject *o : clips)
        if (o->display && !o->display->placedThisTick)
            queueClipEvent(o->display, clipEvent::EnterFrame, QStringLiteral("onEnterFrame"));
    runQueue();
    m_vm->runDueIntervals(m_elapsedMs);
    runQueue();
    clearPlaced(m_root.get());
    updateTextFields();
    if (m_vm->heap().wantsCollection()) {
        std::vector<avm1::Object *> roots;
        collectRoots(m_root.get(), roots);
        m_vm->collectGarbage(roots);
    }
}

void Player::collectRoots(DisplayObject *d, std::vector<avm1::Object *> &out) const
{
    if (avm1::Object *o = d->existingScriptObject())
        out.push_back(o);
    if (d->maskedBy)
        out.push_back(d->maskedBy);
    if (d == m_root.get()) {
        if (m_hover)
            out.push_back(m_hover);
        if (m_pressed)
            out.push_back(m_pressed);
    }
    if (MovieClip *mc = d->asClip())
        for (const auto &[depth, c] : mc->children())
            collectRoots(c.get(), out);
}

void Player::runQueue()
{
    if (m_queueDepth > 0)
        return;
    ++m_queueDepth;
    size_t processed = 0;
    for (size_t i = 0; i < m_queue.items.size(); ++i) {
        if (++processed > ActionQueue::Limit) {
            scriptAborted(QStringLiteral("too many scripts queued in one frame"));
            break;
        }
        if (m_vm->frameBudgetExhausted()) {
            scriptAborted(QStringLiteral("%1 more scripts of this frame skipped: the frame's instruction budget is spent")
                              .arg(m_queue.items.size() - i));
            break;
        }
        QueuedAction a = m_queue.items[i];
        auto *face = static_cast<avm1::MovieClipObject *>(a.clip);
        if (!face)
            continue;
        switch (a.kind) {
        case QueuedAction::Kind::Actions:
            // Frame scripts of a clip removed meanwhile do not run.
            if (face->display)
                m_vm->runActions(a.code, face, a.what);
            break;
        case QueuedAction::Kind::Init:
            m_vm->runActions(a.code, face, a.what);
            break;
        case QueuedAction::Kind::Method:
            m_vm->callMethodFromHost(face, a.method, {});
            break;
        case QueuedAction::Kind::Construct:
            if (face->display)
                m_vm->callFromHost(avm1::Value(a.function), face, {}, a.what);
            break;
        }
    }
    m_queue.items.clear();
    if (m_queue.dropped) {
        scriptAborted(QStringLiteral("%1 queued scripts dropped").arg(m_queue.dropped));
        m_queue.dropped = 0;
    }
    --m_queueDepth;
}

void Player::queueClipEvent(DisplayObject *d, uint32_t event, const QString &method)
{
    if (!d)
        return;
    for (const swf::ClipAction &ca : d->clipActions)
        if ((ca.events & event) && !ca.actions.isEmpty()) {
            QueuedAction a;
            a.clip = d->scriptObject();
            a.code = std::make_shared<const QByteArray>(ca.actions);
            a.what = QStringLiteral("clip event");
            m_queue.add(std::move(a));
        }
    if (!method.isEmpty() && d->type() == DisplayObject::Type::MovieClip) {
        avm1::MovieClipObject *face = d->existingScriptObject();
        if (face) {
            QueuedAction a;
            a.kind = QueuedAction::Kind::Method;
            a.clip = face;
            a.method = method;
            m_queue.add(std::move(a));
        }
    }
}

void Player::queueLoadEvent(DisplayObject *d)
{
    queueClipEvent(d, clipEvent::Load, QStringLiteral("onLoad"));
}

void Player::aboutToRemove(DisplayObject *d)
{
    if (m_drag == d)
        m_drag = nullptr;
    if (!d->clipActions.empty())
        queueClipEvent(d, clipEvent::Unload, QString());
}

void Player::gotoFrame(int frame)
{
    if (!m_started)
        start();
    m_vm->resetFrameBudget();
    m_root->gotoFrame(frame, m_queue);
    runQueue();
    clearPlaced(m_root.get());
    updateTextFields();
}

int Player::currentFrame() const
{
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
}

void Player::scriptGoto(MovieClip *clip, int frame, bool play)
{
    // A seek can rebuild a whole display list; scripts bouncing between frames pay for it.
    m_vm->chargeInstructions(200);
    clip->playing = play;
    clip->gotoFrame(frame, m_queue);
}

DisplayObject *Player::duplicateClip(DisplayObject *source, const QString &name, int scriptDepth)
{
    MovieClip *parent = source ? source->parent : nullptr;
    if (!parent || source->type() != DisplayObject::Type::MovieClip)
        return nullptr;
    const int d = std::clamp(scriptDepth, -ScriptDepthOffset, 2130690045) + ScriptDepthOffset;
    if (d == source->depth)
        return nullptr;
    DisplayObject *copy = nullptr;
    if (source->characterId) {
        copy = parent->placeCharacter(source->characterId, d, nullptr);
    } else {
        copy = parent->createEmptyClip(name, d);
    }
    if (!copy)
        return nullptr;
    copy->matrix = source->matrix;
    copy->cxform = source->cxform;
    copy->visible = source->visible;
    copy->clipActions = source->clipActions;
    copy->name = name;
    copy->dynamic = true;
    if (MovieClip *mc = copy->asClip())
        mc->enterFirstFrame(m_queue);
    return copy;
}

void Player::removeScriptClip(DisplayObject *clip)
{
    // Only clips created by scripts, or moved to a script depth, may be removed by one.
    if (!clip || !clip->parent || clip->depth < ScriptDepthOffset)
        return;
    clip->parent->removeChild(clip->depth);
}

void Player::startDrag(DisplayObject *clip, bool lockCenter, bool constrain, const QRectF &bounds)
{
    m_drag = clip;
    m_dragConstrain = constrain;
    m_dragBounds = bounds.normalized();
    if (lockCenter || !clip->parent) {
        m_dragOffset = QPointF();
    } else {
        m_dragOffset = QPointF(clip->matrix.tx, clip->matrix.ty) - m_mouse;
    }
}

void Player::stopDrag()
{
    m_drag = nullptr;
}

// ------------------------------------------------------------ input hooks

// Topmost visible button under the point, searching children from the top depth down.
ButtonInstance *Player::buttonAt(DisplayObject *d, QPointF stage) const
{
    if (!d->visible)
        return nullptr;
    if (d->type() == DisplayObject::Type::Button) {
        auto *b = static_cast<ButtonInstance *>(d);
        return b->hitTest(stage) ? b : nullptr;
    }
    if (MovieClip *mc = d->asClip()) {
        for (auto it = mc->children().rbegin(); it != mc->children().rend(); ++it)
            if (ButtonInstance *b = buttonAt(it->second.get(), stage))
                return b;
    }
    return nullptr;
}

void Player::queueButtonActions(ButtonInstance *b, uint16_t mask)
{
    const swf::Button *def = b->definition();
    if (!def || !b->parent)
        return;
    for (const swf::ButtonCondAction &ca : def->actions)
        if ((ca.conditions & mask) && !ca.actions.isEmpty()) {
            QueuedAction a;
            // Button actions run on the timeline that holds the button.
            a.clip = b->parent->scriptObject();
            a.code = std::make_shared<const QByteArray>(ca.actions);
            a.what = QStringLiteral("button");
            m_queue.add(std::move(a));
        }
}

namespace {
bool hasMouseHandlers(avm1::Vm &vm, avm1::Object *face)
{
    for (const char *n : {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut"})
        if (face->has(vm, QString::fromLatin1(n)))
            return true;
    return false;
}
} // namespace

MovieClip *Player::mouseClipAt(MovieClip *clip, QPointF stage)
{
    if (!clip->visible)
        return nullptr;
    for (auto it = clip->children().rbegin(); it != clip->children().rend(); ++it) {
        MovieClip *mc = it->second->asClip();
        if (!mc || !mc->visible)
            continue;
        avm1::MovieClipObject *face = mc->existingScriptObject();
        if (face && hasMouseHandlers(*m_vm, face)) {
            const QRectF local = mc->localBounds();
            const swf::Matrix m = mc->stageMatrix();
            const double det = m.a * m.d - m.b * m.c;
            if (std::fabs(det) > 1e-12) {
                const double x = stage.x() - m.tx, y = stage.y() - m.ty;
                if (local.contains(QPointF((m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det)))
                    return mc;
            }
            continue; // a clip with handlers takes the mouse for its whole content
        }
        if (MovieClip *inner = mouseClipAt(mc, stage))
            return inner;
    }
    return nullptr;
}

DisplayObject *Player::mouseTargetAt(QPointF stage)
{
    ButtonInstance *b = buttonAt(m_root.get(), stage);
    MovieClip *c = mouseClipAt(m_root.get(), stage);
    if (!b || !c)
        return b ? static_cast<DisplayObject *>(b) : c;
    // The one higher in the display list wins: compare their paths from the root.
    auto path = [](DisplayObject *d) {
        std::vector<int> p;
        for (; d && d->parent; d = d->parent)
            p.insert(p.begin(), d->depth);
        return p;
    };
    return path(b) > path(c) ? static_cast<DisplayObject *>(b) : c;
}

void Player::mouseEvent(DisplayObject *target, uint16_t condition, const char *method)
{
    if (!target)
        return;
    if (target->type() == DisplayObject::Type::Button)
        queueButtonActions(static_cast<ButtonInstance *>(target), condition);
    else if (avm1::MovieClipObject *face = target->existingScriptObject()) {
        QueuedAction a;
        a.kind = QueuedAction::Kind::Method;
        a.clip = face;
        a.method = QString::fromLatin1(method);
        m_queue.add(std::move(a));
    }
}

void Player::setButtonState(ButtonInstance *b, ButtonInstance::State state)
{
    if (b)
        b->state = state;
}

namespace {
// BUTTONCONDACTION condition bits.
constexpr uint16_t condIdleToOverUp = 0x0100, condOverUpToIdle = 0x0200, condOverUpToOverDown = 0x0400,
                   condOverDownToOverUp = 0x0800, condOverDownToOutDown = 0x1000, condOutDownToIdle = 0x4000;

ButtonInstance *buttonOf(avm1::MovieClipObject *face)
{
    return face && face->display && face->display->type() == DisplayObject::Type::Button
               ? static_cast<ButtonInstance *>(face->display) : nullptr;
}

DisplayObject *displayOf(avm1::MovieClipObject *face)
{
    return face ? face->display : nullptr;
}

bool under(DisplayObject *target, QPointF stage, Player &p)
{
    if (!target)
        return false;
    if (target->type() == DisplayObject::Type::Button)
        return static_cast<ButtonInstance *>(target)->hitTest(stage);
    return p.mouseTargetAt(stage) == target;
}
} // namespace

void Player::mouseMove(QPointF stage)
{
    m_mouse = stage;
    {
        DisplayObject *now = mouseTargetAt(stage);
        DisplayObject *hover = displayOf(m_hover);
        DisplayObject *pressed = displayOf(m_pressed);
        if (now != hover) {
            if (hover) {
                if (hover == pressed) {
                    setButtonState(buttonOf(m_hover), ButtonInstance::State::Over);
                    mouseEvent(hover, condOverDownToOutDown, "onDragOut");
                } else {
                    setButtonState(buttonOf(m_hover), ButtonInstance::State::Up);
                    mouseEvent(hover, condOverUpToIdle, "onRollOut");
                }
            }
            if (now) {
                auto *b = now->type() == DisplayObject::Type::Button ? static_cast<ButtonInstance *>(now) : nullptr;
                setButtonState(b, now == pressed ? ButtonInstance::State::Down : ButtonInstance::State::Over);
                if (now != pressed)
                    mouseEvent(now, condIdleToOverUp, "onRollOver");
            }
            m_hover = now ? now->scriptObject() : nullptr;
        }
    }
    if (m_drag && m_drag->parent) {
        // The drag position is in the parent's space; invert the parent's stage matrix.
        const swf::Matrix pm = m_drag->parent->stageMatrix();
        const double det = pm.a * pm.d - pm.b * pm.c;
        QPointF p = stage;
        if (std::fabs(det) > 1e-12) {
            const double x = stage.x() - pm.tx, y = stage.y() - pm.ty;
            p = QPointF((pm.d * x - pm.c * y) / det, (-pm.b * x + pm.a * y) / det);
        }
        p += m_dragOffset;
        if (m_dragConstrain) {
            p.setX(std::clamp(p.x(), m_dragBounds.left() * 20, m_dragBounds.right() * 20));
            p.setY(std::clamp(p.y(), m_dragBounds.top() * 20, m_dragBounds.bottom() * 20));
        }
        m_drag->matrix.tx = p.x();
        m_drag->matrix.ty = p.y();
        m_drag->scriptTransformed = true;
    }
    std::vector<avm1::MovieClipObject *> clips;
    collectClips(m_root.get(), clips);
    for (auto *o : clips)
        queueClipEvent(o->display, clipEvent::MouseMove, QStringLiteral("onMouseMove"));
    if (m_vm->mouseObject)
        m_vm->callMethodFromHost(m_vm->mouseObject, QStringLiteral("broadcastMessage"), {avm1::Value("onMouseMove")});
    runQueue();
}

void Player::mouseDown(QPointF stage)
{
    m_mouse = stage;
    if (DisplayObject *t = mouseTargetAt(stage)) {
        m_hover = m_pressed = t->scriptObject();
        setButtonState(buttonOf(m_pressed), ButtonInstance::State::Down);
        mouseEvent(t, condOverUpToOverDown, "onPress");
    }
    std::vector<avm1::MovieClipObject *> clips;
    collectClips(m_root.get(), clips);
    for (auto *o : clips)
        queueClipEvent(o->display, clipEvent::MouseDown, QStringLiteral("onMouseDown"));
    if (m_vm->mouseObject)
        m_vm->callMethodFromHost(m_vm->mouseObject, QStringLiteral("broadcastMessage"), {avm1::Value("onMouseDown")});
    runQueue();
}

void Player::mouseUp(QPointF stage)
{
    m_mouse = stage;
    if (DisplayObject *pressed = displayOf(m_pressed)) {
        if (under(pressed, stage, *this)) {
            setButtonState(buttonOf(m_pressed), ButtonInstance::State::Over);
            mouseEvent(pressed, condOverDownToOverUp, "onRelease");
        } else {
            setButtonState(buttonOf(m_pressed), ButtonInstance::State::Up);
            mouseEvent(pressed, condOutDownToIdle, "onReleaseOutside");
        }
    }
    m_pressed = nullptr;
    std::vector<avm1::MovieClipObject *> clips;
    collectClips(m_root.get(), clips);
    for (auto *o : clips)
        queueClipEvent(o->display, clipEvent::MouseUp, QStringLiteral("onMouseUp"));
    if (m_vm->mouseObject)
        m_vm->callMethodFromHost(m_vm->mouseObject, QStringLiteral("broadcastMessage"), {avm1::Value("onMouseUp")});
    runQueue();
}

void Player::keyPressed(int code)
{
    m_keys.insert(code);
    m_lastKey = code;
    std::vector<avm1::MovieClipObject *> clips;
    collectClips(m_root.get(), clips);
    for (auto *o : clips)
        queueClipEvent(o->display, clipEvent::KeyDown, QString());
    if (m_vm->keyObject)
        m_vm->callMethodFromHost(m_vm->keyObject, QStringLiteral("broadcastMessage"), {avm1::Value("onKeyDown")});
    runQueue();
}

void Player::keyReleased(int code)
{
    m_keys.remove(code);
    m_lastKey = code;
    std::vector<avm1::MovieClipObject *> clips;
    collectClips(m_root.get(), clips);
    for (auto *o : clips)
        queueClipEvent(o->display, clipEvent::KeyUp, QString());
    if (m_vm->keyObject)
        m_vm->callMethodFromHost(m_vm->keyObject, QStringLiteral("broadcastMessage"), {avm1::Value("onKeyUp")});
    runQueue();
}

// ------------------------------------------------------------ variables and text

void Player::setVariable(const QString &name, const QString &value)
{
    if (!m_started)
        start();
    m_vm->resetFrameBudget();
    m_vm->setVariablePath(name, avm1::Value(value), m_root->scriptObject());
    runQueue();
    updateTextFields();
}

QString Player::getVariable(const QString &name)
{
    m_vm->resetFrameBudget();
    const avm1::Value v = m_vm->getVariablePath(name, m_root->scriptObject());
    if (v.isUndefined())
        return QString();
    return m_vm->toString(v);
}

namespace {
void collectTextFields(DisplayObject *d, std::vector<avm1::MovieClipObject *> &out)
{
    if (d->type() == DisplayObject::Type::EditText) {
        if (!static_cast<EditTextInstance *>(d)->variable.isEmpty())
            out.push_back(d->scriptObject());
    } else if (MovieClip *mc = d->asClip()) {
        for (const auto &[depth, c] : mc->children())
            collectTextFields(c.get(), out);
    }
}
} // namespace

void Player::updateTextFields()
{
    std::vector<avm1::MovieClipObject *> fields;
    collectTextFields(m_root.get(), fields);
    for (avm1::MovieClipObject *o : fields) {
        // A getter run by the lookup may remove other fields: check each one again.
        auto *t = o->display && o->display->type() == DisplayObject::Type::EditText
                      ? static_cast<EditTextInstance *>(o->display) : nullptr;
        if (!t || !t->parent)
            continue;
        const avm1::Value v = m_vm->getVariablePath(t->variable, t->parent->scriptObject());
        t = o->display ? static_cast<EditTextInstance *>(o->display) : nullptr;
        if (t && !v.isUndefined())
            t->text = m_vm->toString(v);
    }
}

// ------------------------------------------------------------ render tree

void Player::buttonStateNodes(const swf::Button &b, std::vector<render::RenderNode> &out, int level,
                              ButtonInstance::State state) const
{
    for (const swf::ButtonRecord &rec : b.records) {
        const bool shown = state == ButtonInstance::State::Up ? rec.stateUp
                           : state == ButtonInstance::State::Over ? rec.stateOver : rec.stateDown;
        if (!shown)
            continue;
        const swf::Character *c = m_movie->character(rec.characterId);
        if (!c)
            continue;
        render::RenderNode n;
        n.characterId = rec.characterId;
        n.matrix = rec.matrix;
        n.cxform = rec.colorTransform;
        n.depth = rec.depth;
        if (std::holds_alternative<swf::Shape>(c->data))
            n.kind = render::RenderNode::Shape;
        else if (std::holds_alternative<swf::MorphShape>(c->data))
            n.kind = render::RenderNode::MorphShape;
        else if (std::holds_alternative<swf::StaticText>(c->data))
            n.kind = render::RenderNode::StaticText;
        else if (std::holds_alternative<swf::Bitmap>(c->data))
            n.kind = render::RenderNode::Bitmap;
        else if (auto *e = std::get_if<swf::EditText>(&c->data)) {
            n.kind = render::RenderNode::EditText;
            n.text = e->initialText;
            n.html = e->html;
        } else if (auto *s = std::get_if<swf::Sprite>(&c->data)) {
            // A sprite inside a button state shows its first frame.
            n.kind = render::RenderNode::Container;
            if (level < 8 && !s->frames.empty()) {
                swf::Button pseudo;
                for (const auto &tag : s->frames.front().tags)
                    if (auto *po = std::get_if<swf::PlaceObject>(&tag); po && po->hasCharacter) {
                        swf::ButtonRecord r;
                        r.stateUp = true;
                        r.characterId = po->characterId;
                        r.depth = po->depth;
                        r.matrix = po->matrix;
                        r.colorTransform = po->colorTransform;
                        pseudo.records.push_back(r);
                    }
                buttonStateNodes(pseudo, n.children, level + 1);
            }
        } else if (auto *inner = std::get_if<swf::Button>(&c->data)) {
            n.kind = render::RenderNode::Button;
            if (level < 8)
                buttonStateNodes(*inner, n.children, level + 1);
        } else {
            continue;
        }
        out.push_back(std::move(n));
    }
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.depth < b.depth; });
}

void Player::buildNode(DisplayObject *d, render::RenderNode &node)
{
    node.characterId = d->characterId;
    node.matrix = d->matrix;
    node.cxform = d->cxform;
    node.ratio = d->ratio;
    node.depth = d->depth;
    node.clipDepth = d->clipDepth;
    node.visible = d->visible;
    switch (d->type()) {
    case DisplayObject::Type::MovieClip: {
        node.kind = render::RenderNode::Container;
        buildChildren(d->asClip(), node);
        break;
    }
    case DisplayObject::Type::EditText: {
        auto *t = static_cast<EditTextInstance *>(d);
        node.kind = render::RenderNode::EditText;
        node.text = t->text;
        node.html = t->html;
        break;
    }
    case DisplayObject::Type::Button: {
        node.kind = render::RenderNode::Button;
        auto *bi = static_cast<ButtonInstance *>(d);
        if (const swf::Button *b = bi->definition())
            buttonStateNodes(*b, node.children, 0, bi->state);
        break;
    }
    case DisplayObject::Type::Graphic: {
        const auto &data = d->character->data;
        if (std::holds_alternative<swf::MorphShape>(data))
            node.kind = render::RenderNode::MorphShape;
        else if (std::holds_alternative<swf::StaticText>(data))
            node.kind = render::RenderNode::StaticText;
        else if (std::holds_alternative<swf::Bitmap>(data))
            node.kind = render::RenderNode::Bitmap;
        else
            node.kind = render::RenderNode::Shape;
        break;
    }
    }
}

void Player::buildChildren(MovieClip *mc, render::RenderNode &node)
{
    // Masks set by setMask() are emitted right before the clip they mask, with a
    // clip depth that covers that clip only; their own place shows nothing.
    QSet<const DisplayObject *> scriptMasks;
    for (const auto &[depth, c] : mc->children())
        if (c->maskedBy && c->maskedBy->display && c->maskedBy->display->parent == mc)
            scriptMasks.insert(c->maskedBy->display);
    node.children.reserve(mc->children().size());
    for (const auto &[depth, c] : mc->children()) {
        if (scriptMasks.contains(c.get()))
            continue;
        if (!c->character && c->type() != DisplayObject::Type::MovieClip)
            continue; // script-made text fields have no definition to draw from
        if (c->maskedBy && c->maskedBy->display && c->maskedBy->display->parent == mc) {
            render::RenderNode maskNode;
            buildNode(c->maskedBy->display, maskNode);
            maskNode.depth = c->depth;
            maskNode.clipDepth = c->depth;
            maskNode.visible = true;
            node.children.push_back(std::move(maskNode));
        }
        node.children.emplace_back();
        buildNode(c.get(), node.children.back());
    }
}

render::RenderNode Player::renderTree()
{
    render::RenderNode root;
    buildNode(m_root.get(), root);
    root.characterId = 0;
    return root;
}

// ------------------------------------------------------------ avm1::Host

avm1::Object *Player::rootClip()
{
    return m_root->scriptObject();
}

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
