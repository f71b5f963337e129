// The main window's lesson player on a small course: start-up with and
// without list_button.txt, chapters and paragraphs, the end of a paragraph,
// the conditions on the buttons, bad numbers and bad chapter documents.

#include "lessonCourse.h"

#include "common/testFiles.h"

#include "app/uMain.h"
#include "archive/gPack.h"
#include "controls/skComboBox.h"
#include "controls/skFlash.h"
#include "controls/skSpeedButton.h"
#include "controls/skTrackBar.h"
#include "engine/lookups.h"
#include "engine/skUseStract.h"
#include "platform/recordingPlatform.h"
#include "script/values.h"

#include <QtTest>

using namespace vedaris;
using namespace vedaris::test;

namespace {

struct Course {
    QTemporaryDir dir;
    RecordingPlatform *platform = new RecordingPlatform();
    std::unique_ptr<TfrmMain> main;

    explicit Course(const QString &document = lessonDocument(), const QByteArray *buttonList = nullptr)
    {
        Platform::install(platform);
        const QString error = writeLessonCourse(dir, document);
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        if (buttonList)
            writeFile(dir, "list_button.txt", *buttonList);
        main = std::make_unique<TfrmMain>();
        main->FormCreate();
        main->show();
    }
    ~Course()
    {
        main.reset();
        CloseArchive();
    }

    TSkStract &engine() { return *main->engine(); }
    TSkFlash *flash() { return GetFlash(engine(), "flash_see"); }
    TSkComboBox *combo(const char *name) { return GetComboBox(engine(), name); }
    TSkSpeedButton *button(const char *name) { return GetSpButton(engine(), name); }
    QString movie() { return QFileInfo(flash()->movie()).fileName(); }
    void command(const QString &c) { main->MainCommand(RHelpAction{c}); }
    /// Frames as the frame timer runs them; the movie's fscommands arrive after each.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            flash()->tick();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        }
    }
    bool paused() { return !flash()->Playing() && button("but_play")->isVisible() && !button("but_stop")->isVisible(); }
    bool playing() { return flash()->Playing() && !button("but_play")->isVisible() && button("but_stop")->isVisible(); }
};

} // namespace

class TestLesson : public QObject {
    Q_OBJECT

private slots:
    void startListsTheChapters()
    {
        Course c;
        QVERIFY2(c.platform->messages().isEmpty(), qPrintable(c.platform->messages().join('\n')));
        QVERIFY(!c.main->ButtonList);
        QCOMPARE(c.main->ChapterIndex, -1);
        QCOMPARE(c.movie(), QStringLiteral("show.dat"));
        QVERIFY(c.flash()->Playing());
        QCOMPARE(c.combo("cb_sel_chapter")->count(), 2);
        QCOMPARE(c.combo("cb_sel_chapter")->itemText(1), QStringLiteral("Two"));
        QCOMPARE(c.combo("cb_sel_chapter")->ItemIndex(), -1);
        QVERIFY(c.combo("cb_sel_chapter")->isEnabled());
        QVERIFY(!GetTrackBar(c.engine(), "track_flash")->isEnabled());
    }

