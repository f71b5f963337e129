#pragma once

// Internal state of the renderer, shared by its source files.

#include "flash/render/renderTree.h"
#include "flash/swf/swfPath.h"

#include <QBrush>
#include <QGradient>
#include <QHash>
#include <QPen>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vedaris::flash::render {

QTransform toQTransform(const swf::Matrix &m);
QColor toQColor(swf::RGBA c);
using swf::toPainterPath;

struct Renderer::Private {
    explicit Private(std::shared_ptr<const swf::Movie> movie);

    struct CachedPath {
        QPainterPath path;  // twips, shape space
        swf::ShapePath::Kind kind;
        uint32_t style;
        QBrush identityBrush;  // the fill's brush without colour transform
        // The path in device pixels under the transform it was last drawn with:
        // a shape that stays in place is not mapped again on the next frame.
        const QPainterPath &deviceOutline(const QTransform &t) const;
        mutable QPainterPath devicePath;
        mutable QTransform deviceTransform;
        mutable bool hasDevicePath = false;
    };
    struct ShapeCache {
        std::vector<CachedPath> paths;
    };
    struct MorphCache {
        std::unique_ptr<swf::Shape> shape;
        uint16_t ratio = 0;
    };
    struct BitmapKey {
        uint16_t id;
        swf::ColorTransform cx;
        bool operator==(const BitmapKey &) const = default;
    };

    std::shared_ptr<const swf::Movie> movie;
    int nesting = 0;  // current tree depth while drawing; a hostile tree cannot exhaust the stack
    double stageScale = 1;  // device pixels per stage pixel of the current render
    int layers = 0;         // offscreen layers open while drawing (filters, blend modes)
    // The 9-slice warp of the clip whose shape is being drawn, in the clip's twips.
    struct SliceWarp {
        QRectF bounds, grid;
        double sx, sy;     // the clip's own scale
        QTransform child;  // the shape's matrix in the clip
        static double axis(double v, double b0, double b1, double g0, double g1, double s);
        QPainterPath map(QPainterPath path) const;
    };
    const SliceWarp *slice = nullptr;
    // Layers nest at most this deep and hold at most a 4K screen's pixels each,
    // so a hostile tree costs at most a few hundred megabytes; beyond that a
    // node is drawn without its filters.
    static constexpr int kMaxLayers = 4;
    static constexpr qint64 kMaxLayerPixels = 3840LL * 2400;
    static constexpr int kMaxNesting = 256;
    QHash<uint64_t, ShapeCache> shapes;  // character id, or (1<<40 | id<<16 | ratio) for morphs
    QHash<uint64_t, QPainterPath> glyphs;  // fontId<<32 | glyph index, em units
    std::unordered_map<uint16_t, MorphCache> morphs;
    std::vector<std::pair<BitmapKey, QImage>> tintedBitmaps;
    QHash<uint64_t, QPainterPath> textRuns;  // StaticText id<<32 | record index, text space
    QHash<QString, std::shared_ptr<const struct FieldLayout>> fieldLayouts;  // by field and content
    qsizetype fieldLayoutChars = 0;  // of the keys held: typing into a long text makes a new one each key

    // Movies loaded into clips draw from their own dictionaries, each through a
    // Private of its own so that every cache keys on (movie, character id); all are
    // held by the renderer's own Private (`owner` null).
    Private *owner = nullptr;
    std::unordered_map<const swf::Movie *, std::unique_ptr<Private>> loadedMovies;
    Private &forMovie(const std::shared_ptr<const swf::Movie> &m);
    // Drops what movies no longer loaded anywhere left behind (between frames).
    void releaseUnloadedMovies();

    const ShapeCache &shapeCache(const swf::Shape &shape, uint64_t key);
    // Shapes scripts drew: cached by the snapshot's shape, which the cache holds so
    // that its address is not reused while the entry lives.
    QHash<const swf::Shape *, std::shared_ptr<const swf::Shape>> drawingsHeld;
    static constexpr int kMaxDrawingsHeld = 256;
    uint64_t drawingKey(const std::shared_ptr<const swf::Shape> &shape);
    QGradientStops stops(const swf::Gradient &g, const swf::ColorTransform &cx) const;
    QBrush brushFor(const swf::FillStyle &f, const swf::ColorTransform &cx);
    QPen penFor(const swf::LineStyle &l, const swf::ColorTransform &cx, const QTransform &t) const;
    QImage bitmapImage(uint16_t id, const swf::ColorTransform &cx);
    const swf::Shape *morphAt(uint16_t id, const swf::MorphShape &m, uint16_t ratio, uint64_t &key);
    const QPainterPath &glyphPath(uint16_t fontId, const swf::Font &font, uint32_t index);

    // One frame as Renderer::render describes it, drawn on the calling thread.
    void renderFrame(QPainter &painter, const RenderNode &root, const QRect &viewport);
    void drawNode(QPainter &p, const RenderNode &node, const QTransform &parent, const swf::ColorTransform &parentCx);
    // A node with filters or a blend mode: drawn into a layer, filtered, then
    // composited. Answers false when the node needs none of that.
    bool drawComposited(QPainter &p, const RenderNode &node, const QTransform &parent,
                        const swf::ColorTransform &parentCx);
    void drawContent(QPainter &p, const RenderNode &node, const QTransform &t, const swf::ColorTransform &cx);
    void drawSliced(QPainter &p, const RenderNode &node, const QTransform &t, const swf::ColorTransform &cx);
    void drawChildren(QPainter &p, const std::vector<RenderNode> &children, const QTransform &t,
                      const swf::ColorTransform &cx);
    void drawCapsApart(QPainter &p, const QPainterPath &path, const QPen &pen, double width, const swf::LineStyle &l,
                       const QTransform &t);
    void drawShape(QPainter &p, const swf::Shape &shape, uint64_t key, const QTransform &t,
                   const swf::ColorTransform &cx);
    void drawStaticText(QPainter &p, uint16_t id, const swf::StaticText &text, const QTransform &t, const swf::ColorTransform &cx);
    void drawBitmap(QPainter &p, uint16_t id, const QTransform &t, const swf::ColorTransform &cx);
    void drawEditText(QPainter &p, const RenderNode &node, const swf::EditText &e, const QTransform &t,
                      const swf::ColorTransform &cx);
    void clearTextCache();
    // A field's lines shifted by its scroll (twips), each run in the colour `colorOf` gives its own.
    void drawFieldLines(QPainter &p, const struct FieldLayout &layout, QPointF offset, const QRectF &box,
                        const std::function<QColor(swf::RGBA)> &colorOf);
    // A focused field's selection (its text inverted on black) and caret (textSelection.cpp).
    void drawFieldSelection(QPainter &p, const RenderNode &node, const struct FieldLayout &layout, QPointF offset,
                            const QRectF &box, const swf::ColorTransform &cx);
    // The focus rectangle Tab shows, over everything (stage twips, under the stage transform).
    void drawFocusRect(QPainter &p, const QRectF &rect, const QTransform &stage);
    // ignoreVisibility: a mask masks even when it is hidden itself.
    QPainterPath outlineIn(const RenderNode &node, const QTransform &parent, bool ignoreVisibility = false);
    const QPainterPath &textRun(uint16_t textId, size_t index, const swf::TextRecord &rec);
};

}  // namespace vedaris::flash::render
