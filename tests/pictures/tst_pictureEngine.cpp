// Pictures, strips, grids and diagrams as scripts make them: their keys,
// their commands and what the inspector reports of them.

#include "../engine_commands/engineFixture.h"

#include "controls/skHtml.h"
#include "engine/htmlWindowHooks.h"
#include "controls/skDiagram.h"
#include "controls/skGif.h"
#include "controls/skGrid.h"
#include "controls/skHtmlGrid.h"
#include "controls/skImage.h"
#include "controls/skListImg.h"
#include "controls/skPic.h"
#include "controls/skinFrame.h"
#include "engine/describe.h"

#include <QAbstractButton>
#include <QImage>
#include <QTextBrowser>
#include <QJsonArray>
#include <QTest>

using namespace vedaris;
using namespace vedaris::test;

namespace {

// Starts scripts with picture, strip, grid and diagram controls, then checks them through their
// own accessors and through the JSON that describeObjects() reports. This helper picks one object
// out of that report by name. An unknown name gives an empty object, whose fields read as 0 or
// empty text, so a misspelt name shows up as a wrong value and not as a crash. Commands run
// through DoAction(), and their outside effects are read from the recorded platform events, the
// messages and a replaced preview hook.
QJsonObject described(TSkStract &engine, const QString &name)
{
    for (const QJsonValue &v : describeObjects(engine))
        if (v.toObject().value("name").toString() == name)
            return v.toObject();
    return {};
}

} // namespace

class TestPictureEngine : public QObject {
    Q_OBJECT

private slots:
    void scriptedObjectsTakeTheirKeys()
    {
        EngineFixture f;
        QDir::setCurrent(f.dir.path()); // diagram files are read from the current directory
        QImage(800, 600, QImage::Format_RGB32).save(f.dir.filePath("big.bmp"));
        // The first line gives the size, 2 by 2, and the cells follow one per line, row by row.
        // The empty line is therefore a real cell, the first of the second row.
        writeFile(f.dir, "grid.txt", "2#2\nИмя\n12,5\n\nочень длинная ячейка\n");
        writeFile(f.dir, "bars.txt", "A=50\nB=100\n");
        // The name after the equals sign is what the strip's action loads, and the text after the
        // semicolon is the hint, which may be left out.
        writeFile(f.dir, "strip.txt", "t1.jpg=p1.jpg;Первая\nt2.jpg=p2.jpg\n");
        // The strip's own pictures; the view reports GIFs it cannot find.
        for (const char *gif : {"a.gif", "b.gif"})
            QImage(8, 8, QImage::Format_RGB32).save(f.dir.filePath(gif), "PNG");
        writeFile(f.dir, "struct_test.txt", QStringLiteral(
            "[main]\ntype=form\nwidth=600\nheight=500\n"
            "[area]\ntype=panel\nleft=0\ntop=0\nwidth=400\nheight=400\n"
            "[photo]\ntype=image\nmaster=area\nscale=true\nmax_scale=100\nload=big.bmp\naction=img_visible*photo*0\n"
            "[anim]\ntype=gif\nleft=0\ntop=0\nwidth=10\nheight=10\n"
            "[skinpic]\ntype=pic\nskin=Logo*x.qss\n"
            "[cells]\ntype=grid\ncolor_even=#00FF00\nwidth_cell=40\nwidth_fix=20\nprint_column=2\n"
            "[table]\ntype=html_grid\nline=9\nrow=9\nload=grid.txt\nwidth_row=50\ncolor_even=#ABCDEF\n"
            "[chart]\ntype=diagram\nwidth=300\nheight_line=30\nload=bars.txt\nmax=50\n"
            "[btnNext]\ntype=button\n"
            "[strip]\ntype=list_img\naction=img_load*photo\nload=strip.txt\nnext_button=btnNext\nprev_gif=a.gif*b.gif\n"));
        // The fixture is already running, so it has to be restarted to read the script just
        // written.
        f.stop();
        f.start();
        QCOMPARE(f.messages(), QStringList());
        auto *photo = f.engine->GetComponentAs<TSkImage>("photo", "Images");
        // The 800x600 picture has to fit a 400x400 panel. The width limits it, 400/800 = 0.5,
        // which gives 400x300.
        QCOMPARE(photo->size(), QSize(400, 300));
        // Centred in the panel: (400 - 300) / 2 = 50 pixels remain above the picture.
        QCOMPARE(photo->pos(), QPoint(0, 50));
        const QJsonObject ph = described(*f.engine, "photo");
        QCOMPARE(ph["natural"].toObject()["width"].toInt(), 800);
        QCOMPARE(ph["scale"].toDouble(), 0.5);
        // The script gives max_scale in percent, so 100 is reported as 1.0.
        QCOMPARE(ph["max_scale"].toDouble(), 1.0);

        // Only the part before the star is reported as the skin's name.
        QCOMPARE(described(*f.engine, "skinpic")["skin"].toString(), QString("Logo"));
        const QJsonObject grid = described(*f.engine, "cells");
        QCOMPARE(grid["own_paint"].toBool(), true);
        QCOMPARE(grid["rows"].toInt(), 5);
        auto *g = f.engine->GetComponentAs<TSkGrid>("cells", "Grids");
        // width_fix applies to the first column and width_cell to the one after it.
        QCOMPARE(g->columnWidth(0), 20);
        QCOMPARE(g->columnWidth(1), 40);

        const QJsonObject table = described(*f.engine, "table");
        // The size in the file, 2#2, wins over the line=9 and row=9 keys of the script.
        QCOMPARE(table["rows"].toArray().size(), 2);
        QCOMPARE(table["rows"].toArray()[1].toArray()[1].toString(), QString("очень длинная ячейка"));
        // The first row carries the column width and its own background; color_even colours the
        // second row, where the empty cell is written as a non-breaking space.
        QVERIFY(table["html"].toString().contains("<td Width=\"50\" bgcolor=\"#CCCCCC\">12,5</td>"));
        QVERIFY(table["html"].toString().contains("<td bgcolor=\"#ABCDEF\">&nbsp;</td>"));

        const QJsonArray bars = described(*f.engine, "chart")["bars"].toArray();
        QCOMPARE(bars.size(), 2);
        // Each bar has a line of 30 pixels, so the second line starts at 30 and its bar 2 pixels
        // lower, at 32. Two lines make the height of 60 checked below.
        QCOMPARE(bars[1].toObject()["bar"].toObject()["y"].toInt(), 32);
        QCOMPARE(f.engine->GetComponentAs<TskDiagram>("chart", "Diagrams")->height(), 60);

        const QJsonObject strip = described(*f.engine, "strip");
        QCOMPARE(strip["items"].toArray().size(), 2);
        QCOMPARE(strip["items"].toArray()[0].toObject()["hint"].toString(), QString("Первая"));

        // The strip's taken-over button sends the picture to the image.
        auto *s = f.engine->GetComponentAs<TListImg>("strip", "ListImgs");
        // The strip's pictures are created only now; the start above raised no message without
        // them.
        QImage(100, 50, QImage::Format_RGB32).save(f.dir.filePath("p1.jpg"));
        QImage(100, 50, QImage::Format_RGB32).save(f.dir.filePath("p2.jpg"));
        s->SelectIndex(0);
        // From index 0 the button moves to the second entry, whose action loads p2.jpg into the
        // image.
        f.engine->GetComponentAs<QAbstractButton>("btnNext", "Buttons")->click();
        QCOMPARE(photo->FileName(), AppPath("p2.jpg").toLower());
        QCOMPARE(photo->NaturalSize(), QSize(100, 50));
        QCOMPARE(f.messages(), QStringList());
    }

