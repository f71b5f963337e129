// QPainter renderer for the render tree: shapes, bitmaps, text, masks and colour transforms.

#include "flash/render/renderTree.h"
#include "flash/render/bitmapFilters.h"
#include "flash/render/renderPrivate.h"
#include "flash/render/strokeCaps.h"

#include "flash/swf/swfParser.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRegion>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <cmath>
#include <functional>
#include <optional>

namespace vedaris::flash::render {

using namespace swf;

QTransform toQTransform(const Matrix &m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }

QColor toQColor(RGBA c) { return QColor(c.r, c.g, c.b, c.a); }

// Broken files can carry matrices that overflow or collapse everything to a point; neither draws.
static bool isUsable(const QTransform &t)
{
    const double v[] = {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    for (double x : v)
        if (!std::isfinite(x) || std::abs(x) > 1e9) return false;
    return t.determinant() != 0;
}

Renderer::Private::Private(std::shared_ptr<const Movie> m) : movie(std::move(m))
{
    if (!movie) movie = std::make_shared<Movie>();
}

Renderer::Private &Renderer::Private::forMovie(const std::shared_ptr<const Movie> &m)
{
    Private &top = owner ? *owner : *this;
    if (m == top.movie) return top;
    std::unique_ptr<Private> &sub = top.loadedMovies[m.get()];
    if (!sub) {
        sub = std::make_unique<Private>(m);
        sub->owner = &top;
    }
    return *sub;
}

void Renderer::Private::releaseUnloadedMovies()
{
    std::erase_if(loadedMovies, [](const auto &entry) { return entry.second->movie.use_count() == 1; });
}

const Renderer::Private::ShapeCache &Renderer::Private::shapeCache(const Shape &shape, uint64_t key)
{
    auto it = shapes.find(key);
    if (it != shapes.end()) return it.value();
    ShapeCache c;
    const Qt::FillRule rule = shape.usesFillWindingRule ? Qt::WindingFill : Qt::OddEvenFill;
    for (const ShapePath &sp : shape.paths) {
        CachedPath cp;
        cp.kind = sp.kind;
        cp.style = sp.style;
        const bool closes = sp.kind != ShapePath::Fill && sp.style < shape.lineStyles.size() &&
                            !shape.lineStyles[sp.style].noClose;
        cp.path = toPainterPath(sp.commands, rule, closes);
        if (sp.kind == ShapePath::Fill && sp.style < shape.fillStyles.size())
            cp.identityBrush = brushFor(shape.fillStyles[sp.style], ColorTransform());
        c.paths.push_back(std::move(cp));
    }
    return shapes.insert(key, std::move(c)).value();
}

uint64_t Renderer::Private::drawingKey(const std::shared_ptr<const Shape> &shape)
{
    const uint64_t key = (uint64_t(2) << 56) | (uint64_t(reinterpret_cast<uintptr_t>(shape.get())) & ((uint64_t(1) << 56) - 1));
    if (!drawingsHeld.contains(shape.get())) {
        if (drawingsHeld.size() >= kMaxDrawingsHeld) {
            // Scripts that redraw every frame make a new shape each time: start over.
            for (auto it = drawingsHeld.cbegin(); it != drawingsHeld.cend(); ++it)
                shapes.remove((uint64_t(2) << 56) | (uint64_t(reinterpret_cast<uintptr_t>(it.key())) & ((uint64_t(1) << 56) - 1)));
            drawingsHeld.clear();
        }
        drawingsHeld.insert(shape.get(), shape);
    }
    return key;
}

QGradientStops Renderer::Private::stops(const Gradient &g, const ColorTransform &cx) const
{
    QGradientStops s;
    double last = -1;
    auto add = [&](double pos, QColor c) {
        if (pos <= last) pos = std::min(1.0, last + 1e-6);  // Qt needs increasing positions
        last = pos;
        s.append({pos, c});
    };
    // Qt interpolates in sRGB; linear-RGB gradients get intermediate stops computed in linear light.
    auto toLinear = [](double v) { v /= 255; return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    auto toSrgb = [](double v) {
        v = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        return int(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    for (size_t i = 0; i < g.records.size(); ++i) {
        const GradientRecord &r = g.records[i];
        const RGBA c = cx.apply(r.color);
        if (g.interpolation == InterpolationMode::Linear && i > 0) {
            const GradientRecord &p = g.records[i - 1];
            const RGBA a = cx.apply(p.color);
            // Light is steep near black: 32 steps keep every channel within a few
            // levels of the true curve (8 left it 24 levels off near the dark end).
            constexpr int steps = 32;
            for (int k = 1; k < steps; ++k) {
                const double f = double(k) / steps;
                auto mix = [&](uint8_t x, uint8_t y) { return toSrgb(toLinear(x) + (toLinear(y) - toLinear(x)) * f); };
                add((p.ratio + (r.ratio - p.ratio) * f) / 255.0,
                    QColor(mix(a.r, c.r), mix(a.g, c.g), mix(a.b, c.b), int(std::lround(a.a + (c.a - a.a) * f))));
            }
        }
        add(r.ratio / 255.0, toQColor(c));
    }
    if (s.isEmpty()) s.append({0.0, QColor(0, 0, 0, 0)});
    return s;
}

QBrush Renderer::Private::brushFor(const FillStyle &f, const ColorTransform &cx)
{
    if (f.type == FillType::Solid) return QBrush(toQColor(cx.apply(f.color)));
    if (f.isGradient()) {
        QGradient g;
        if (f.type == FillType::LinearGradient) {
            g = QLinearGradient(-16384, 0, 16384, 0);
        } else {
            const double fx = f.type == FillType::FocalRadialGradient ? f.gradient.focalPoint * 16384 : 0;
            g = QRadialGradient(QPointF(0, 0), 16384, QPointF(fx, 0));
        }
        g.setStops(stops(f.gradient, cx));
        g.setSpread(f.gradient.spread == SpreadMode::Reflect  ? QGradient::ReflectSpread
                    : f.gradient.spread == SpreadMode::Repeat ? QGradient::RepeatSpread
                                                              : QGradient::PadSpread);
        QBrush b(g);
        b.setTransform(toQTransform(f.matrix));
        return b;
    }
    if (f.isBitmap()) {
        const QImage img = bitmapImage(f.bitmapId, cx);
        if (img.isNull()) return QBrush(Qt::NoBrush);
        QBrush b(img);
        // Bitmap pixels are twips in fill space: the matrix maps them to the shape.
        b.setTransform(toQTransform(f.matrix));
        return b;
    }
    return QBrush(Qt::NoBrush);
}

QImage Renderer::Private::bitmapImage(uint16_t id, const ColorTransform &cx)
{
    const Bitmap *bm = movie->get<Bitmap>(id);
    if (!bm || bm->image.isNull()) return {};
    if (cx.isIdentity() || cx.onlyAlphaMultiply()) return bm->image;
    const BitmapKey key{id, cx};
    for (const auto &entry : tintedBitmaps)
        if (entry.first == key) return entry.second;
    // Colour transforms work on straight colour: unpremultiply, transform, premultiply again.
    QImage img = bm->image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const RGBA c = cx.apply({uint8_t(qRed(line[x])), uint8_t(qGreen(line[x])),
                                     uint8_t(qBlue(line[x])), uint8_t(qAlpha(line[x]))});
            line[x] = qRgba(c.r, c.g, c.b, c.a);
        }
    }
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Keep a few recent tints, bounded in bytes as well as in number (bitmaps can be large).
    qsizetype bytes = img.sizeInBytes();
    for (const auto &entry : tintedBitmaps) bytes += entry.second.sizeInBytes();
    while (!tintedBitmaps.empty() && (tintedBitmaps.size() >= 32 || bytes > 128 * 1024 * 1024)) {
        bytes -= tintedBitmaps.front().second.sizeInBytes();
        tintedBitmaps.erase(tintedBitmaps.begin());
    }
    tintedBitmaps.emplace_back(key, img);
    return img;
}

static Qt::PenCapStyle capOf(CapStyle c)
{
    return c == CapStyle::None ? Qt::FlatCap : c == CapStyle::Square ? Qt::SquareCap : Qt::RoundCap;
}

QPen Renderer::Private::penFor(const LineStyle &l, const ColorTransform &cx, const QTransform &t) const
{
    QPen pen;
    if (l.hasFill && l.fill.type != FillType::Solid)
        pen.setBrush(const_cast<Private *>(this)->brushFor(l.fill, cx));
    else
        pen.setColor(toQColor(cx.apply(l.color)));
    // A DefineShape4 stroke may keep its width when its object scales along one
    // axis or both: it then scales with the other axis only, or with the stage.
    const double sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
    const bool nonScaling = l.noHScale || l.noVScale;
    const double scale = l.noHScale && l.noVScale ? stageScale / 20
                         : l.noHScale             ? sy
                         : l.noVScale             ? sx
                                                  : std::sqrt(std::abs(t.determinant()));
    const double deviceWidth = l.width * scale;
    if (!(deviceWidth >= 1.0)) {
        // Flash never draws a stroke thinner than one pixel (width 0 is a hairline).
        pen.setCosmetic(true);
        pen.setWidthF(1.0);
    } else if (nonScaling) {
        pen.setCosmetic(true);
        pen.setWidthF(deviceWidth);
    } else {
        pen.setWidthF(std::min<double>(l.width, 32767));  // QPen refuses wider pens
    }
    pen.setCapStyle(capOf(l.startCap));
    pen.setJoinStyle(l.join == JoinStyle::Bevel ? Qt::BevelJoin
                     : l.join == JoinStyle::Miter ? Qt::SvgMiterJoin
                                                  : Qt::RoundJoin);
    pen.setMiterLimit(l.miterLimit);
    return pen;
}

// A stroke whose ends take different caps, filled as one area in device space.
void Renderer::Private::drawCapsApart(QPainter &p, const QPainterPath &path, const QPen &pen, double width,
                                      const LineStyle &l, const QTransform &t)
{
    QBrush brush = pen.brush();
    brush.setTransform(brush.transform() * t);  // a gradient stroke's fill is in shape space
    p.setTransform(QTransform());
    if (p.pen().style() != Qt::NoPen) p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(strokeWithCaps(t.map(path), width, pen, capOf(l.startCap), capOf(l.endCap)));
    p.setTransform(t);
}

// Rotation, reflection, uniform scale and translation: what maps a round pen to a
// round pen. Files store a matrix's four numbers each rounded to 1/65536, so a
// turned symbol's pairs may differ by that: a pen off round by 1/10000 of its width
// is drawn round.
static bool isSimilarity(const QTransform &t)
{
    if (!t.isAffine()) return false;
    const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    const double tolerance = 1e-4 * (std::abs(a) + std::abs(b) + std::abs(c) + std::abs(d));
    const bool rotation = std::abs(a - d) <= tolerance && std::abs(b + c) <= tolerance;
    const bool reflection = std::abs(a + d) <= tolerance && std::abs(b - c) <= tolerance;
    return rotation || reflection;
}

const QPainterPath &Renderer::Private::CachedPath::deviceOutline(const QTransform &t) const
{
    if (!hasDevicePath || deviceTransform != t) {
        devicePath = t.map(path);
        deviceTransform = t;
        hasDevicePath = true;
    }
    return devicePath;
}

void Renderer::Private::drawShape(QPainter &p, const Shape &shape, uint64_t key, const QTransform &t,
                                  const ColorTransform &cx)
{
    const ShapeCache &c = shapeCache(shape, key);
    p.setTransform(t);
    // Paths are drawn in shape space under `t`, or in device space; one-pixel
    // strokes get a half-pixel shift on top. A transform is set only when it changes.
    const QTransform halfPixel = QTransform::fromTranslate(0.5, 0.5);
    auto place = [&](const QTransform &wanted) {
        if (p.worldTransform() != wanted) p.setTransform(wanted);
    };
    // Pen and brush are set directly rather than through fillPath/strokePath,
    // which set and restore both on every call: state changes cost the raster
    // engine on every path of a frame.
    const bool identity = cx.isIdentity();
    for (const CachedPath &cached : c.paths) {
        // Inside a 9-slice clip, the path is warped in the clip's space and `t` is the clip's.
        CachedPath sliced;
        if (slice) {
            sliced = cached;
            sliced.path = slice->map(slice->child.map(cached.path));
        }
        const CachedPath &cp = slice ? sliced : cached;
        if (cp.kind == ShapePath::Fill) {
            if (cp.style >= shape.fillStyles.size()) continue;
            const FillStyle &f = shape.fillStyles[cp.style];
            QBrush b = identity ? cp.identityBrush : brushFor(f, cx);
            if (b.style() == Qt::NoBrush) continue;
            if (slice) b.setTransform(b.transform() * slice->child);
            const bool smooth = !f.isBitmap() || f.bitmapSmoothed();
            if (p.testRenderHint(QPainter::SmoothPixmapTransform) != smooth)  // a state change costs on every fill
                p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
            place(t);
            if (p.pen().style() != Qt::NoPen) p.setPen(Qt::NoPen);
            p.setBrush(b);
            if (f.isBitmap() && cx.onlyAlphaMultiply() && cx.aMult != 1) {
                // The bitmap itself is not tinted for a pure fade: apply it as opacity.
                const double opacity = p.opacity();
                p.setOpacity(opacity * std::clamp(cx.aMult, 0.0, 1.0));
                p.drawPath(cp.path);
                p.setOpacity(opacity);
            } else {
                p.drawPath(cp.path);
            }
        } else {
            if (cp.style >= shape.lineStyles.size()) continue;
            QPen pen = penFor(shape.lineStyles[cp.style], cx, t);
            const double scale = std::sqrt(std::abs(t.determinant()));
            // One-pixel strokes sit on pixel centres, as the player's did: a
            // 1-pixel rule on whole coordinates is one crisp row or column (the
            // one below or right of the coordinate), not two half-tone ones.
            const double w = pen.isCosmetic() ? pen.widthF() : pen.widthF() * scale;
            const LineStyle &ls = shape.lineStyles[cp.style];
            if (ls.startCap != ls.endCap && w >= 2) {
                drawCapsApart(p, cp.path, pen, w, ls, t); // sets its own transforms, leaves `t`
                continue;
            }
            const bool shift = std::abs(w - 1) < 0.05;
            if (p.brush().style() != Qt::NoBrush) p.setBrush(Qt::NoBrush);
            // Qt strokes a scaled pen in shape space and takes half as long again
            // as for the same outline in pixels; under a transform that keeps
            // circles round the stroke is the same drawn in device space.
            if (!slice && !pen.isCosmetic() && pen.brush().style() == Qt::SolidPattern && isSimilarity(t)) {
                pen.setWidthF(std::min(w, 32767.0));
                place(shift ? halfPixel : QTransform());
                p.setPen(pen);
                p.drawPath(cached.deviceOutline(t));
                continue;
            }
            place(shift ? t * halfPixel : t);
            p.setPen(pen);
            p.drawPath(cp.path);
        }
    }
    place(t);
}

const Shape *Renderer::Private::morphAt(uint16_t id, const MorphShape &m, uint16_t ratio, uint64_t &key)
{
    MorphCache &mc = morphs[id];
    key = (uint64_t(1) << 40) | (uint64_t(id) << 16) | ratio;
    if (!mc.shape || mc.ratio != ratio) {
        if (mc.shape) shapes.remove((uint64_t(1) << 40) | (uint64_t(id) << 16) | mc.ratio);
        mc.shape = std::make_unique<Shape>(morphShapeAt(m, ratio));
        mc.ratio = ratio;
    }
    return mc.shape.get();
}

const QPainterPath &Renderer::Private::glyphPath(uint16_t fontId, const Font &font, uint32_t index)
{
    const uint64_t key = (uint64_t(fontId) << 32) | index;
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it.value();
    QPainterPath path;
    if (index < font.glyphs.size()) path = toPainterPath(font.glyphs[index].outline, Qt::OddEvenFill);
    return glyphs.insert(key, path).value();
}

const QPainterPath &Renderer::Private::textRun(uint16_t textId, size_t index, const TextRecord &rec)
{
    const uint64_t key = (uint64_t(textId) << 32) | index;
    auto it = textRuns.find(key);
    if (it != textRuns.end()) return it.value();
    QPainterPath run;
    run.setFillRule(Qt::OddEvenFill);
    const Font *font = movie->get<Font>(rec.fontId);
    if (font && font->emSize > 0) {
        const double scale = rec.height / font->emSize;
        double x = rec.x;
        for (const TextGlyph &g : rec.glyphs) {
            const QPainterPath &gp = glyphPath(rec.fontId, *font, g.index);
            if (!gp.isEmpty()) run.addPath(QTransform(scale, 0, 0, scale, x, rec.y).map(gp));
            x += g.advance;
        }
    }
    return textRuns.insert(key, run).value();
}

void Renderer::Private::drawStaticText(QPainter &p, uint16_t id, const StaticText &text, const QTransform &t,
                                       const ColorTransform &cx)
{
    p.setTransform(toQTransform(text.matrix) * t);
    for (size_t i = 0; i < text.records.size(); ++i) {
        const QPainterPath &run = textRun(id, i, text.records[i]);
        if (!run.isEmpty()) p.fillPath(run, toQColor(cx.apply(text.records[i].color)));
    }
}

void Renderer::Private::drawBitmap(QPainter &p, uint16_t id, const QTransform &t, const ColorTransform &cx)
{
    const QImage img = bitmapImage(id, cx);
    if (img.isNull()) return;
    p.setTransform(QTransform::fromScale(20, 20) * t);
    const double opacity = p.opacity();
    if (cx.onlyAlphaMultiply()) p.setOpacity(opacity * std::clamp(cx.aMult, 0.0, 1.0));
    p.drawImage(QPointF(0, 0), img);
    p.setOpacity(opacity);
}

QPainterPath Renderer::Private::outlineIn(const RenderNode &node, const QTransform &parent, bool ignoreVisibility)
{
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    if (!node.visible && !ignoreVisibility) return out;
    if (node.movie && node.movie != movie) {
        Private &other = forMovie(node.movie);
        other.nesting = nesting;
        return other.outlineIn(node, parent, ignoreVisibility);
    }
    const QTransform t = toQTransform(node.matrix) * parent;
    auto addShape = [&](const Shape &shape, uint64_t key) {
        const ShapeCache &c = shapeCache(shape, key);
        for (const CachedPath &cp : c.paths) {
            if (cp.kind == ShapePath::Fill) {
                out.addPath(t.map(cp.path));
            } else if (cp.style < shape.lineStyles.size()) {
                QPainterPathStroker s;
                s.setWidth(std::clamp<double>(shape.lineStyles[cp.style].width, 20, 32767));
                out.addPath(t.map(s.createStroke(cp.path)));
            }
        }
    };
    switch (node.kind) {
    case RenderNode::Shape:
        if (const Shape *s = movie->get<Shape>(node.characterId)) addShape(*s, node.characterId);
        break;
    case RenderNode::MorphShape:
        if (const MorphShape *m = movie->get<MorphShape>(node.characterId)) {
            uint64_t key = 0;
            const Shape *s = morphAt(node.characterId, *m, node.ratio, key);
            addShape(*s, key);
        }
        break;
    case RenderNode::StaticText:
        if (const StaticText *text = movie->get<StaticText>(node.characterId)) {
            const QTransform base = toQTransform(text->matrix) * t;
            for (size_t i = 0; i < text->records.size(); ++i)
                out.addPath(base.map(textRun(node.characterId, i, text->records[i])));
        }
        break;
    case RenderNode::EditText:
        if (const EditText *e = node.field ? node.field.get() : movie->get<EditText>(node.characterId)) {
            QPainterPath r;
            r.addRect(QRectF(e->bounds.xMin, e->bounds.yMin, e->bounds.width(), e->bounds.height()));
            out.addPath(t.map(r));
        }
        break;
    case RenderNode::Bitmap:
        if (const Bitmap *b = movie->get<Bitmap>(node.characterId)) {
            QPainterPath r;
            r.addRect(QRectF(0, 0, b->width() * 20.0, b->height() * 20.0));
            out.addPath(t.map(r));
        }
        break;
    case RenderNode::Container:
    case RenderNode::Button:
        if (nesting >= kMaxNesting) break;
        ++nesting;
        if (node.drawing) addShape(*node.drawing, drawingKey(node.drawing));
        for (const RenderNode &c : node.children)
            if (c.clipDepth == 0) out.addPath(outlineIn(c, t));
        --nesting;
        break;
    }
    return out;
}

void Renderer::Private::drawNode(QPainter &p, const RenderNode &node, const QTransform &parent,
                                 const ColorTransform &parentCx)
{
    if (!node.visible) return;
    if (node.movie && node.movie != movie) {
        Private &other = forMovie(node.movie);
        other.nesting = nesting;
        other.layers = layers;
        other.stageScale = stageScale;
        other.drawNode(p, node, parent, parentCx);
        return;
    }
    const QTransform t = toQTransform(node.matrix) * parent;
    if (!isUsable(t)) return;
    const ColorTransform cx = parentCx * node.cxform;
    if (cx.aMult <= 0 && cx.aAdd <= 0) return;  // fully transparent
    if (node.hasOpaqueBackground) {
        const QRectF box = outlineIn(node, parent).boundingRect();
        if (!box.isEmpty()) {
            p.setTransform(QTransform());
            p.fillRect(box, toQColor(cx.apply({node.opaqueBackground.r, node.opaqueBackground.g, node.opaqueBackground.b, 255})));
        }
    }
    if (drawComposited(p, node, parent, parentCx)) return;
    drawContent(p, node, t, cx);
}

// Blend modes Qt composes itself, by mode number; the rest are drawn by hand or
// as normal.
static std::optional<QPainter::CompositionMode> compositionOf(uint8_t mode)
{
    switch (mode) {
    case 3: return QPainter::CompositionMode_Multiply;
    case 4: return QPainter::CompositionMode_Screen;
    case 5: return QPainter::CompositionMode_Lighten;
    case 6: return QPainter::CompositionMode_Darken;
    case 7: return QPainter::CompositionMode_Difference;
    case 8: return QPainter::CompositionMode_Plus;
    case 11: return QPainter::CompositionMode_DestinationIn;
    case 12: return QPainter::CompositionMode_DestinationOut;
    case 13: return QPainter::CompositionMode_Overlay;
    case 14: return QPainter::CompositionMode_HardLight;
    default: return std::nullopt;
    }
}

// Subtract and invert, which Qt lacks, on the pixels under the layer.
static void blendByHand(QImage &target, const QImage &layer, QPoint at, uint8_t mode)
{
    const QRect area = QRect(at, layer.size()).intersected(target.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *d = reinterpret_cast<QRgb *>(target.scanLine(y));
        const auto *s = reinterpret_cast<const QRgb *>(layer.constScanLine(y - at.y()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb src = s[x - at.x()], dst = d[x];
            const int sa = qAlpha(src);
            if (sa == 0) continue;
            auto ch = [&](int sc, int dc) {
                // Subtract takes the source's colour as drawn (premultiplied) away, as add
                // adds it; invert turns the destination over as far as the source covers it.
                if (mode == 9) return std::max(0, dc - sc);
                return dc + (qAlpha(dst) - 2 * dc) * sa / 255;
            };
            d[x] = qRgba(ch(qRed(src), qRed(dst)), ch(qGreen(src), qGreen(dst)), ch(qBlue(src), qBlue(dst)), qAlpha(dst));
        }
    }
}

bool Renderer::Private::drawComposited(QPainter &p, const RenderNode &node, const QTransform &parent,
                                       const ColorTransform &parentCx)
{
    const bool blends = node.blendMode >= 2 && node.blendMode <= 14;
    if (node.filters.empty() && !blends) return false;
    // Alpha and erase cut into the layer of a parent; without one they show nothing.
    if ((node.blendMode == 11 || node.blendMode == 12) && layers == 0) return true;
    if (layers >= kMaxLayers) return false;
    int margin = 0;
    for (const swf::Filter &f : node.filters) margin += filterMargin(f, stageScale);
    const QRectF objectBox = outlineIn(node, parent).boundingRect();
    QRectF box = objectBox.adjusted(-margin, -margin, margin, margin);
    // Only what can reach the device (plus the filters' reach) is drawn.
    if (const QPaintDevice *dev = p.device()) {
        const QRectF deviceRect = QRectF(0, 0, dev->width(), dev->height()).adjusted(-margin, -margin, margin, margin);
        box = box.intersected(deviceRect);
    }
    const QRect area = box.toAlignedRect();
    if (area.isEmpty()) return true;
    if (qint64(area.width()) * area.height() > kMaxLayerPixels) return false;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHints(p.renderHints());
        ++layers;
        const QTransform shift = QTransform::fromTranslate(-area.x(), -area.y());
        const QTransform t = toQTransform(node.matrix) * parent * shift;
        // The group is drawn as it is and takes its colour transform as a whole:
        // a faded group shows no overlaps inside it, and its filters see it faded.
        drawContent(lp, node, t, ColorTransform());
        --layers;
    }
    applyColorTransform(layer, parentCx * node.cxform);
    for (const swf::Filter &f : node.filters) applyFilter(layer, f, stageScale, objectBox.topLeft() - area.topLeft());
    p.save();
    p.setTransform(QTransform());
    auto *target = dynamic_cast<QImage *>(p.device());
    if ((node.blendMode == 9 || node.blendMode == 10) && target &&
        target->format() == QImage::Format_ARGB32_Premultiplied) {
        if (!p.hasClipping()) {
            blendByHand(*target, layer, area.topLeft(), node.blendMode);
        } else {
            // Under a mask: blend a copy of what lies beneath, and put it back through the clip.
            const QRect under = area.intersected(target->rect());
            QImage patch = target->copy(under);
            blendByHand(patch, layer, area.topLeft() - under.topLeft(), node.blendMode);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(under.topLeft(), patch);
        }
    } else if (node.blendMode == 9 || node.blendMode == 10) {
        // A device that cannot be read back (a widget) is opaque: invert is a difference
        // with white as far as the layer covers, and subtract is adding to the inverse,
        // 1 - min(1, (1 - d) + s) = max(0, d - s).
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        if (node.blendMode == 10) {
            for (int y = 0; y < layer.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(layer.scanLine(y));
                for (int x = 0; x < layer.width(); ++x) line[x] = qRgba(qAlpha(line[x]), qAlpha(line[x]), qAlpha(line[x]), qAlpha(line[x]));
            }
            p.drawImage(area.topLeft(), layer);
        } else {
            p.fillRect(area, Qt::white);
            p.setCompositionMode(QPainter::CompositionMode_Plus);
            p.drawImage(area.topLeft(), layer);
            p.setCompositionMode(QPainter::CompositionMode_Difference);
            p.fillRect(area, Qt::white);
        }
    } else {
        if (const auto mode = compositionOf(node.blendMode)) p.setCompositionMode(*mode);
        p.drawImage(area.topLeft(), layer);
        // Alpha keeps the parent's layer only where the node is: clear the rest.
        if (node.blendMode == 11 && p.device()) {
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            const QRegion rest = QRegion(0, 0, p.device()->width(), p.device()->height()) - QRegion(area);
            for (const QRect &r : rest) p.fillRect(r, Qt::transparent);
        }
    }
    p.restore();
    return true;
}

void Renderer::Private::drawContent(QPainter &p, const RenderNode &node, const QTransform &t, const ColorTransform &cx)
{
    switch (node.kind) {
    case RenderNode::Container:
    case RenderNode::Button:
        if (nesting >= kMaxNesting) break;
        ++nesting;
        if (!node.scale9Grid.isEmpty() && node.kind == RenderNode::Container) {
            drawSliced(p, node, t, cx);  // the clip's own drawing with its children
        } else {
            if (node.drawing) drawShape(p, *node.drawing, drawingKey(node.drawing), t, cx);
            drawChildren(p, node.children, t, cx);
        }
        --nesting;
        break;
    case RenderNode::Shape:
        if (const Shape *s = movie->get<Shape>(node.characterId)) drawShape(p, *s, node.characterId, t, cx);
        break;
    case RenderNode::MorphShape:
        if (const MorphShape *m = movie->get<MorphShape>(node.characterId)) {
            uint64_t key = 0;
            const Shape *s = morphAt(node.characterId, *m, node.ratio, key);
            drawShape(p, *s, key, t, cx);
        }
        break;
    case RenderNode::StaticText:
        if (const StaticText *text = movie->get<StaticText>(node.characterId)) drawStaticText(p, node.characterId, *text, t, cx);
        break;
    case RenderNode::EditText:
        if (const EditText *e = node.field ? node.field.get() : movie->get<EditText>(node.characterId))
            drawEditText(p, node, *e, t, cx);
        break;
    case RenderNode::Bitmap:
        drawBitmap(p, node.characterId, t, cx);
        break;
    }
}

double Renderer::Private::SliceWarp::axis(double v, double b0, double b1, double g0, double g1, double s)
{
    // Sizes as shown: the corners keep theirs, the middle takes what is left.
    const double before = g0 - b0, after = b1 - g1, shown = (b1 - b0) * s;
    if (!(s > 0) || !(g1 > g0) || before + after >= shown) return v;
    const double k = (shown - before - after) / (g1 - g0);
    const double offset = v <= g0 ? v - b0 : v >= g1 ? shown - (b1 - v) : before + (v - g0) * k;
    return b0 + offset / s;
}

QPainterPath Renderer::Private::SliceWarp::map(QPainterPath path) const
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        path.setElementPositionAt(i, axis(e.x, bounds.left(), bounds.right(), grid.left(), grid.right(), sx),
                                  axis(e.y, bounds.top(), bounds.bottom(), grid.top(), grid.bottom(), sy));
    }
    return path;
}

void Renderer::Private::drawSliced(QPainter &p, const RenderNode &node, const QTransform &t, const ColorTransform &cx)
{
    const double sx = std::hypot(node.matrix.a, node.matrix.b), sy = std::hypot(node.matrix.c, node.matrix.d);
    bool plain = slice || (std::abs(sx - 1) < 1e-3 && std::abs(sy - 1) < 1e-3);
    QPainterPath all;
    // What a script drew on the clip itself is sliced with its shapes.
    const uint64_t ownKey = node.drawing ? drawingKey(node.drawing) : 0;
    if (node.drawing)
        for (const CachedPath &cp : shapeCache(*node.drawing, ownKey).paths) all.addPath(cp.path);
    for (const RenderNode &c : node.children) {
        plain = plain || c.clipDepth > 0;  // masks inside a sliced clip are drawn unsliced
        all.addPath(outlineIn(c, QTransform()));
    }
    const QRectF bounds = all.boundingRect();
    if (plain || bounds.isEmpty()) {
        if (node.drawing) drawShape(p, *node.drawing, ownKey, t, cx);
        drawChildren(p, node.children, t, cx);
        return;
    }
    // Only shapes directly inside are sliced; nested clips scale as a whole.
    SliceWarp warp{bounds, node.scale9Grid.intersected(bounds), sx, sy, {}};
    if (node.drawing) {
        slice = &warp;
        drawShape(p, *node.drawing, ownKey, t, cx);
        slice = nullptr;
    }
    for (const RenderNode &c : node.children) {
        const Shape *s = c.kind == RenderNode::Shape && c.visible ? movie->get<Shape>(c.characterId) : nullptr;
        if (!s) {
            drawNode(p, c, t, cx);
            continue;
        }
        warp.child = toQTransform(c.matrix);
        slice = &warp;
        drawShape(p, *s, c.characterId, t, cx * c.cxform);
        slice = nullptr;
    }
}

void Renderer::Private::drawChildren(QPainter &p, const std::vector<RenderNode> &children,
                                     const QTransform &t, const ColorTransform &cx)
{
    struct Mask {
        QPainterPath path;  // device coordinates
        int clipDepth;
    };
    std::vector<Mask> masks;
    // The masks' clip is set once for the run of layers they mask, not for every
    // layer: Qt rasterizes a clip path each time it is set.
    bool clipped = false;
    auto unclip = [&] {
        if (clipped) p.restore();
        clipped = false;
    };
    for (const RenderNode &child : children) {
        if (std::erase_if(masks, [&](const Mask &m) { return child.depth > m.clipDepth; }) > 0) unclip();
        if (child.clipDepth > 0) {
            unclip();
            masks.push_back({outlineIn(child, t, true), child.clipDepth});
            continue;
        }
        if (!masks.empty() && !clipped) {
            p.save();
            p.setTransform(QTransform());
            bool first = true;
            for (const Mask &m : masks) {
                p.setClipPath(m.path, first && !p.hasClipping() ? Qt::ReplaceClip : Qt::IntersectClip);
                first = false;
            }
            clipped = true;
        }
        drawNode(p, child, t, cx);
    }
    unclip();
}

// ---------------------------------------------------------------- public API

Renderer::Renderer(std::shared_ptr<const Movie> movie) : d(std::make_unique<Private>(std::move(movie))) {}

Renderer::~Renderer() = default;

const Movie &Renderer::movie() const { return *d->movie; }

void Renderer::clearCaches()
{
    d->shapes.clear();
    d->drawingsHeld.clear();
    d->glyphs.clear();
    d->morphs.clear();
    d->tintedBitmaps.clear();
    d->textRuns.clear();
    d->clearTextCache();
    d->loadedMovies.clear();
}

static QTransform stageTransformOf(const Movie &movie, const QRect &viewport)
{
    const Rect &s = movie.header.frameSize;
    const double sw = std::max(1, s.width()), sh = std::max(1, s.height());
    const double scale = std::min(viewport.width() / sw, viewport.height() / sh);
    const double ox = viewport.x() + (viewport.width() - sw * scale) / 2;
    const double oy = viewport.y() + (viewport.height() - sh * scale) / 2;
    return QTransform::fromTranslate(-s.xMin, -s.yMin) * QTransform::fromScale(scale, scale) *
           QTransform::fromTranslate(ox, oy);
}

QTransform Renderer::stageTransform(const QRect &viewport) const { return stageTransformOf(*d->movie, viewport); }

// Qt's raster engine hands every batch of 96 or more spans it fills to the global
// thread pool in pieces and waits for them, unless it already runs on a thread of
// that pool. A frame has hundreds of such batches (every gradient or translucent fill
// of a medium shape), and handing them over costs more than filling them: on a busy
// machine the waits were most of a frame's time and over half of its CPU. A frame
// drawn into an image (which any thread may paint) is therefore drawn whole on one
// pool thread, one hand-over per frame; the caller waits for it, so nothing else
// touches the painter or the renderer meanwhile. Other devices (a widget), a caller
// already on a pool thread, or a pool with no thread free draw where they are.
static void drawOnPoolThread(QPainter &painter, const std::function<void()> &draw)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const QPaintDevice *device = painter.device();
    const bool image = device && device->devType() == QInternal::Image && painter.paintEngine() &&
                       painter.paintEngine()->type() == QPaintEngine::Raster;
    if (!image || !pool || pool->contains(QThread::currentThread())) {
        draw();
        return;
    }
    QSemaphore done;
    if (!pool->tryStart([&] {
            draw();
            done.release();
        })) {
        draw();
        return;
    }
    done.acquire();
}

