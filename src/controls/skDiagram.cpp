#include "controls/skDiagram.h"

namespace vedaris {

TskDiagram::TskDiagram(QWidget *parent) : QWidget(parent) {}

} // namespace vedaris
