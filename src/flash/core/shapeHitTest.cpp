// Point-in-shape tests on the display list. Paths are built from the shapes as
// the file stores them, in twips, with the fill rule the shape asks for.

#include "flash/core/shapeHitTest.h"

#include "flash/core/avm1Object.h"
#include "flash/core/drawing.h"
#include "flash/core/player.h"
#include "flash/swf/swfParser.h"
#include "flash/swf/swfPath.h"

#include <QPainterPathStroker>

#include <cmath>

namespace vedaris::flash::core {

namespace {

// Nesting deeper than this is not searched: a hostile file cannot exhaust the stack.
constexpr int MaxNesting = 256;
// Characters one test looks at, at most: a sprite that holds itself twice would
// otherwise double the search at every level.
constexpr int MaxVisits = 20000;

QRectF rectOf(const swf::Rect &r)
{
    return QRectF(r.xMin, r.yMin, r.width(), r.height());
}

bool shapeContains(const swf::Shape &s, QPointF p)
{
    const Qt::FillRule rule = s.usesFillWindingRule ? Qt::WindingFill : Qt::OddEvenFill;
    for (const swf::ShapePath &sp : s.paths) {
        if (sp.kind == swf::ShapePath::Fill) {
            if (sp.style < s.fillStyles.size() && swf::toPainterPath(sp.commands, rule).contains(p))
                return true;
        } else if (sp.style < s.lineStyles.size()) {
            QPainterPathStroker stroker;
            // A hairline still takes the pointer one pixel wide.
            stroker.setWidth(std::max<double>(s.lineStyles[sp.style].width, 20));
            stroker.setCapStyle(Qt::RoundCap);
            stroker.setJoinStyle(Qt::RoundJoin);
            if (stroker.createStroke(swf::toPainterPath(sp.commands, rule)).contains(p))
                return true;
        }
    }
    return false;
}

bool characterContains(const swf::Movie &movie, const swf::Character *c, uint16_t ratio, QPointF p, int nesting,
                       int &visits);

// Static text is hit on its glyphs' outlines, not between them.
bool textContains(const swf::Movie &movie, const swf::StaticText &t, QPointF p)
{
    for (const swf::TextRecord &rec : t.records) {
        const swf::Font *font = movie.get<swf::Font>(rec.fontId);
        if (!font || font->emSize <= 0 || rec.height == 0)
            continue;
        const double scale = rec.height / font->emSize;
        double x = rec.x;
        for (const swf::TextGlyph &g : rec.glyphs) {
            if (g.index < font->glyphs.size()) {
                const QPointF q((p.x() - x) / scale, (p.y() - rec.y) / scale);
                const swf::Glyph &glyph = font->glyphs[g.index];
                if (swf::toPainterPath(glyph.outline, Qt::OddEvenFill).contains(q))
                    return true;
            }
            x += g.advance;
        }
    }
    return false;
}

// A sprite's first frame, for button states that hold one as their definition draws it.
bool spriteContains(const swf::Movie &movie, const swf::Sprite &s, QPointF p, int nesting, int &visits)
{
    if (s.frames.empty())
        return false;
    for (const swf::ControlTag &tag : s.frames.front().tags) {
        const auto *place = std::get_if<swf::PlaceObject>(&tag);
        if (!place || !place->hasCharacter || place->clipDepth)
            continue;
        const swf::PlaceObject &po = *place;
        QPointF local;
        if (invertPoint(po.matrix, p, local) &&
            characterContains(movie, movie.character(po.characterId), po.ratio, local, nesting + 1, visits))
            return true;
    }
    return false;
}

bool characterContains(const swf::Movie &movie, const swf::Character *c, uint16_t ratio, QPointF p, int nesting,
                       int &visits)
{
    if (!c || nesting > MaxNesting || ++visits > MaxVisits)
        return false;
    if (auto *s = std::get_if<swf::Shape>(&c->data))
        return rectOf(s->bounds).contains(p) && shapeContains(*s, p);
    if (auto *m = std::get_if<swf::MorphShape>(&c->data))
        return shapeContains(swf::morphShapeAt(*m, ratio), p);
    if (auto *t = std::get_if<swf::StaticText>(&c->data)) {
        QPointF local;
        return invertPoint(t->matrix, p, local) && rectOf(t->bounds).contains(local) && textContains(movie, *t, local);
    }
    if (auto *e = std::get_if<swf::EditText>(&c->data))
        return rectOf(e->bounds).contains(p);
    if (auto *b = std::get_if<swf::Bitmap>(&c->data))
        return QRectF(0, 0, b->width() * 20.0, b->height() * 20.0).contains(p);
    if (auto *sp = std::get_if<swf::Sprite>(&c->data))
        return spriteContains(movie, *sp, p, nesting, visits);
    return false;
}

bool hits(const DisplayObject *d, QPointF p, QPointF stage, HitVisibility vis, int nesting);

bool hitsChild(const DisplayObject *c, QPointF parentLocal, QPointF stage, HitVisibility vis, int nesting)
{
    QPointF local;
    return invertPoint(c->matrix, parentLocal, local) && hits(c, local, stage, vis, nesting + 1);
}

// `p` is in the object's own space.
bool hits(const DisplayObject *d, QPointF p, QPointF stage, HitVisibility vis, int nesting)
{
    if (nesting > MaxNesting || (vis == HitVisibility::Respect && !d->visible))
        return false;
    // A clip masked by setMask() is hit only where its mask is.
    if (d->maskedBy && d->maskedBy->display && d->maskedBy->display != d &&
        !hitsShape(d->maskedBy->display, stage, HitVisibility::Ignore))
        return false;
    switch (d->type()) {
    case DisplayObject::Type::Graphic:
    {
        int visits = 0;
        return characterContains(d->definitions(), d->character, d->ratio, p, nesting, visits);
    }
    case DisplayObject::Type::EditText:
        return d->localBounds().contains(p);
    case DisplayObject::Type::Button:
        return buttonHitArea(*static_cast<const ButtonInstance *>(d), p);
    case DisplayObject::Type::MovieClip:
        break;
    }
    const auto *mc = static_cast<const MovieClip *>(d);
    if (mc->drawing) {
        if (auto shape = mc->drawing->shape(); shape && mc->drawing->bounds().contains(p) && shapeContains(*shape, p))
            return true;
    }
    // Mask layers are not hit themselves; what they mask is hit only inside them.
    std::vector<const DisplayObject *> masks;
    for (const auto &[depth, child] : mc->children()) {
        const DisplayObject *c = child.get();
        if (c->clipDepth > 0) {
            masks.push_back(c);
            continue;
        }
        bool masked = true;
        for (const DisplayObject *m : masks)
            if (c->depth <= m->clipDepth && !hitsChild(m, p, stage, HitVisibility::Ignore, nesting))
                masked = false;
        if (masked && hitsChild(c, p, stage, vis, nesting))
            return true;
    }
    return false;
}

} // namespace

bool invertPoint(const swf::Matrix &m, QPointF p, QPointF &out)
{
    const double det = m.a * m.d - m.b * m.c;
    if (!(std::fabs(det) > 1e-12))
        return false;
    const double x = p.x() - m.tx, y = p.y() - m.ty;
    out = QPointF((m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det);
    return std::isfinite(out.x()) && std::isfinite(out.y());
}

bool hitsShape(const DisplayObject *d, QPointF stage, HitVisibility visibility)
{
    QPointF local;
    if (!d || !invertPoint(d->stageMatrix(), stage, local))
        return false;
    static thread_local int reentry = 0; // setMask chains that loop back on themselves
    if (reentry > 8)
        return false;
    ++reentry;
    const bool hit = hits(d, local, stage, visibility, 0);
    --reentry;
    return hit;
}

bool buttonHitArea(const ButtonInstance &b, QPointF local)
{
    const swf::Button *def = b.definition();
    if (!def)
        return false;
    int visits = 0;
    for (const swf::ButtonRecord &rec : def->records) {
        QPointF p;
        if (rec.stateHitTest && invertPoint(rec.matrix, local, p) &&
            characterContains(b.definitions(), b.definitions().character(rec.characterId), 0, p, 0, visits))
            return true;
    }
    return false;
}

} // namespace vedaris::flash::core
