#pragma once
// Resampling of pictures to a new size, and the fitting rule of zoomable
// pictures: both are plain image arithmetic, free of widgets, so tests and
// benchmarks use them directly.

#include <QImage>
#include <QSize>

#include <optional>

namespace vedaris {

/// Largest side a fitted picture may get. A tiny or extremely narrow
/// picture with a large smallest scale would otherwise ask for a bitmap of
/// millions of pixels per side.
constexpr int kMaxFittedSide = 16384;

/// \a source resampled bilinearly into a picture of \a size (aspect not
/// kept), opaque. A null source or an empty size gives a null image.
QImage StretchPicture(const QImage &source, const QSize &size);

/// What fitting a picture into its parent's area gives.
struct FitPlan {
    QSize target;        ///< the size the picture is shown at
    double factor = 1.0; ///< the factor that decides about resampling
};

/// Fits a picture of \a picture size into a parent of \a parent size:
/// the width decides the scale, which \a minScale and \a maxScale bound
/// (0: no bound); when the height then exceeds the parent's, the height
/// wins, so the smallest scale can be undercut to fit the height. Nothing
/// (no change) for an empty parent or picture. Sides stay within
/// kMaxFittedSide, the aspect kept.
std::optional<FitPlan> planFit(const QSize &picture, const QSize &parent, double minScale,
                               double maxScale);

} // namespace vedaris
