/*
 * Connects the engine's entry points with the preview, the printing and the picture window.
 * installHtmlWindows() fills the hooks, and PrintHtmlDocument() prints without a preview: it lays
 * the document out, asks for the printer settings and prints from the same store.
 */
#include "html/htmlWindows.h"

#include "controls/skForm.h"
#include "controls/htmlEx.h"
#include "controls/pictureHook.h"
#include "controls/skHtml.h"
#include "engine/htmlWindowHooks.h"
#include "html/pageStore.h"
#include "html/previewForm.h"
#include "html/printStatus.h"
#include "html/viewPic.h"
#include "platform/platform.h"

#include <QApplication>
#include <QPrinter>

namespace vedaris {

HtmlWindowEvents &htmlWindowEvents()
{
    // Made at the first call and shared from then on, so that sender and watcher meet at one
    // object.
    static HtmlWindowEvents events;
    return events;
}

void PrintHtmlDocument(THtmlEx *viewer)
{
    if (!viewer)
        return;
    TPageStore store;
    QPrinter &printer = store.printer();
    SetWaitCursor(true);
    store.Render(*viewer->document(), viewer->PrintScale(), {}, {});
    SetWaitCursor(false);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, std::max(1, store.PageCount()));
    if (!Platform::instance().printDialog(&printer, viewer))
        return;
    const int first = printer.printRange() == QPrinter::PageRange ? std::max(1, printer.fromPage()) : 1;
    // 9999 means up to the end, as TPageStore::Print cuts the range to the page count.
    const int last = printer.printRange() == QPrinter::PageRange ? printer.toPage() : 9999;
    SetWaitCursor(true);
    // The dialog may have changed the paper, orientation or resolution; the pages counted before
    // it would then no longer fit the printer.
    if (store.Stale())
        store.Render(*viewer->document(), viewer->PrintScale(), {}, {});
    const TPageStore::Result result = store.Print(first, last, {});
    SetWaitCursor(false);
    if (result == TPageStore::Result::Failed)
        reportPrintFailure(store);
}

void installHtmlWindows()
{
    HtmlWindowHooks &hooks = htmlWindowHooks();
    hooks.PreviewHtml = [](TSkForm *owner, TSkHtml *view) { PreviewHtml(owner, view); };
    hooks.PrintHtml = [](TSkHtml *view) { PrintHtmlDocument(view); };
    setShowPictureHook([](QWidget *owner, const QString &picture, const QString &baseFile) {
        ShowPictureWindow(baseFile, picture, owner ? owner->window()->styleSheet() : QString());
    });
}

} // namespace vedaris
