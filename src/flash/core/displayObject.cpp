/*
 * Holds the display list: what stands at each depth of a clip, and how the timeline's tags place,
 * change and remove it. gotoFrame applies frame tags through applyFrameTags and applyPlace, or
 * rebuilds the list with rewindTo when it goes back. A placed clip starts in two steps,
 * buildFirstFrame for its children and enterFirstFrame for its load event and scripts; m_current,
 * m_firstFrameBuilt and m_builtChildren carry the state between them. Scripts are put in an
 * ActionQueue rather than run here. A clip owns its children, and lists of created clips are plain
 * pointers that must be checked before use.
 */
#include "flash/core/displayObject.h"

#include <QSet>

#include "flash/core/avm1Vm.h"
#include "flash/core/drawing.h"
#include "flash/core/player.h"
#include "flash/core/soundScene.h"

#include <algorithm>
#include <cmath>

namespace vedaris::flash::core {

namespace {

// Stays in twips. An empty rectangle becomes a null QRectF, which mapRect and
// MovieClip::localBounds pass over.
QRectF toRectF(const swf::Rect &r)
{
    if (r.isEmpty())
        return {};
    return QRectF(r.xMin, r.yMin, r.width(), r.height());
}

// Returns the upright box around the four mapped corners, so a rotated rectangle gives a larger
// one. With a = 1.5 and no offset, a right edge at 101 maps to 151.5 and rounds to 152.
QRectF mapRect(const swf::Matrix &m, const QRectF &r)
{
    if (r.isNull())
        return {};
    const QPointF pts[4] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    // Each corner lands on a whole twip, as the player transformed points.
    for (const QPointF &p : pts) {
        const double x = std::round(m.a * p.x() + m.c * p.y() + m.tx);
        const double y = std::round(m.b * p.x() + m.d * p.y() + m.ty);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// Shared by all players in the process and only ever counted up, so the first default name is
// "instance1".
int instanceCounter = 0;

// Deeper than this nothing more is placed: a sprite or button whose content holds
// itself would otherwise nest until the stack gives out.
constexpr int MaxPlacementNesting = 256;

// Counts the object and its ancestors but stops at MaxPlacementNesting + 1, which is enough for
// the caller's comparison and bounds the walk.
int nestingOf(const DisplayObject *d)
{
    int n = 0;
    for (; d && n <= MaxPlacementNesting; d = d->parent)
        ++n;
    return n;
}

} // namespace

QString nextInstanceName()
{
    return QStringLiteral("instance") + QString::number(++instanceCounter);
}

// The script face can outlive the display object, so its back pointer is cleared, and a drag of
// this object ends before the pointer goes stale. The decrement balances the count taken by
// placeCharacter and createEmptyClip.
DisplayObject::~DisplayObject()
{
    if (m_object)
        m_object->display = nullptr;
    if (m_player.dragged() == this)
        m_player.stopDrag();
    --m_player.displayObjectCount;
}

MovieClip *DisplayObject::asClip()
{
    return m_type == Type::MovieClip ? static_cast<MovieClip *>(this) : nullptr;
}

// Buttons are containers as well, since they hold the children of their state; asClip leaves them
// out because they have no timeline of their own to enter.
MovieClip *DisplayObject::asContainer()
{
    return m_type == Type::MovieClip || m_type == Type::Button ? static_cast<MovieClip *>(this) : nullptr;
}

const MovieClip *DisplayObject::asContainer() const
{
    return const_cast<DisplayObject *>(this)->asContainer();
}

const swf::Movie &DisplayObject::definitions() const
{
    return definitionsMovie ? *definitionsMovie : m_player.movie();
}

// The nearest clip, this one included, that a movie was loaded into. Null means the content
// belongs to the player's main movie, which a null definitionsMovie tells at once.
MovieClip *DisplayObject::loadedContentHolder()
{
    if (!definitionsMovie)
        return nullptr;
    int guard = 0;
    for (DisplayObject *d = this; d && guard < 100000; d = d->parent, ++guard)
        if (MovieClip *mc = d->asClip(); mc && mc->loadedMovie)
            return mc;
    return nullptr;
}

// The face is made on first use and then kept, so scripts meet the same object each time. Its
// prototype follows the type, and a button falls back to the MovieClip one when no button
// prototype is set.
avm1::MovieClipObject *DisplayObject::scriptObject()
{
    if (!m_object) {
        avm1::Vm &vm = m_player.vm();
        // Display objects are capped on their own, so their faces bypass the heap limit.
        m_object = vm.heap().makeAlways<avm1::MovieClipObject>(this, m_type == Type::EditText);
        m_object->setProto(m_type == Type::EditText                       ? vm.protos().textField
                           : m_type == Type::Button && vm.protos().button ? vm.protos().button
                                                                          : vm.protos().movieClip);
        // The path is recorded when the face is made, so the object should be in its parent, and
        // named, by then.
        if (parent)
            m_object->originalPath = vm.targetPath(m_object);
    }
    return m_object;
}

// Bounds in the object's own space, in twips; null when there is no character or its kind has no
// extent.
QRectF DisplayObject::localBounds() const
{
    if (!character)
        return {};
    if (auto *s = std::get_if<swf::Shape>(&character->data))
        return toRectF(s->bounds);
    if (auto *m = std::get_if<swf::MorphShape>(&character->data)) {
        // The ratio runs from 0, the start shape, to 65535, the end shape. At 32768 t is about
        // 0.5, so widths of 100 and 200 give about 150.
        const double t = ratio / 65535.0;
        const QRectF a = toRectF(m->startBounds), b = toRectF(m->endBounds);
        return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t,
                      a.width() + (b.width() - a.width()) * t, a.height() + (b.height() - a.height()) * t);
    }
    if (auto *t = std::get_if<swf::StaticText>(&character->data))
        return mapRect(t->matrix, toRectF(t->bounds));
    // A bitmap pixel is 20 twips.
    if (auto *b = std::get_if<swf::Bitmap>(&character->data))
        return QRectF(0, 0, b->width() * 20.0, b->height() * 20.0);
    return {};
}

QRectF DisplayObject::boundsInParent() const
{
    return mapRect(matrix, localBounds());
}

// Each parent's matrix goes on the left, so the object's own matrix applies first and the
// outermost one last.
swf::Matrix DisplayObject::stageMatrix() const
{
    swf::Matrix m = matrix;
    int guard = 0;
    for (const MovieClip *p = parent; p && guard < 10000; p = p->parent, ++guard)
        m = p->matrix * m;
    return m;
}

const swf::EditText *EditTextInstance::definition() const
{
    return character ? std::get_if<swf::EditText>(&character->data) : nullptr;
}

// Takes the text as markup only when the field's `html` flag is set; otherwise it is stored
// literally.
void EditTextInstance::setHtmlText(const QString &s)
{
    if (html) {
        // Paragraphs that name no alignment start left-aligned, and later text follows them:
        // in movies before version 8 always, in later ones when the source is empty.
        const bool before8 = definitions().header.version < 8;
        if (before8 || s.isEmpty())
            newFormat.p.align = ParaAlign::Left;
        content.setHtml(s, newFormat, props.multiline, props.condenseWhite, before8);
    } else
        content.setText(s, newFormat);
}

QString EditTextInstance::htmlText() const
{
    // Movies before version 8 read an empty field's HTML as empty too.
    if (content.size() == 0 && definitions().header.version < 8)
        return QString(QLatin1String(""));
    return content.toHtml(newFormat);
}

// The definition's box holds until a script gives the field its own, and a field without a
// definition has only scriptBounds.
QRectF EditTextInstance::localBounds() const
{
    const swf::EditText *e = definition();
    return e && !ownBox ? toRectF(e->bounds) : scriptBounds;
}

// Needs `character` to be set, and must run before the first text is stored, because that text
// takes its format from newFormat.
void EditTextInstance::initFromDefinition()
{
    const swf::EditText *e = definition();
    if (!e)
        return;
    props.input = !e->readOnly;
    // The definition's border flag draws both the border and the background.
    props.border = props.background = e->border;
    props.maxChars = e->hasMaxLength ? e->maxLength : 0;
    props.multiline = e->multiline;
    props.wordWrap = e->wordWrap;
    props.password = e->password;
    props.selectable = !e->noSelect;
    props.embedFonts = e->useOutlines;
    CharFormat &c = newFormat.c;
    // Packs the colour as 0xRRGGBB without alpha: 0x12, 0x34 and 0x56 give 0x123456.
    if (e->hasTextColor)
        c.color = (uint32_t(e->textColor.r) << 16) | (uint32_t(e->textColor.g) << 8) | e->textColor.b;
    // Twips to pixels: a font height of 240 is size 12. The margins, indent and leading below are
    // converted in the same way.
    c.size = e->fontHeight / 20.0;
    if (e->hasFont)
        if (const swf::Character *fc = definitions().character(e->fontId))
            if (auto *font = std::get_if<swf::Font>(&fc->data)) {
                c.font = font->name;
                // An HTML field's styles come from its tags, not from the font's own.
                c.bold = font->bold && !e->html;
                c.italic = font->italic && !e->html;
            }
    // Comes after the font lookup so that a font class name replaces the font's own name.
    if (e->hasFontClass && !e->fontClass.isEmpty())
        c.font = e->fontClass;
    ParaFormat &p = newFormat.p;
    // Clamped because the value comes from the file and must be one of the four alignments;
    // gridFit is limited below for the same reason, as it indexes a table of three.
    p.align = ParaAlign(std::clamp(int(e->align), 0, 3));
    if (e->hasLayout) {
        p.leftMargin = e->leftMargin / 20.0;
        p.rightMargin = e->rightMargin / 20.0;
        p.indent = e->indent / 20.0;
        p.leading = e->leading / 20.0;
    }
    if (e->hasTextSettings) {
        props.antiAliasType = e->antiAlias == 1 ? QStringLiteral("advanced") : QStringLiteral("normal");
        static const char *const fits[] = {"none", "pixel", "subpixel"};
        props.gridFitType = QString::fromLatin1(fits[std::min(int(e->gridFit), 2)]);
        // NaN or infinity from the file becomes 0 before it reaches the text settings.
        props.thickness = std::isfinite(e->thickness) ? e->thickness : 0;
        props.sharpness = std::isfinite(e->sharpness) ? e->sharpness : 0;
    }
}

// Counts from 1, so 0 is not handed out.
quint64 DisplayObject::nextSerial()
{
    static quint64 counter = 0;
    return ++counter;
}

// ------------------------------------------------------------ MovieClip

MovieClip::MovieClip(Player &p, const std::vector<swf::Frame> *frames, const QHash<QString, int> *labels)
    : DisplayObject(p, Type::MovieClip), m_frames(frames), m_labels(labels)
{
}

MovieClip::MovieClip(Player &p, Type type) : DisplayObject(p, type), m_frames(nullptr), m_labels(nullptr) {}

MovieClip::~MovieClip()
{
    // Children go first so that their faces are detached while the parent still exists.
    m_children.clear();
}

// At least 1 even without frames, which keeps the range that gotoFrame clamps to valid.
int MovieClip::totalFrames() const
{
    return std::max<int>(1, m_frames ? int(m_frames->size()) : 0);
}

// An exact match wins, so labels that differ only in case can each be reached by their own
// spelling. The result is -1 when nothing matches.
int MovieClip::frameForLabel(const QString &label) const
{
    if (!m_labels)
        return -1;
    auto it = m_labels->constFind(label);
    if (it != m_labels->constEnd())
        return it.value();
    // Labels matched without regard to case, as the player did.
    for (auto i = m_labels->constBegin(); i != m_labels->constEnd(); ++i)
        if (i.key().compare(label, Qt::CaseInsensitive) == 0)
            return i.value();
    return -1;
}

DisplayObject *MovieClip::childAt(int d) const
{
    auto it = m_children.find(d);
    return it == m_children.end() ? nullptr : it->second.get();
}

// Children are visited from the lowest depth up, so of two with the same name the lower one is
// found. An empty name matches nothing, not even an unnamed child.
DisplayObject *MovieClip::childByName(const QString &n, bool caseSensitive) const
{
    if (n.isEmpty())
        return nullptr;
    for (const auto &[d, c] : m_children)
        if (c->name.compare(n, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

void MovieClip::removeChild(int d, bool unloadEvents)
{
    auto it = m_children.find(d);
    if (it == m_children.end())
        return;
    // Announced while the child is still in the list and whole.
    if (unloadEvents)
        player().aboutToRemove(it->second.get());
    // Taken out of the map before it is destroyed, so the list no longer shows the child while its
    // destructor runs.
    std::unique_ptr<DisplayObject> gone = std::move(it->second);
    m_children.erase(it);
    gone.reset();
}

// Takes ownership and removes whatever held the depth, unload events included. The child takes
// over the parent's movie unless it has one already; a null child leaves the depth as it was.
DisplayObject *MovieClip::insertChild(int d, std::unique_ptr<DisplayObject> child)
{
    if (!child)
        return nullptr;
    removeChild(d);
    child->parent = this;
    child->depth = d;
    if (!child->definitionsMovie)
        child->definitionsMovie = definitionsMovie;
    DisplayObject *raw = child.get();
    m_children[d] = std::move(child);
    return raw;
}

// Refuses an occupied target, which also covers a move to the same depth. The map key and the
// child's `depth` must change together.
bool MovieClip::moveChild(int from, int to)
{
    auto it = m_children.find(from);
    if (it == m_children.end() || m_children.count(to))
        return false;
    std::unique_ptr<DisplayObject> c = std::move(it->second);
    m_children.erase(it);
    c->depth = to;
    m_children[to] = std::move(c);
    return true;
}

// Either depth may be empty, and the swap is then a plain move: with an object at 5 and nothing at
// 9, it ends at 9 and 5 is free.
void MovieClip::swapDepths(int a, int b)
{
    if (a == b)
        return;
    auto ia = m_children.find(a);
    auto ib = m_children.find(b);
    std::unique_ptr<DisplayObject> oa = ia != m_children.end() ? std::move(ia->second) : nullptr;
    std::unique_ptr<DisplayObject> ob = ib != m_children.end() ? std::move(ib->second) : nullptr;
    if (ia != m_children.end())
        m_children.erase(ia);
    ib = m_children.find(b);
    if (ib != m_children.end())
        m_children.erase(ib);
    // The timeline goes on acting on depths: what was swapped in is moved and
    // removed by the tags for its new depth, as in the player.
    if (oa) {
        oa->depth = b;
        m_children[b] = std::move(oa);
    }
    if (ob) {
        ob->depth = a;
        m_children[a] = std::move(ob);
    }
}

// The map is ordered by depth, so its last key is the highest; -1 means no children.
int MovieClip::highestDepth() const
{
    return m_children.empty() ? -1 : m_children.rbegin()->first;
}

Drawing &MovieClip::drawingForWrite()
{
    if (!drawing)
        drawing = std::make_unique<Drawing>();
    return *drawing;
}

// The union of the script drawing and each child's box, hidden children included. Null boxes are
// left out so that an empty child at the origin does not stretch the result.
QRectF MovieClip::localBounds() const
{
    QRectF r = drawing ? drawing->bounds() : QRectF();
    for (const auto &[d, c] : m_children) {
        const QRectF b = c->boundsInParent();
        if (!b.isNull())
            r = r.isNull() ? b : r.united(b);
    }
    return r;
}

// Creates the instance for a character, puts it at the depth and returns it, or null when the
// character is unknown or not displayable or a limit is reached. With a queue the new clip or
// button also enters its first frame here; with a null queue the caller must see to that.
DisplayObject *MovieClip::placeCharacter(uint16_t id, int d, ActionQueue *queue)
{
    const swf::Character *c = definitions().character(id);
    // Tested before anything is made, so a refusal leaves both the depth and the object count
    // untouched.
    if (!c || player().displayObjectCount >= Player::MaxDisplayObjects || nestingOf(this) > MaxPlacementNesting)
        return nullptr;
    std::unique_ptr<DisplayObject> obj;
    if (auto *s = std::get_if<swf::Sprite>(&c->data)) {
        obj = std::make_unique<MovieClip>(player(), &s->frames, &s->frameLabels);
    } else if (auto *e = std::get_if<swf::EditText>(&c->data)) {
        auto t = std::make_unique<EditTextInstance>(player());
        t->variable = e->variableName;
        t->html = e->html;
        t->character = c;
        t->initFromDefinition();
        t->setHtmlText(e->hasText ? e->initialText : QString());
        obj = std::move(t);
    } else if (std::holds_alternative<swf::Button>(c->data)) {
        obj = std::make_unique<ButtonInstance>(player());
    } else if (std::holds_alternative<std::monostate>(c->data) || std::holds_alternative<swf::Font>(c->data) ||
               std::holds_alternative<swf::BinaryData>(c->data)) {
        return nullptr;
    } else {
        obj = std::make_unique<GraphicInstance>(player());
    }
    // Counted only once an object exists, because its destructor takes one off again.
    ++player().displayObjectCount;
    obj->characterId = id;
    obj->character = c;
    obj->placedThisTick = true;
    DisplayObject *raw = insertChild(d, std::move(obj));
    if (raw->type() == Type::EditText) {
        // A field bound to a variable that does not exist yet gives it its initial text.
        auto *t = static_cast<EditTextInstance *>(raw);
        // Only a plain name is handled here; one with a colon, dot or slash is a path and is left
        // alone. A variable that already exists keeps its value.
        if (!t->variable.isEmpty() && !t->variable.contains(QLatin1Char(':')) && !t->variable.contains(QLatin1Char('.')) &&
            !t->variable.contains(QLatin1Char('/'))) {
            avm1::MovieClipObject *home = scriptObject();
            if (!home->findOwn(t->variable))
                home->putOwn(t->variable, avm1::Value(t->plainText()));
        }
    }
    if (queue) {
        if (MovieClip *mc = raw->asClip()) {
            mc->enterFirstFrame(*queue);
        } else if (raw->type() == Type::Button) {
            auto *b = static_cast<ButtonInstance *>(raw);
            b->buildState(*queue);
            b->enterState(*queue);
        }
    }
    return raw;
}

DisplayObject *MovieClip::createEmptyClip(const QString &n, int d)
{
    if (player().displayObjectCount >= Player::MaxDisplayObjects)
        return nullptr;
    ++player().displayObjectCount;
    auto mc = std::make_unique<MovieClip>(player(), nullptr, nullptr);
    mc->name = n;
    mc->dynamic = true;
    mc->placedThisTick = true;
    // Frame 0 counts as already entered, so buildFirstFrame and enterFirstFrame return at once for
    // a clip that has no timeline.
    mc->m_current = 0;
    return insertChild(d, std::move(mc));
}

// Children go first and the frame and label pointers are cleared before loadedMovie is released,
// since they may all point into that movie. The clip itself stays in its parent, with one empty
// frame.
void MovieClip::unloadContent()
{
    // Starts from the front each time because removeChild changes the map.
    while (!m_children.empty())
        removeChild(m_children.begin()->first);
    drawing.reset();
    m_builtChildren.clear();
    m_firstFrameBuilt = false;
    m_current = 0;
    m_frames = nullptr;
    m_labels = nullptr;
    m_initDone.clear();
    loadedPicture = false;
    if (loadedMovie) {
        loadedMovie.reset();
        loadedUrl.clear();
        // Back to the movie of the surroundings, which later placements in this clip look
        // characters up in.
        definitionsMovie = parent ? parent->definitionsMovie : nullptr;
    }
}

void MovieClip::loadContent(std::shared_ptr<const swf::Movie> movie, const QString &url, ActionQueue &queue)
{
    unloadContent();
    if (!movie)
        return;
    // The clip shares ownership of the movie; the frames, labels and definitionsMovie below are
    // plain pointers into it and last only as long as it does.
    loadedMovie = std::move(movie);
    definitionsMovie = loadedMovie.get();
    loadedUrl = url;
    m_frames = &loadedMovie->frames;
    m_labels = &loadedMovie->frameLabels;
    // Marks the timeline as not entered, without which enterFirstFrame would return at once. The
    // false passed to it skips the registered class, while the load event is still queued.
    m_current = -1;
    playing = true;
    enterFirstFrame(queue, false);
}

// A tag that names a character places it; one that does not only changes what is at the depth.
// Clips and buttons made here are added to `created`, and the caller must later have them enter
// their first frame.
void MovieClip::applyPlace(const swf::PlaceObject &po, ActionQueue &queue, std::vector<MovieClip *> &created)
{
    const int d = po.depth;
    DisplayObject *existing = childAt(d);
    MovieClip *newClip = nullptr;
    ButtonInstance *newButton = nullptr;
    const bool place = po.version == 1 || po.hasCharacter;
    if (place) {
        if (existing && po.move && existing->characterId == po.characterId && !po.hasClipActions) {
            // Same character again at a moved depth: keep the instance (and its timeline).
        } else {
            // Read before removeChild destroys the old object. A replacement at the same depth
            // keeps these values until the tag's own fields override them.
            swf::Matrix m = existing && po.move ? existing->matrix : swf::Matrix{};
            swf::ColorTransform cx = existing && po.move ? existing->cxform : swf::ColorTransform{};
            QString keepName = existing && po.move ? existing->name : QString();
            const int keepClip = existing && po.move ? existing->clipDepth : 0;
            const uint16_t keepRatio = existing && po.move ? existing->ratio : 0;
            removeChild(d);
            DisplayObject *obj = placeCharacter(po.characterId, d, nullptr);
            existing = nullptr;
            if (!obj)
                return;
            obj->matrix = m;
            obj->cxform = cx;
            obj->name = keepName;
            obj->clipDepth = keepClip;
            obj->ratio = keepRatio;
            if (po.hasClipActions) {
                // The player fired only the events the tag's AllEventFlags names,
                // whatever a record's own flags say.
                obj->clipActions = po.clipActions;
                for (swf::ClipAction &ca : obj->clipActions)
                    ca.events &= po.allEventFlags;
            }
            // The frame index recorded here is what rewindTo compares to tell one placement of a
            // character from another, so m_current must be right before this runs.
            obj->placeFrame = m_current;
            if (MovieClip *mc = obj->asClip()) {
                created.push_back(mc);
                player().queuePlacementEvents(mc);
                newClip = mc;
            } else if (obj->type() == Type::Button) {
                // Its state's clips enter their first frame with the clips the frame placed.
                newButton = static_cast<ButtonInstance *>(obj);
                created.push_back(newButton);
            }
            existing = obj;
            // A version 1 tag carries only a matrix and perhaps a colour transform, so the
            // optional fields further down do not apply.
            if (po.version == 1) {
                existing->matrix = po.matrix;
                if (po.hasColorTransform)
                    existing->cxform = po.colorTransform;
                if (newClip)
                    newClip->buildFirstFrame(queue);
                if (newButton)
                    newButton->buildState(queue);
                return;
            }
        }
    }
    if (!existing)
        return;
    // Once a script has moved or tinted the object, the timeline's changes no longer touch its
    // transform, unless the tag itself names a character.
    if (!existing->scriptTransformed || place) {
        if (po.hasMatrix)
            existing->matrix = po.matrix;
        if (po.hasColorTransform)
            existing->cxform = po.colorTransform;
    }
    if (po.hasRatio)
        existing->ratio = po.ratio;
    if (po.hasName)
        existing->name = po.name;
    if (po.hasClipDepth)
        existing->clipDepth = po.clipDepth;
    if (po.hasVisible)
        existing->visible = po.visible;
    if (po.hasFilterList)
        existing->filters = swf::decodeFilters(po.filterData);
    if (po.hasBlendMode)
        existing->blendMode = po.blendMode;
    if (po.hasCacheAsBitmap)
        existing->cacheAsBitmap = po.bitmapCache != 0;
    if (po.hasBackgroundColor) {
        existing->hasOpaqueBackground = true;
        existing->opaqueBackground = po.backgroundColor;
    }
    // Every scriptable instance the timeline places unnamed takes the next default
    // name, text fields and buttons as well as clips.
    if (existing->name.isEmpty() && existing->type() != Type::Graphic)
        existing->name = nextInstanceName();
    // Built after the name is settled, so a clip takes its default name before its children do:
    // "instance1" for the clip, "instance2" for the first unnamed clip in it.
    if (newClip)
        newClip->buildFirstFrame(queue);
    if (newButton)
        newButton->buildState(queue);
}

// Only the first call on a clip that has not been entered has an effect. The children it creates
// wait in m_builtChildren until enterFirstFrame takes them over.
void MovieClip::buildFirstFrame(ActionQueue &queue)
{
    // A placed clip's first frame is built at once, so that its children take
    // their default names before the parent's later tags are read; its scripts
    // wait for enterFirstFrame.
    if (m_current >= 0)
        return;
    m_current = 0;
    m_firstFrameBuilt = true;
    applyFrameTags(0, queue, m_builtChildren, false);
}

namespace {
// Event sounds and stream blocks of a frame the timeline stops at (not one it passes over).
void frameSounds(MovieClip *clip, const swf::Frame &f, int frame)
{
    for (const swf::ControlTag &tag : f.tags)
        if (auto *o = std::get_if<swf::OtherTag>(&tag))
            clip->player().sound().frameTag(clip, frame, o->code, o->data);
}
} // namespace

// Applies a frame's tags in order to the current list. With `queueActions` false the frame's
// scripts and sounds are left out, but placements, removals and init actions still happen. Clips
// it places are returned in `created` and have not entered their first frame.
void MovieClip::applyFrameTags(int frame, ActionQueue &queue, std::vector<MovieClip *> &created, bool queueActions)
{
    if (!m_frames || frame < 0 || frame >= int(m_frames->size()))
        return;
    std::vector<QueuedAction> init;
    for (const swf::ControlTag &tag : (*m_frames)[size_t(frame)].tags) {
        if (auto *po = std::get_if<swf::PlaceObject>(&tag)) {
            applyPlace(*po, queue, created);
        } else if (auto *ro = std::get_if<swf::RemoveObject>(&tag)) {
            DisplayObject *c = childAt(ro->depth);
            // An object made by a script is not the timeline's to remove, and a removal the player
            // defers leaves the object in the list for now.
            if (c && !c->dynamic && !player().deferRemoval(c))
                removeChild(ro->depth);
        } else if (auto *da = std::get_if<swf::DoAction>(&tag)) {
            // Queued in tag order: unload events of clips the frame removes after
            // the script come after it.
            if (queueActions && !da->actions.isEmpty()) {
                QueuedAction a;
                a.clip = scriptObject();
                a.code = std::make_shared<const QByteArray>(da->actions);
                a.what = QStringLiteral("frame %1").arg(frame + 1);
                queue.add(std::move(a));
            }
        } else if (auto *ia = std::get_if<swf::DoInitAction>(&tag)) {
            // Class definitions: run once, even when the frame is only passed over.
            MovieClip *holder = loadedContentHolder();
            // Done once per sprite id and movie: a loaded movie keeps its record in the clip it
            // was loaded into, the main movie in the player. The same id in two movies therefore
            // runs once in each.
            if (holder ? !holder->m_initDone.contains(ia->spriteId) : !player().initActionsDone(ia->spriteId)) {
                if (holder)
                    holder->m_initDone.insert(ia->spriteId);
                else
                    player().markInitActions(ia->spriteId);
                QueuedAction a;
                a.kind = QueuedAction::Kind::Init;
                a.clip = scriptObject();
                a.code = std::make_shared<const QByteArray>(ia->actions);
                a.what = QStringLiteral("init actions of sprite %1").arg(ia->spriteId);
                init.push_back(std::move(a));
            }
        }
    }
    // Added in tag order in their own band, apart from the frame scripts queued above.
    for (auto &a : init)
        queue.add(std::move(a), QueueBand::InitActions);
    if (queueActions)
        frameSounds(this, (*m_frames)[size_t(frame)], frame);
}

// For a frame whose tags were applied earlier without scripts: hands over its sounds, then queues
// its scripts, and places or removes nothing.
void MovieClip::queueFrameActions(int frame, ActionQueue &queue)
{
    if (!m_frames || frame < 0 || frame >= int(m_frames->size()))
        return;
    frameSounds(this, (*m_frames)[size_t(frame)], frame);
    for (const swf::ControlTag &tag : (*m_frames)[size_t(frame)].tags)
        if (auto *da = std::get_if<swf::DoAction>(&tag)) {
            QueuedAction a;
            a.clip = scriptObject();
            a.code = std::make_shared<const QByteArray>(da->actions);
            a.what = QStringLiteral("frame %1").arg(frame + 1);
            queue.add(std::move(a));
        }
}

namespace {
// New clips get their first frame once the frame that placed them is complete,
// unless the same seek removed them again.
void enterCreated(MovieClip *parent, const std::vector<MovieClip *> &created, ActionQueue &queue)
{
    for (MovieClip *c : created) {
        bool alive = false;
        // Only the address is compared, because the clip may have been destroyed since it was
        // listed; it is used only once found among the children.
        for (const auto &[d, child] : parent->children())
            if (child.get() == c) {
                alive = true;
                break;
            }
        if (!alive)
            continue;
        if (c->type() == DisplayObject::Type::Button)
            static_cast<ButtonInstance *>(c)->enterState(queue);
        else
            c->enterFirstFrame(queue);
    }
}
} // namespace

// Handles a clip never started (m_current is -1) and one prepared by buildFirstFrame. One already
// entered has m_current at 0 or more and the flag cleared, so a second call does nothing.
void MovieClip::enterFirstFrame(ActionQueue &queue, bool queueConstructor)
{
    const bool built = m_firstFrameBuilt;
    if (m_current >= 0 && !built)
        return;
    m_firstFrameBuilt = false;
    // A script may have moved a built clip on before it entered its first frame.
    const bool stillFirst = !built || m_current == 0;
    if (!built)
        m_current = 0;
    if (queueConstructor)
        player().constructRegisteredClass(this, false);
    // The load event comes before the first frame's scripts.
    player().queueLoadEvent(this);
    std::vector<MovieClip *> created;
    if (built) {
        // The children were placed earlier, so only the scripts and sounds remain, and those are
        // skipped if the clip has left frame 0. The swap also empties the stored list.
        created.swap(m_builtChildren);
        if (stillFirst)
            queueFrameActions(0, queue);
    } else {
        applyFrameTags(0, queue, created, true);
    }
    enterCreated(this, created, queue);
}

// Out-of-range targets are clamped, and going to the current frame does nothing, so its scripts do
// not run again. With `frameActions` false the display list still changes but the target's own
// scripts and sounds are left out.
void MovieClip::gotoFrame(int frame, ActionQueue &queue, bool frameActions)
{
    frame = std::clamp(frame, 0, totalFrames() - 1);
    if (frame == m_current)
        return;
    // Clips placed in frames passed over run their first frame before the target
    // frame's scripts; clips the target frame places run theirs after them.
    std::vector<MovieClip *> passed, placed;
    bool queued = !frameActions;
    if (frame < m_current) {
        rewindTo(frame, queue, passed, placed);
    } else {
        for (int f = m_current + 1; f < frame; ++f) {
            // Set before the tags are applied because applyPlace stores it as the placement frame.
            // Going from 2 to 5 applies 3 and 4 without scripts, then 5.
            m_current = f;
            applyFrameTags(f, queue, passed, false);
        }
        m_current = frame;
        // With nothing passed over, the frame's scripts take their place among
        // its tags (a clip removed after a script unloads after it).
        queued = queued || passed.empty();
        applyFrameTags(frame, queue, placed, frameActions && passed.empty());
    }
    enterCreated(this, passed, queue);
    // Reached after a rewind or when passed frames created clips, so that the scripts of those
    // clips are queued ahead of this frame's.
    if (!queued)
        queueFrameActions(frame, queue);
    enterCreated(this, placed, queue);
}

// Works out from the tags alone what the target frame should hold, then compares it with the
// children. Objects that match are kept, other timeline objects are removed, and missing ones are
// placed again. Scripts' own objects are left alone.
void MovieClip::rewindTo(int frame, ActionQueue &queue, std::vector<MovieClip *> &passed, std::vector<MovieClip *> &placed)
{
    // What the timeline holds at the target frame: per depth, the tag that placed
    // the character (and its frame) and the changes after it.
    struct Slot {
        uint16_t id = 0;
        int placedAt = 0;
        std::vector<const swf::PlaceObject *> tags;
    };
    std::map<int, Slot> state;
    for (int f = 0; m_frames && f <= frame && f < int(m_frames->size()); ++f)
        for (const swf::ControlTag &tag : (*m_frames)[size_t(f)].tags) {
            if (auto *po = std::get_if<swf::PlaceObject>(&tag)) {
                auto it = state.find(po->depth);
                const bool newCharacter = po->version == 1 || po->hasCharacter;
                // The same test applyPlace uses to keep an instance; the two must agree, or a kept
                // object would be replaced while its tags are applied again.
                const bool keeps = it != state.end() && po->move && it->second.id == po->characterId && !po->hasClipActions;
                if (newCharacter && !keeps)
                    state[po->depth] = Slot{po->characterId, f, {po}};
                else if (it != state.end())
                    it->second.tags.push_back(po);
            } else if (auto *ro = std::get_if<swf::RemoveObject>(&tag)) {
                state.erase(ro->depth);
            }
        }
    // An object the target frame still has from the same placement stays as it is
    // (its timeline and its first frame do not run again); everything else goes.
    std::vector<int> gone;
    QSet<int> kept;
    for (const auto &[d, c] : m_children) {
        if (c->dynamic)
            continue;
        auto it = state.find(d);
        // The character alone is not enough. If it was placed in frame 3, removed, and placed
        // again in 12, a jump back to 5 finds placeFrame 12 against 3 and makes a new instance.
        if (it != state.end() && it->second.id == c->characterId && it->second.placedAt == c->placeFrame)
            kept.insert(d);
        else
            gone.push_back(d);
    }
    // A separate pass, since removing children while walking the map would upset the walk.
    for (int d : gone)
        removeChild(d);
    for (const auto &[d, slot] : state) {
        if (kept.contains(d)) {
            DisplayObject *c = childAt(d);
            // Later tags may have moved the object, so it returns to its first tag's transform
            // before the changes up to the target frame are applied again.
            if (!c->scriptTransformed) {
                const swf::PlaceObject &first = *slot.tags.front();
                c->matrix = first.hasMatrix ? first.matrix : swf::Matrix{};
                c->cxform = first.hasColorTransform ? first.colorTransform : swf::ColorTransform{};
            }
            std::vector<MovieClip *> none;
            // Starts at 1 because the first tag would place the character anew. The others only
            // modify it, so `none` stays empty.
            for (size_t i = 1; i < slot.tags.size(); ++i)
                applyPlace(*slot.tags[i], queue, none);
            continue;
        }
        if (childAt(d))
            continue; // a script's object holds the depth
        // Gives applyPlace the frame that really placed the object, so that a later rewind can
        // recognise it.
        m_current = slot.placedAt;
        // What the target frame itself places enters after that frame's scripts are queued, and
        // what earlier frames placed enters before them.
        std::vector<MovieClip *> &created = slot.placedAt == frame ? placed : passed;
        for (const swf::PlaceObject *po : slot.tags)
            applyPlace(*po, queue, created);
    }
    m_current = frame;
}

// One step of the timeline; a stopped clip or one that has not been entered stays put. In a clip
// of three frames, index 2 is the last, so the next step goes to 0 through rewindTo, which keeps
// objects whose placement is the same. A clip with a single frame has nowhere to go, and its
// scripts do not repeat.
void MovieClip::advance(ActionQueue &queue, bool loop)
{
    if (!playing || m_current < 0)
        return;
    const int total = totalFrames();
    if (m_current + 1 < total) {
        gotoFrame(m_current + 1, queue);
    } else if (m_frames && m_current < int(m_frames->size()) && (*m_frames)[size_t(m_current)].unterminated) {
        // A sprite whose last frame no ShowFrame ends stays on it: the player never
        // saw that frame finish, so the sprite never looped.
    } else if (isRoot && !loop) {
        playing = false;
    } else if (total > 1) {
        gotoFrame(0, queue);
    }
}

} // namespace vedaris::flash::core
