// End to end: vedaris-inspect on the demo course, as a course author's CI
// would run it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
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

    // The preview of the demo's long page, held open while steps act on it,
    // then closed; the steps after --close go back to the main window.
    void heldPreviewIsReportedAsItStands()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("range.pdf");
        const QJsonObject r = run({"--do", "html_load*page*book\\print.htm", "--hold", "--click", "spPreview",
                                   "--do", "next_page", "--do", "two_page", "--answer", pdf + ":2-3", "--do", "print",
                                   "--close", "--do", "test*after"});
        QVERIFY(!r.contains("step_errors"));
        const QJsonArray modal = r["modal_windows"].toArray();
        QCOMPARE(modal.size(), 1);
        const QJsonObject entry = modal[0].toObject();
        QCOMPARE(entry["script"].toString(), QStringLiteral("struct_print.txt"));
        const QJsonObject preview = entry["preview"].toObject();
        QVERIFY(preview["pages"].toInt() >= 10);
        QCOMPARE(preview["page"].toInt(), 1);
        QCOMPARE(preview["two_pages"].toBool(), true);
        QCOMPARE(preview["orientation"].toString(), QStringLiteral("portrait"));
        QCOMPARE(preview["mode"].toString(), QStringLiteral("zoom"));
        QVERIFY(preview["page_size"].toObject()["height"].toInt() > 100);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page(?![s\\w])")), 2);
        QStringList texts;
        for (const auto &m : r["messages"].toArray())
            texts << m.toObject()["text"].toString();
        QVERIFY(texts.contains("after*"));
        QVERIFY(r["temp_script_removed"].toBool());
    }

    void previewWithoutPrinterAndStrayClose()
    {
        const QJsonObject r = run({"--no-printer", "--click", "spPreview", "--close"});
        QCOMPARE(r["modal_windows"].toArray().size(), 0);
        bool missing = false;
        for (const auto &m : r["messages"].toArray())
            missing = missing || (m.toObject()["kind"].toString() == "skinned" &&
                                  m.toObject()["text"].toString() == QStringLiteral("Принтер не найден."));
        QVERIFY(missing);
        QCOMPARE(r["step_errors"].toArray().first().toString(), QStringLiteral("close: no window is held"));
    }

    void pictureLinksOpenThePictureWindow()
    {
        const QJsonObject r = run({"--do", "html_load*page*book\\print.htm", "--link", "page", "img\\photo.jpg",
                                   "--hold", "--link", "page", "img\\landscape.jpg", "--key", "Escape", "--close"});
        QVERIFY(!r.contains("step_errors"));
        const QJsonArray modal = r["modal_windows"].toArray();
        QCOMPARE(modal.size(), 2);
        const QJsonObject photo = modal[0].toObject();
        QCOMPARE(photo["window"].toObject()["class"].toString(), QStringLiteral("TfrmViewPic"));
        QCOMPARE(photo["window"].toObject()["caption"].toString(), QStringLiteral("Рис. 1. Фотография"));
        QCOMPARE(photo["picture"].toObject()["full_screen"].toBool(), false);
        const QJsonObject big = modal[1].toObject();
        const QJsonObject picture = big["picture"].toObject();
        QCOMPARE(picture["width"].toInt(), 2400);
        QCOMPARE(picture["full_screen"].toBool(), true);
        QCOMPARE(picture["stay_on_top"].toBool(), true);
        // Esc right after opening does not close it: it was still held open at --close.
        QCOMPARE(picture["esc_close"].toBool(), false);
        QCOMPARE(big["window"].toObject()["visible"].toBool(), true);
        QVERIFY(picture["file"].toString().endsWith("book\\img\\landscape.jpg"));
    }
};

QTEST_GUILESS_MAIN(TestInspect)
#include "tst_inspect.moc"
