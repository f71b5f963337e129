// The script loader, the form keys and the window-level commands, driven
// through real scripts on disk with the recording platform.

#include "archive/gPackUtils.h"
#include "common/engineWindow.h"
#include "common/testFiles.h"
#include "controls/skForm.h"
#include "controls/skinFrame.h"
#include "controls/uFORM.h"
#include "engine/formState.h"
#include "engine/objectRegistry.h"
#include "engine/skUseStract.h"
#include "engine/splashWindow.h"
#include "platform/recordingPlatform.h"
#include "script/values.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vedaris;

namespace {

// Counts the paints of the widget it filters.
struct PaintCounter : QObject {
    // A plain running total that nothing resets: tests save its value and compare later counts
    // with it.
    int count = 0;
    // Sees an event before the watched widget does. It returns false so that the widget still
    // receives the event and really paints.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

// The tests share one temporary directory but not one recorder. Qt Test calls init() before each
// test function and each data row, so recorded messages start empty, while files written by
// earlier tests stay in m_dir until they are overwritten.
class TestLoader : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The recorder installed last, kept so that tests can read back what the engine asked of the
    // platform. A test that installs its own must assign it here too, or its checks would read the
    // old one.
    RecordingPlatform *m_platform = nullptr;

    // QVERIFY returns only from the function it stands in, so by default a failed write marks the
    // test as failed but the caller still runs on.
    void writeScript(const QString &name, const QString &text)
    {
        QVERIFY(!test::writeFile(m_dir, name, text.toUtf8()).isEmpty());
    }

    using Window = test::EngineWindow<>;

    // Writes the text as s.txt, replacing any earlier one, then loads it in a new window; this is
    // why expected messages begin with "s.txt". An exception from LoadStruct() passes through and
    // destroys the window, so tests that inspect a window after a failed load build it themselves.
    std::unique_ptr<Window> load(const QString &text)
    {
        writeScript(QStringLiteral("s.txt"), text);
        auto w = std::make_unique<Window>(QStringLiteral("s.txt"));
        w->engine->LoadStruct();
        return w;
    }

private slots:
    void init()
    {
        m_platform = new RecordingPlatform();
        Platform::install(m_platform);
        // Scripts are named without a path in these tests, while writeScript() puts them in m_dir,
        // so the application directory has to be the same one.
        setAppDir(m_dir.path());
    }

    void singleFormMakesOnePageAndRunsItsAction()
    {
        auto w = load("[main]\ntype=form\ncaption=Hello\naction=test*a*b\n");
        QCOMPARE(w->form->Pages->pageCount(), 1);
        QCOMPARE(w->engine->PageIndex, 0);
        QCOMPARE(w->form->windowTitle(), QStringLiteral("Hello"));
        // The command word is taken off and its two fields are recorded with a star between them:
        // "test*a*b" gives "a*b". With one field the star remains, so "test*done" gives "done*" in
        // the tests below.
        QCOMPARE(m_platform->messages(), QStringList{"a*b"});
        QVERIFY(w->engine->loadCompleted());
    }

    void laterFormSectionsAddPages()
    {
        auto w = load("[main]\ntype=form\ncaption=One\n[second]\ntype=form\ncaption=Two\n");
        QCOMPARE(w->form->Pages->pageCount(), 2);
        QCOMPARE(w->form->Pages->pageName(1), QStringLiteral("p1"));
        // The page index is left on the page added last, 1 of 0 and 1.
        QCOMPARE(w->engine->PageIndex, 1);
        QCOMPARE(w->form->windowTitle(), QStringLiteral("Two")); // the last form section wins
    }

    void emptyAndMissingScripts()
    {
        auto empty = load("; nothing but a comment\n");
        QCOMPARE(m_platform->messages(), QStringList{"Нету данных в s.txt. Это безусловно End..."});
        // The recorder keeps collecting across windows, so the first script's message is dropped
        // before the second case is compared.
        m_platform->clear();
        // Built directly because load() would create the file. A missing file gives two messages
        // in a fixed order: first that it was not found, then the same "no data" message an empty
        // script gets.
        Window missing(QStringLiteral("nowhere.txt"));
        missing.engine->LoadStruct();
        QCOMPARE(m_platform->messages(),
                 QStringList({"Не найден файл \r\nnowhere.txt", "Нету данных в nowhere.txt. Это безусловно End..."}));
    }

