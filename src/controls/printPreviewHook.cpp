/*
 * Holds the preview in a function-local static; opening calls it directly and does nothing while
 * it is empty.
 */
#include "controls/printPreviewHook.h"

namespace vedaris {

namespace {

PrintPreviewHook &hook()
{
    static PrintPreviewHook h;
    return h;
}

} // namespace

void setPrintPreviewHook(PrintPreviewHook h)
{
    hook() = std::move(h);
}

void OpenPrintPreview(QTextBrowser *view, QWidget *owner)
{
    if (hook())
        hook()(view, owner);
}

} // namespace vedaris