    void choosingAChapterPlaysItsFirstParagraph()
    {
        Course c;
        // The user's choice in the chapter list runs load*0. The title movie
        // runs twice: once for the chapter, once for its first paragraph
        // (Delay(1500) sleeps 16 times).
        const int sleeps = c.platform->sleepCount;
        c.combo("cb_sel_chapter")->SetItemIndex(0);
        QCOMPARE(c.platform->sleepCount - sleeps, 2 * 16);
        QCOMPARE(c.main->ChapterIndex, 0);
        QCOMPARE(c.main->ParagraphIndex, 0);
        QCOMPARE(c.combo("cb_sel_chapter")->ItemIndex(), 0);
        QCOMPARE(c.combo("cb_sel_paragraph")->count(), 3);
        QCOMPARE(c.combo("cb_sel_paragraph")->ItemIndex(), 0);
        QCOMPARE(c.movie(), QStringLiteral("p00.swf"));
        QVERIFY(c.playing());
        QVERIFY(c.flash()->TimerEnabled());
        QVERIFY(GetTrackBar(c.engine(), "track_flash")->isEnabled());
        QCOMPARE(GetTrackBar(c.engine(), "track_flash")->Max(), kParagraphFrames);
        QVERIFY(!c.button("but_prev_parag")->isEnabled());
        QVERIFY(c.button("but_next_parag")->isEnabled());
        QVERIFY(!c.button("but_prev_chapter")->isEnabled());
        QVERIFY(c.button("but_next_chapter")->isEnabled());
        for (const char *b : {"but_re_play", "but_play", "but_stop", "but_print"})
            QVERIFY2(c.button(b)->isEnabled(), b);
        QVERIFY(c.platform->messages().isEmpty());

        c.button("but_next_chapter")->click();
        QCOMPARE(c.main->ChapterIndex, 1);
        QCOMPARE(c.combo("cb_sel_chapter")->ItemIndex(), 1);
        QCOMPARE(c.movie(), QStringLiteral("p10.swf"));
        QVERIFY(c.button("but_prev_chapter")->isEnabled());
        QVERIFY(!c.button("but_next_chapter")->isEnabled());
        c.command("prev_chap");
        QCOMPARE(c.main->ChapterIndex, 0);
        QCOMPARE(c.movie(), QStringLiteral("p00.swf"));
    }

    void paragraphsAndTheirEdges()
    {
        Course c;
        c.command("load*0");
        c.command("next_parag");
        QCOMPARE(c.main->ParagraphIndex, 1);
        QCOMPARE(c.combo("cb_sel_paragraph")->ItemIndex(), 1);
        QCOMPARE(c.movie(), QStringLiteral("p01.swf"));
        // The paragraph already shown: nothing happens, the movie plays on.
        c.ticks(4);
        c.command("go_chap*1");
        QCOMPARE(c.flash()->CurrentFrame(), 4);
        // The paragraph list's own choice.
        c.combo("cb_sel_paragraph")->SetItemIndex(2);
        QCOMPARE(c.main->ParagraphIndex, 2);
        QCOMPARE(c.movie(), QStringLiteral("p02.swf"));
        QVERIFY(!c.button("but_next_parag")->isEnabled());
        // Past the last paragraph the title pause steps back: the last is shown again.
        c.ticks(3);
        c.command("next_parag");
        QCOMPARE(c.main->ParagraphIndex, 2);
        QCOMPARE(c.combo("cb_sel_paragraph")->ItemIndex(), 2);
        QCOMPARE(c.movie(), QStringLiteral("p02.swf"));
        QCOMPARE(c.flash()->CurrentFrame(), 0);
        // Numbers outside the document are ignored and the state is kept.
        for (const char *cmd : {"go_chap*-1", "go_chap*9", "load*7", "load*-1"}) {
            c.command(cmd);
            QCOMPARE(c.main->ChapterIndex, 0);
            QCOMPARE(c.main->ParagraphIndex, 2);
            QCOMPARE(c.movie(), QStringLiteral("p02.swf"));
        }
        QVERIFY(c.platform->messages().isEmpty());
        c.command("prev_parag");
        QCOMPARE(c.main->ParagraphIndex, 1);
        // A replay starts the same paragraph again.
        c.ticks(5);
        c.command("reload_rolic");
        QCOMPARE(c.movie(), QStringLiteral("p01.swf"));
        QCOMPARE(c.flash()->CurrentFrame(), 0);
    }

