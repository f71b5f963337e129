#pragma once
// STUB: the print preview's entry point PreviewHtml, standing in until the
// print preview lands in the HTML layer; then this file goes and the lesson
// player includes the real one. It only makes the preview's first test
// (a default printer exists) and shows nothing.

#include <QString>

class QWidget;

namespace vedaris {

class TSkHtml;

/// Puts \a page (read through the archive) into \a viewer for printing.
void loadPrintPage(TSkHtml &viewer, const QString &page);
/// STUB of the print preview of \a viewer's page, owned by \a owner.
void PreviewHtml(QWidget *owner, TSkHtml *viewer);

} // namespace vedaris
