#include "controls/skPic.h"

namespace vedaris {

TSkPic::TSkPic(QWidget *parent) : QFrame(parent)
{
    // The skin paints it entirely (background or border image).
    setAttribute(Qt::WA_StyledBackground);
    setFrameShape(QFrame::NoFrame);
}

void TSkPic::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("skin"), theme());
}

} // namespace vedaris
