#include "controls/skGif.h"

namespace vedaris {

TSkGif::TSkGif(QWidget *parent) : QLabel(parent) {}

void TSkGif::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("file"), m_fileName);
}

} // namespace vedaris
