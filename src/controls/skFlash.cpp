#include "controls/skFlash.h"

namespace vedaris {

TSkFlash::TSkFlash(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
}

} // namespace vedaris
