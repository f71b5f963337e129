#include "flash/swf/swfPath.h"

namespace vedaris::flash::swf {

QPainterPath toPainterPath(const std::vector<PathCommand> &commands, Qt::FillRule rule)
{
    QPainterPath p;
    p.setFillRule(rule);
    for (const PathCommand &c : commands) {
        switch (c.op) {
        case PathCommand::MoveTo: p.moveTo(c.to.x, c.to.y); break;
        case PathCommand::LineTo: p.lineTo(c.to.x, c.to.y); break;
        case PathCommand::CurveTo: p.quadTo(c.control.x, c.control.y, c.to.x, c.to.y); break;
        }
    }
    return p;
}

} // namespace vedaris::flash::swf
