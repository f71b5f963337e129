#include "app/previewStub.h"

#include "archive/gPack.h"
#include "archive/textCodec.h"
#include "archive/uUtils.h"
#include "controls/skHtml.h"

namespace vedaris {

void loadPrintPage(TSkHtml &viewer, const QString &page)
{
    viewer.setHtml(decodeCourseText(LoadFile(page)));
}

void PreviewHtml(QWidget *owner, TSkHtml *viewer)
{
    Q_UNUSED(owner);
    Q_UNUSED(viewer);
    // STUB: the real preview builds its window from struct_print.txt here.
    PrinterMissing(QStringLiteral("Принтер не найден."));
}

} // namespace vedaris
