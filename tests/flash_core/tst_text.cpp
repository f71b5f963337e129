// Text field content: the HTML the player wrote back for formatted runs, what its HTML
// reader makes of a source, the restrict patterns typing is filtered by, and hostile
// sources that must neither crash nor grow without bound.

#include "flash/core/textContent.h"
#include "flash/core/textEditing.h"

#include "testMovie.h"

#include "flash/render/renderTree.h"

#include <QtTest>

using namespace vedaris::flash::core;
using namespace vedaris::flash::test;

namespace {

// This is the format the tests pass as the default when setting, reading and writing text.
// BaseFont spells out the same format as a tag, so the two have to change together.
TextStyle base()
{
    TextStyle s;
    s.c.font = QStringLiteral("Times New Roman");
    s.c.size = 12;
    return s;
}

// SIZE and FACE come from base(); COLOR, LETTERSPACING and KERNING are what a TextStyle holds when
// base() leaves them alone.
const QString BaseFont = QStringLiteral("<FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">");

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data fills the rows for the slot
// of the same name. Each test builds its own content or player, so none depends on another having
// run.
class TestText : public QObject {
    Q_OBJECT

private slots:
    // Runs restyled one after another nest as the player nested them: an element stays open
    // while what follows can be reached by opening more inside it, and closes back to the
    // level whose format matches exactly.
    void htmlNestsRuns()
    {
        TextContent c;
        c.setText(QStringLiteral("hello bolded world"), base());
        // Ranges exclude their end: 4 to 10 is "o bold", 8 to 15 is "lded wo" and 10 to 15 is "ed
        // wo".
        c.restyle(4, 10, [](TextStyle &s) { s.c.font = QStringLiteral("Noto Sans"); });
        c.restyle(8, 15, [](TextStyle &s) { s.c.size = 14; });
        c.restyle(10, 15, [](TextStyle &s) { s.c.font = QStringLiteral("Times New Roman"); });
        // "ed wo" is Times at 14, which no open level matches exactly, so it opens a third FONT
        // inside the Noto one. "rld" is back to the base format, so all three close before it.
        QCOMPARE(c.toHtml(base()), QStringLiteral("<P ALIGN=\"LEFT\">") + BaseFont +
                                       "hell<FONT FACE=\"Noto Sans\">o bo<FONT SIZE=\"14\">ld<FONT FACE=\"Times New "
                                       "Roman\">ed wo</FONT></FONT></FONT>rld</FONT></P>");
    }

    void htmlRoundTrip_data()
    {
        // The column names and types must match the QFETCH calls in htmlRoundTrip.
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("multiline");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        // The opening written for a left-aligned paragraph whose first run has the base format.
        const QString p = QStringLiteral("<P ALIGN=\"LEFT\">") + BaseFont;
        QTest::newRow("bold inside the paragraph's font")
            << "hello <b>bold</b> &amp; more" << true << "hello bold & more" << p + "hello <B>bold</B> &amp; more</FONT></P>";
        // The text ends in '\r', yet no third, empty paragraph is written for it.
        QTest::newRow("paragraphs break lines in a multiline field; the last break ends the last one")
            << "<p>a</p><p align=\"center\">b</p>" << true << "a\rb\r"
            << p + "a</FONT></P><P ALIGN=\"CENTER\">" + BaseFont + "b</FONT></P>";
        // The closing tags add nothing here, but the '\n' becomes '\r', and the writer then starts
        // a second P at it.
        QTest::newRow("a single-line field joins paragraphs but keeps line breaks of the source")
            << "<p>a</p><p>b</p>x\ny" << false << "abx\ry"
            << p + "abx</FONT></P>" + p + "y</FONT></P>";
        QTest::newRow("paragraph settings and a link; the anchor nests inside the font")
            << "<textformat leftmargin=\"5\" leading=\"2\"><li><a href=\"u\" target=\"_blank\">x</a></li></textformat>"
            << true << "x\r"
            << "<TEXTFORMAT LEFTMARGIN=\"5\" LEADING=\"2\"><LI>" + BaseFont +
                   "<A HREF=\"u\" TARGET=\"_blank\">x</A></FONT></LI></TEXTFORMAT>";
        // The paragraph's font is its first run's.
        QTest::newRow("colours: hex digits up to the first other character, the last six counting")
            << "<font color=\"#2345678\">a</font><font color=\"#g1\">b</font><font color=\"# 12 3\">c</font>" << true << "abc"
            << "<P ALIGN=\"LEFT\">" + QString(BaseFont).replace("#000000", "#345678") +
                   "a<FONT COLOR=\"#000000\">b<FONT COLOR=\"#000012\">c</FONT></FONT></FONT></P>";
        QTest::newRow("an unclosed tag ends the text") << "ab<b" << true << "ab" << p + "ab</FONT></P>";
        // Only the closing tag breaks the line, not the opening one: "t" runs on into "e", giving
        // "te".
        QTest::newRow("text before a paragraph joins it; its end breaks the line")
            << " <p>a</p>t<p>e</p>st" << true << " a\rte\rst" << p + " a</FONT></P>" + p + "te</FONT></P>" + p + "st</FONT></P>";
    }

    // Movies before version 8 read white space alone between tags as nothing, and no kerning.
    void htmlBeforeVersion8()
    {
        TextContent c;
        // The last argument, left out in the second call, selects the older reading. The space in
        // "b " survives it because that piece of text is not all white space.
        c.setHtml(QStringLiteral(" <p>a</p>\n <p><font kerning=\"1\">b </font></p> "), base(), true, false, true);
        QCOMPARE(c.text(), QStringLiteral("a\rb \r"));
        // Index 2 is the "b" of "a\rb \r"; under the newer reading the kept white space moves it
        // to index 5.
        QVERIFY(!c.styleAt(2, base()).c.kerning);
        c.setHtml(QStringLiteral(" <p>a</p>\n <p><font kerning=\"1\">b </font></p> "), base(), true, false);
        QCOMPARE(c.text(), QStringLiteral(" a\r\r b \r "));
        QVERIFY(c.styleAt(5, base()).c.kerning);
    }
    void htmlRoundTrip()
    {
        QFETCH(QString, source);
        QFETCH(bool, multiline);
        QFETCH(QString, text);
        QFETCH(QString, html);
        TextContent c;
        c.setHtml(source, base(), multiline, false);
        // Text and HTML are compared separately, so a failure tells reading from writing. The HTML
        // is the writer's own form, not the source repeated.
        QCOMPARE(c.text(), text);
        QCOMPARE(c.toHtml(base()), html);
    }

    // Replacing a range keeps the formats around it and takes line breaks as '\r'.
    void replaceKeepsFormats()
    {
        TextContent c;
        c.setHtml(QStringLiteral("ab<b>cd</b>ef"), base(), true, false);
        TextStyle bold = base();
        bold.c.bold = true;
        // This takes out "de" from "abcdef", so the range starts inside the bold run and ends
        // beyond it.
        c.replace(3, 5, QStringLiteral("X\nY"), bold);
        QCOMPARE(c.text(), QStringLiteral("abcX\rYf"));
        // Index 2 is the "c" left of the replaced range and index 6 the "f" right of it.
        QVERIFY(c.styleAt(2, base()).c.bold);
        QVERIFY(!c.styleAt(6, base()).c.bold);
        // The paragraph holding "Y" starts just after the '\r' at 4 and ends, exclusive, at the
        // text's length of 7.
        QCOMPARE(c.paragraphAt(5), std::make_pair(5, 7));
    }

    void restrictPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("allowed");
        // The expected strings follow the order of these characters, not that of the pattern,
        // because the test filters them one by one.
        const QString all = QStringLiteral("abcABC012^\\-* &\u0105\u03b4");
        QTest::newRow("null lets everything through") << QString() << all << all;
        QTest::newRow("ranges") << "a-bA" << all << "abA";
        // The range ends at 'b', so 'c' and the two letters beyond ASCII fall outside, while
        // capitals, digits and punctuation have lower codes and pass.
        QTest::newRow("a dash without a start ranges from the first code point") << "-b" << all << "abABC012^\\-* &";
        QTest::newRow("a dash with nothing after it is dropped") << "a-" << all << "a";
        QTest::newRow("a range written backwards keeps its start") << "b-a" << all << "b";
        QTest::newRow("caret excludes what follows, a second one includes again") << "a^b^c" << all << "ac";
        QTest::newRow("a leading caret lets through what is not named") << "^a\u0105" << all << "bcABC012^\\-* &\u03b4";
        QTest::newRow("escapes") << "\\^\\-\\\\" << all << "^\\-";
        QTest::newRow("a trailing backslash is dropped") << "a\\" << all << "a";
    }
    void restrictPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, typed);
        QFETCH(QString, allowed);
        QString got;
        for (QChar c : typed)
            if (restrictAllows(pattern, c))
                got += c;
        QCOMPARE(got, allowed);
    }

    // TextSnapshot reads the static text placed in a clip, record after record.
    void snapshotReadsStaticText()
    {
        SwfWriter w(8);
        FontSpec font;
        font.glyphs = {boxGlyph('A', 0, -800, 500, 0, 600), boxGlyph('B', 0, -800, 500, 0, 600)};
        w.defineFont(1, font);
        // Glyphs are given as indexes into the font, 0 for A and 1 for B, so the snapshot has to
        // go through the font's codes to get letters back.
        auto text = [](std::vector<uint32_t> glyphs) {
            TextRecordSpec r;
            r.fontId = 1;
            r.height = 240;
            r.x = 0;
            r.y = 200;
            for (uint32_t g : glyphs)
                r.glyphs.push_back({g, 120});
            return r;
        };
        w.defineText(2, {0, 2000, 0, 400}, {}, {text({0, 1})});
        w.defineText(3, {0, 2000, 0, 400}, {}, {text({1, 0})});
        w.placeObject2({.depth = 1, .characterId = 2});
        w.placeObject2({.depth = 2, .characterId = 3});
        // Arguments are pushed last first, then their count, the object and the method name: the
        // first call is getText(0, 10), whose end lies past the 4 characters. With true as third
        // argument the records are parted by a line break. findText ignores case and finds "BA" at
        // 2. The last snapshot is made without a clip and yields undefined.
        w.doAction(actions(QStringLiteral(
            "push '_root'; getvariable; push 1, 'TextSnapshot'; newobject; store 1; pop; "
            "push 10, 0, 2, r:1, 'getText'; callmethod; trace; "
            "push true, 10, 0, 3, r:1, 'getText'; callmethod; trace; "
            "push 0, r:1, 'getCount'; callmethod; trace; "
            "push false, 'ba', 0, 3, r:1, 'findText'; callmethod; trace; "
            "push 0, 'TextSnapshot'; newobject; store 2; pop; push 1, 0, 2, r:2, 'getText'; callmethod; trace")));
        w.showFrame();
        TestPlayer p(w.finish());
        QCOMPARE(p.log->aborts, QStringList());
        QCOMPARE(p.log->traces, QStringList({"ABBA", "AB\nBA", "4", "2", "undefined"}));
    }

    // A field made by createTextField draws with the background, border and text its
    // script gave it.
    void scriptFieldDraws()
    {
        // The arguments are again in reverse: name 't', depth 1, position 10, 10 and size 100 by
        // 40, so the field covers x 10 to 110 and y 10 to 50. The colours are red (0xFF0000) and
        // blue (0x0000FF).
        TestPlayer p(scriptMovie(QStringLiteral(
            "push 40, 100, 10, 10, 1, 't', 6, '_root'; getvariable; push 'createTextField'; callmethod; pop; "
            "push 't'; getvariable; push 'background', true; setmember; "
            "push 't'; getvariable; push 'backgroundColor', 16711680; setmember; "
            "push 't'; getvariable; push 'border', true; setmember; "
            "push 't'; getvariable; push 'borderColor', 255; setmember; "
            "push 't'; getvariable; push 'text', 'WWWW'; setmember")));
        QCOMPARE(p.log->aborts, QStringList());
        vedaris::flash::render::Renderer renderer(p.movie);
        const QImage img = renderer.renderToImage(p->renderTree(), QSize(400, 300));
        QCOMPARE(img.pixelColor(100, 45), QColor(255, 0, 0)); // inside, right of the text
        const QColor edge = img.pixelColor(10, 30);              // the left border (anti-aliased)
        // Anti-aliasing may blend the blue line with its surroundings, so the check asks for
        // mostly blue and not an exact colour.
        QVERIFY(edge.blue() > 100 && edge.red() < edge.blue());
        int dark = 0;                                            // the text's strokes
        // The scan starts 2 pixels inside the field to keep clear of the border, whose blue also
        // has little red and would count as dark.
        for (int x = 12; x < 60; ++x)
            for (int y = 12; y < 30; ++y)
                dark += img.pixelColor(x, y).red() < 100;
        QVERIFY(dark > 20);
    }

    // Hostile sources: deep nesting, a megabyte of tags, entities that name nothing.
    void hostileHtmlStaysBounded()
    {
        TextContent c;
        c.setHtml(QString(QStringLiteral("<b><font size=\"+1\">")).repeated(20000) + "x", base(), true, false);
        QCOMPARE(c.text(), QStringLiteral("x"));
        // The source is about 380,000 characters, so a writer that repeated every level of nesting
        // would go far over this limit.
        QVERIFY(c.toHtml(base()).size() < 20000);
        c.setHtml(QStringLiteral("<p>&#99999999;&bogus;<").repeated(50000), base(), true, false);
        // Each repetition is 22 characters long, 1.1 million in all, and may leave at most 20
        // characters of text.
        QVERIFY(c.size() <= 50000 * 20);
        // The format never changes, so the number of runs must not grow with the repetitions.
        QVERIFY(c.runs().size() < 10);
    }
};

// Drawing text with fonts needs a GUI application object, so the guiless main would not do here.
QTEST_MAIN(TestText)
#include "tst_text.moc"
