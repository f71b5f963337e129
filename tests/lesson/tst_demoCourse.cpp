// The demo course played end to end through vedaris-inspect: the start
// movie, a chapter, a paragraph driven to its end with auto show, the
// external frame request and the reported state.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// Each test starts its own vedaris-inspect process and checks the JSON report it prints, so no
// player state carries over from one test to the next.
class TestDemoCourse : public QObject {
    Q_OBJECT

    QByteArray m_stderr;

    // Runs the tool on the demo course with args appended and returns its report. A timeout after
    // 60 seconds, a non-zero exit code or output that is not a JSON object gives an empty object,
    // which is why the tests check isEmpty() first.
    QJsonObject run(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProgram(QStringLiteral(VEDARIS_INSPECT));
        p.setArguments(QStringList{"--course", VEDARIS_DEMO_DIR} + args);
        p.start();
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            p.kill();
            qWarning("vedaris-inspect failed: %s", p.readAllStandardError().constData());
            return {};
        }
        // Kept for tests that check diagnostics as well as the report; a failed run leaves it
        // unset.
        m_stderr = p.readAllStandardError();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    // Returns the first object with this name. If there is none, the empty result reads as 0,
    // false or an empty string in later lookups.
    static QJsonObject object(const QJsonObject &report, const QString &name)
    {
        for (const auto &o : report["objects"].toArray())
            if (o.toObject()["name"].toString() == name)
                return o.toObject();
        return {};
    }

    // Texts of the reported messages except those of kind "warning", so a test can demand an empty
    // list even when the screen check complains.
    static QStringList plainMessages(const QJsonObject &report)
    {
        QStringList out;
        for (const auto &m : report["messages"].toArray())
            if (m.toObject()["kind"].toString() != QLatin1String("warning")) // the screen check
                out << m.toObject()["text"].toString();
        return out;
    }

private slots:
    void startMovieAndChapterList()
    {
        const QJsonObject r = run({"--ticks", "flash_see", "205", "--goto-frame", "215"});
        QVERIFY(!r.isEmpty());
        QCOMPARE(plainMessages(r), QStringList());
        const QJsonObject w = r["window"].toObject();
        // -1 means no chapter is open: the start movie is showing, though the chapter list is
        // already filled.
        QCOMPARE(w["chapter_index"].toInt(), -1);
        QVERIFY(w["button_list"].isNull());
        const QJsonObject flash = object(r, "flash_see");
        QCOMPARE(flash["movie"].toString(), QStringLiteral("data/show.dat"));
        QVERIFY(flash["total_frames"].toInt() >= 220);
        // The movie plays on in real time: a frame may pass before the report.
        const int frame = flash["frame"].toInt();
        QVERIFY2(frame == 215 || frame == 216, qPrintable(QString::number(frame)));
        QVERIFY(flash["playing"].toBool());
        QCOMPARE(object(r, "cb_sel_chapter")["items"].toArray().size(), 2);
    }

    void withoutASessionBusThePlayerRunsAndSaysSoOnce()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Nothing listens at this socket path, so connecting to the session bus fails even on a
        // machine that has one.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vedaris-test-bus");
        const QJsonObject r = run({"--goto-frame", "100", "--goto-frame", "120"}, env);
        QVERIFY(!r.isEmpty());
        QCOMPARE(object(r, "flash_see")["frame"].toInt(), 120);
        // Two frame requests are made, yet the notice may appear only once.
        QCOMPARE(m_stderr.count("the frame entry point (D-Bus org.vedaris.Player) is not offered"), 1);
    }

    void aChapterRunsOnByItself()
    {
        // Chapter 0 opens; with auto show down paragraph 0's end_rolic starts paragraph 1.
        const QJsonObject r = run({"--var", "title_text", "--select", "cb_sel_chapter", "0", "--click", "but_auto_show",
                                   "--ticks", "flash_see", "95", "--ticks", "flash_see", "10"});
        QVERIFY(!r.isEmpty());
        QCOMPARE(plainMessages(r), QStringList());
        const QJsonObject w = r["window"].toObject();
        QCOMPARE(w["chapter_index"].toInt(), 0);
        QCOMPARE(w["paragraph_index"].toInt(), 1);
        const QJsonObject flash = object(r, "flash_see");
        QCOMPARE(flash["movie"].toString(), QStringLiteral("lessons/c1_2.swf"));
        // The second batch of ten ticks starts with the new movie at frame 0, so it ends at frame
        // 10.
        QCOMPARE(flash["frame"].toInt(), 10);
        QVERIFY(flash["playing"].toBool());
        QVERIFY(flash["timer"].toBool());
        // Only the presence of the variable named by --var is checked, not its text.
        QVERIFY(flash["variables"].toObject().contains("title_text"));
        QCOMPARE(object(r, "cb_sel_paragraph")["items"].toArray().size(), 3);
        // While a movie plays, the stop button takes the place of the play button.
        QVERIFY(object(r, "but_stop")["visible"].toBool());
        QVERIFY(!object(r, "but_play")["visible"].toBool());
    }
};

// Supplies main(). The moc include after it is needed because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(TestDemoCourse)
#include "tst_demoCourse.moc"
