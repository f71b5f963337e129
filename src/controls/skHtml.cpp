#include "controls/skHtml.h"

#include <QLabel>

namespace vedaris {

TSkHtml::TSkHtml(QWidget *parent) : QTextBrowser(parent)
{
    // Links are routed as commands, never followed by the browser itself.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
}

void TSkHtml::describe(QJsonObject &out) const
{
    out.insert(QStringLiteral("title_label"), m_titleLabel ? m_titleLabel->objectName() : QString());
}

} // namespace vedaris
