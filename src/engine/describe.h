#pragma once
// The state of a scripted window as vedaris-inspect reports it: the window
// itself and every object the engine created, each with the common fields and
// the state its class describes.

#include <QJsonObject>

namespace vedaris {

class TSkStract;

QJsonObject describeWindow(const TSkStract &engine);

} // namespace vedaris
