// End to end: vedaris-inspect on the demo course, as a course author's CI
// would run it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestInspect : public QObject {
    Q_OBJECT

    QJsonObject run(const QStringList &args, int expectedExit = 0)
    {
        QProcess p;
        p.setProgram(QStringLiteral(VEDARIS_INSPECT));
        p.setArguments(QStringList{"--course", VEDARIS_DEMO_DIR} + args);
        p.start();
        if (!p.waitForFinished(60000)) {
            p.kill();
            qWarning("vedaris-inspect did not finish");
            return {};
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != expectedExit) {
            qWarning("exit %d: %s", p.exitCode(), p.readAllStandardError().constData());
            return {};
        }
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

private slots:
    void demoStartsAndCleansUp()
    {
        const QJsonObject r = run({});
        QVERIFY(!r.isEmpty());
        QCOMPARE(r["script"].toString(), QStringLiteral("struct_main.txt"));
        const QJsonObject w = r["window"].toObject();
        QCOMPARE(w["class"].toString(), QStringLiteral("frmMain"));
        QVERIFY(w["caption"].toString().startsWith(QStringLiteral("Ведарис")));
        QVERIFY(w["frameless"].toBool());
        QCOMPARE(w["pages"].toInt(), 2);
        QCOMPARE(w["page"].toInt(), 1);
        QVERIFY(!w["hot_keys"].toArray().isEmpty());
        QVERIFY(r["temp_script_removed"].toBool());
        QVERIFY(!QFile::exists(r["temp_script"].toString()));
    }

    // The demo's book: a node of the contents and links on the pages, as a
    // user clicks them; a clip reaches the main window's host hook, a PDF the
    // desktop; a favorite of a node survives a restart.
    void bookReadsThroughTheContents()
    {
        const QJsonObject r = run({"--node", "toc", "2", "--link", "page", "history.htm", "--do",
                                   "html_load*page*book\\links.htm", "--link", "page", "..\\lessons\\c1_1.swf",
                                   "--link", "page", "docs\\manual.pdf"});
        QVERIFY(!r.contains("step_errors"));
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
        QCOMPARE(titles, QStringList({"Ссылки", "История курса", "Введение", "Добро пожаловать"}));
        QCOMPARE(page["title"].toString(), QStringLiteral("Ссылки"));
        QCOMPARE(toc["nodes"].toArray().size(), 12);
        QCOMPARE(toc["nodes"].toArray()[0].toObject()["picture"].toInt(), 0);
        QCOMPARE(toc["history"].toArray()[0].toString(), QStringLiteral("html_load*page*book\\links.htm"));
        const QJsonArray host = r["host_commands"].toArray();
        QCOMPARE(host.size(), 1);
        QVERIFY(host[0].toString().startsWith("swf*"));
        QVERIFY(host[0].toString().endsWith("lessons\\c1_1.swf"));
        QCOMPARE(r["shell"].toArray()[0].toObject()["file"].toString(), QStringLiteral("docs\\manual.pdf"));

        QTemporaryDir dir;
        const QString settings = dir.filePath("reg.ini");
        run({"--settings", settings, "--node", "toc", "3", "--do", "tree_add_favorite*toc"});
        const QJsonArray favorites = run({"--settings", settings})["window"].toObject()["favorites"].toArray();
        QCOMPARE(favorites.size(), 1);
        QCOMPARE(favorites[0].toString(), QStringLiteral("История курса=html_load*page*book\\history.htm"));
    }

    void stepsRunInOrderAndModalWindowsAreClosed()
    {
        const QJsonObject r = run({"--do", "test*first", "--key", "F2", "--do", "test*last"});
        const QJsonArray modal = r["modal_windows"].toArray();
        QCOMPARE(modal.size(), 1);
        QCOMPARE(modal[0].toObject()["script"].toString(), QStringLiteral("struct_about.txt"));
        QStringList texts;
        for (const auto &m : r["messages"].toArray())
            if (m.toObject()["kind"].toString() == QLatin1String("plain"))
                texts << m.toObject()["text"].toString();
        QCOMPARE(texts, QStringList({"first*", "last*"}));
    }

    void positionSurvivesARestart()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath("reg.ini");
        run({"--settings", settings, "--resize", "700x500"});
        const QJsonObject again = run({"--settings", settings});
        QCOMPARE(again["window"].toObject()["width"].toInt(), 700);
        QCOMPARE(again["window"].toObject()["height"].toInt(), 500);
    }

    void badStepIsAUsageError()
    {
        QProcess p;
        p.start(QStringLiteral(VEDARIS_INSPECT), {"--course", VEDARIS_DEMO_DIR, "--select", "x"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(TestInspect)
#include "tst_inspect.moc"
