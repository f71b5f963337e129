#include "controls/uFORM.h"

namespace vedaris {

TfrmFORM::TfrmFORM(QWidget *parent) : TSkForm(parent, QSize(783, 540))
{
    setObjectName(QStringLiteral("frmFORM"));
    // The design font of course windows; controls without a font of their
    // own inherit it. Where the face is missing Qt falls back to a sans serif.
    QFont design(QStringLiteral("MS Sans Serif"), 8);
    design.setStyleHint(QFont::SansSerif);
    setFont(design);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
}

} // namespace vedaris
