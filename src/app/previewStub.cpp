/*
 * Decodes a course page into a viewer and passes preview requests to the hook, if one is set.
 */
#include "app/previewStub.h"

#include "archive/gPack.h"
#include "archive/textCodec.h"
#include "controls/skForm.h"
#include "controls/skHtml.h"
#include "engine/htmlWindowHooks.h"

namespace vedaris {

void loadPrintPage(TSkHtml &viewer, const QString &page)
{
    viewer.setHtml(decodeCourseText(LoadFile(page)));
}

void PreviewHtml(QWidget *owner, TSkHtml *viewer)
{
    // An owner that is not a TSkForm reaches the hook as null.
    if (const auto &preview = htmlWindowHooks().PreviewHtml)
        preview(qobject_cast<TSkForm *>(owner), viewer);
}

} // namespace vedaris
