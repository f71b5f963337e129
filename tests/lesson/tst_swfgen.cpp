// vedaris-swfgen: descriptions become movies the engine plays as written,
// and a wrong description is refused with its line.

#include "movieDescription.h"

#include "flash/swf/swfParser.h"

#include <QtTest>

using namespace vedaris;

// Feeds text descriptions to buildMovie() and checks both outcomes. A good description must give
// bytes that the engine's own parser, parseSwf(), accepts without warnings; a wrong one must give
// an error text and no bytes at all. The wrong cases are table rows, each pairing a description
// with the start of the error it must cause.
class TestSwfgen : public QObject {
    Q_OBJECT

private slots:
    void describedMovieParses()
    {
        const swfgen::BuildResult r = swfgen::buildMovie(
            "# a comment\n"
            "movie 200x100 fps=10 frames=20 background=#102030\n"
            "shape box rect 0 0 20 20 fill=#FF0000 line=1:#000000\n"
            "shape dot ellipse 0 0 5 5 fill=#00FF00\n"
            "text t 0 0 100 20 size=12 var=title_text text=\"Привет мир\"\n"
            "button b box over=dot release=\"fscommand end_rolic\"\n"
            "at 1 place box depth=1 x=10 y=10\n"
            "at 1 place b depth=2\n"
            "at 1 place t depth=3\n"
            "tween depth=1 frames=1-20 x=10..180 rotate=0..90 alpha=1..0.5\n"
            "at 20 action \"fscommand end_rolic; stop\"\n");
        // Stops here with the builder's own message, so a refused description is not mistaken for
        // a parser failure.
        QVERIFY2(r.ok(), qPrintable(r.error));
        const flash::swf::ParseResult parsed = flash::swf::parseSwf(r.swf);
        QVERIFY2(parsed.ok, qPrintable(parsed.error));
        QCOMPARE(parsed.movie->header.frameCount, 20);
        // SWF measures in twips, 20 to a pixel, so a width of 200 becomes 4000.
        QCOMPARE(parsed.movie->header.frameSize.xMax, 4000);
        QVERIFY(parsed.movie->warnings.isEmpty());
    }

    void wrongDescriptionsNameTheirLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString head = "movie 100x100 frames=10\nshape s rect 0 0 5 5\n";
        QTest::newRow("no movie") << "shape s rect 0 0 5 5" << "line 1: the movie line comes first";
        QTest::newRow("empty") << "" << "no movie line";
        QTest::newRow("unknown") << head + "sprite x" << "line 3: unknown directive: sprite";
        QTest::newRow("frame range") << head + "at 11 place s depth=1" << "line 3: frame 11 outside 1..10";
        QTest::newRow("unknown character") << head + "at 1 place t depth=1" << "line 3: no character named t";
        QTest::newRow("twice") << head + "shape s rect 0 0 1 1" << "line 3: character name missing or used twice: s";
        QTest::newRow("colour") << head + "shape r rect 0 0 1 1 fill=red" << "line 3: not a colour #RRGGBB: red";
        QTest::newRow("quote") << head + "text t 0 0 1 1 text=\"open" << "line 3: unterminated quote";
        // The expected text ends after the prefix, so the wording of the action error itself is
        // left open.
        QTest::newRow("actions") << head + "at 1 action \"jump nowhere\"" << "line 3: actions: ";
        // This error names depth and frame in place of a line number.
        QTest::newRow("tween nothing placed") << head + "tween depth=4 frames=1-5 x=1..2" << "tween at depth 4 on frame 1: nothing placed there";
        QTest::newRow("huge movie") << "movie 100x100 frames=99999" << "line 1: fps must be in 0..120 and frames in 1..16000";
    }

    void wrongDescriptionsNameTheirLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const swfgen::BuildResult r = swfgen::buildMovie(text);
        QVERIFY(!r.ok());
        // A refused description must not leave a partly built movie that a caller could write to
        // disk.
        QVERIFY(r.swf.isEmpty());
        QVERIFY2(r.error.startsWith(error), qPrintable(r.error));
    }
};

QTEST_MAIN(TestSwfgen)
#include "tst_swfgen.moc"