    void unknownTypesAreReportedAndSkipped_data()
    {
        QTest::addColumn<QString>("typeLine");
        QTest::addColumn<QString>("message");
        // The type is reported in lower case, "Gizmo" as "gizmo".
        QTest::newRow("unknown") << "type=Gizmo\n" << "s.txt\r\nMakeObject. Объект thing имеет неизвестный тип gizmo";
        // With no type key the message is the same but ends in a space, as the type's name is
        // empty.
        QTest::newRow("no type") << "" << "s.txt\r\nMakeObject. Объект thing имеет неизвестный тип ";
    }
    void unknownTypesAreReportedAndSkipped()
    {
        QFETCH(QString, typeLine);
        QFETCH(QString, message);
        auto w = load("[main]\ntype=form\naction=test*done\n[thing]\n" + typeLine);
        // The order matters: the window's action stands before [thing] in the script, yet its
        // message comes last, so the action waits until the sections have been gone through, and
        // one bad section does not stop it.
        QCOMPARE(m_platform->messages(), QStringList({message, "done*"}));
    }

    void unplacedEntriesAreReportedOnceAndLoadingEnds()
    {
        // "orphan" names a master that never exists; "main" is an earlier
        // form section once "second" follows it.
        auto w = load("[main]\ntype=form\n[second]\ntype=form\naction=test*end\n"
                      "[orphan]\ntype=none\nmaster=nobody\n[early]\ntype=none\nmaster=MAIN\n[fine]\ntype=none\nmaster=SECOND\n");
        // The master "SECOND" finds [second], so names match without regard to case and [fine] is
        // not listed. "MAIN" fails because its form section is no longer the current one, not
        // because of its capitals. Both failures share one message, and the action still runs
        // after it.
        const QStringList m = m_platform->messages();
        QCOMPARE(m, QStringList({"s.txt\r\nLoadStruct. Не размещены объекты: orphan (контейнер nobody), "
                                 "early (контейнер MAIN)",
                                 "end*"}));
    }

    void hostileNestingIsCutAndReportedOnce()
    {
        QString text = "[main]\ntype=form\n[p0]\ntype=panel\n";
        // Builds one chain of 500 panels, p0 to p499, each naming the one before it as its master;
        // p0 has none.
        for (int i = 1; i < 500; ++i)
            text += QString("[p%1]\ntype=panel\nmaster=p%2\n").arg(i).arg(i - 1);
        auto w = load(text);
        // With one panel on each level, the number of objects made equals the depth reached.
        QCOMPARE(int(w->engine->registry().objects().size()), int(TSkStract::kMaxNesting));
        const QStringList m = m_platform->messages();
        QCOMPARE(m.size(), 1);
        // The message names ten of the panels left out and counts the others: were the limit 100,
        // 400 would be left out and the tail would give 390. The check needs kMaxNesting to stay
        // below 490, or there would be nothing left to count.
        QVERIFY2(m[0].endsWith(QStringLiteral(" и ещё %1").arg(500 - TSkStract::kMaxNesting - 10)), qPrintable(m[0]));
    }

    void objectsWithoutFormSectionAreReported()
    {
        auto w = load("[thing]\ntype=none\n");
        QCOMPARE(m_platform->messages().size(), 1);
        // Pages is created by a form section, so it stays null here and code that runs after such
        // a load cannot count on it.
        QVERIFY(!w->form->Pages);
    }

    void conversionFailureEndsTheLoad()
    {
        writeScript("s.txt", "[main]\ntype=form\nwidth=abc\naction=test*never\n");
        // The window is declared outside the try block so that it outlives the exception and its
        // state can be checked afterwards.
        Window w(QStringLiteral("s.txt"));
        try {
            w.engine->LoadStruct();
            QFAIL("no conversion error");
        } catch (const ConversionError &e) {
            // The converter's message, then where the value stands.
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("'abc' is not a valid integer value\r\n"
                                                                 "Сценарий s.txt, секция [main], ключ width"));
            QCOMPARE(e.text(), QStringLiteral("abc"));
        }
        QVERIFY(!w.engine->loadCompleted());
        QVERIFY(m_platform->messages().isEmpty()); // the window's action never ran
    }

