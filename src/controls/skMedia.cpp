#include "controls/skMedia.h"

#include <QWidget>

namespace vedaris {

TSkMedia::TSkMedia(QObject *window) : QObject(window) {}

void TSkMedia::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("display"), m_display ? m_display->objectName() : QString());
}

} // namespace vedaris
