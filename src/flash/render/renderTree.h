#pragma once

// The neutral description of one frame that the core hands to the renderer: a tree of placed
// characters with their own matrix and colour transform (relative to the parent), in depth order.

#include "flash/swf/swfTypes.h"

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

class QPainter;

namespace vedaris::flash::render {

struct RenderNode {
    enum Kind : uint8_t { Container, Shape, MorphShape, StaticText, EditText, Bitmap, Button };
    Kind kind = Container;
    uint16_t characterId = 0;       // 0 for the root container
    swf::Matrix matrix;             // relative to the parent
    swf::ColorTransform cxform;     // relative to the parent
    uint16_t ratio = 0;             // MorphShape
    int depth = 0;
    int clipDepth = 0;              // > 0: this node masks the following siblings with depth <= clipDepth
    bool visible = true;
    std::vector<RenderNode> children;  // Container and Button (the current state's records), by depth

    // EditText: what the field shows now (its variable's value or its own text).
    QString text;
    bool html = false;
    int scroll = 0;                 // first visible line (scroll property, 1-based in AS; 0 here = top)
    bool hasTextColorOverride = false;
    swf::RGBA textColorOverride;
};

class Renderer {
public:
    explicit Renderer(std::shared_ptr<const swf::Movie> movie);
    ~Renderer();
    Renderer(const Renderer &) = delete;
    Renderer &operator=(const Renderer &) = delete;

    // Draws the stage fitted into `viewport` (in the painter's current coordinates) keeping its
    // aspect ("show all"), centred, anti-aliased. The whole viewport gets the movie's background
    // colour; beside a stage of another aspect, what lies off the stage shows too, as in Flash
    // Player. The painter's state is restored.
    void render(QPainter &painter, const RenderNode &root, const QRect &viewport);

    // The movie rendered into an ARGB32 premultiplied image of `size`, as render() draws it.
    QImage renderToImage(const RenderNode &root, const QSize &size);

    // The transform from stage twips to viewport pixels that render() uses.
    QTransform stageTransform(const QRect &viewport) const;

    // Outline of a node's drawable geometry in the node's parent space (fills only), used for
    // masks and hit tests.
    QPainterPath outline(const RenderNode &node) const;

    const swf::Movie &movie() const;

    // Drops cached paths, brushes and images (e.g. after many morph ratios).
    void clearCaches();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace vedaris::flash::render
