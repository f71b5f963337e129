/*
 * Replays move, line and quadratic curve commands into a QPainterPath, closing a subpath only on
 * request and only if it returned to its start.
 */
#include "flash/swf/swfPath.h"

namespace vedaris::flash::swf {

QPainterPath toPainterPath(const std::vector<PathCommand> &commands, Qt::FillRule rule, bool closeLoops)
{
    QPainterPath p;
    p.setFillRule(rule);
    QPointF start;
    auto closeLoop = [&] {
        if (closeLoops && p.elementCount() > 1 && p.currentPosition() == start) p.closeSubpath();
    };
    for (const PathCommand &c : commands) {
        switch (c.op) {
        case PathCommand::MoveTo:
            closeLoop();
            start = QPointF(c.to.x, c.to.y);
            p.moveTo(start);
            break;
        case PathCommand::LineTo: p.lineTo(c.to.x, c.to.y); break;
        case PathCommand::CurveTo: p.quadTo(c.control.x, c.control.y, c.to.x, c.to.y); break;
        }
    }
    // No MoveTo follows the last subpath, so it gets its check here.
    closeLoop();
    return p;
}

} // namespace vedaris::flash::swf