    void temporaryCopyLivesAsLongAsTheEngine()
    {
        auto w = load("[main]\ntype=form\n");
        // Copied out first, because the engine that holds the path is gone after reset().
        const QString temp = w->engine->TempScript;
        QVERIFY(QFileInfo(temp).fileName().startsWith("BMA"));
        QVERIFY(QFile::exists(temp));
        w.reset();
        QVERIFY(!QFile::exists(temp));
    }

    void formKeys()
    {
        auto w = load("[main]\ntype=form\nesc_close=1\ndialog=false\nbut_help=test*help\nbut_max=a;b*c\n"
                      "moving=TRUE\nhelp_id=intro\neffect=fade\nleft=10\ntop=20\nwidth=500\nheight=300\n"
                      "[second]\ntype=form\nbut_max=d*e\n");
        TSkForm *f = w->form.get();
        QVERIFY(!f->EscClose); // dialog=false clears what esc_close set
        QVERIFY(!f->Dialog);
        QVERIFY(f->HelpButton);
        QCOMPARE(f->HelpAction, QStringLiteral("test*help"));
        // but_max adds to both lists instead of replacing them. The part before the star goes to
        // MaxButtons and the part after it to NormalButtons, each entry closed with a semicolon:
        // "a;b*c" then "d*e" gives "a;b;d;" and "c;e;".
        QCOMPARE(f->MaxButtons, QStringLiteral("a;b;d;"));
        QCOMPARE(f->NormalButtons, QStringLiteral("c;e;"));
        QVERIFY(f->Moving);
        QCOMPARE(w->engine->HelpId, QStringLiteral("intro"));
        QCOMPARE(f->Effect, QStringLiteral("fade"));
        // The second form section has no geometry keys, so the window keeps what the first one
        // set.
        QCOMPARE(f->geometry(), QRect(10, 20, 500, 300));

        auto d = load("[main]\ntype=form\ndialog=1\nhide_caption=yes\n");
        QVERIFY(d->form->Dialog && d->form->EscClose);
        QVERIFY(d->form->SkinForm->hideCaption()); // any text but false/0 hides it

        // A window larger than any screen would need a backing store that cannot be allocated.
        auto huge = load("[main]\ntype=form\nwidth=2000000\nheight=-5\n");
        // The width is cut to the limit, and the negative height is raised to 0.
        QCOMPARE(huge->form->size(), QSize(kMaxWindowSide, 0));
    }

