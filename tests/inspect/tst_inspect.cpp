// End to end: vedaris-inspect on the demo course, as a course author's CI
// would run it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The tests start the built tools as separate processes and judge them by exit code, output and
// files. Steps are passed as arguments, and the outcome is mostly read from the JSON report.
class TestInspect : public QObject {
    Q_OBJECT

    static QJsonObject objectNamed(const QJsonObject &report, const QString &name)
    {
        for (const auto &v : report["objects"].toArray())
            if (v.toObject()["name"].toString() == name)
                return v.toObject();
        // For an unknown name the lookups on this empty object give "", 0 or false, so only a
        // comparison with some other value proves that the object is there.
        return {};
    }

    // Runs the tool on the demo course and returns its report, or an empty object after a timeout,
    // a crash or an exit code other than the expected one. The QVERIFY macros cannot be used here,
    // as they return without a value, so the caller has to notice the empty object through a check
    // that needs real content.
    QJsonObject run(const QStringList &args, int expectedExit = 0, const QString &workDir = QString(),
                    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProgram(QStringLiteral(VEDARIS_INSPECT));
        if (!workDir.isEmpty())
            p.setWorkingDirectory(workDir);
        // The course goes first and the caller's arguments follow unchanged, because the tool
        // carries out the steps in the order given.
        p.setArguments(QStringList{"--course", VEDARIS_DEMO_DIR} + args);
        p.start();
        // This is also false when the program could not be started at all, not just after sixty
        // seconds.
        if (!p.waitForFinished(60000)) {
            p.kill();
            qWarning("vedaris-inspect did not finish");
            return {};
        }
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != expectedExit) {
            qWarning("exit %d: %s", p.exitCode(), p.readAllStandardError().constData());
            return {};
        }
        // Output that is not a JSON object ends up as an empty object too.
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

private slots:
    void demoStartsAndCleansUp()
    {
        const QJsonObject r = run({});
        QVERIFY(!r.isEmpty());
        QCOMPARE(r["script"].toString(), QStringLiteral("struct_main.txt"));
        const QJsonObject w = r["window"].toObject();
        QCOMPARE(w["class"].toString(), QStringLiteral("TfrmMain"));
        QCOMPARE(w["name"].toString(), QStringLiteral("frmMain"));
        QVERIFY(w["sizeable"].toBool());
        QVERIFY(w["caption"].toString().startsWith(QStringLiteral("Ведарис")));
        QVERIFY(w["frameless"].toBool());
        QCOMPARE(w["pages"].toInt(), 2);
        QCOMPARE(w["page"].toInt(), 1);
        QVERIFY(!w["hot_keys"].toArray().isEmpty());
        QVERIFY(r["temp_script_removed"].toBool());
        // The tool's own word in the line above is checked against the disk.
        QVERIFY(!QFile::exists(r["temp_script"].toString()));
    }

