// The HTML view on its own: link routing, nesting bounds, page loading
// through the archive rules (resolution, history, pictures, style sheets,
// encodings), scrolling, the wrapping helpers and printing.

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "common/testFiles.h"
#include "archive/textCodec.h"
#include "controls/htmlNesting.h"
#include "controls/htmlPrint.h"
#include "controls/linkRouter.h"
#include "controls/pictureHook.h"
#include "controls/skHtml.h"
#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "platform/recordingPlatform.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

using namespace vedaris;

namespace {

// The picture is one solid colour, so a test can identify it by a single pixel. PNG is lossless
// and keeps the colour exact.
QByteArray pngBytes(const QColor &color, const char *format = "PNG")
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString page(const QString &title, const QString &body)
{
    // Both places are filled in a single call, so a "%2" inside the title would stay as text and
    // not be replaced by the body.
    return QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>").arg(title, body);
}

} // namespace

class TestHtml : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Set once in initTestCase, which Qt Test runs before the first init(), so init() can use it
    // without a check.
    RecordingPlatform *platform = nullptr;

    void write(const QString &name, const QByteArray &bytes)
    {
        // File names are written as course links spell them, with backslashes, and converted here
        // for the file system. A failing QVERIFY leaves only this helper, not the test that called
        // it.
        QVERIFY(!test::writeFile(dir, QString(name).replace(u'\\', u'/'), bytes).isEmpty());
    }
    // Callers have to pass a QString or a QByteArray: a bare literal converts to both and would
    // make the call ambiguous.
    void write(const QString &name, const QString &text) { write(name, text.toUtf8()); }

private slots:
    void initTestCase();
    // Runs before each test and each data row, so comparisons with the complete message list see
    // only what that run produced.
    void init() { platform->clear(); }
    void routing_data();
    void routing();
    void nestingIsBounded();
    void deepNestingLoads();
    void loadResolvesAndRecordsHistory();
    void missingPageKeepsThePageShown();
    void historyIsBoundedAndSettable();
    void relativeLinksFollowThePage();
    void picturesAndStyleSheets();
    void encodings_data();
    void encodings();
    void hostilePages_data();
    void hostilePages();
    void linkClicksRoute();
    void dragScrolling();
    void bars();
    void wrappingHelpers();
    void syncTreePrefersTheExtendedTree();
    void printing();
};

// The application folder and the current directory are both the temporary folder, so names
// relative to either lead to the same files.
void TestHtml::initTestCase()
{
    platform = new RecordingPlatform();
    Platform::install(platform);
    setAppDir(dir.path());
    QDir::setCurrent(dir.path());
    write("a.htm", page("A", "<p>page a</p><a href=\"topics\\b.htm\">b</a>"));
    write("topics\\b.htm", page("B", "<p>page b</p><a href=\"c.htm#end\">c</a>"));
    // The 200 lines push the anchor far below a view 200 pixels high, so a scroll value above zero
    // shows that the anchor was followed.
    write("topics\\c.htm", page("C", "<p>top</p>" + QString("<p>line</p>").repeated(200) + "<p><a name=\"end\">end</a></p>"));
    write("img\\red.png", pngBytes(Qt::red));
    write("topics\\blue.gif", pngBytes(Qt::blue, "PNG")); // decodes by content
    write("topics\\green.png", pngBytes(Qt::green));
    write("topics\\s.css", QString(".x { color: #ff0000; }"));
    // The signature is that of a PNG but no picture follows, so the file is found and then fails
    // to decode.
    write("topics\\broken.png", QByteArray("\x89PNG\r\n\x1a\n not really"));
}

