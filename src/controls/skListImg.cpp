#include "controls/skListImg.h"

namespace vedaris {

TListImg::TListImg(QWidget *parent) : QWidget(parent) {}

} // namespace vedaris