    // The demo's book: a node of the contents and links on the pages, as a
    // user clicks them; a clip reaches the main window's host hook, a PDF the
    // desktop; a favorite of a node survives a restart.
    void bookReadsThroughTheContents()
    {
        // Steps take a fixed number of words: --node a tree and an index, --link a view and a
        // target, --do one command string. The last two links are both on links.htm, which is why
        // that page is loaded just before them.
        const QJsonObject r = run({"--click", "spBook", "--node", "toc", "2", "--link", "page", "history.htm", "--do",
                                   "html_load*page*book\\links.htm", "--link", "page", "..\\lessons\\c1_1.swf",
                                   "--link", "page", "docs\\manual.pdf"});
        QVERIFY(!r.contains("step_errors"));
        // Other messages may appear; only the "not found" ones count as a failure here.
        for (const auto &m : r["messages"].toArray())
            QVERIFY(!m.toObject()["text"].toString().contains(QStringLiteral("Не найден")));
        QJsonObject page, toc;
        for (const auto &o : r["objects"].toArray()) {
            if (o.toObject()["name"] == QLatin1String("page"))
                page = o.toObject();
            if (o.toObject()["name"] == QLatin1String("toc"))
                toc = o.toObject();
        }
        QStringList titles;
        for (const auto &h : page["history"].toArray())
            titles << h.toObject()["title"].toString();
        // Newest first: the start page, then node 2, the link to history.htm and the loaded
        // links.htm. The clip and the PDF leave no entry, since neither replaces the page.
        QCOMPARE(titles, QStringList({"Ссылки", "История курса", "Введение", "Добро пожаловать"}));
        QCOMPARE(page["title"].toString(), QStringLiteral("Ссылки"));
        // A lower bound, so the contents can grow without breaking the test.
        QVERIFY(toc["nodes"].toArray().size() >= 12);
        QCOMPARE(toc["nodes"].toArray()[0].toObject()["picture"].toInt(), 0);
        // No node was clicked for links.htm, yet it heads the tree's history: loading a page
        // selects its node, and that selection is recorded.
        QCOMPARE(toc["history"].toArray()[0].toString(), QStringLiteral("html_load*page*book\\links.htm"));
        const QJsonArray host = r["host_commands"].toArray();
        // Exactly one command shows that the PDF did not go to the host as well; it is found under
        // shell below.
        QCOMPARE(host.size(), 1);
        QVERIFY(host[0].toString().startsWith("swf*"));
        // The link was ..\lessons\c1_1.swf on a page in book. Only the end is compared, as the
        // front depends on where the course lies.
        QVERIFY(host[0].toString().endsWith("lessons\\c1_1.swf"));
        QCOMPARE(r["shell"].toArray()[0].toObject()["file"].toString(), QStringLiteral("docs\\manual.pdf"));

        // The second half needs two runs that share one settings file. The second run has no
        // steps, so the favorite it reports can only come from reg.ini.
        QTemporaryDir dir;
        const QString settings = dir.filePath("reg.ini");
        run({"--settings", settings, "--click", "spBook", "--node", "toc", "3", "--do", "tree_add_favorite*toc"});
        const QJsonArray favorites = run({"--settings", settings})["window"].toObject()["favorites"].toArray();
        QCOMPARE(favorites.size(), 1);
        QCOMPARE(favorites[0].toString(), QStringLiteral("История курса=html_load*page*book\\history.htm"));
    }

    void stepsRunInOrderAndModalWindowsAreClosed()
    {
        // F2 opens a modal window between two test commands. Without --hold the tool closes it by
        // itself, otherwise the last step would never be reached.
        const QJsonObject r = run({"--do", "test*first", "--key", "F2", "--do", "test*last"});
        const QJsonArray modal = r["modal_windows"].toArray();
        QCOMPARE(modal.size(), 1);
        QCOMPARE(modal[0].toObject()["script"].toString(), QStringLiteral("struct_about.txt"));
        const QJsonObject about = modal[0].toObject()["window"].toObject();
        QCOMPARE(about["class"].toString(), QStringLiteral("TfrmFORM"));
        QCOMPARE(about["name"].toString(), QStringLiteral("frmFORM"));
        QVERIFY(!about["sizeable"].toBool()); // a dialog
        QStringList texts;
        // Only plain messages are collected, so warnings do not disturb the comparison. The
        // command test*first shows up as "first*".
        for (const auto &m : r["messages"].toArray())
            if (m.toObject()["kind"].toString() == QLatin1String("plain"))
                texts << m.toObject()["text"].toString();
        QCOMPARE(texts, QStringList({"first*", "last*"}));
    }