    void windowsOpenCentredForTheirScriptedSize()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        auto w = load("[main]\ntype=form\nwidth=420\nheight=260\n");
        QCOMPARE(w->form->size(), QSize(420, 260));
        // Integer rounding can move each centre by a pixel, so a total distance of 2 over both
        // axes is allowed.
        QVERIFY2((w->form->geometry().center() - screen.center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(w->form->x()).arg(w->form->y())));
        // A window the script places stays where it says, whatever the key order.
        auto placed = load("[main]\ntype=form\nleft=10\nwidth=420\ntop=20\nheight=260\n");
        QCOMPARE(placed->form->geometry(), QRect(10, 20, 420, 260));
    }

    void hotKeySectionsRunOnTheirPage()
    {
        auto w = load("[main]\ntype=form\n[keys]\ntype=hot_key\na=Ctrl+T*test*pressed\nb=F5\n");
        // The keys' own names, a and b, do not matter. A value is split at its first star into
        // shortcut and action, so Ctrl+T runs "test*pressed"; F5 has no action but is still
        // counted.
        QCOMPARE(w->form->HotKeys->Count(), 2);
        QCOMPARE(w->form->HotKeys->PageOf(0), 0);
        w->form->show();
        QTest::keyClick(w->form.get(), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(m_platform->messages(), QStringList{"pressed*"});
    }

    void splashProgressWraps()
    {
        // The pixels are left unset, as only the file's presence matters here. In the splash key
        // below, 30 becomes the step and 10 the bar's x position; the last field is not a number,
        // and the load must still succeed.
        QImage(40, 30, QImage::Format_RGB32).save(m_dir.filePath("splash.bmp"));
        auto w = load("[main]\ntype=form\nsplash=splash.bmp*30*10*xx\nsplash_close_auto=0\n[a]\ntype=none\n");
        QProgressBar *bar = w->engine->splashBar();
        QVERIFY(bar);
        QCOMPARE(w->engine->SplashStep, 30);
        QCOMPARE(bar->x(), 10);
        QCOMPARE(bar->value(), 100); // left full when the splash stays
        bar->setValue(0);
        QList<int> seen;
        for (int i = 0; i < 4; ++i) {
            w->engine->StepSplash();
            seen << bar->value();
        }
        // From 90 the next step would reach 120, past the bar's 100, so the bar starts again at
        // one step, 30, and not at 0 or at the remainder 20.
        QCOMPARE(seen, (QList<int>{30, 60, 90, 30}));
        QVERIFY(w->engine->splashWindow()->isVisible());
    }

    // The bar goes on screen at most once a display frame, counting from the
    // splash's own first paint, which drew the bar too; each step's value is
    // set at once all the same.
    void splashBarPaintsOnceAFrame()
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        SplashWindow splash;
        splash.setPicture(picture);
        QProgressBar *bar = splash.ensureBar();
        PaintCounter paints;
        // Must be installed before present(), or the bar's first paint would be missed.
        bar->installEventFilter(&paints);
        splash.present();
        QVERIFY(paints.count >= 1);
        // The number of first paints may differ between platforms, so later checks compare with
        // this count and not with a fixed one.
        const int shown = paints.count;
        splash.setProgress(1);
        QCOMPARE(bar->value(), 1);
        QCOMPARE(paints.count, shown); // the splash's paint is this frame
        // The wait has two uses: it lets the held-back paint happen, and it lets more than a frame
        // pass after it, so that the next step may paint directly.
        QTest::qWait(40);        // the event loop paints the step left over
        const int caughtUp = paints.count;
        splash.setProgress(2);
        QCOMPARE(bar->value(), 2);
        // No event loop runs between the call and this check, so the paint has to take place
        // inside setProgress() itself.
        QCOMPARE(paints.count, caughtUp + 1); // a frame later, at once
    }

    void unreadableSplashEndsTheLoad()
    {
        writeScript("s.txt", "[main]\ntype=form\nsplash=missing.bmp\naction=test*never\n");
        Window w(QStringLiteral("s.txt"));
        QVERIFY_THROWS_EXCEPTION(std::exception, w.engine->LoadStruct());
    }

    void windowCommands_data()
    {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("test") << "test*a" << "message" << "a*";
        QTest::newRow("nil then test") << "nil//test*x*y" << "message" << "x*y";
        QTest::newRow("help with topic") << "help*course.html*topic2" << "help" << "course.html";
        // With nothing connected to the engine's command signal, the unknown command is dropped
        // and the ones after it still run. Compare unknownCommandGoesToTheHostWithTheRest, where a
        // host takes the rest of the line.
        QTest::newRow("unknown ignored without host") << "play*x//test*after" << "message" << "after*";
        QTest::newRow("document opened by the shell") << "run*doc.pdf" << "shell" << "doc.pdf";
    }
    void windowCommands()
    {
        QFETCH(QString, commands);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        auto w = load("[main]\ntype=form\n");
        w->engine->RunAction(commands);
        // Has to come before last(), which must not be called on an empty list.
        QVERIFY(!m_platform->events.isEmpty());
        const RecordedEvent &e = m_platform->events.last();
        QCOMPARE(e.kind, kind);
        // Only the end is compared, since the recorded text may have a directory in front of the
        // file name.
        QVERIFY2(e.text.endsWith(text), qPrintable(e.text));
    }

    void runStartsProgramsDirectlyWithSplitArguments()
    {
        const QString prog = m_dir.filePath("tool.sh");
        QFile f(prog);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        // The file is made executable so that it can count as a program; doc.pdf in the table
        // above goes to the shell instead.
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        auto w = load("[main]\ntype=form\n");
        // The leading backslash stands for the application directory, so the name resolves to the
        // file written above. The argument text is split at spaces outside quotes: -a "b c" gives
        // two arguments, -a and b c.
        w->engine->RunAction(QStringLiteral("run*\\tool.sh*-a \"b c\""));
        const RecordedEvent &e = m_platform->events.last();
        QCOMPARE(e.kind, QStringLiteral("program"));
        QCOMPARE(e.text.split('\n'), QStringList({QFileInfo(prog).absoluteFilePath(), "-a", "b c"}));
    }

    void helpFallsBackToHelpId()
    {
        auto w = load("[main]\ntype=form\nhelp_id=start\n");
        // The first help has no topic and takes "start" from the script. help_id then changes the
        // default without recording an event, so the second help is events[1] and takes "other".
        w->engine->RunAction("help*course.html//help_id*other//help*course.html");
        QCOMPARE(m_platform->events[0].detail, QStringLiteral("start"));
        QCOMPARE(m_platform->events[1].detail, QStringLiteral("other"));
    }

    void unknownCommandGoesToTheHostWithTheRest()
    {
        auto w = load("[main]\ntype=form\n");
        QStringList handed;
        QObject::connect(w->engine.get(), &TSkStract::command, w->engine.get(), [&](const RHelpAction &a) { handed << a.Action; });
        w->engine->RunAction("test*one//Play*Clip*x//test*two");
        // The command word is put in lower case while its arguments keep theirs. The remaining
        // commands are handed over unrun, so "test*two" leaves no message: carrying on with them
        // is up to the host.
        QCOMPARE(handed, QStringList{"play*Clip*x//test*two"});
        QCOMPARE(m_platform->messages(), QStringList{"one*"});
    }

    void formShowRunsAModalWindowAndFormCloseEndsIt()
    {
        writeScript("child.txt", "[child]\ntype=form\ncaption=Child\naction=test*child loaded\n");
        auto w = load("[main]\ntype=form\n");
        int modalSeen = 0;
        connect(w->engine.get(), &TSkStract::modalWindowOpened, this, [&](TSkStract *child) {
            QCOMPARE(child->Form->windowTitle(), QStringLiteral("Child"));
            // The signal comes before the child's modal loop is running, so the check and the
            // close are queued to run inside that loop. With child as the context, the call is
            // dropped if the child is destroyed first.
            QTimer::singleShot(0, child, [&, child] {
                QVERIFY(isInModalLoop(child->Form));
                ++modalSeen;
                child->RunAction(QStringLiteral("form_close*2"));
            });
        });
        // RunAction() does not return until the child closes, so "back" is recorded after the
        // child's own message. Without the queued form_close this call would block.
        w->engine->RunAction("form_show*child.txt//test*back");
        QCOMPARE(modalSeen, 1);
        QCOMPARE(m_platform->messages(), QStringList({"child loaded*", "back*"}));
    }

    void positionIsSavedAndRestored()
    {
        QTemporaryDir settings;
        // Replaces the recorder from init() with one that keeps its settings in a file, and
        // updates m_platform in the same step.
        Platform::install(m_platform = new RecordingPlatform(settings.filePath("reg.ini")));
        const QString script = "[main]\ntype=form\nsave_pos=1\nreg_dat=Software\\Test\nwidth=400\nheight=300\n";
        {
            auto w = load(script);
            w->form->setGeometry(30, 40, 640, 480);
        }
        // The value holds top before left, then width and height: setGeometry(30, 40, 640, 480) is
        // stored as 40;30;640;480. The backslash in reg_dat has become a slash in the settings
        // key.
        QCOMPARE(m_platform->settingsValue("Software/Test/pos_frmFORM").toString(), QStringLiteral("40;30;640;480;0"));
        auto again = load(script);
        // The script still asks for 400 by 300, so the saved geometry wins over the scripted one.
        QCOMPARE(again->form->geometry(), QRect(30, 40, 640, 480));
    }

    void savePosWithoutRegDatIsReported()
    {
        {
            auto w = load("[main]\ntype=form\nsave_pos=true\n");
            QCOMPARE(m_platform->messages(), QStringList{"s.txt\r\nWriteReg. Укажите путь в реестре (reg_dat для form)"});
        }
        QCOMPARE(m_platform->messages().size(), 2); // once more when the window closes
    }

    void skinBecomesTheWindowsStyleSheet()
    {
        writeScript("look.qss", "QWidget { color: #123456; }");
        auto w = load("[main]\ntype=form\nskin=look.qss*MainFrame\n[second]\ntype=form\nskin=other\\LOOK.QSS\n");
        // SkinFile keeps the last skin key exactly as written, folder and capitals included,
        // although the style itself comes from the look.qss registered first.
        QCOMPARE(w->engine->SkinFile, QStringLiteral("other\\LOOK.QSS"));
        QCOMPARE(w->engine->Skin->count(), 1); // the same file name is registered once
        // The second skin key names no theme object, and the one from the first section stays in
        // force.
        QCOMPARE(w->form->SkinForm->themeObject(), QStringLiteral("MainFrame"));
        QVERIFY(w->form->SkinForm->themeLink());
        QVERIFY(w->form->SkinForm->themeLink()->styleSheet().contains("#123456"));
    }

    void hiddenPanelsTakeTheSkinBeforeTheyShow()
    {
        // The polish of a hidden panel's controls waits past the window's
        // first paint; they must still be measured, shown and left styled as
        // if the skin had reached them at once.
        writeScript("big.qss", "QWidget { font-size: 17pt; } QLabel { font-size: 13pt; } QPushButton { font-size: 21pt; }");
        auto w = load("[main]\ntype=form\nskin=big.qss\n"
                      "[outer]\ntype=label\ncaption=Подпись\n"
                      "[box]\ntype=panel\nvisible=false\n"
                      "[inner]\ntype=label\nmaster=box\ncaption=Подпись\n"
                      "[deep]\ntype=panel\nmaster=box\n"
                      "[button]\ntype=button\nmaster=deep\ncaption=Кнопка\n");
        auto *outer = w->get<QLabel>("outer");
        auto *inner = w->get<QLabel>("inner");
        auto *button = w->get<QWidget>("button");
        QVERIFY(outer && inner && button);
        // Both labels have the same caption, so equal sizes mean that both were measured in the
        // same font, the skin's 13pt.
        QCOMPARE(inner->size(), outer->size()); // fitted in the skin's font while hidden
        w->form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->form.get()));
        // Retries while the event loop runs, because the styling is done some time after the first
        // paint and not at a fixed moment.
        QTRY_COMPARE(button->font().pointSize(), 21); // styled soon after the first paint, still hidden
        QVERIFY(!button->isVisible());
        w->get<QWidget>("box")->show();
        // Only the outer box was hidden by the script, so showing it brings up the nested panel
        // and its button as well.
        QVERIFY(button->isVisible());
        QCOMPARE(button->font().pointSize(), 21);
        QCOMPARE(inner->font().pointSize(), 13);
    }

    void teardownDeletesEveryObjectOnceAndLeavesNoLookupToADeletedOne()
    {
        // A container with nested children, a child re-parented to an object
        // made after it, and an object of no parent: each goes exactly once,
        // and whatever runs while they go finds no object by name.
        ObjectRegistry registry;
        auto *panel = new QWidget;
        auto *inner = new QWidget(panel);
        auto *button = new QWidget(inner);
        auto *moved = new QWidget;
        auto *later = new QWidget;
        // The parent is now registered after its child, so the order of registration cannot be
        // relied on to find parents first. Deleting a parent also deletes its children, which must
        // not then be deleted again.
        moved->setParent(later);
        auto *loose = new QObject;
        const QList<QPair<QObject *, QString>> objects{{panel, "Panel"}, {inner, "Inner"}, {button, "Button"},
                                                       {moved, "Moved"}, {later, "Later"}, {loose, "Loose"}};
        QStringList gone;
        int foundWhileGoing = 0;
        for (const auto &[object, name] : objects) {
            registry.add(object, name, QStringLiteral("panel"), QStringLiteral("Panels"));
            // Runs while destroyAll() is still at work. The name is copied into the lambda so that
            // each handler reports its own object.
            connect(object, &QObject::destroyed, this, [&, name = name] {
                gone << name;
                for (const auto &other : objects)
                    foundWhileGoing += registry.find(other.second) != nullptr
                                       || registry.find(other.second, QStringLiteral("Panels")) != nullptr;
                // The lists must be empty too, so the registry has to forget its objects before it
                // deletes the first of them; a single entry left over makes the sum differ from 0.
                foundWhileGoing += int(registry.objects().size() + registry.list(QStringLiteral("Panels")).size());
            });
        }
        registry.destroyAll();
        // The order of deletion is not part of the rule, so the names are sorted before they are
        // compared.
        gone.sort();
        QCOMPARE(gone, (QStringList{"Button", "Inner", "Later", "Loose", "Moved", "Panel"}));
        QCOMPARE(foundWhileGoing, 0);
        QVERIFY(registry.objects().isEmpty());
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// after it because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// file.
QTEST_MAIN(TestLoader)
#include "tst_loader.moc"