// Link routing: the kind, the command it sends and whether the view stops there.
void TestHtml::routing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("viewPicture");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("handled");
    const QString cur = AppDir() + "topics\\p.htm";
    Q_UNUSED(cur);
    // The dollar sign marks a command and is removed. Without an action the rest is sent as it
    // stands.
    QTest::newRow("command, no action") << "$tree_go*toc*a.htm" << "" << true << int(LinkRoute::Command) << "tree_go*toc*a.htm" << true;
    // With an action, the target is appended to it after an asterisk.
    QTest::newRow("command with action") << "$topics\\a.htm" << "tree_go*toc" << true << int(LinkRoute::Command) << "tree_go*toc*topics\\a.htm" << true;
    // The clip is sent with its full path, resolved against the folder of the page, here topics.
    QTest::newRow("clip in folder") << "clip.swf" << "" << true << int(LinkRoute::Clip) << "swf*" + AppDir() + "topics\\clip.swf" << true;
    // The extension is matched without regard to case. With the picture window on, no command is
    // sent, even though an action is given.
    QTest::newRow("picture, window") << "p.JPG" << "x" << true << int(LinkRoute::Picture) << "" << true;
    // With the window off, the picture goes out as a command, built from the action and the
    // target. The next row has no action and sends the bare name.
    QTest::newRow("picture, command") << "p.png" << "show" << false << int(LinkRoute::Picture) << "show*p.png" << true;
    QTest::newRow("picture, bare") << "p.gif" << "" << false << int(LinkRoute::Picture) << "p.gif" << true;
    // Unlike .jpg, the .jpeg extension is not treated as a picture and falls through to the shell
    // route, which is left unhandled here.
    QTest::newRow("jpeg is no picture link") << "p.jpeg" << "" << true << int(LinkRoute::Shell) << "" << false;
    // The anchor must be set aside before the extension is examined, or "htm#sec" would not be
    // recognised as a page.
    QTest::newRow("page with anchor") << "other.htm#sec" << "" << true << int(LinkRoute::Page) << "" << false;
    QTest::newRow("pdf") << "manual.pdf" << "" << true << int(LinkRoute::Shell) << "" << false;
    QTest::newRow("anchor only") << "#sec" << "" << true << int(LinkRoute::Anchor) << "" << false;
    // The dot belongs to the folder name, so the target has no extension.
    QTest::newRow("dot in folder only") << "v1.0\\readme" << "" << true << int(LinkRoute::Shell) << "" << false;
}

void TestHtml::routing()
{
    QFETCH(QString, target);
    QFETCH(QString, action);
    QFETCH(bool, viewPicture);
    // The rows share one base page in topics, which is why the expected clip path contains that
    // folder.
    const LinkRoute r = routeLink(target, action, AppDir() + "topics\\p.htm", viewPicture);
    QFETCH(int, kind);
    QFETCH(QString, command);
    QFETCH(bool, handled);
    QCOMPARE(int(r.kind), kind);
    QCOMPARE(r.command, command);
    QCOMPARE(r.handled, handled);
}

void TestHtml::nestingIsBounded()
{
    const QString plain = "<table><tr><td>a</td></tr></table><div><div>b</div></div>";
    // Markup within the limits comes back character for character, so ordinary pages are not
    // altered.
    QCOMPARE(boundNesting(plain), plain);
    QString deep;
    // Builds three levels more than allowed, each with its own text t0, t1 and so on, so that lost
    // text can be traced to its level.
    for (int i = 0; i < kMaxTableNesting + 3; ++i)
        deep += QString("<table border=1><tr><td>t%1").arg(i);
    for (int i = 0; i < kMaxTableNesting + 3; ++i)
        deep += "</td></tr></table>";
    const QString bounded = boundNesting(deep);
    // Opening and closing tags are both cut to the limit, so the result stays balanced. The three
    // innermost tables lose their tags but not their text.
    QCOMPARE(bounded.count("<table", Qt::CaseInsensitive), kMaxTableNesting);
    QCOMPARE(bounded.count("</table>", Qt::CaseInsensitive), kMaxTableNesting);
    for (int i = 0; i < kMaxTableNesting + 3; ++i)
        QVERIFY(bounded.contains(QString("t%1").arg(i)));
    // A '>' inside a quoted attribute is no tag end; script text is no markup.
    const QString quoted = "<td title=\"a>b\">x</td><script>if (a<table) {}</script>";
    // The text must come back unchanged. Were the quoted ">" taken as a tag end, or "a<table" in
    // the script as a table, the nesting count would go wrong.
    QCOMPARE(boundNesting(quoted), quoted);
}

