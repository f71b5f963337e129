#pragma once
// Test-only: how far a picture of ours is from a reference picture.

#include <QImage>

#include <cstdlib>

namespace vedaris::flash::test {

// Share of pixels whose colour differs from the reference by more than `tolerance` in any channel.
inline double differingShare(const QImage &a, const QImage &b, int tolerance)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull()) return 1;
    qint64 differ = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++differ;
        }
    return double(differ) / (qint64(x.width()) * x.height());
}

}  // namespace vedaris::flash::test
