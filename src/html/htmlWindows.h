#pragma once
// The printing and picture windows as the rest of the program reaches them:
// installHtmlWindows() puts them behind the engine's entry points at start,
// and htmlWindowEvents() tells a watcher (vedaris-inspect) when one of them
// is about to run its modal loop.

#include <QObject>


namespace vedaris {

class THtmlEx;
class TSkForm;

class HtmlWindowEvents : public QObject {
    Q_OBJECT
signals:
    /// A print preview or picture window has been built and is about to run modally.
    void windowOpened(vedaris::TSkForm *window);
};

HtmlWindowEvents &htmlWindowEvents();

/// PrintHtml through the page store: the print dialog for \a viewer's document: its page range offered from 1
/// to the number of printed pages (counted under the wait cursor); the
/// choice of all pages prints pages 1 to 9999.
void PrintHtmlDocument(THtmlEx *viewer);

/// Installs the preview, the print dialog and the picture window behind the
/// entry points the engine and the HTML view call.
void installHtmlWindows();

} // namespace vedaris