// 10,000 nested tables, divs and unclosed tags render what they can and
// keep their text. Unbounded, Qt's layout of such a page doubled in time with
// each table level and never finished here; the test's timeout is the guard.
void TestHtml::deepNestingLoads()
{
    // None of the four openings is ever closed, so each repetition nests one level deeper.
    for (const char *open : {"<table><tr><td>x", "<div>x", "<ul><li>x", "<font size=3>x"}) {
        THtmlEx view;
        view.resize(400, 300);
        view.LoadText(QString::fromLatin1(open).repeated(10000));
        // Qt lays a document out lazily. Asking for its size forces the complete layout, which is
        // the step that has to finish.
        view.document()->documentLayout()->documentSize();
        // Each repetition contributes one x to the text, so 10,000 of them prove that nothing was
        // dropped with the surplus tags.
        QVERIFY2(view.document()->toPlainText().count(u'x') == 10000, open);
    }
}

void TestHtml::loadResolvesAndRecordsHistory()
{
    TSkHtml view;
    view.resize(300, 200);
    // The view needs a real size and has to be laid out, or the scroll bar would have no range for
    // the anchor check.
    view.show();
    QSignalSpy changed(&view, &THtmlEx::historyChanged);
    view.LoadPage("a.htm");
    QCOMPARE(view.CurrentFile(), AppDir() + "a.htm");
    QCOMPARE(view.DocumentTitle(), QString("A"));
    view.LoadPage("topics\\b.htm");
    QCOMPARE(view.CurrentFile(), AppDir() + "topics\\b.htm");
    // The same page again records nothing.
    view.LoadPage("topics\\b.htm");
    // Both lists run from the newest entry to the oldest and match index by index.
    QCOMPARE(view.HistoryFiles(), (QStringList{AppDir() + "topics\\b.htm", AppDir() + "a.htm"}));
    QCOMPARE(view.HistoryTitles(), (QStringList{"B", "A"}));
    // Three loads so far but only two signals, since the repeated page changed nothing.
    QCOMPARE(changed.count(), 2);
    // A name that exists relative to the page shown resolves there.
    view.LoadPage("topics\\c.htm#end");
    QVERIFY(view.verticalScrollBar()->value() > 0);
    view.LoadPage("a.htm");
    // A page opened without an anchor starts at the top and does not inherit the offset of the
    // page before it.
    QCOMPARE(view.verticalScrollBar()->value(), 0);
}

void TestHtml::missingPageKeepsThePageShown()
{
    TSkHtml view;
    view.LoadPage("a.htm");
    try {
        view.LoadPage("nosuch.htm#x");
        // QFAIL returns from the test and does not throw, so the handler below cannot swallow it.
        QFAIL("no error");
    } catch (const PageNotFound &e) {
        // The message names the file as it was requested, without the anchor.
        QCOMPARE(QString::fromUtf8(e.what()), QString("Не найден файл: nosuch.htm"));
    }
    // The failed load must leave the file name, the text and the history as they were.
    QCOMPARE(view.CurrentFile(), AppDir() + "a.htm");
    QVERIFY(view.document()->toPlainText().contains("page a"));
    QCOMPARE(view.HistoryFiles().size(), 1);
}

