// Laying a 100-page document out for the printer into the page store and
// printing it to PDF, against QTextDocument::print of the same document to
// PDF. Both sides run in one process, alternating after a warm-up; each
// round checks both PDF files.
//
//   bench_print [--pages=N] [--rounds=N]
//
// Prints the layout rate (pages per second) and the ratio of our layout and
// printing to QTextDocument::print (target <= 1.5).

#include "html/pageStore.h"
#include "platform/recordingPlatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace vedaris;

namespace {

// Every section has a heading and four paragraphs, and every third one, from the first, also a
// table, so length grows almost evenly with the section count. The page fitting in main relies on
// that.
QString coursePage(int sections)
{
    QString html = QStringLiteral("<html><body><h1>Печать длинной страницы</h1>");
    for (int s = 0; s < sections; ++s) {
        html += QStringLiteral("<h2>Раздел %1</h2>").arg(s + 1);
        for (int p = 0; p < 4; ++p)
            html += QStringLiteral("<p>Абзац %1.%2: <b>курс</b> показывает страницу, таблицу и рисунок; ученик "
                                   "читает текст, отвечает на вопросы и повторяет правило, пока навык не "
                                   "станет привычным. Преподаватель проверяет итог шаг за шагом.</p>")
                        .arg(s + 1)
                        .arg(p + 1);
        if (s % 3 == 0) {
            html += QStringLiteral("<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\" width=\"90%\">"
                                   "<tr bgcolor=\"#dde7f3\"><th>Шаг</th><th>Что сделать</th></tr>");
            for (int r = 0; r < 4; ++r)
                html += QStringLiteral("<tr><td>%1</td><td>Прочитать, ответить, проверить.</td></tr>").arg(r + 1);
            html += QStringLiteral("</table>");
        }
    }
    return html + QStringLiteral("</body></html>");
}

int pdfPages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The lookahead keeps the /Pages tree nodes out of the count, leaving one match per page
    // object. A file that cannot be opened gives -1, which no page count equals.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

// Takes the vector by value, so sorting leaves the caller's round order alone. For an even count
// it returns the upper middle value: 1, 2, 3, 4 gives 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int targetPages = 100;
    int rounds = 7;
    for (int i = 1; i < argc; ++i) {
        // The prefix is 8 characters long, so the number starts at argv[i] + 8; text that is not a
        // number reads as 0 and becomes 1.
        if (std::strncmp(argv[i], "--pages=", 8) == 0)
            targetPages = std::max(1, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
    }
    QTemporaryDir dir;
    auto *platform = new RecordingPlatform;
    platform->pdfPrinter = dir.filePath(QStringLiteral("ours.pdf"));
    Platform::install(platform);

    // A course page sized to the target page count in our layout.
    QTextDocument doc;
    int sections = targetPages * 2;
    int pages = 0;
    // Starts at two sections per page and rescales by the miss: if 200 sections give 125 pages for
    // a target of 100, the next try has 160. After four tries the last document is used as it is,
    // and pages holds its real count, which the report prints.
    for (int attempt = 0; attempt < 4; ++attempt) {
        doc.setHtml(coursePage(sections));
        TPageStore probe;
        probe.Render(doc, 1.0, {}, {});
        pages = probe.PageCount();
        if (pages == targetPages)
            break;
        sections = std::max(1, sections * targetPages / std::max(1, pages));
    }

    const QString theirsFile = dir.filePath(QStringLiteral("theirs.pdf"));
    std::vector<double> layout, print, ours, theirs;
    for (int round = -1; round < rounds; ++round) { // round -1 warms up
        QElapsedTimer t;
        t.start();
        // A new store each round, so that no round can reuse pages laid out by an earlier one.
        TPageStore store;
        if (store.Render(doc, 1.0, {}, {}) != TPageStore::Result::Done)
            return 1;
        const double laidOut = t.nsecsElapsed() / 1e9;
        // The upper bound just lies far beyond the document; the check below requires the PDF to
        // hold every page of the store.
        if (store.Print(1, 9999, {}) != TPageStore::Result::Done)
            return 1;
        const double total = t.nsecsElapsed() / 1e9;

        // Setting up the printer counts towards Qt's time, as it is part of printing that way.
        t.restart();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(theirsFile);
        doc.print(&printer);
        const double qt = t.nsecsElapsed() / 1e9;

        const int ourPdf = pdfPages(platform->pdfPrinter);
        const int theirPdf = pdfPages(theirsFile);
        // Our PDF must match the store page for page. Qt breaks pages by its own layout, so its
        // file needs only half as many: at least 50 for 100 of ours.
        if (ourPdf != store.PageCount() || theirPdf < store.PageCount() / 2) {
            std::fprintf(stderr, "output check failed: ours %d of %d pages, QTextDocument::print %d\n", ourPdf,
                         store.PageCount(), theirPdf);
            return 1;
        }
        // Without the removal, a round that wrote nothing could pass the check on the previous
        // round's files.
        QFile::remove(platform->pdfPrinter);
        QFile::remove(theirsFile);
        // The warm-up round is checked like the others but its times are dropped.
        if (round < 0)
            continue;
        layout.push_back(laidOut);
        print.push_back(total - laidOut);
        ours.push_back(total);
        theirs.push_back(qt);
        std::printf("round %d: layout %.0f ms, print %.0f ms, QTextDocument::print %.0f ms (%d pages)\n", round + 1,
                    laidOut * 1e3, (total - laidOut) * 1e3, qt * 1e3, pages);
    }
    std::printf("\n%d pages, medians of %d rounds:\n", pages, rounds);
    std::printf("  layout into the page store: %.0f ms, %.0f pages/s\n", median(layout) * 1e3,
                pages / median(layout));
    std::printf("  printing the stored pages to PDF: %.0f ms\n", median(print) * 1e3);
    // This is the ratio of the two medians, not the median of the ratios of single rounds.
    std::printf("  layout + print %.0f ms vs QTextDocument::print %.0f ms: ratio %.2f (target <= 1.5)\n",
                median(ours) * 1e3, median(theirs) * 1e3, median(ours) / median(theirs));
    return 0;
}
