// Grid data files, picture strip lists and diagram data of any shape: each
// reader either fills its model or leaves it as it was (a count that is no
// number is a ConversionError, an answer), and what is built from the model
// keeps its shape. A crash, a sanitizer report or another exception is a fault.
#include "archive/gPack.h"
#include "archive/textCodec.h"
#include "controls/skDiagram.h"
#include "controls/skListImg.h"
#include "controls/uGridHtml.h"
#include "platform/recordingPlatform.h"
#include "script/values.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace vedaris;

namespace {

void gridData(const QByteArray &bytes)
{
    TGridHtml t;
    t.LoadData("1#1\nbefore");
    try {
        t.LoadData(bytes);
    } catch (const ConversionError &) {
    }
    if (qint64(t.Rows()) * t.Cols() > kMaxGridCells || t.RowLists().size() != t.Rows())
        std::abort();
    const QStringList &lines = t.Build();
    if (t.Rows() > 0 && t.Cols() > 0 && lines.size() != qsizetype(t.Rows()) * (t.Cols() + 2) + 2)
        std::abort();
    GridPrintStyle style;
    style.printColumns = t.Cols() > 0 ? int(bytes.size() % (t.Cols() + 2)) - 1 : 3;
    const QStringList doc = gridPrintDocument(t.RowLists(), t.Cols(), style);
    if (doc.size() < 5)
        std::abort();
}

void stripList(const QStringList &lines)
{
    StripPage page;
    page.items = parseStripLines(lines, QStringLiteral("/course/"));
    if (page.items.size() != lines.size())
        std::abort();
    page.currentIndex = int(lines.size()) - 1;
    if (!page.items.isEmpty())
        page.current = page.items.last().picture;
    page.prevPicture = page.nextPicture = QStringLiteral("a.gif");
    page.nextEndPicture = QStringLiteral("b.gif");
    const QStringList html = stripHtml(page);
    if (page.items.isEmpty() != html.isEmpty())
        std::abort();
}

void diagramData(const QStringList &lines)
{
    const QList<DiagramLine> parsed = parseDiagramLines(lines);
    if (parsed.size() != std::min<qsizetype>(lines.size(), kMaxDiagramStrips))
        std::abort();
    for (const DiagramLine &d : parsed)
        if (!std::isfinite(d.value))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static RecordingPlatform *platform = [] {
        auto *p = new RecordingPlatform;
        Platform::install(p);
        return p;
    }();
    platform->clear();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    gridData(bytes);
    const QStringList lines = splitStringList(decodeCourseText(bytes));
    stripList(lines);
    diagramData(lines);
    return 0;
}