    void positionSurvivesARestart()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath("reg.ini");
        // The result is not looked at: if this run fails, nothing is saved and the sizes below do
        // not match.
        run({"--settings", settings, "--resize", "700x500"});
        const QJsonObject again = run({"--settings", settings});
        QCOMPARE(again["window"].toObject()["width"].toInt(), 700);
        QCOMPARE(again["window"].toObject()["height"].toInt(), 500);
    }

    void picturesWindowReportsItsObjects()
    {
        QTemporaryDir dir;
        // The wallpaper's copy goes to the program's data folder: a temporary one here.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the child process gets this variable; the environment of the test itself stays as
        // it was.
        env.insert("XDG_DATA_HOME", dir.path());
        const QString saved = dir.filePath("saved.jpg");
        // The --answer stands before the command that asks for a file name, so the reply is ready
        // when img_save_as needs it. Both picture commands go in one string, joined by //.
        const QJsonObject r = run({"--script", "struct_pictures.txt", "--click", "btnNext", "--answer", saved,
                                   "--do", "img_save_as*photo//img_wallpaper*photo"},
                                  0, QString(), env);
        QVERIFY(QFile::exists(saved));
        QVERIFY(r["wallpaper"].toString().endsWith("wallp.bmp"));
        for (const auto &m : r["messages"].toArray())
            QCOMPARE(m.toObject()["kind"].toString(), QStringLiteral("warning")); // the small offscreen screen
        // Captures the report by reference, which is fine as the lambda does not outlive r.
        const auto objects = [&r](const char *name) { return objectNamed(r, name); };
        // After one click on btnNext the shown file and the strip must agree: photo2.jpg here and
        // selected index 1 below.
        QVERIFY(objects("photo")["file"].toString().endsWith("photo2.jpg"));
        QCOMPARE(objects("photo")["natural"].toObject()["width"].toInt(), 480);
        QCOMPARE(objects("anim")["frames"].toInt(), 8);
        QCOMPARE(objects("strip")["items"].toArray().size(), 12);
        QCOMPARE(objects("strip")["selected"].toInt(), 1);
        QCOMPARE(objects("cells")["rows"].toInt(), 5);
        QCOMPARE(objects("table")["rows"].toArray().size(), 4);
        QVERIFY(objects("table")["html"].toString().contains("&nbsp;"));
        const QJsonArray bars = objects("chart")["bars"].toArray();
        // Checked before indexing, because a missing bar would also read as width 0 and let the
        // next two comparisons pass.
        QCOMPARE(bars.size(), 8);
        QCOMPARE(bars[2].toObject()["bar"].toObject()["width"].toInt(), 0); // zero
        QCOMPARE(bars[4].toObject()["bar"].toObject()["width"].toInt(), 0); // negative
        // The value stays -10 in the report even though its bar has no width.
        QCOMPARE(bars[4].toObject()["value"].toDouble(), -10.0);
    }

    // --select takes a list and an index, as in "--select chapters 1", and here the index is
    // missing. The process is started directly because the exit code itself is the result, with no
    // report to read.
    void badStepIsAUsageError()
    {
        QProcess p;
        p.start(QStringLiteral(VEDARIS_INSPECT), {"--course", VEDARIS_DEMO_DIR, "--select", "x"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
    }

    void toolsTellTheirUsage_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("named"); // in the error output; empty: the usage on stdout
        const QString inspect = VEDARIS_INSPECT, pack = VEDARIS_PACK, swf = VEDARIS_SWF;
        // One help row per tool, tagged with the program's file name. The empty last column makes
        // the test look for the usage on stdout.
        for (const QString &tool : {inspect, pack, swf})
            QTest::addRow("%s --help", qPrintable(QFileInfo(tool).fileName())) << tool << QStringList{"--help"} << 0 << "";
        QTest::newRow("inspect unknown step") << inspect << QStringList{"--clik", "x"} << 2 << "--clik";
        // --do takes a single word, so "nil" belongs to it and "stray" is left over.
        QTest::newRow("inspect stray word") << inspect << QStringList{"--do", "nil", "stray"} << 2 << "stray";
        QTest::newRow("pack unknown command") << pack << QStringList{"pakc"} << 2 << "pakc";
        QTest::newRow("swf unknown option") << swf << QStringList{"a.swf", "--infoo"} << 2 << "--infoo";
    }
    void toolsTellTheirUsage()
    {
        // The names here have to match the columns of the _data function, since QFETCH looks them
        // up by name.
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, named);
        QProcess p;
        p.start(tool, args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), exitCode);
        // A call for help succeeds and prints to stdout, while a mistake goes to stderr and has to
        // name the offending word, so the user can see which argument was wrong.
        if (named.isEmpty())
            QVERIFY(p.readAllStandardOutput().startsWith("usage:"));
        else
            QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(named));
    }

    void outputPathsAreTheCallersAndFailuresAreMessages()
    {
        // This folder is the tool's working directory, so the relative names r.json and w.png must
        // end up in it and not in the course folder.
        QTemporaryDir dir;
        // A step whose command does not convert is reported as the program
        // reports it, and the steps after it still run.
        run({"--json", "r.json", "--png", "w.png", "--do", "form_close*abc", "--do", "test*after"}, 0, dir.path());
        QVERIFY(QFileInfo::exists(dir.filePath("w.png")));
        // The report is read from the file named by --json; what run() returned is not used.
        QFile f(dir.filePath("r.json"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject r = QJsonDocument::fromJson(f.readAll()).object();
        QStringList texts;
        for (const auto &m : r["messages"].toArray())
            texts << m.toObject()["text"].toString();
        // The failed conversion is an ordinary message in the report, and the run was still
        // expected to exit with 0.
        QVERIFY2(texts.contains("'abc' is not a valid integer value"), qPrintable(texts.join('|')));
        QVERIFY(texts.contains("after*"));
        QVERIFY(r["window"].isObject());
    }

    // Three steps with a bad one in the middle: the valid menu item shows its message, index 9 is
    // recorded as an error, and the double click after it must still take effect.
    void menuAndListSteps()
    {
        // Item 3 of the main menu is "Приветствие"; a bad index is a step error.
        const QJsonObject r = run({"--menu", "mainMenu", "3", "--menu", "mainMenu", "9", "--dblclick", "topics"});
        QStringList texts;
        for (const auto &m : r["messages"].toArray())
            texts << m.toObject()["text"].toString();
        QVERIFY(texts.contains("Привет*из меню"));
        // Only the bad index may be listed. The exit code stays 0, so callers have to look at
        // step_errors themselves.
        QCOMPARE(r["step_errors"].toArray().size(), 1);
        QVERIFY(r["step_errors"].toArray()[0].toString().contains("no item 9"));
        // The double click went to an item: the list box's action put its value in the status line.
        QCOMPARE(objectNamed(r, "status")["text"].toString(), QStringLiteral("Тема: что такое курс"));
    }

    // The demo course as a user meets it ---------------------------------------

    void demoCommandsDoWhatTheySay_data()
    {
        // An empty modalScript, message or popup means that nothing of that kind may appear. An
        // empty status only means that the status line is not compared.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("modalScript"); // the window the steps open, if any
        QTest::addColumn<QString>("message");     // a message they show, if any
        QTest::addColumn<QString>("popup");       // a menu they open, if any
        QTest::addColumn<QString>("status");      // the status line afterwards, if checked
        // The link is on the home view, so spHome has to bring that view up before it can be
        // clicked.
        QTest::newRow("the link opens the help") << QStringList{"--click", "spHome", "--click", "link"} << "struct_help.txt" << "" << "" << "";
        QTest::newRow("F1 opens the help, as the caption promises")
            << QStringList{"--key", "F1"} << "struct_help.txt" << "" << "" << "";
        QTest::newRow("Ctrl+T is the menu's greeting")
            << QStringList{"--key", "Ctrl+T"} << "" << "Привет*из меню" << "" << "";
        QTest::newRow("the body of Меню opens the menu") << QStringList{"--click", "spMenu"} << "" << "" << "mainMenu" << "";
        // The list shows words, and choosing index 1 must put the chapter's text, not its id, into
        // the status line.
        QTest::newRow("chapters show as words, not ids")
            << QStringList{"--select", "chapters", "1"} << "" << "" << "" << "Глава 2: первые шаги в курсе";
    }
    void demoCommandsDoWhatTheySay()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, modalScript);
        QFETCH(QString, message);
        QFETCH(QString, popup);
        QFETCH(QString, status);
        const QJsonObject r = run(steps);
        QVERIFY(!r.isEmpty());
        // A step that could not be carried out would otherwise look like a command without any
        // effect.
        QVERIFY(!r.contains("step_errors"));
        QStringList modal, texts, popups;
        for (const auto &m : r["modal_windows"].toArray())
            modal << m.toObject()["script"].toString();
        // Warnings are left out because they can come from the small offscreen screen rather than
        // from the step.
        for (const auto &m : r["messages"].toArray())
            if (m.toObject()["kind"].toString() != QLatin1String("warning"))
                texts << m.toObject()["text"].toString();
        for (const auto &m : r["popups"].toArray())
            popups << m.toObject()["menu"].toString();
        // Whole lists are compared, so an extra window, message or menu fails the row just as a
        // missing one does.
        QCOMPARE(modal, modalScript.isEmpty() ? QStringList() : QStringList{modalScript});
        QCOMPARE(texts, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(popups, popup.isEmpty() ? QStringList() : QStringList{popup});
        if (!status.isEmpty())
            QCOMPARE(objectNamed(r, "status")["text"].toString(), status);
    }

    // A shortcut may be listed twice for one page as long as both entries run the same command;
    // two different commands on the same keys fail. The same shortcut on another page is a
    // separate key.
    void demoHotKeysAreUnambiguous()
    {
        const QJsonObject r = run({});
        QHash<QString, QString> seen; // page and shortcut -> command
        for (const auto &v : r["window"].toObject()["hot_keys"].toArray()) {
            const QJsonObject k = v.toObject();
            // The slash keeps the two numbers apart: page 1 with shortcut 12 is "1/12", while page
            // 11 with shortcut 2 is "11/2".
            const QString key = QString::number(k["page"].toInt()) + '/' + QString::number(k["shortcut"].toInt());
            QVERIFY2(!seen.contains(key) || seen[key] == k["command"].toString(),
                     qPrintable(key + ": " + seen[key] + " / " + k["command"].toString()));
            // Stored after the comparison, so the check sees the earlier command and not the one
            // just read.
            seen[key] = k["command"].toString();
        }
    }

    void demoFitsTheMinimumSize_data()
    {
        // The body shows one view at a time: the lessons at start, the home
        // view of standard controls, the book.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("lessons") << QStringList{"--resize", "640x480"};
        // The view is switched first and the window resized after it, so the layout is measured
        // with that view showing.
        QTest::newRow("home") << QStringList{"--click", "spHome", "--resize", "640x480"};
        QTest::newRow("book") << QStringList{"--click", "spBook", "--resize", "640x480"};
    }
    void demoFitsTheMinimumSize()
    {
        // At the window's minimum size no two visible controls of one parent overlap.
        QFETCH(QStringList, steps);
        const QJsonObject r = run(steps);
        // Positions are relative to the parent, so only controls with the same parent can be
        // compared with each other.
        QHash<QString, QList<QPair<QString, QRect>>> byParent;
        for (const auto &v : r["objects"].toArray()) {
            const QJsonObject o = v.toObject();
            // Hidden controls may share a place with visible ones, and a popup menu takes no room
            // in the layout.
            if (!o["visible"].toBool() || o["type"].toString() == QLatin1String("pop_menu"))
                continue;
            byParent[o["parent"].toString()].append(
                {o["name"].toString(), QRect(o["x"].toInt(), o["y"].toInt(), o["width"].toInt(), o["height"].toInt())});
        }
        // Without this an empty report would give no groups, and the loops below would pass having
        // checked nothing.
        QVERIFY(byParent.contains("body"));
        for (auto it = byParent.cbegin(); it != byParent.cend(); ++it) {
            const auto &kids = it.value();
            // Nor does one stick out of its parent (a scroll box scrolls to them).
            const QJsonObject parent = objectNamed(r, it.key());
            // The parent may have no entry of its own among the objects; then there is no size to
            // compare with, and only the overlap check applies.
            if (!parent.isEmpty() && parent["type"].toString() != QLatin1String("scroll_box")) {
                // Starts at 0,0 because the children's coordinates count from the parent's own
                // corner.
                const QRect inside(0, 0, parent["width"].toInt(), parent["height"].toInt());
                for (const auto &kid : kids)
                    QVERIFY2(inside.contains(kid.second), qPrintable(kid.first + " sticks out of " + it.key()));
            }
            // Starting j at i + 1 takes each pair once. Controls that merely touch pass: with x =
            // 0 and width 10 the last column is 9, so a neighbour at x = 10 does not intersect.
            for (qsizetype i = 0; i < kids.size(); ++i)
                for (qsizetype j = i + 1; j < kids.size(); ++j)
                    QVERIFY2(!kids[i].second.intersects(kids[j].second),
                             qPrintable(kids[i].first + " overlaps " + kids[j].first));
        }
    }

    // The preview of the demo's long page, held open while steps act on it,
    // then closed; the steps after --close go back to the main window.
    void heldPreviewIsReportedAsItStands()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("range.pdf");
        // --hold comes before the click that opens the preview, so the steps up to --close act on
        // that window. The answer carries both the output file and the page range, :2-3, and
        // stands before the print command that uses it.
        const QJsonObject r = run({"--click", "spBook", "--do", "html_load*page*book\\print.htm", "--hold", "--click", "spPreview",
                                   "--do", "next_page", "--do", "two_page", "--answer", pdf + ":2-3", "--do", "print",
                                   "--close", "--do", "test*after"});
        QVERIFY(!r.contains("step_errors"));
        const QJsonArray modal = r["modal_windows"].toArray();
        QCOMPARE(modal.size(), 1);
        const QJsonObject entry = modal[0].toObject();
        QCOMPARE(entry["script"].toString(), QStringLiteral("struct_print.txt"));
        const QJsonObject preview = entry["preview"].toObject();
        // The page must be long enough for next_page and the range 2-3 to have something to work
        // on.
        QVERIFY(preview["pages"].toInt() >= 10);
        // The state is the one left by the steps: one next_page, then two_page. The later print
        // must not change it.
        QCOMPARE(preview["page"].toInt(), 1);
        QCOMPARE(preview["two_pages"].toBool(), true);
        QCOMPARE(preview["orientation"].toString(), QStringLiteral("portrait"));
        QCOMPARE(preview["mode"].toString(), QStringLiteral("zoom"));
        QVERIFY(preview["page_size"].toObject()["height"].toInt() > 100);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Counts page objects in the raw PDF. The lookahead skips /Type /Pages, the node that
        // holds the page tree, so the range 2-3 gives exactly 2. Latin-1 turns every byte into one
        // character, so binary parts do no harm.
        QCOMPARE(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page(?![s\\w])")), 2);
        QStringList texts;
        for (const auto &m : r["messages"].toArray())
            texts << m.toObject()["text"].toString();
        // Shows that steps work on the main window again once the preview is closed.
        QVERIFY(texts.contains("after*"));
        QVERIFY(r["temp_script_removed"].toBool());
    }

    // With no printer the click on spPreview shows a message and opens no window. The --close
    // after it then has nothing to close and must be reported as a step error, not pass silently.
    void previewWithoutPrinterAndStrayClose()
    {
        const QJsonObject r = run({"--click", "spBook", "--no-printer", "--click", "spPreview", "--close"});
        QCOMPARE(r["modal_windows"].toArray().size(), 0);
        bool missing = false;
        // Once found, the flag stays true whatever messages follow.
        for (const auto &m : r["messages"].toArray())
            missing = missing || (m.toObject()["kind"].toString() == "skinned" &&
                                  m.toObject()["text"].toString() == QStringLiteral("Принтер не найден."));
        QVERIFY(missing);
        QCOMPARE(r["step_errors"].toArray().first().toString(), QStringLiteral("close: no window is held"));
    }

    void pictureLinksOpenThePictureWindow()
    {
        // The first link comes before --hold, so its window is closed before the next step. The
        // second window is held, gets the Escape key and is closed by --close.
        const QJsonObject r = run({"--click", "spBook", "--do", "html_load*page*book\\print.htm", "--link", "page", "img\\photo.jpg",
                                   "--hold", "--link", "page", "img\\landscape.jpg", "--key", "Escape", "--close"});
        QVERIFY(!r.contains("step_errors"));
        const QJsonArray modal = r["modal_windows"].toArray();
        // The windows are listed in the order they were opened: the photo first, then the
        // landscape.
        QCOMPARE(modal.size(), 2);
        const QJsonObject photo = modal[0].toObject();
        QCOMPARE(photo["window"].toObject()["class"].toString(), QStringLiteral("TfrmViewPic"));
        QCOMPARE(photo["window"].toObject()["caption"].toString(), QStringLiteral("Рис. 1. Фотография"));
        // The two pictures cover both cases: the photo opens in an ordinary window, the 2400 pixel
        // wide landscape on the full screen and on top.
        QCOMPARE(photo["picture"].toObject()["full_screen"].toBool(), false);
        const QJsonObject big = modal[1].toObject();
        const QJsonObject picture = big["picture"].toObject();
        QCOMPARE(picture["width"].toInt(), 2400);
        QCOMPARE(picture["full_screen"].toBool(), true);
        QCOMPARE(picture["stay_on_top"].toBool(), true);
        // Esc right after opening does not close it: it was still held open at --close.
        QCOMPARE(picture["esc_close"].toBool(), false);
        QCOMPARE(big["window"].toObject()["visible"].toBool(), true);
        // The link said img\landscape.jpg; it is resolved against book, the folder of the page it
        // stands on.
        QVERIFY(picture["file"].toString().endsWith("book\\img\\landscape.jpg"));
    }
};

// The test draws nothing itself, so it does without a GUI application object; the windows belong
// to the processes it starts.
QTEST_GUILESS_MAIN(TestInspect)
#include "tst_inspect.moc"
