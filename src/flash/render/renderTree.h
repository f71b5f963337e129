#pragma once

// The QPainter renderer of render trees (flash/scene/renderNode.h).

#include "flash/scene/renderNode.h"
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
