/*
 * Gives the base form a size of 783 by 540, then sets the object name and the design look.
 */
#include "controls/uFORM.h"

namespace vedaris {

TfrmFORM::TfrmFORM(QWidget *parent) : TSkForm(parent, QSize(783, 540))
{
    setObjectName(QStringLiteral("frmFORM"));
    useDesignLook();
}

} // namespace vedaris
