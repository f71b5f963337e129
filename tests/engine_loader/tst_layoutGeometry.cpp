// The geometry of a generated window that uses every placement rule (docking
// to each side, anchors in every combination, centring, hidden children,
// deep nesting, one panel with hundreds of children), as vedaris-inspect
// reports it, through load, show, showing and hiding children, two resizes
// and close. The expectation was recorded from the layout that placed each
// child as it was shown; a layout that batches its work must place
// everything the same.
//
// To record the expectation again: VEDARIS_WRITE_EXPECTED=1 test_layout_geometry

#include "archive/gPackUtils.h"
#include "common/engineWindow.h"
#include "common/testFiles.h"
#include "controls/uFORM.h"
#include "engine/describe.h"
#include "engine/skUseStract.h"
#include "layoutStressScript.h"
#include "platform/recordingPlatform.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace vedaris;

namespace {

const char kExpected[] = VEDARIS_SOURCE_DIR "/tests/engine_loader/data/layout_stress_geometry.txt";

// One line per object: name, bounds, visibility.
QStringList geometryLines(const TSkStract &engine)
{
    QStringList out;
    for (const QJsonValue &v : describeObjects(engine)) {
        const QJsonObject o = v.toObject();
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(o["name"].toString())
                   .arg(o["x"].toInt())
                   .arg(o["y"].toInt())
                   .arg(o["width"].toInt())
                   .arg(o["height"].toInt())
                   .arg(o["visible"].toBool() ? 1 : 0);
    }
    return out;
}

} // namespace

class TestLayoutGeometry : public QObject {
    Q_OBJECT

private slots:
    void sameGeometryThroughShowResizeAndClose()
    {
        QTemporaryDir dir;
        Platform::install(new RecordingPlatform());
        setAppDir(dir.path());
        // The benchmark's full size can be compared between two builds by
        // hand: VEDARIS_LAYOUT_STRESS_SIZES=64,5000,2200 with
        // VEDARIS_GEOMETRY_OUT=FILE writes the report to FILE.
        layoutstress::Sizes sizes{64, 400, 60};
        const QStringList given = qEnvironmentVariable("VEDARIS_LAYOUT_STRESS_SIZES").split(QLatin1Char(','));
        if (given.size() == 3)
            sizes = {given[0].toInt(), given[1].toInt(), given[2].toInt()};
        QVERIFY(!test::writeFile(dir, QStringLiteral("stress.txt"), layoutstress::makeScript(sizes)).isEmpty());
        test::EngineWindow<> window(QStringLiteral("stress.txt"));
        TfrmFORM *form = window.form.get();
        TSkStract *engine = window.engine.get();
        engine->LoadStruct();
        engine->Activate();
        form->show();
        QCoreApplication::processEvents();

        // Each stage lists the objects whose line changed since the one before.
        QStringList report;
        QStringList previous;
        auto stage = [&](const QString &title) {
            QCoreApplication::processEvents();
            const QStringList now = geometryLines(*engine);
            report << QStringLiteral("# ") + title;
            for (qsizetype i = 0; i < now.size(); ++i)
                if (i >= previous.size() || previous[i] != now[i])
                    report << now[i];
            previous = now;
        };
        stage(QStringLiteral("shown"));

        // Children of the wide panel shown and hidden after the window is on
        // screen: a docked one shown again takes its place back.
        const QWidget *wide = nullptr;
        for (const auto &entry : engine->registry().objects())
            if (entry.name == QLatin1String("wide"))
                wide = qobject_cast<const QWidget *>(entry.object.data());
        QVERIFY(wide);
        int n = 0;
        for (const auto &entry : engine->registry().objects()) {
            auto *w = qobject_cast<QWidget *>(entry.object.data());
            if (w && w->parentWidget() == wide && n++ % 7 == 3)
                w->setVisible(!w->isVisibleTo(wide));
        }
        stage(QStringLiteral("toggled"));

        form->resize(1300, 900);
        stage(QStringLiteral("resized larger"));
        form->resize(640, 480);
        stage(QStringLiteral("resized smaller"));

        form->close();
        stage(QStringLiteral("closed"));
        window.close();

        const QByteArray text = report.join(QLatin1Char('\n')).toUtf8() + '\n';
        if (qEnvironmentVariableIsSet("VEDARIS_GEOMETRY_OUT")) {
            QFile f(qEnvironmentVariable("VEDARIS_GEOMETRY_OUT"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
            QSKIP("report written");
        }
        if (qEnvironmentVariableIsSet("VEDARIS_WRITE_EXPECTED")) {
            QFile f(QString::fromUtf8(kExpected));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
            QSKIP("expectation written");
        }
        QFile f(QString::fromUtf8(kExpected));
        QVERIFY2(f.open(QIODevice::ReadOnly), kExpected);
        const QStringList expected = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        const QStringList actual = QString::fromUtf8(text).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < qMin(expected.size(), actual.size()); ++i)
            if (expected[i] != actual[i])
                QFAIL(qPrintable(QStringLiteral("line %1: expected \"%2\", got \"%3\"")
                                     .arg(i + 1)
                                     .arg(expected[i], actual[i])));
        QCOMPARE(actual.size(), expected.size());
    }
};

QTEST_MAIN(TestLayoutGeometry)
#include "tst_layoutGeometry.moc"
