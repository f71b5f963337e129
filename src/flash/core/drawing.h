#pragma once
// What scripts draw into a movie clip (beginFill, lineStyle, moveTo, lineTo,
// curveTo, beginGradientFill, endFill, clear), kept as a shape in the same form
// the file's shapes take, so the renderer and the hit tests treat both alike.
// The clip shows it below its children.

#include "flash/swf/swfTypes.h"

#include <QRectF>

#include <memory>
#include <optional>

namespace vedaris::flash::core {

class Drawing {
public:
    Drawing() = default;
    // duplicateMovieClip copies what was drawn, and the pen with it.
    Drawing(const Drawing &other) = default;
    Drawing &operator=(const Drawing &) = delete;

    // Coordinates in twips of the clip's own space.
    void moveTo(swf::Point p);
    void lineTo(swf::Point p);
    void curveTo(swf::Point control, swf::Point to);
    // Starts a fill (closing one in progress); std::nullopt ends filling.
    void beginFill(std::optional<swf::FillStyle> fill);
    void endFill();
    // std::nullopt: lines are no longer drawn.
    void lineStyle(std::optional<swf::LineStyle> line);
    void clear();

    bool isEmpty() const { return !m_shape || m_shape->paths.empty(); }
    // The drawn shape for a render snapshot; later drawing leaves it as it was.
    std::shared_ptr<const swf::Shape> shape() const { return isEmpty() ? nullptr : m_shape; }
    // Bounds in twips, strokes included; null when nothing is drawn.
    QRectF bounds() const;

    // A script drawing in a loop is held to this many edges in one clip.
    static constexpr size_t MaxEdges = 200000;

private:
    swf::Shape &shapeForWrite();
    // The path the pen draws into: the open fill and, when lines are drawn, the stroke.
    void addEdge(const swf::PathCommand &c);
    void closeFill();
    void include(swf::Point p, double halfWidth);

    std::shared_ptr<swf::Shape> m_shape;
    swf::Point m_pen;
    std::optional<size_t> m_fillPath;   // index into paths of the fill being drawn
    std::optional<size_t> m_strokePath; // index of the stroke being drawn
    swf::Point m_fillStart;             // where the current fill contour began
    bool m_hasLine = false;
    bool m_hasFill = false;
    size_t m_edges = 0;
    bool m_anyBounds = false;
    QPointF m_min, m_max;
};

// Converts a script's pixel coordinate to twips as the player stored them; a value
// that is not a number, or is beyond what a shape can hold, lands on the nearest that is.
int32_t drawingTwips(double pixels);

} // namespace vedaris::flash::core
