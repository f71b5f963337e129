#pragma once
// The state of a scripted window as vedaris-inspect reports it: the window
// itself and every object the engine created, each with the common fields and
// the state its class describes.

#include <QJsonArray>
#include <QJsonObject>

namespace vedaris {

class TSkStract;

/// The window: class, caption, title, outer bounds, pages, current page, frame, hot keys, favorites.
QJsonObject describeWindow(const TSkStract &engine);
/// Every object the engine created, in creation order, with its common fields and own state.
QJsonArray describeObjects(const TSkStract &engine);

} // namespace vedaris
