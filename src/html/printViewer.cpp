/*
 * Keeps a view's print scale as a Qt property on the object itself, accepting only finite positive
 * values.
 */
#include "html/printViewer.h"

#include <QObject>
#include <QVariant>

#include <cmath>

namespace vedaris {

namespace {
constexpr char kPrintScale[] = "printScale";
}

double printScaleOf(const QObject *viewer)
{
    // An unset property converts to 0, which falls back to 1.
    const double s = viewer ? viewer->property(kPrintScale).toDouble() : 0.0;
    return std::isfinite(s) && s > 0 ? s : 1.0;
}

void setPrintScaleOf(QObject *viewer, double scale)
{
    if (viewer && std::isfinite(scale) && scale > 0)
        viewer->setProperty(kPrintScale, scale);
}

} // namespace vedaris