void Renderer::render(QPainter &painter, const RenderNode &root, const QRect &viewport)
{
    if (viewport.isEmpty()) return;
    drawOnPoolThread(painter, [&] { d->renderFrame(painter, root, viewport); });
}

void Renderer::Private::renderFrame(QPainter &painter, const RenderNode &root, const QRect &viewport)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Everything below sets absolute transforms: fold in whatever the caller's painter had.
    const QTransform base = painter.worldTransform();
    const QTransform stage = stageTransformOf(*movie, viewport) * base;
    // As Flash Player's show-all did, the borders beside a stage of another aspect show the
    // background colour and whatever lies off the stage there; only the viewport clips.
    const QRectF view = base.mapRect(QRectF(viewport));
    painter.setTransform(QTransform());
    RGBA bg = movie->backgroundColor;
    bg.a = 255;
    painter.fillRect(view, toQColor(bg));
    stageScale = std::sqrt(std::abs(stage.determinant())) * 20;
    // Clipping costs on every fill; it is only needed when the viewport does not cover the device.
    const QRectF deviceRect = painter.device() ? QRectF(0, 0, painter.device()->width(), painter.device()->height()) : QRectF();
    if (!view.contains(deviceRect) || painter.hasClipping()) painter.setClipRect(view, Qt::IntersectClip);
    releaseUnloadedMovies();
    drawNode(painter, root, stage, ColorTransform());
    if (!root.focusRect.isEmpty()) drawFocusRect(painter, root.focusRect, stage);
    painter.restore();
}

QImage Renderer::renderToImage(const RenderNode &root, const QSize &size)
{
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // render() covers the whole viewport with the opaque background first.
    if (size.isEmpty()) img.fill(Qt::transparent);
    QPainter p(&img);
    render(p, root, QRect(QPoint(0, 0), size));
    p.end();
    return img;
}

QPainterPath Renderer::outline(const RenderNode &node) const
{
    return d->outlineIn(node, QTransform());
}

}  // namespace vedaris::flash::render
