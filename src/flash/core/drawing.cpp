// The drawing API's shape: fills close where their contour began, every edge is
// also stroked while a line style is set, and a fill begun after a line keeps
// that line above it, as the player drew them.

#include "flash/core/drawing.h"

#include <algorithm>
#include <cmath>

namespace vedaris::flash::core {

int32_t drawingTwips(double pixels)
{
    // Shapes store twips in 32 bits; keep well inside so sums of edges never overflow.
    static constexpr double limit = 1 << 29;
    if (std::isnan(pixels))
        return 0;
    return int32_t(std::lround(std::clamp(pixels * 20, -limit, limit)));
}

swf::Shape &Drawing::shapeForWrite()
{
    if (!m_shape)
        m_shape = std::make_shared<swf::Shape>();
    else if (m_shape.use_count() > 1)
        m_shape = std::make_shared<swf::Shape>(*m_shape); // a render snapshot still holds the old one
    return *m_shape;
}

void Drawing::include(swf::Point p, double half)
{
    // QRectF::united() drops empty rectangles, and a hairline's corner is one.
    const double x0 = p.x - half, x1 = p.x + half, y0 = p.y - half, y1 = p.y + half;
    if (!m_anyBounds) {
        m_min = {x0, y0};
        m_max = {x1, y1};
        m_anyBounds = true;
        return;
    }
    m_min = {std::min(m_min.x(), x0), std::min(m_min.y(), y0)};
    m_max = {std::max(m_max.x(), x1), std::max(m_max.y(), y1)};
}

QRectF Drawing::bounds() const
{
    return isEmpty() || !m_anyBounds ? QRectF() : QRectF(m_min, m_max);
}

void Drawing::addEdge(const swf::PathCommand &c)
{
    if (m_edges >= MaxEdges)
        return;
    ++m_edges;
    swf::Shape &s = shapeForWrite();
    const swf::Point from = m_pen;
    auto begin = [&](std::optional<size_t> &index, swf::ShapePath::Kind kind, uint32_t style) {
        if (!index) {
            swf::ShapePath path;
            path.kind = kind;
            path.style = style;
            path.commands.push_back({swf::PathCommand::MoveTo, {}, from});
            s.paths.push_back(std::move(path));
            index = s.paths.size() - 1;
        }
        s.paths[*index].commands.push_back(c);
    };
    double half = 0;
    if (m_hasFill)
        begin(m_fillPath, swf::ShapePath::Fill, uint32_t(s.fillStyles.size() - 1));
    if (m_hasLine) {
        begin(m_strokePath, swf::ShapePath::Stroke, uint32_t(s.lineStyles.size() - 1));
        half = s.lineStyles.back().width / 2.0;
    }
    if (m_hasFill || m_hasLine) {
        include(from, half);
        if (c.op == swf::PathCommand::CurveTo)
            include(c.control, half);
        include(c.to, half);
    }
    m_pen = c.to;
}

void Drawing::moveTo(swf::Point p)
{
    if (m_fillPath)
        closeFill();
    m_pen = p;
    m_fillStart = p;
    // The next edge starts new contours at the pen.
    if (m_fillPath && m_shape)
        m_shape->paths[*m_fillPath].commands.push_back({swf::PathCommand::MoveTo, {}, p});
    if (m_strokePath && m_shape)
        m_shape->paths[*m_strokePath].commands.push_back({swf::PathCommand::MoveTo, {}, p});
}

void Drawing::lineTo(swf::Point p)
{
    addEdge({swf::PathCommand::LineTo, {}, p});
}

void Drawing::curveTo(swf::Point control, swf::Point to)
{
    addEdge({swf::PathCommand::CurveTo, control, to});
}

void Drawing::closeFill()
{
    if (m_fillPath && !(m_pen == m_fillStart))
        lineTo(m_fillStart);
}

void Drawing::beginFill(std::optional<swf::FillStyle> fill)
{
    endFill();
    if (!fill)
        return;
    shapeForWrite().fillStyles.push_back(std::move(*fill));
    m_hasFill = true;
    m_fillStart = m_pen;
    // The fill's outline is drawn above the fill: strokes continue in a new path after it.
    m_strokePath.reset();
}

void Drawing::endFill()
{
    closeFill();
    m_hasFill = false;
    m_fillPath.reset();
    m_strokePath.reset();
}

void Drawing::lineStyle(std::optional<swf::LineStyle> line)
{
    m_strokePath.reset();
    m_hasLine = bool(line);
    if (line)
        shapeForWrite().lineStyles.push_back(std::move(*line));
}

void Drawing::clear()
{
    m_shape.reset();
    m_fillPath.reset();
    m_strokePath.reset();
    m_hasFill = m_hasLine = false;
    m_anyBounds = false;
    m_edges = 0;
}

} // namespace vedaris::flash::core