    void pictureCommandsAct()
    {
        EngineFixture f("[photo]\ntype=image\nwidth=50\nheight=50\n[cells]\ntype=grid\n");
        QImage(64, 48, QImage::Format_RGB32).save(f.dir.filePath("a.png"));
        f.engine->DoAction({"img_load*photo*a.png"});
        auto *photo = f.engine->GetComponentAs<TSkImage>("photo", "Images");
        QCOMPARE(photo->NaturalSize(), QSize(64, 48));

        // The answer to the file dialog must be queued before the command that asks for it.
        f.platform->fileAnswers.enqueue(f.dir.filePath("out.jpg"));
        // Commands separated by a double slash run in order, so the picture is saved and set as
        // wallpaper before it is hidden.
        f.engine->DoAction({"img_save_as*photo//img_wallpaper*photo//img_visible*photo*0"});
        QVERIFY(QFile::exists(f.dir.filePath("out.jpg")));
        // Asked relative to the form, so the result does not depend on whether the form itself is
        // on screen.
        QVERIFY(!photo->isVisibleTo(f.form.get()));
        bool wall = false;
        for (const RecordedEvent &e : f.platform->events)
            wall |= e.kind == "wallpaper" && e.text.contains("wallp.bmp");
        QVERIFY(wall);

        QStringList previews;
        // The hook is shared beyond this test and the lambda refers to a local list, so it must be
        // reset before that list goes away. No check stands in between, because a failing one
        // would return early and skip the reset.
        htmlWindowHooks().PreviewHtml = [&previews](TSkForm *, THtmlEx *view) { previews << view->toHtml(); };
        f.engine->DoAction({"img_print*photo//grid_print*cells"});
        htmlWindowHooks().PreviewHtml = {};
        QCOMPARE(previews.size(), 2);

        // A picture that does not decode is reported; the commands after it do not run.
        writeFile(f.dir, "bad.jpg", "garbage");
        // Clears what was recorded so far, so that the single message counted below belongs to the
        // bad picture.
        f.platform->clear();
        // The image is still hidden from above. If the second command ran after the failed load it
        // would become visible, which the next check rules out.
        runGuarded([&f] { f.engine->DoAction({"img_load*photo*bad.jpg//img_visible*photo*1"}); });
        QVERIFY(!photo->isVisibleTo(f.form.get()));
        QCOMPARE(f.messages().size(), 1);
        QVERIFY(f.messages().at(0).contains("bad.jpg"));
    }

    void maximizingSuspendsTheFitAndResumesIt()
    {
        EngineFixture f("[photo]\ntype=image\nscale=true\n");
        auto *photo = f.engine->GetComponentAs<TSkImage>("photo", "Images");
        // Once the command has returned, the fit must still be switched on and no longer
        // suspended.
        f.engine->DoAction({"form_maxi"});
        QVERIFY(photo->Fit());
        QVERIFY(!photo->Suspended());
    }
};

QTEST_MAIN(TestPictureEngine)
#include "tst_pictureEngine.moc"
