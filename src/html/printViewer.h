#pragma once
// What printing needs of an HTML view beyond its document: the print scale
// the view keeps (the preview's print-zoom mode changes it, and later
// printing of the same view uses it).

class QObject;

namespace vedaris {

/// The view's print scale; 1 unless set. Above 1 fits more on a printed page.
double printScaleOf(const QObject *viewer);
void setPrintScaleOf(QObject *viewer, double scale);

} // namespace vedaris