void TestHtml::historyIsBoundedAndSettable()
{
    // Two pages more than the 20 entries expected below, so the oldest have to fall out.
    for (int i = 0; i < 22; ++i)
        write(QString("h%1.htm").arg(i), page(QString("T%1").arg(i), QString("<p>h%1</p>").arg(i)));
    TSkHtml view;
    for (int i = 0; i < 22; ++i)
        view.LoadPage(QString("h%1.htm").arg(i));
    QCOMPARE(view.HistoryFiles().size(), THtmlEx::kHistoryLimit);
    // T0 to T21 are loaded. The newest, T21, comes first, and T0 and T1 are gone, which makes T2
    // the last.
    QCOMPARE(view.HistoryTitles().constFirst(), QString("T21"));
    QCOMPARE(view.HistoryTitles().constLast(), QString("T2"));
    view.SetHistoryIndex(3);
    QCOMPARE(view.HistoryIndex(), 3);
    // Counting from zero, the entries are T21, T20, T19 and T18, so index 3 is h18. Setting the
    // index also loads the page.
    QVERIFY(view.document()->toPlainText().contains("h18"));
    // Indexes run from 0 to 19. The value 20 is the first one past the end, and values outside the
    // range are ignored.
    for (int bad : {-1, 20, 99}) {
        view.SetHistoryIndex(bad);
        QCOMPARE(view.HistoryIndex(), 3);
    }
    // A page opened from an older entry drops the newer ones.
    view.LoadPage("a.htm");
    QCOMPARE(view.HistoryIndex(), 0);
    // Loading from index 3 removes T21, T20 and T19 and puts the new page in front of T18.
    QCOMPARE(view.HistoryTitles().mid(0, 2), (QStringList{"A", "T18"}));
}

void TestHtml::relativeLinksFollowThePage()
{
    TSkHtml view;
    view.resize(300, 200);
    view.show();
    view.LoadPage("a.htm");
    view.FollowLink("topics\\b.htm");
    QCOMPARE(view.CurrentFile(), AppDir() + "topics\\b.htm");
    // b.htm inside topics names topics\c.htm.
    view.FollowLink("c.htm#end");
    QCOMPARE(view.CurrentFile(), AppDir() + "topics\\c.htm");
    const int atEnd = view.verticalScrollBar()->value();
    QVERIFY(atEnd > 0);
    // Moved back to the top first, so that the next jump to the anchor is visible in the scroll
    // value.
    view.ScrollTo(0);
    // The page shown: only the anchor moves.
    view.FollowLink("c.htm#end");
    QCOMPARE(view.verticalScrollBar()->value(), atEnd);
    // Pages a, b and c. Following an anchor within the page shown adds no entry.
    QCOMPARE(view.HistoryFiles().size(), 3);
    // A picture is shown alone; other targets are ignored.
    view.FollowLink("green.png");
    QVERIFY(view.toHtml().contains("green.png"));
    view.FollowLink("x.pdf");
    QVERIFY(view.toHtml().contains("green.png"));
}

void TestHtml::picturesAndStyleSheets()
{
    // nosuch.gif is named twice on purpose: it has to be reported once, not once per tag.
    write("topics\\pics.htm",
          QString("<html><head><link rel=\"stylesheet\" href=\"s.css\"></head><body>"
          "<span class=\"x\">styled</span>"
          "<img src=\"blue.gif\"><img src=\"img\\red.png\"><img src=\"green.png\">"
          "<img src=\"nosuch.gif\"><img src=\"nosuch.png\"><img src=\"nosuch.gif\"><img src=\"broken.png\"></body></html>"));
    TSkHtml view;
    view.resize(300, 200);
    view.show();
    view.LoadPage("topics\\pics.htm");
    // Lets pending events run before the document's pictures are examined.
    QTest::qWait(20);
    QTextDocument *doc = view.document();
    // Looks a picture up under the name the document knows it by. A backslash in the link appears
    // there as %5C.
    auto image = [&](const QString &name) {
        return doc->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    };
    QCOMPARE(image("blue.gif").pixelColor(0, 0), QColor(Qt::blue));  // against the page
    QCOMPARE(image("img%5Cred.png").pixelColor(0, 0), QColor(Qt::red)); // against the course
    QCOMPARE(image("green.png").pixelColor(0, 0), QColor(Qt::green)); // the page's folder as fallback
    // A picture that cannot be shown is replaced by one of a single pixel, so the document still
    // gets a valid image.
    QCOMPARE(image("nosuch.png").size(), QSize(1, 1));              // not drawn
    QCOMPARE(image("broken.png").size(), QSize(1, 1));              // does not decode: not drawn
    // The missing GIF is reported by the archive once; the missing PNG not at all.
    QCOMPARE(platform->messages(), QStringList{"Не найден файл \r\n" + AppDir() + "topics\\nosuch.gif"});
    // The sheet is read relative to the page.
    const QTextFragment styled = doc->begin().begin().fragment();
    // The span is the first text of the first block, ahead of the pictures, so it is the first
    // fragment.
    QCOMPARE(styled.text(), QString("styled"));
    // s.css exists only in topics, so the red colour proves that the sheet was found beside the
    // page.
    QCOMPARE(styled.charFormat().foreground().color(), QColor("#ff0000"));
    // A missing sheet gets the archive's message.
    platform->clear();
    write("nosheet.htm", QString("<html><head><link rel=\"stylesheet\" href=\"gone.css\"></head><body>x</body></html>"));
    view.LoadPage("nosheet.htm");
    // This page lies in the course folder itself, so the missing sheet is reported there and not
    // under topics.
    QCOMPARE(platform->messages(), QStringList{"Не найден файл \r\n" + AppDir() + "gone.css"});
}

