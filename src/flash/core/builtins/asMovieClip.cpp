// The MovieClip and TextField faces: display properties, child lookup by
// instance name, and the MovieClip methods scripts call.

#include "flash/core/avm1Vm.h"
#include "flash/core/displayObject.h"
#include "flash/core/player.h"
#include "flash/core/focusManager.h"
#include "flash/core/shapeHitTest.h"
#include "flash/core/textMetrics.h"

#include <cmath>
#include <limits>

namespace vedaris::flash::avm1 {

using core::DisplayObject;
using core::MovieClip;

namespace {

const char *const propertyNames[] = {
    "_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes", "_alpha", "_visible",
    "_width", "_height", "_rotation", "_target", "_framesloaded", "_name", "_droptarget", "_url",
    "_highquality", "_focusrect", "_soundbuftime", "_quality", "_xmouse", "_ymouse"};
constexpr int propertyCount = int(sizeof propertyNames / sizeof *propertyNames);

double scaleX(const swf::Matrix &m) { return std::sqrt(m.a * m.a + m.b * m.b); }
double scaleY(const swf::Matrix &m) { return std::sqrt(m.c * m.c + m.d * m.d); }
double rotation(const swf::Matrix &m) { return std::atan2(m.b, m.a); }

void setScaleRotation(swf::Matrix &m, double sx, double sy, double rot)
{
    // Keep the skew between the axes the matrix already has.
    const double skew = std::atan2(-m.c, m.d) - std::atan2(m.b, m.a);
    m.a = sx * std::cos(rot);
    m.b = sx * std::sin(rot);
    m.c = -sy * std::sin(rot + skew);
    m.d = sy * std::cos(rot + skew);
}

QString slashPath(const DisplayObject *d)
{
    QStringList parts;
    for (; d && d->parent; d = d->parent)
        parts.prepend(d->name);
    // Paths in levels above 0 start with the level's name.
    if (d && d->depth > 0)
        return QStringLiteral("_level%1").arg(d->depth) + (parts.isEmpty() ? QString() : QLatin1Char('/') + parts.join(QLatin1Char('/')));
    return QStringLiteral("/") + parts.join(QLatin1Char('/'));
}

QPointF toLocal(const DisplayObject *d, QPointF stageTwips)
{
    const swf::Matrix m = d->stageMatrix();
    const double det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12)
        return {};
    const double x = stageTwips.x() - m.tx, y = stageTwips.y() - m.ty;
    return QPointF((m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det);
}

// _xmouse/_ymouse as the player computed them: the clip's position taken in whole
// pixels, the inverse matrix with its translation rounded to twips, the result
// rounded to twips; a clip scaled to nothing leaves the stage point as it is, read
// in twips.
QPointF mouseLocal(const DisplayObject *d, QPointF stageTwips)
{
    swf::Matrix m = d->stageMatrix();
    const double det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12)
        return stageTwips / 20.0;
    const double tx = std::round(m.tx / 20) * 20, ty = std::round(m.ty / 20) * 20;
    const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    const double itx = std::round(-(ia * tx + ic * ty)), ity = std::round(-(ib * tx + id * ty));
    const double x = stageTwips.x(), y = stageTwips.y();
    return QPointF(std::round(ia * x + ic * y + itx), std::round(ib * x + id * y + ity));
}

QPointF toStage(const DisplayObject *d, QPointF local)
{
    const swf::Matrix m = d->stageMatrix();
    return QPointF(m.a * local.x() + m.c * local.y() + m.tx, m.b * local.x() + m.d * local.y() + m.ty);
}

// The axis-aligned box around four corners.
QRectF boxAround(std::initializer_list<QPointF> p)
{
    double x0 = p.begin()->x(), x1 = x0, y0 = p.begin()->y(), y1 = y0;
    for (const QPointF &q : p) {
        x0 = std::min(x0, q.x());
        x1 = std::max(x1, q.x());
        y0 = std::min(y0, q.y());
        y1 = std::max(y1, q.y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

QRectF stageBounds(const DisplayObject *d)
{
    const QRectF b = d->localBounds();
    if (b.isNull())
        return {};
    return boxAround({toStage(d, b.topLeft()), toStage(d, b.topRight()), toStage(d, b.bottomLeft()),
                      toStage(d, b.bottomRight())});
}

// The object's bounds mapped into another object's space, as a box around the corners.
QRectF boundsIn(const DisplayObject *d, const DisplayObject *space)
{
    const QRectF b = d->localBounds();
    if (b.isNull())
        return {};
    return boxAround({toLocal(space, toStage(d, b.topLeft())), toLocal(space, toStage(d, b.topRight())),
                      toLocal(space, toStage(d, b.bottomLeft())), toLocal(space, toStage(d, b.bottomRight()))});
}

bool hasBounds(const DisplayObject *d)
{
    return !d->localBounds().isNull();
}

DisplayObject *selfDisplay(Vm &vm, Object *self)
{
    return vm.clipOf(self);
}

MovieClip *selfClip(Vm &vm, Object *self)
{
    DisplayObject *d = vm.clipOf(self);
    return d ? d->asClip() : nullptr;
}

Value arg(const Args &a, size_t i)
{
    return i < a.size() ? a[i] : Value();
}

void gotoValue(Vm &vm, Object *self, const Value &frame, bool play)
{
    if (selfClip(vm, self))
        vm.gotoFrameValue(self, frame, play);
}

void copyInit(Vm &vm, Object *from, Object *to)
{
    if (!from || !to)
        return;
    for (const QString &n : from->enumerate(vm))
        to->set(vm, n, from->get(vm, n));
}

Value mcPlay(Vm &vm, Object *self, const Args &) { if (auto *mc = selfClip(vm, self)) mc->playing = true; return {}; }
Value mcStop(Vm &vm, Object *self, const Args &) { if (auto *mc = selfClip(vm, self)) mc->playing = false; return {}; }
Value mcGotoAndPlay(Vm &vm, Object *self, const Args &a) { gotoValue(vm, self, arg(a, 0), true); return {}; }
Value mcGotoAndStop(Vm &vm, Object *self, const Args &a) { gotoValue(vm, self, arg(a, 0), false); return {}; }
Value mcNextFrame(Vm &vm, Object *self, const Args &)
{
    if (auto *mc = selfClip(vm, self))
        mc->player().scriptGoto(mc, mc->currentFrame() + 1, false);
    return {};
}
Value mcPrevFrame(Vm &vm, Object *self, const Args &)
{
    if (auto *mc = selfClip(vm, self))
        mc->player().scriptGoto(mc, std::max(0, mc->currentFrame() - 1), false);
    return {};
}
Value mcBytes(Vm &vm, Object *self, const Args &)
{
    if (!selfDisplay(vm, self))
        return {};
    return Value(double(selfDisplay(vm, self)->definitions().header.fileLength));
}

// The version of the movie the clip came from.
Value mcSwfVersion(Vm &vm, Object *self, const Args &)
{
    DisplayObject *d = selfDisplay(vm, self);
    if (!d)
        return {};
    // A loaded picture has no version.
    if (MovieClip *holder = d->loadedContentHolder(); holder && holder->loadedPicture)
        return Value(-1.0);
    return Value(double(d->definitions().header.version));
}

constexpr int MaxScriptDepth = 2130690044;
constexpr int InvalidDepth = std::numeric_limits<int>::min();

int scriptDepth(Vm &vm, const Value &v)
{
    // Depths wrap to 32 bits as the player converted them (2^32 is depth 0); beyond
    // the range scripts may use, nothing is created.
    const qint32 d = toInt32(vm.toNumber(v));
    if (d < -core::ScriptDepthOffset || d > MaxScriptDepth)
        return InvalidDepth;
    return d + core::ScriptDepthOffset;
}

Value mcAttachMovie(Vm &vm, Object *self, const Args &a)
{
    const QString id = vm.toString(arg(a, 0));
    const QString newName = vm.toString(arg(a, 1));
    const int depth = scriptDepth(vm, arg(a, 2));
    MovieClip *mc = selfClip(vm, self);
    if (!mc || depth == InvalidDepth)
        return {};
    const auto &exports = mc->definitions().exports;
    auto it = exports.constFind(id);
    if (it == exports.constEnd()) {
        for (auto i = exports.constBegin(); i != exports.constEnd(); ++i)
            if (i.key().compare(id, Qt::CaseInsensitive) == 0) {
                it = i;
                break;
            }
    }
    if (it == exports.constEnd())
        return {};
    core::Player &player = mc->player();
    DisplayObject *d = mc->placeCharacter(it.value(), depth, nullptr);
    if (!d)
        return {};
    d->name = newName;
    d->dynamic = true;
    MovieClipObject *face = d->scriptObject();
    if (MovieClip *child = d->asClip())
        child->enterFirstFrame(player.queue(), false);
    // Scripts may run from here on (setters, the constructor): hold only the face.
    copyInit(vm, arg(a, 3).asObject(), face);
    if (face->display)
        player.constructRegisteredClass(face->display, true);
    return Value(face);
}

Value mcDuplicate(Vm &vm, Object *self, const Args &a)
{
    const QString newName = vm.toString(arg(a, 0));
    const int at = scriptDepth(vm, arg(a, 1));
    DisplayObject *d = selfDisplay(vm, self);
    if (!d || at == InvalidDepth)
        return {};
    const int depth = at - core::ScriptDepthOffset;
    DisplayObject *copy = d->player().duplicateClip(d, newName, depth);
    if (!copy)
        return {};
    MovieClipObject *face = copy->scriptObject();
    copyInit(vm, arg(a, 2).asObject(), face);
    return Value(face);
}

Value mcRemove(Vm &vm, Object *self, const Args &)
{
    if (DisplayObject *d = selfDisplay(vm, self))
        d->player().removeScriptClip(d);
    return {};
}

Value mcCreateEmpty(Vm &vm, Object *self, const Args &a)
{
    const QString newName = vm.toString(arg(a, 0));
    const int depth = scriptDepth(vm, arg(a, 1));
    MovieClip *mc = selfClip(vm, self);
    if (!mc || depth == InvalidDepth)
        return {};
    DisplayObject *d = mc->createEmptyClip(newName, depth);
    return d ? Value(d->scriptObject()) : Value();
}

// A field made by a script has no definition in the movie's dictionary: it holds
// text for scripts, but the renderer has nothing to draw it with yet.
Value mcCreateTextField(Vm &vm, Object *self, const Args &a)
{
    const QString newName = vm.toString(arg(a, 0));
    const int depth = scriptDepth(vm, arg(a, 1));
    // Whole pixels, as integers convert (infinities and NaN to 0); a negative size counts as its magnitude.
    auto whole = [&](size_t i) { return double(toInt32(vm.toNumber(arg(a, i)))) * 20; };
    const double x = whole(2), y = whole(3);
    MovieClip *mc = selfClip(vm, self);
    if (!mc || depth == InvalidDepth || mc->player().displayObjectCount >= core::Player::MaxDisplayObjects)
        return {};
    auto t = std::make_unique<core::EditTextInstance>(mc->player());
    ++mc->player().displayObjectCount;
    t->name = newName;
    t->dynamic = true;
    t->matrix.tx = x;
    t->matrix.ty = y;
    t->scriptBounds = QRectF(0, 0, std::abs(whole(4)), std::abs(whole(5)));
    DisplayObject *d = mc->insertChild(depth, std::move(t));
    return d ? Value(d->scriptObject()) : Value();
}

Value mcGetDepth(Vm &vm, Object *self, const Args &)
{
    DisplayObject *d = selfDisplay(vm, self);
    return d ? Value(double(d->depth - core::ScriptDepthOffset)) : Value();
}

// The object at a script depth; a shape there answers with its clip, as the player did.
Value mcInstanceAtDepth(Vm &vm, Object *self, const Args &a)
{
    MovieClip *mc = selfClip(vm, self);
    const double n = vm.toNumber(arg(a, 0));
    if (!mc || !std::isfinite(n))
        return {};
    DisplayObject *c = mc->childAt(toIntSafe(n) + core::ScriptDepthOffset);
    if (!c)
        return {};
    return Value(c->type() == DisplayObject::Type::Graphic ? mc->scriptObject() : c->scriptObject());
}

Value mcNextDepth(Vm &vm, Object *self, const Args &)
{
    MovieClip *mc = selfClip(vm, self);
    if (!mc)
        return {};
    return Value(double(std::max(mc->highestDepth() + 1, core::ScriptDepthOffset) - core::ScriptDepthOffset));
}

Value mcHitTest(Vm &vm, Object *self, const Args &a)
{
    DisplayObject *d = selfDisplay(vm, self);
    if (!d)
        return Value(false);
    const QRectF mine = stageBounds(d);
    if (a.size() >= 2) {
        QPointF p(vm.toNumber(a[0]) * 20, vm.toNumber(a[1]) * 20);
        const bool shapeFlag = a.size() >= 3 && vm.toBoolean(a[2]);
        // The conversions may have run scripts that removed the clip.
        d = selfDisplay(vm, self);
        if (!d)
            return Value(false);
        // The point is in the coordinates of the movie's root, which may be moved itself.
        const DisplayObject *top = d;
        for (int guard = 0; top->parent && guard < 10000; ++guard)
            top = top->parent;
        if (top != d) {
            const swf::Matrix &m = top->matrix;
            p = QPointF(m.a * p.x() + m.c * p.y() + m.tx, m.b * p.x() + m.d * p.y() + m.ty);
        }
        if (shapeFlag)
            return Value(core::hitsShape(d, p, core::HitVisibility::Ignore));
        // `mine` was taken before the conversions ran. Edges count: a clip scaled
        // to nothing on one axis is still hit along its line.
        return Value(hasBounds(d) && p.x() >= mine.left() && p.x() <= mine.right() && p.y() >= mine.top() &&
                     p.y() <= mine.bottom());
    }
    // The other clip, or a path to it from this one ("_root.a", "../b", "/").
    const Value target = arg(a, 0);
    DisplayObject *other = !target.isString()               ? vm.clipOf(target.asObject())
                           : vm.toString(target).isEmpty() ? nullptr
                                                           : vm.clipOf(vm.resolveTarget(vm.toString(target), self));
    if (!other || !hasBounds(d) || !hasBounds(other))
        return Value(false);
    const QRectF theirs = stageBounds(other);
    return Value(mine.left() <= theirs.right() && theirs.left() <= mine.right() && mine.top() <= theirs.bottom() &&
                 theirs.top() <= mine.bottom());
}

// localToGlobal and globalToLocal: map the point object's x/y (pixels) in
// place. The point is read before the clip is looked at, since reading it
// can run scripts.
Value mapPoint(Vm &vm, Object *self, const Args &a, QPointF (*map)(const DisplayObject *, QPointF))
{
    Object *pt = arg(a, 0).asObject();
    if (!pt)
        return {};
    // Only a point of its own numeric x and y is mapped; anything else is left as it is.
    if (!pt->findOwn(QStringLiteral("x")) || !pt->findOwn(QStringLiteral("y")))
        return {};
    const Value vx = pt->get(vm, "x"), vy = pt->get(vm, "y");
    if (!vx.isNumber() || !vy.isNumber())
        return {};
    const QPointF in(vx.asNumber() * 20, vy.asNumber() * 20);
    DisplayObject *d = selfDisplay(vm, self);
    if (!d)
        return {};
    const swf::Matrix m = d->stageMatrix();
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12)
        return {}; // a clip scaled to nothing maps no point
    const QPointF out = map(d, in);
    pt->set(vm, "x", Value(out.x() / 20));
    pt->set(vm, "y", Value(out.y() / 20));
    return {};
}

Value mcLocalToGlobal(Vm &vm, Object *self, const Args &a)
{
    return mapPoint(vm, self, a, toStage);
}

Value mcGlobalToLocal(Vm &vm, Object *self, const Args &a)
{
    return mapPoint(vm, self, a, toLocal);
}

Value mcGetBounds(Vm &vm, Object *self, const Args &a)
{
    DisplayObject *d = selfDisplay(vm, self);
    if (!d)
        return {};
    // Without a target the bounds are the clip's own; otherwise in the target's space.
    const Value target = arg(a, 0);
    DisplayObject *space = target.isUndefined() ? d
                           : target.isString()  ? vm.clipOf(vm.resolveTarget(vm.toString(target), self))
                                                : vm.clipOf(target.asObject());
    if (!space)
        return {};
    d = selfDisplay(vm, self); // resolving the target may have run scripts
    if (!d)
        return {};
    QRectF r = space == d ? d->localBounds() : boundsIn(d, space);
    Object *o = vm.newObject();
    o->set(vm, "xMin", Value(r.left() / 20));
    o->set(vm, "xMax", Value(r.right() / 20));
    o->set(vm, "yMin", Value(r.top() / 20));
    o->set(vm, "yMax", Value(r.bottom() / 20));
    return Value(o);
}

Value mcStartDrag(Vm &vm, Object *self, const Args &a)
{
    const bool constrain = a.size() >= 5;
    QRectF r;
    if (constrain)
        r = QRectF(QPointF(vm.toNumber(a[1]), vm.toNumber(a[2])), QPointF(vm.toNumber(a[3]), vm.toNumber(a[4])));
    const bool lock = vm.toBoolean(arg(a, 0));
    DisplayObject *d = selfDisplay(vm, self);
    if (!d)
        return {};
    d->player().startDrag(d, lock, constrain, r);
    return {};
}

Value mcStopDrag(Vm &vm, Object *self, const Args &)
{
    if (DisplayObject *d = selfDisplay(vm, self))
        d->player().stopDrag();
    return {};
}

// swapDepths(depth | clip | "path"): with a clip of the same parent, or a depth.
Value mcSwapDepths(Vm &vm, Object *self, const Args &a)
{
    const Value what = arg(a, 0);
    DisplayObject *d = selfDisplay(vm, self);
    if (what.isUndefined() || !d || !d->parent)
        return {};
    Object *named = what.asObject();
    if (!named && what.isString() && std::isnan(vm.toNumber(what)))
        named = vm.resolveTarget(what.asString(), self);
    if (named || (what.isString() && std::isnan(vm.toNumber(what)))) {
        DisplayObject *o = vm.clipOf(named);
        if (!o || o->parent != d->parent)
            return {};
        d->parent->swapDepths(d->depth, o->depth);
        d->scriptTransformed = true;
        return {};
    }
    const int other = scriptDepth(vm, what);
    if (other != InvalidDepth) {
        d->parent->swapDepths(d->depth, other);
        // A clip a script moved in depth is no longer animated by its timeline (even back
        // at its own depth); the timeline's removals still reach it.
        d->scriptTransformed = true;
    }
    return {};
}

Value mcSetMask(Vm &vm, Object *self, const Args &a)
{
    DisplayObject *d = selfDisplay(vm, self);
    if (!d)
        return {};
    Object *m = arg(a, 0).asObject();
    d->maskedBy = vm.clipOf(m) ? static_cast<MovieClipObject *>(m) : nullptr;
    return {};
}

Value mcGetUrl(Vm &vm, Object *self, const Args &a)
{
    vm.getUrl(vm.toString(arg(a, 0)), Value(vm.toString(arg(a, 1))), self, false, 0);
    return {};
}

// loadMovie(url) and unloadMovie(): answered on a later frame, as the player did.
Value mcLoadMovie(Vm &vm, Object *self, const Args &a)
{
    if (selfClip(vm, self))
        vm.host().movieLoadRequested(self, -1, nullptr, vm.toString(arg(a, 0)));
    return {};
}

Value mcUnloadMovie(Vm &vm, Object *self, const Args &)
{
    if (selfClip(vm, self))
        vm.host().movieLoadRequested(self, -1, nullptr, QString());
    return {};
}

} // namespace

int propertyIndex(const QString &name)
{
    for (int i = 0; i < propertyCount; ++i)
        if (name.compare(QLatin1String(propertyNames[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString propertyName(int index)
{
    return index >= 0 && index < propertyCount ? QString::fromLatin1(propertyNames[index]) : QString();
}

namespace {

struct ScaleRotation {
    double xscale, yscale, rotation; // percent, percent, degrees
};

ScaleRotation scaleRotationOf(const DisplayObject *d)
{
    if (d->scriptScale.valid && d->scriptScale.made == d->matrix)
        return {d->scriptScale.xscale, d->scriptScale.yscale, d->scriptScale.rotation};
    return {scaleX(d->matrix) * 100, scaleY(d->matrix) * 100, rotation(d->matrix) * 180 / M_PI};
}

void setScaleRotationOf(DisplayObject *d, const ScaleRotation &sr)
{
    // The matrix takes what it can draw; the values read back stay as set.
    auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    setScaleRotation(d->matrix, finite(sr.xscale) / 100, finite(sr.yscale) / 100, finite(sr.rotation) * M_PI / 180);
    d->scriptScale = {d->matrix, sr.xscale, sr.yscale, sr.rotation, true};
    d->scriptTransformed = true;
}

const char *qualityName(int highQuality)
{
    return highQuality <= 0 ? "LOW" : highQuality == 1 ? "HIGH" : "BEST";
}

} // namespace

Value getClipProperty(Vm &vm, DisplayObject *d, int index)
{
    MovieClip *mc = d->asClip();
    switch (index) {
    case 0: return Value(d->matrix.tx / 20.0);
    case 1: return Value(d->matrix.ty / 20.0);
    case 2: return Value(scaleRotationOf(d).xscale);
    case 3: return Value(scaleRotationOf(d).yscale);
    case 4: return Value(mc ? double(std::max(0, mc->currentFrame()) + 1) : 1.0);
    case 5: return Value(mc ? double(mc->totalFrames()) : 1.0);
    case 6: return Value(d->cxform.aMult * 100);
    case 7: return vm.version() < 5 ? Value(d->visible ? 1.0 : 0.0) : Value(d->visible);
    case 8: return Value(d->boundsInParent().width() / 20.0);
    case 9: return Value(d->boundsInParent().height() / 20.0);
    case 10: return Value(scaleRotationOf(d).rotation);
    case 11: return Value(slashPath(d));
    case 12: return Value(mc ? double(mc->totalFrames()) : 1.0);
    case 13: return Value(d->name);
    case 14: return Value(d->player().dropTargetOf(d));
    case 15: {
        MovieClip *holder = d->loadedContentHolder();
        return Value(holder ? holder->loadedUrl : d->player().url);
    }
    case 16: return Value(d->player().settings.highQuality);
    case 17: {
        // One setting for the whole player: whether keyboard focus is shown (and keys act on it).
        const bool shown = d->player().focus().showsFocusRect;
        return vm.version() >= 7 ? Value(shown) : Value(shown ? 1 : 0);
    }
    case 18: return Value(d->player().settings.soundBufTime);
    case 19: return Value(qualityName(d->player().settings.highQuality));
    case 20: return Value(mouseLocal(d, d->player().mouseStage()).x() / 20.0);
    case 21: return Value(mouseLocal(d, d->player().mouseStage()).y() / 20.0);
    default: return Value();
    }
}

namespace {

// A number given to a clip property: undefined, null, an empty string and an object
// whose valueOf answers no primitive are no number (the property keeps its value), and
// an object is asked its valueOf alone.
double propertyNumber(Vm &vm, const Value &v)
{
    Value p = v;
    if (Object *o = v.asObject()) {
        if (o->kind() == Object::Kind::Boxed || o->kind() == Object::Kind::Date) {
            p = vm.toPrimitive(v);
        } else {
            const Value fn = o->get(vm, QStringLiteral("valueOf"));
            p = fn.asObject() && fn.asObject()->kind() == Object::Kind::Function ? vm.call(fn, o, {}) : Value();
            if (p.isObject())
                return std::nan("");
        }
    }
    if (p.isNullish() || (p.isString() && p.asString().trimmed().isEmpty()))
        return std::nan("");
    return vm.toNumber(p);
}

// A text given to a clip property: an object is asked its toString alone, and one that
// answers no string reads as "[type Object]".
QString propertyText(Vm &vm, const Value &v)
{
    // SWF 7 movies named a clip "0" for NaN, as the player did.
    if (v.isNumber() && std::isnan(v.asNumber()) && vm.version() >= 7)
        return QStringLiteral("0");
    Object *o = v.asObject();
    if (!o || o->kind() == Object::Kind::Boxed || vm.clipOf(o))
        return vm.toString(v);
    const Value fn = o->get(vm, QStringLiteral("toString"));
    const Value r = fn.asObject() && fn.asObject()->kind() == Object::Kind::Function ? vm.call(fn, o, {}) : Value();
    return r.isString() ? r.asString() : QStringLiteral("[type Object]");
}

// Positions are whole twips in a 32-bit integer, the fraction cut off: what overflows it
// lands on its lowest value.
double toTwips(double pixels)
{
    const double t = std::trunc(pixels * 20);
    return t >= -2147483648.0 && t <= 2147483647.0 ? t : -2147483648.0;
}

} // namespace

void setClipProperty(Vm &vm, Object *face, int index, const Value &v)
{
    // Conversions can run valueOf/toString, which may remove the clip: convert first.
    // _focusrect takes an object as false without asking it anything.
    const bool textual = index == 13 || index == 19;
    const QString text = textual ? propertyText(vm, v) : QString();
    const double n = textual || (index == 17 && v.isObject()) ? 0.0 : propertyNumber(vm, v);
    DisplayObject *d = vm.clipOf(face);
    if (!d)
        return;
    if (index == 13) {
        d->name = text;
        return;
    }
    if (std::isnan(n))
        return; // no number: the property keeps its value
    swf::Matrix &m = d->matrix;
    core::Player::ScriptSettings &settings = d->player().settings;
    switch (index) {
    case 0: m.tx = toTwips(n); d->scriptTransformed = true; break;
    case 1: m.ty = toTwips(n); d->scriptTransformed = true; break;
    case 2: { ScaleRotation sr = scaleRotationOf(d); sr.xscale = n; setScaleRotationOf(d, sr); break; }
    case 3: { ScaleRotation sr = scaleRotationOf(d); sr.yscale = n; setScaleRotationOf(d, sr); break; }
    // Alpha is kept in 256ths.
    case 6: d->cxform.aMult = toInt32(n * 2.56) / 256.0; d->scriptTransformed = true; break;
    case 7: d->visible = n != 0; break;
    case 16: settings.highQuality = n == 0 ? 0 : std::trunc(n) >= 2 ? 2 : 1; break;
    case 17: d->player().focus().showsFocusRect = n != 0; break;
    case 18: settings.soundBufTime = std::isfinite(n) && std::abs(n) < 2147483648.0 ? int(n) : std::numeric_limits<int>::min(); break;
    case 19: {
        const QString q = text.toUpper();
        if (q == QLatin1String("LOW"))
            settings.highQuality = 0;
        else if (q == QLatin1String("HIGH") || q == QLatin1String("MEDIUM"))
            settings.highQuality = 1;
        else if (q == QLatin1String("BEST"))
            settings.highQuality = 2;
        break;
    }
    case 8: case 9: {
        const QRectF b = d->boundsInParent();
        const double cur = index == 8 ? b.width() : b.height();
        // An unrotated text field keeps its scale: its box takes the new size, in whole twips,
        // before the scale (a field at 200% set 20 pixels wide shows 40).
        if (d->type() == DisplayObject::Type::EditText && m.b == 0 && m.c == 0 && m.a != 0 && m.d != 0 && std::isfinite(n) && n >= 0) {
            auto *t = static_cast<core::EditTextInstance *>(d);
            QRectF box = t->localBounds();
            if (index == 8)
                box.setWidth(std::min(std::trunc(n * 20), 1e9));
            else
                box.setHeight(std::min(std::trunc(n * 20), 1e9));
            t->scriptBounds = box;
            t->ownBox = true;
            core::applyAutoSize(t); // an autoSize field keeps the size of its text
            break;
        }
        if (!std::isfinite(n) || n < 0)
            break;
        if (cur <= 0) {
            // A size given to something of no size scaled it without bound in the
            // player: the object collapsed to nothing, and what it later holds stays unseen.
            if (n > 0 && d->type() == DisplayObject::Type::MovieClip) {
                ScaleRotation sr = scaleRotationOf(d);
                sr.xscale = sr.yscale = 0;
                setScaleRotationOf(d, sr);
            }
            break;
        }
        const double f = n * 20 / cur;
        ScaleRotation sr = scaleRotationOf(d);
        (index == 8 ? sr.xscale : sr.yscale) *= f;
        setScaleRotationOf(d, sr);
        break;
    }
    case 10: {
        // Angles wrap into [-180, 180]; an infinite one reads back as NaN.
        double deg = std::fmod(n, 360.0);
        if (deg > 180)
            deg -= 360;
        else if (deg < -180)
            deg += 360;
        ScaleRotation sr = scaleRotationOf(d);
        sr.rotation = deg;
        setScaleRotationOf(d, sr);
        break;
    }
    default: break; // the rest are read-only or global settings without effect here
    }
}

bool MovieClipObject::getSpecial(Vm &vm, const QString &name, Value &out)
{
    if (!display) {
        // A removed clip's reference reads the clip now at its path, if any.
        core::DisplayObject *now = vm.clipOf(this);
        if (!now)
            return false;
        out = now->scriptObject()->get(vm, name);
        return true;
    }
    if (name.startsWith(QLatin1Char('_'))) {
        const int idx = propertyIndex(name);
        if (idx >= 0) {
            out = getClipProperty(vm, display, idx);
            return true;
        }
        // A variable a script stored under one of these names hides the clip's own answer.
        const bool shadowable = name.compare(QLatin1String("_parent"), Qt::CaseInsensitive) == 0 ||
                                name.compare(QLatin1String("_root"), Qt::CaseInsensitive) == 0 ||
                                name.compare(QLatin1String("_level0"), Qt::CaseInsensitive) == 0 ||
                                name.compare(QLatin1String("_global"), Qt::CaseInsensitive) == 0;
        if (shadowable && findOwn(name))
            return false;
        if (name.compare(QLatin1String("_parent"), Qt::CaseInsensitive) == 0) {
            out = display->parent ? Value(display->parent->scriptObject()) : Value();
            return true;
        }
        if (Object *named = nullptr; vm.rootName(name, this, named)) {
            out = named ? Value(named) : Value();
            return true;
        }
        if (name.compare(QLatin1String("_lockroot"), Qt::CaseInsensitive) == 0 && display->asClip()) {
            out = Value(display->asClip()->lockroot);
            return true;
        }
        if (name.compare(QLatin1String("_global"), Qt::CaseInsensitive) == 0) {
            out = Value(vm.global());
            return true;
        }
    }
    if (m_textField)
        return textFieldGet(vm, this, name, out);
    if (findOwn(name))
        return false;
    // A button's children are those of the state it shows.
    if (MovieClip *mc = display->asContainer()) {
        DisplayObject *c = mc->childByName(name, heap().caseSensitive);
        // Buttons are script objects too (SWF 6 on): components hide theirs through _visible.
        // A named shape has no object of its own: its name stands for the clip holding it.
        if (c) {
            out = c->type() == DisplayObject::Type::Graphic ? Value(this) : Value(c->scriptObject());
            return true;
        }
    }
    return false;
}

bool MovieClipObject::setSpecial(Vm &vm, const QString &name, const Value &v)
{
    if (!display) {
        core::DisplayObject *now = vm.clipOf(this);
        if (!now)
            return false;
        now->scriptObject()->set(vm, name, v);
        return true;
    }
    if (name.startsWith(QLatin1Char('_'))) {
        const int idx = propertyIndex(name);
        if (idx >= 0) {
            setClipProperty(vm, this, idx, v);
            return true;
        }
        if (name.compare(QLatin1String("_lockroot"), Qt::CaseInsensitive) == 0 && display->asClip()) {
            const bool lock = vm.toBoolean(v);
            if (display && display->asClip())
                display->asClip()->lockroot = lock;
            return true;
        }
    }
    if (m_textField)
        return textFieldSet(vm, this, name, v);
    return false;
}

void MovieClipObject::specialNames(QStringList &names)
{
    if (!display)
        return;
    if (MovieClip *mc = display->asContainer())
        for (const auto &[d, c] : mc->children())
            if (!c->name.isEmpty() && c->type() != DisplayObject::Type::Graphic)
                names << c->name;
}

void installMovieClipDrawing(Vm &vm, Object *movieClipProto); // asMovieClipDrawing.cpp
void installButton(Vm &vm);                                   // asButton.cpp

void installMovieClipBuiltins(Vm &vm)
{
    Object *proto = vm.newObject();
    vm.protos().movieClip = proto;
    struct M {
        const char *name;
        FunctionObject::Native fn;
    };
    const M methods[] = {
        {"play", mcPlay}, {"stop", mcStop}, {"gotoAndPlay", mcGotoAndPlay}, {"gotoAndStop", mcGotoAndStop},
        {"nextFrame", mcNextFrame}, {"prevFrame", mcPrevFrame}, {"getBytesLoaded", mcBytes},
        {"getBytesTotal", mcBytes}, {"getSWFVersion", mcSwfVersion}, {"attachMovie", mcAttachMovie}, {"duplicateMovieClip", mcDuplicate},
        {"removeMovieClip", mcRemove}, {"createEmptyMovieClip", mcCreateEmpty}, {"createTextField", mcCreateTextField}, {"getDepth", mcGetDepth},
        {"getNextHighestDepth", mcNextDepth}, {"getInstanceAtDepth", mcInstanceAtDepth}, {"hitTest", mcHitTest}, {"localToGlobal", mcLocalToGlobal},
        {"globalToLocal", mcGlobalToLocal}, {"getBounds", mcGetBounds}, {"getRect", mcGetBounds}, {"startDrag", mcStartDrag},
        {"stopDrag", mcStopDrag}, {"swapDepths", mcSwapDepths}, {"setMask", mcSetMask}, {"getURL", mcGetUrl},
        {"loadMovie", mcLoadMovie}, {"unloadMovie", mcUnloadMovie},
    };
    for (const M &m : methods)
        proto->putOwn(QString::fromLatin1(m.name), Value(vm.newNative(m.fn)), DontEnum);
    installMovieClipDrawing(vm, proto);
    // Clips and buttons take the mouse while `enabled` is true: the prototype says so
    // for all of them, an instance may say otherwise (and delete its own word).
    proto->putOwn(QStringLiteral("enabled"), Value(true), DontEnum);
    FunctionObject *ctor = vm.newNative([](Vm &, Object *, const Args &) { return Value(); });
    ctor->putOwn(QStringLiteral("prototype"), Value(proto), DontEnum);
    proto->putOwn(QStringLiteral("constructor"), Value(ctor), DontEnum);
    vm.global()->putOwn(QStringLiteral("MovieClip"), Value(ctor), DontEnum);

    installButton(vm);
    installTextField(vm);
    installTextFieldSelection(vm);
}

} // namespace vedaris::flash::avm1
