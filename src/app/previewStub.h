#pragma once
// The lesson player's way to the print preview: through the entry point the
// program installs at start (engine/htmlWindowHooks.h), as html_preview
// goes, so that a run without the printing layer (the lesson tests) shows
// nothing.

#include <QString>

class QWidget;

namespace vedaris {

class TSkHtml;

/// Puts \a page (read through the archive) into \a viewer for printing.
void loadPrintPage(TSkHtml &viewer, const QString &page);
/// The print preview of \a viewer's page, owned by \a owner (a scripted window).
void PreviewHtml(QWidget *owner, TSkHtml *viewer);

} // namespace vedaris