void TestHtml::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The sample contains letters outside ASCII, which differ in bytes between the two encodings,
    // so a wrong choice garbles the text.
    const QString text = "Ёлка и щётка";
    QTest::newRow("1251 with meta") << QByteArray("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head><body>")
                                           + encodeAnsi(text) + "</body></html>";
    // Without a declared charset the encoding has to be recognised from the bytes. This row and
    // the last one are the two outcomes of that decision.
    QTest::newRow("1251 without meta") << QByteArray("<p>") + encodeAnsi(text);
    QTest::newRow("utf-8 with meta") << QByteArray("<meta charset=\"utf-8\"><p>") + text.toUtf8();
    QTest::newRow("utf-8 without meta") << QByteArray("<p>") + text.toUtf8();
}

void TestHtml::encodings()
{
    QFETCH(QByteArray, bytes);
    // The rows overwrite the same file and use a fresh view, so nothing shown for an earlier row
    // can satisfy the check.
    write("enc.htm", bytes);
    TSkHtml view;
    view.LoadPage("enc.htm");
    QCOMPARE(view.document()->toPlainText().trimmed(), QString("Ёлка и щётка"));
}

void TestHtml::hostilePages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray garbage(64 * 1024, '\0');
    // A fixed formula instead of random numbers, so a failure can be repeated with the same bytes.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) ^ (i >> 3));
    QTest::newRow("binary") << garbage;
    QTest::newRow("not html") << QByteArray("just text <<<>>> & ; </p></table></td>");
    QTest::newRow("empty") << QByteArray();
    // Five bytes repeated 2 x 1024 x 1024 times are 10,485,760 bytes, all in one paragraph.
    QTest::newRow("10 MB") << QByteArray("<p>").append(QByteArray("word ").repeated(2 * 1024 * 1024));
    // Neither the quote nor the tag is ever closed, so a search for their end runs to the end of
    // the data.
    QTest::newRow("unterminated tag") << QByteArray("<table><tr><td title=\"").append(QByteArray(100000, 'x'));
}

// The text shown is not checked. The page has to load, complete its layout and become the current
// file, even when it is empty.
void TestHtml::hostilePages()
{
    QFETCH(QByteArray, bytes);
    write("bad.htm", bytes);
    TSkHtml view;
    view.resize(300, 200);
    view.LoadPage("bad.htm");
    view.document()->documentLayout()->documentSize();
    QCOMPARE(view.CurrentFile(), AppDir() + "bad.htm");
}

