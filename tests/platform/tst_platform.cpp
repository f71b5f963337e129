/*
 * Checks a platform object that logs what it is asked to do: messages and shell calls go into one
 * ordered list, file dialogs are answered from a queue, and settings live in memory or in a named
 * file. Each test builds its own instance, so nothing carries over except in the file test, where
 * two instances meet through the disk.
 */
#include "platform/recordingPlatform.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vedaris;

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void recordsInOrder()
    {
        RecordingPlatform p;
        p.showMessage(MessageKind::Error, QStringLiteral("a"));
        p.shellOpen(QStringLiteral("f.pdf"), QString(), QStringLiteral("open"));
        p.showMessage(MessageKind::Plain, QStringLiteral("b"));
        // messages() leaves out the shell event between the two texts, while events holds all
        // three in call order.
        QCOMPARE(p.messages(), QStringList({"a", "b"}));
        QCOMPARE(p.events.size(), 3);
        QCOMPARE(p.events[1].kind, QStringLiteral("shell"));
        QCOMPARE(p.events[0].detail, QStringLiteral("error"));
    }
    void dialogsAnswerFromQueue()
    {
        RecordingPlatform p;
        p.fileAnswers.enqueue(QStringLiteral("/tmp/x.jpg"));
        QCOMPARE(p.openFileDialog(QStringLiteral("*.jpg")), QStringLiteral("/tmp/x.jpg"));
        QCOMPARE(p.openFileDialog(QStringLiteral("*.jpg")), QString()); // empty queue cancels
    }
    void settingsSurviveInFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("reg.ini"));
        {
            // The block destroys this instance before the next one opens the same file, so the
            // values compared below come from disk.
            RecordingPlatform p(file);
            p.setSettingsValue(QStringLiteral("Software/Course/pos_main"), QStringLiteral("1*2"));
            p.setSettingsValue(QStringLiteral("Software/Course/favorite_0"), QStringLiteral("x"));
            p.syncSettings();
        }
        RecordingPlatform again(file);
        QCOMPARE(again.settingsValue(QStringLiteral("Software/Course/pos_main")).toString(), QStringLiteral("1*2"));
        QStringList keys = again.settingsKeys(QStringLiteral("Software/Course"));
        // The order of the returned keys is not part of the check, so they are sorted first.
        keys.sort();
        QCOMPARE(keys, QStringList({"favorite_0", "pos_main"}));
    }
    void memorySettingsListOnlyDirectChildren()
    {
        RecordingPlatform p;
        p.setSettingsValue(QStringLiteral("A/x"), 1);
        p.setSettingsValue(QStringLiteral("A/B/y"), 2);
        // A/B/y lies one level deeper, so it is not listed.
        QCOMPARE(p.settingsKeys(QStringLiteral("A")), QStringList({"x"}));
        p.removeSettingsValue(QStringLiteral("A/x"));
        QVERIFY(!p.settingsValue(QStringLiteral("A/x")).isValid());
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
