// img_print and grid_print open the program's real print preview (the demo
// course's struct_print.txt) with the picture alone and with the grid's tables.

#include "../engine_commands/engineFixture.h"

#include "html/htmlWindows.h"
#include "html/previewForm.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

using namespace vedaris;
using namespace vedaris::test;

// Runs both print commands through a started engine and checks that each opens one preview window
// of one page. The course files go into the fixture's directory first and the engine is restarted
// over them; a listener then notes each opened window's page count and closes it.
class TestPicturePrint : public QObject {
    Q_OBJECT

private slots:
    void picturesAndGridsPrintThroughThePreview()
    {
        EngineFixture f;
        QDir().mkpath(f.dir.filePath("skin"));
        for (const char *name : {"struct_print.txt", "skin/demo.qss"})
            QFile::copy(QStringLiteral(VEDARIS_SOURCE_DIR "/demo/course/") + name, f.dir.filePath(name));
        QImage(640, 480, QImage::Format_RGB32).save(f.dir.filePath("a.png"));
        writeFile(f.dir, "struct_test.txt",
                  "[main]\ntype=form\n[photo]\ntype=image\nload=a.png\n[cells]\ntype=grid\nprint_column=2\n");
        f.stop();
        f.start();
        installHtmlWindows();
        QList<int> pages;
        connect(&htmlWindowEvents(), &HtmlWindowEvents::windowOpened, this, [&pages](TSkForm *w) {
            auto *preview = qobject_cast<TfrmPreviewForm *>(w);
            // A window of another class is noted as -1 and so fails the comparison below.
            pages << (preview ? preview->describePreview().value("pages").toInt() : -1);
            // The close waits for the event loop, so the window isn't closed inside its own
            // opening signal.
            QTimer::singleShot(0, w, &QWidget::close);
        });
        f.engine->DoAction({"img_print*photo//grid_print*cells"});
        QCOMPARE(pages, (QList<int>{1, 1}));
    }
};

QTEST_MAIN(TestPicturePrint)
#include "tst_picturePrint.moc"