// A click on a link takes the route of its target; the view follows what is
// left to it after the click has been handled.
void TestHtml::linkClicksRoute()
{
    // One link for each route: command, clip, picture, shell and page.
    write("links.htm", page("L", "<a href=\"$go*x\">c</a> <a href=\"clip.swf\">s</a> <a href=\"img\\red.png\">p</a> "
                                 "<a href=\"manual.pdf\">d</a> <a href=\"topics\\b.htm\">b</a>"));
    TSkHtml view;
    view.resize(400, 200);
    view.show();
    QStringList commands;
    connect(&view, &TSkHtml::command, this, [&](const RHelpAction &a) { commands << a.Action; });
    QStringList pictures;
    // The hook is global and refers to a local list, so it must be removed before this test
    // returns.
    setShowPictureHook([&](QWidget *, const QString &picture, const QString &base) { pictures << picture + "|" + base; });
    view.LoadPage("links.htm");
    for (const char *target : {"$go*x", "clip.swf", "img\\red.png", "manual.pdf", "topics\\b.htm"}) {
        // The position is in viewport coordinates, and it is empty if the link is not found, hence
        // the check before it is used.
        const auto at = view.linkPosition(QString::fromLatin1(target));
        QVERIFY2(at, target);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, *at);
    }
    // Only the command and the clip arrive as commands. The picture goes to the hook, the manual
    // to the shell and the page to the view itself.
    QCOMPARE(commands, (QStringList{"go*x", "swf*" + AppDir() + "clip.swf"}));
    QCOMPARE(pictures, QStringList{"img\\red.png|" + AppDir() + "links.htm"});
    QCOMPARE(platform->events.constLast().kind, QString("shell"));
    QCOMPARE(view.CurrentFile(), AppDir() + "links.htm"); // not yet: the view follows later
    QTRY_COMPARE(view.CurrentFile(), AppDir() + "topics\\b.htm");
    // A page link found nowhere: the message, and the page shown stays.
    platform->clear();
    // The current page is now in topics, so the name resolves to that folder and the message shows
    // the full path. It arrives after the call, hence the waiting comparison.
    view.activateLink("gone.htm");
    QTRY_COMPARE(platform->messages(), QStringList{"Не найден файл: " + AppDir() + "topics\\gone.htm"});
    QCOMPARE(view.CurrentFile(), AppDir() + "topics\\b.htm");
    // With the picture window off, the click sends the action and the picture name as a command,
    // and the hook is not called.
    view.ViewPicture = false;
    view.Action = "pic";
    view.HotSpotClick("x.bmp");
    QCOMPARE(commands.constLast(), QString("pic*x.bmp"));
    // The list the hook refers to ends with this function, so a later picture click would write to
    // a dead object.
    setShowPictureHook({});
}

void TestHtml::dragScrolling()
{
    TSkHtml view;
    view.resize(200, 150);
    view.show();
    // The unwrapped line of 400 characters gives the view something to scroll sideways, and the
    // paragraphs do the same for the height.
    view.LoadText("<p style=\"white-space: pre\">" + QString("x").repeated(400) + "</p>" + QString("<p>l</p>").repeated(100));
    view.SetDragScroll(true);
    // Starts away from the left edge, so that the position can change in either direction.
    view.SetHorzPos(50);
    QWidget *vp = view.viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(100, 50));
    // Built by hand to carry what a real drag has: no button changing, but the left one held. The
    // position is 25 pixels left of the press point.
    QMouseEvent far(QEvent::MouseMove, QPointF(75, 50), vp->mapToGlobal(QPointF(75, 50)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &far);
    QCOMPARE(view.GetHorzPos(), 52);
    QApplication::sendEvent(vp, &far);
    // The pointer has not moved since the last event, yet the view scrolls by 2 again. The step
    // depends on the distance from the press point, not on the movement between events.
    QCOMPARE(view.GetHorzPos(), 54);
    QMouseEvent near(QEvent::MouseMove, QPointF(95, 50), vp->mapToGlobal(QPointF(95, 50)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &near);
    // Five pixels from the press point is too little to scroll, so the position holds at 54.
    QCOMPARE(view.GetHorzPos(), 54);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(95, 50));
    // The event still claims that the left button is held, so it is the release that has to end
    // the drag.
    QApplication::sendEvent(vp, &far);
    QCOMPARE(view.GetHorzPos(), 54);
    // A drag cannot both scroll and select, so text selection is off in this mode.
    QCOMPARE(view.textInteractionFlags() & Qt::TextSelectableByMouse, Qt::TextInteractionFlags());
}