    void theEndOfAParagraph()
    {
        Course c;
        c.command("load*0");
        // Auto show up: the movie's own end_rolic pauses it on the same paragraph.
        c.ticks(kParagraphFrames + 1);
        QCOMPARE(c.main->ParagraphIndex, 0);
        QVERIFY(c.paused());
        c.command("flash_pause_ex");
        QVERIFY(c.playing());

        // Auto show down: the next paragraph, then the next chapter.
        c.button("but_auto_show")->click();
        QVERIFY(c.button("but_auto_show")->Down());
        c.ticks(1);
        QCOMPARE(c.main->ParagraphIndex, 1);
        QCOMPARE(c.movie(), QStringLiteral("p01.swf"));
        c.command("go_chap*2");
        c.command("end_rolic");
        QCOMPARE(c.main->ChapterIndex, 1);
        QCOMPARE(c.main->ParagraphIndex, 0);
        QCOMPARE(c.movie(), QStringLiteral("p10.swf"));
        // At the end of the last chapter there is nowhere to go: paused.
        c.command("go_chap*1");
        c.command("end_rolic");
        QCOMPARE(c.main->ChapterIndex, 1);
        QCOMPARE(c.main->ParagraphIndex, 1);
        QVERIFY(c.paused());
    }

    void buttonsGuardTheirCommands()
    {
        Course c;
        // Before any paragraph but_stop and but_re_play are disabled.
        c.ticks(10);
        for (const char *cmd : {"prev_fame*3", "next_fame*3", "flash_pause_ex", "reload_rolic"}) {
            c.command(cmd);
            QCOMPARE(c.flash()->CurrentFrame(), 10);
            QVERIFY(c.flash()->Playing());
            QCOMPARE(c.movie(), QStringLiteral("show.dat"));
        }
        // Nothing to print before a chapter is open.
        c.command("print");
        QVERIFY(c.main->lastPrintedPage().isEmpty());

        c.command("load*0");
        c.ticks(5);
        c.command("next_fame*3");
        QCOMPARE(c.flash()->CurrentFrame(), 8);
        c.command("prev_fame*2");
        QCOMPARE(c.flash()->CurrentFrame(), 6);
        QVERIFY(c.playing());
        // Steps as large as an Integer stop at the movie's ends.
        c.command("next_fame*2147483647");
        QCOMPARE(c.flash()->CurrentFrame(), kParagraphFrames - 1);
        c.command("prev_fame*2147483647");
        QCOMPARE(c.flash()->CurrentFrame(), 0);
        c.command("next_fame*6");
        c.command("prev_flash");
        QCOMPARE(c.flash()->CurrentFrame(), 5);
        c.command("next_flash");
        QCOMPARE(c.flash()->CurrentFrame(), 6);
        // print stops the movie around the preview and plays it again
        // (without a printer the preview only says so).
        c.platform->m_hasPrinter = false;
        c.command("print");
        QCOMPARE(c.main->lastPrintedPage(), QStringLiteral("pages\\p00.htm"));
        QCOMPARE(c.platform->messages().last(), QStringLiteral("Принтер не найден."));
        QVERIFY(c.flash()->Playing());
    }

