#include "controls/skHtmlGrid.h"

namespace vedaris {

TskHtmlGrid::TskHtmlGrid(QWidget *parent) : TSkHtml(parent) {}

void TskHtmlGrid::SetRendering(bool on)
{
    if (on == m_rendering)
        return;
    m_rendering = on;
    if (on)
        Rebuild();
}

void TskHtmlGrid::Rebuild()
{
    // Nothing to generate until the table has data.
}

} // namespace vedaris