void TestHtml::bars()
{
    TSkHtml view;
    view.resize(300, 200);
    view.show();
    view.LoadText("<p>narrow</p>");
    // The scroll bars are settled while events are processed, so the check has to wait for them.
    QTest::qWait(10);
    QVERIFY(!view.horizontalScrollBar()->isVisible());
    view.SetHorzBarOn(false);
    // A table 2000 wide in a view of 300 would normally bring up the bar. Switched off, it stays
    // hidden.
    view.LoadText("<table width=\"2000\"><tr><td>wide</td></tr></table>");
    QTest::qWait(10);
    QVERIFY(!view.horizontalScrollBar()->isVisible());
    // The bar appears for the content already loaded, with no second load.
    view.SetHorzBarOn(true);
    QTest::qWait(10);
    QVERIFY(view.horizontalScrollBar()->isVisible());
}

void TestHtml::wrappingHelpers()
{
    QStringList lines{"<p>x</p>"};
    // The header goes in front of the existing lines and its second argument becomes the
    // attributes of the body tag. The footer then closes both tags at the end.
    AddHtmlHeader(lines, "bgcolor=white");
    AddHtmlFooter(lines);
    QCOMPARE(lines, (QStringList{"<html>", "<head></head>", "<body bgcolor=white>", "<p>x</p>", "</body>", "</html>"}));
    THtmlEx view;
    // Without a given alignment the text is centred.
    view.ShowCentered("<b>c</b>", QString());
    QVERIFY(view.toHtml().contains("align=\"center\""));
    view.ShowCentered("<b>c</b>", "right");
    QVERIFY(view.toHtml().contains("align=\"right\""));
}

void TestHtml::syncTreePrefersTheExtendedTree()
{
    TSkHtml view;
    TSkTree tree;
    TSkTreeEx ex;
    // The action is set so that a selection which wrongly ran it would have something to send.
    tree.Action = "go*insert";
    tree.LoadLines({"A;a.htm", "B;topics\\b.htm"});
    ex.LoadLines({"A;a.htm", "B;topics\\b.htm"});
    view.SetLinkTree(&tree);
    view.SyncTree("topics\\b.htm");
    QCOMPARE(tree.SelectedLink(), QString("topics\\b.htm"));
    QCOMPARE(tree.HistoryCount(), 1); // selected without its action, but recorded
    view.SetLinkTreeEx(&ex);
    view.SyncTree("a.htm");
    QCOMPARE(ex.FocusedLink(), QString("a.htm"));
    // Once the extended tree is set, the plain one is no longer followed and keeps its earlier
    // selection.
    QCOMPARE(tree.SelectedLink(), QString("topics\\b.htm"));
    view.SyncTree("none.htm");
    // A page without an entry clears the focus, so the tree does not go on pointing at the page
    // before.
    QCOMPARE(ex.FocusedLink(), QString());
}

void TestHtml::printing()
{
    TSkHtml view;
    view.resize(300, 200);
    // This page has over 200 paragraphs and therefore fills more than one sheet.
    view.LoadPage("topics\\c.htm");
    QPrinter printer(QPrinter::HighResolution);
    // PDF output lets the test print to a file without a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    const int pages = printerPageCount(view, printer);
    QVERIFY(pages > 1);
    // The upper limit is cut to the last page and the result is the number of pages printed, so
    // the full range must equal the count above.
    QCOMPARE(printHtmlPages(view, printer, 1, 9999), pages);
    QVERIFY(QFileInfo(dir.filePath("out.pdf")).size() > 0);
    // A cancelled dialog prints nothing and leaves no wait cursor behind.
    platform->fileAnswers.enqueue(QString());
    PrintHtml(&view);
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestHtml)
#include "tst_html.moc"