    void numbersThatAreNoIntegers_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("load") << "load*one";
        QTest::newRow("go_chap") << "go_chap*1.5";
        QTest::newRow("prev_fame") << "prev_fame*abc";
        QTest::newRow("next_fame") << "next_fame*";
    }

    void numbersThatAreNoIntegers()
    {
        QFETCH(QString, command);
        Course c;
        c.command("load*0");
        c.ticks(3);
        try {
            c.command(command);
            QFAIL("no conversion error");
        } catch (const ConversionError &e) {
            QCOMPARE(e.text(), command.section('*', 1));
        }
        QCOMPARE(c.main->ParagraphIndex, 0);
        QCOMPARE(c.flash()->CurrentFrame(), 3);
        QCOMPARE(c.movie(), QStringLiteral("p00.swf"));
    }

    void badChapterDocuments()
    {
        {
            Course c;
            c.command("load_xml*none.xml");
            QVERIFY(c.platform->messages().contains("Не найден файл \r\nnone.xml"));
            QCOMPARE(c.combo("cb_sel_chapter")->count(), 0);
            QVERIFY(c.combo("cb_sel_chapter")->isEnabled());
        }
        {
            // Not well-formed: the reader's error with line and column reaches
            // the caller, and start-up reports it.
            Course c("<root>\n <chapter official=\"A\">\n</root>\n");
            QCOMPARE(c.platform->messages().size(), 1);
            QVERIFY2(c.platform->messages().first().contains("строке 3"), qPrintable(c.platform->messages().first()));
            QCOMPARE(c.combo("cb_sel_chapter")->count(), 0);
        }
        {
            // Entities that expand without end are refused by the reader, not expanded.
            QString bomb = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e0 \"aaaaaaaaaa\">";
            for (int i = 1; i < 10; ++i)
                bomb += QString("<!ENTITY e%1 \"%2\">").arg(i).arg(QString("&e%1;").arg(i - 1).repeated(10));
            bomb += "]><root><c official=\"&e9;\"/></root>";
            Course c(bomb);
            QCOMPARE(c.platform->messages().size(), 1);
            QVERIFY(c.platform->messages().first().startsWith("load.xml: ошибка XML"));
            QCOMPARE(c.combo("cb_sel_chapter")->count(), 0);
        }
        {
            Course c("<?xml version=\"1.0\"?><chapters><chapter official=\"A\"/></chapters>");
            QVERIFY(c.platform->messages().isEmpty());
            QCOMPARE(c.combo("cb_sel_chapter")->count(), 0);
            QVERIFY(c.combo("cb_sel_chapter")->isEnabled());
            c.command("load*0");
            QCOMPARE(c.main->ChapterIndex, -1);
        }
        {
            // Paragraphs without attributes: no items, and no movie to load.
            Course c("<root><chapter official=\"A\"><p/><p/></chapter></root>");
            c.command("load*0");
            QCOMPARE(c.main->ChapterIndex, 0);
            QCOMPARE(c.combo("cb_sel_paragraph")->count(), 0);
            QCOMPARE(c.platform->messages().size(), 1);
            QVERIFY(c.platform->messages().first().startsWith("Не найден файл "));
            QCOMPARE(c.movie(), QStringLiteral("subsplash.swf"));
            // No page to print: reported, and nothing reaches the preview.
            c.command("print");
            QCOMPARE(c.platform->messages().size(), 2);
            QVERIFY(c.main->lastPrintedPage().isEmpty());
        }
    }

    void startWithAButtonList()
    {
        const QByteArray names = "but_print\r\nnope\r\n";
        Course c(lessonDocument(), &names);
        QCOMPARE(*c.main->ButtonList, QStringList({"but_print", "nope"}));
        QVERIFY(!c.combo("cb_sel_chapter")->isEnabled());
        QCOMPARE(c.combo("cb_sel_chapter")->count(), 0);
        QCOMPARE(c.movie(), QStringLiteral("show.dat"));
        // The start movie's button: the first chapter opens at once. During
        // its title pauses the listed buttons, print and the seek bar are off.
        int pauses = 0;
        bool disabledInPause = true;
        std::function<void()> watch = [&] {
            if (c.main->ChapterIndex != 0)
                return;
            ++pauses;
            disabledInPause = disabledInPause && !c.button("but_print")->isEnabled()
                              && !GetTrackBar(c.engine(), "track_flash")->isEnabled();
        };
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, watch);
        probe.start(0);
        c.command("load_xml*load.xml*ignored");
        probe.stop();
        QVERIFY(pauses > 0);
        QVERIFY(disabledInPause);
        QCOMPARE(c.main->ChapterIndex, 0);
        QCOMPARE(c.movie(), QStringLiteral("p00.swf"));
        // A name that is no speed button is reported each time the list is switched.
        QVERIFY(c.platform->messages().contains("struct_main.txt\r\nGetComponent. Не найден контрол: nope"));
        QVERIFY(c.button("but_print")->isEnabled());

        const QByteArray none = "";
        Course d(lessonDocument(), &none);
        QVERIFY(d.main->ButtonList && d.main->ButtonList->isEmpty());
        d.command("load_xml*load.xml");
        QCOMPARE(d.combo("cb_sel_chapter")->count(), 2);
        QCOMPARE(d.main->ChapterIndex, -1);
    }

    void externalFrameRequestsAndGoMain()
    {
        Course c;
        c.main->GotoFrameRequest(120);
        QCOMPARE(c.flash()->CurrentFrame(), 120);
        QVERIFY(c.flash()->Playing());
        c.flash()->Stop();
        c.main->GotoFrameRequest(50);
        QCOMPARE(c.flash()->CurrentFrame(), 50);
        QVERIFY(!c.flash()->Playing());

        c.command("load*1");
        c.command("go_main");
        QCOMPARE(c.movie(), QStringLiteral("show.dat"));
        QCOMPARE(c.flash()->CurrentFrame(), TfrmMain::kStartMovieFrame);
        QCOMPARE(c.main->ChapterIndex, -1);
        QCOMPARE(c.combo("cb_sel_chapter")->ItemIndex(), -1);
        QVERIFY(!c.combo("cb_sel_chapter")->isEnabled());
        for (const char *b : {"but_prev_chapter", "but_next_chapter", "but_play", "but_stop", "but_re_play"})
            QVERIFY2(!c.button(b)->isEnabled(), b);
        QVERIFY(!GetTrackBar(c.engine(), "track_flash")->isEnabled());
    }

    void aboutWindowStopsTheMovieWhileItIsOpen()
    {
        Course c;
        QVERIFY(writeFile(c.dir.filePath("struct_about.txt"), "[about]\ntype=form\ncaption=About\n"));
        c.command("load*0");
        bool playingMeanwhile = true;
        QString opened;
        QObject::connect(&c.engine(), &TSkStract::modalWindowOpened, &c.engine(), [&](TSkStract *child) {
            opened = child->Form->ScriptName;
            playingMeanwhile = c.flash()->Playing();
            QTimer::singleShot(0, child, [child] { child->RunAction("form_close*0"); });
        });
        c.command("show_aboot*struct_about.txt");
        QCOMPARE(opened, QStringLiteral("struct_about.txt"));
        QVERIFY(!playingMeanwhile);
        QVERIFY(c.flash()->Playing());
    }

    void clipLinksOfPagesPlayInTheLessonMovie()
    {
        Course c;
        c.command("load*0");
        c.flash()->Stop();
        c.command("swf*" + c.dir.filePath("lessons/p11.swf"));
        QCOMPARE(c.movie(), QStringLiteral("p11.swf"));
        QVERIFY(c.playing());
        c.command("swf*" + c.dir.filePath("lessons/none.swf"));
        QCOMPARE(c.platform->messages(), QStringList{"Не найден файл " + c.dir.filePath("lessons/none.swf")});
        QCOMPARE(c.movie(), QStringLiteral("p11.swf"));
    }

    void minimizePausesAndRestoreResumes()
    {
        Course c;
        // No paragraph playing: the movie is left alone both ways.
        c.main->OnMinimizeHook();
        QVERIFY(!c.main->PausedByMinimize);
        c.main->OnRestoreHook();
        QVERIFY(c.flash()->Playing());

        c.command("load*0");
        c.main->OnMinimizeHook();
        QVERIFY(c.main->PausedByMinimize);
        QVERIFY(c.paused());
        c.main->OnRestoreHook();
        QVERIFY(c.playing());
    }

    void closingDuringATitlePause()
    {
        // The window closes while the title pause pumps messages: the player
        // gives up instead of reaching for objects that are gone.
        Course c;
        QTimer::singleShot(0, c.main.get(), [&c] { c.main->close(); });
        c.command("load*0");
        QCOMPARE(c.main->ChapterIndex, 0);
        QVERIFY(c.main->isHidden());
        QTRY_VERIFY(!c.main->engine());
    }
};

QTEST_MAIN(TestLesson)
#include "tst_lesson.moc"
