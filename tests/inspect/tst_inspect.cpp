// End to end: vedaris-inspect on the demo course, as a course author's CI
// would run it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestInspect : public QObject {
    Q_OBJECT

    QJsonObject run(const QStringList &args, int expectedExit = 0,
                    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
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

    void picturesWindowReportsItsObjects()
    {
        QTemporaryDir dir;
        // The wallpaper's copy goes to the program's data folder: a temporary one here.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", dir.path());
        const QString saved = dir.filePath("saved.jpg");
        const QJsonObject r = run({"--script", "struct_pictures.txt", "--click", "btnNext", "--answer", saved,
                                   "--do", "img_save_as*photo//img_wallpaper*photo"},
                                  0, env);
        QVERIFY(QFile::exists(saved));
        QVERIFY(r["wallpaper"].toString().endsWith("wallp.bmp"));
        for (const auto &m : r["messages"].toArray())
            QCOMPARE(m.toObject()["kind"].toString(), QStringLiteral("warning")); // the small offscreen screen
        QHash<QString, QJsonObject> objects;
        for (const auto &o : r["objects"].toArray())
            objects.insert(o.toObject()["name"].toString(), o.toObject());
        QVERIFY(objects["photo"]["file"].toString().endsWith("photo2.jpg"));
        QCOMPARE(objects["photo"]["natural"].toObject()["width"].toInt(), 480);
        QCOMPARE(objects["anim"]["frames"].toInt(), 8);
        QCOMPARE(objects["strip"]["items"].toArray().size(), 12);
        QCOMPARE(objects["strip"]["selected"].toInt(), 1);
        QCOMPARE(objects["cells"]["rows"].toInt(), 5);
        QCOMPARE(objects["table"]["rows"].toArray().size(), 4);
        QVERIFY(objects["table"]["html"].toString().contains("&nbsp;"));
        const QJsonArray bars = objects["chart"]["bars"].toArray();
        QCOMPARE(bars.size(), 8);
        QCOMPARE(bars[2].toObject()["bar"].toObject()["width"].toInt(), 0); // zero
        QCOMPARE(bars[4].toObject()["bar"].toObject()["width"].toInt(), 0); // negative
        QCOMPARE(bars[4].toObject()["value"].toDouble(), -10.0);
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
