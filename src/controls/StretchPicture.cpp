#include "controls/StretchPicture.h"

#include <cmath>

namespace vedaris {

QImage StretchPicture(const QImage &source, const QSize &size)
{
    if (source.isNull() || size.isEmpty())
        return QImage();
    // Opaque drawing: an alpha channel of the source does not survive, as a
    // picture control shows no transparency.
    const QImage opaque = source.hasAlphaChannel() ? source.convertToFormat(QImage::Format_RGB32) : source;
    return opaque.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

// Products of exact sizes and factors carry rounding noise (300 * (200/300)
// is not always 200); a side is rounded up only past that noise.
int ceilSide(double v)
{
    return int(std::ceil(v - 1e-7));
}

} // namespace

std::optional<FitPlan> planFit(const QSize &picture, const QSize &parent, double minScale,
                               double maxScale)
{
    const double pw = parent.width(), ph = parent.height();
    const double bw = picture.width(), bh = picture.height();
    if (pw <= 0 || ph <= 0 || bw <= 0 || bh <= 0)
        return std::nullopt;
    double k = pw / bw;
    if (minScale != 0 && k < minScale)
        k = minScale;
    if (maxScale != 0 && k > maxScale)
        k = maxScale;
    double w = bw * k, h = bh * k;
    FitPlan plan;
    plan.factor = k;
    if (ph < h) {
        const double f = ph / h;
        w *= f;
        h = ph;
        plan.factor = f;
    }
    const double longest = std::max(w, h);
    if (longest > kMaxFittedSide) {
        const double f = kMaxFittedSide / longest;
        w *= f;
        h *= f;
        plan.factor *= f;
    }
    plan.target = QSize(std::max(1, ceilSide(w)), std::max(1, ceilSide(h)));
    return plan;
}

} // namespace vedaris
