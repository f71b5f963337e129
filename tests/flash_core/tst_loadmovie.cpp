// Movies and pictures loaded into clips and levels: MovieClipLoader's events, levels
// and their paths, each loaded movie drawing from its own dictionary, and the bound
// on movies that load themselves.

#include "testMovie.h"

#include "flash/core/loader.h"
#include "flash/render/renderTree.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using namespace vedaris::flash;
using namespace vedaris::flash::test;

namespace {

// Qt writes no GIF: this one is 1 x 1 green, by hand.
const QByteArray tinyGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\xff\x00\x00\x00\x00"
                         "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b", 35);

QByteArray encodedPicture(const char *format, QColor colour)
{
    if (qstrcmp(format, "gif") == 0)
        return tinyGif;
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

// A movie of one frame with a square of `colour` as character 1 at depth 1, running `script`.
QByteArray squareMovie(RGBA colour, const QString &script = {}, uint8_t version = 8)
{
    SwfWriter w(version);
    w.defineShape(1, ShapeSpec::rectangle({0, 1000, 0, 1000}, solidFill(colour)));
    w.placeObject2({.depth = 1, .characterId = 1});
    if (!script.isEmpty())
        w.doAction(actions(script));
    w.showFrame();
    return w.finish();
}

// Files the test player reads, by path; every path it asked for is noted.
struct Files {
    QHash<QString, QByteArray> data;
    QStringList asked, warnings;
    void attach(core::Player &p)
    {
        p.callbacks.loadFile = [this](const QString &path, QByteArray &out) {
            asked << path;
            if (!data.contains(path))
                return false;
            out = data.value(path);
            return true;
        };
        p.callbacks.warning = [this](const QString &w) { warnings << w; };
    }
};

// Traces "EVENT TARGET ARG" for each of a MovieClipLoader's events, heard by a listener.
QString listenerScript()
{
    QString s = QStringLiteral("push 'l', 0, 'Object'; newobject; definelocal; ");
    int n = 0;
    for (const char *ev : {"onLoadStart", "onLoadProgress", "onLoadComplete", "onLoadInit", "onLoadError"}) {
        s += QStringLiteral("push 'l'; getvariable; push '%1'; function - t a >e%2; push '%1 ', 't'; getvariable; "
                            "add2; push ' '; add2; push 'a'; getvariable; add2; trace; e%2:; setmember; ")
                 .arg(QLatin1String(ev))
                 .arg(++n);
    }
    return s;
}

QColor pixel(const QImage &img, int x, int y) { return img.pixelColor(x, y); }

} // namespace

class TestLoadMovie : public QObject {
    Q_OBJECT
private slots:
    // One loader, one clip: the events a listener hears for each kind of file, in the
    // order and with the values the player gave them.
    void movieClipLoaderEvents_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("warned");
        const QByteArray child = squareMovie({0, 0, 255}, "push 'child ', 'this'; getvariable; add2; push ' ', '_root'; "
                                                          "getvariable; add2; add2; trace");
        const QString n = QString::number(child.size());
        QTest::newRow("swf") << "child.swf" << child
                             << QStringList{"onLoadStart _level0.c undefined", "onLoadProgress _level0.c " + n,
                                            "onLoadComplete _level0.c 0", "child _level0.c _level0",
                                            "onLoadInit _level0.c undefined", "size 50 50"}
                             << false;
        for (const char *format : {"png", "jpeg", "gif"}) {
            const QByteArray pic = encodedPicture(format, Qt::green);
            const QString m = QString::number(pic.size());
            // Named .gif whatever it holds: the bytes say what the file is.
            QTest::newRow(format) << "pic.gif" << pic
                                  << QStringList{"onLoadStart _level0.c undefined", "onLoadProgress _level0.c " + m,
                                                 "onLoadComplete _level0.c 0", "onLoadInit _level0.c undefined",
                                                 qstrcmp(format, "gif") == 0 ? "size 1 1" : "size 8 6"}
                                  << false;
        }
        QTest::newRow("missing") << "none.swf" << QByteArray()
                                 << QStringList{"onLoadError _level0.c URLNotFound", "size 0 0"} << false;
        QTest::newRow("refused") << "../up.swf" << QByteArray()
                                 << QStringList{"onLoadError _level0.c URLNotFound", "size 0 0"} << true;
        const QByteArray junk("CWS\x0a garbage that does not inflate");
        QTest::newRow("not a movie") << "junk.swf" << junk
                                     << QStringList{"onLoadStart _level0.c undefined",
                                                    "onLoadProgress _level0.c " + QString::number(junk.size()),
                                                    "onLoadError _level0.c LoadNeverCompleted", "size 0 0"}
                                     << true;
    }
    void movieClipLoaderEvents()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        QFETCH(bool, warned);
        // Frame 1 loads; frame 2 reports the clip's size with the content in it.
        SwfWriter w(8);
        w.doAction(actions(listenerScript() +
                           QStringLiteral("push 1, 'c', 2, 'this'; getvariable; push 'createEmptyMovieClip'; callmethod; pop; "
                                          "push 'm', 0, 'MovieClipLoader'; newobject; definelocal; "
                                          "push 'l'; getvariable; push 1, 'm'; getvariable; push 'addListener'; callmethod; pop; "
                                          "push 'c'; getvariable; push '%1', 2, 'm'; getvariable; push 'loadClip'; callmethod; pop")
                               .arg(url)));
        w.showFrame();
        w.doAction(actions("push 'size ', 'c'; getvariable; push '_width'; getmember; add2; push ' '; add2; "
                           "push 'c'; getvariable; push '_height'; getmember; add2; trace; stop"));
        w.showFrame();
        TestPlayer p(w.finish(), false);
        Files files;
        if (!file.isEmpty())
            files.data.insert(url, file);
        files.attach(*p.player);
        p->start();
        p->tick();
        QCOMPARE(p.log->traces, expected);
        QCOMPARE(!files.warnings.isEmpty(), warned);
        if (url.startsWith(QLatin1String("..")))
            QVERIFY(files.asked.isEmpty());
    }

    // A listener that removes the target while it is being loaded stops the load there:
    // nothing is put in the clip's place and onLoadInit never comes.
    void targetRemovedByListener()
    {
        TestPlayer p(scriptMovie(
                         "push 'l', 0, 'Object'; newobject; definelocal; "
                         "push 'l'; getvariable; push 'onLoadStart'; function - t >e1; push 'start'; trace; "
                         "push 0, 't'; getvariable; push 'removeMovieClip'; callmethod; pop; e1:; setmember; "
                         "push 'l'; getvariable; push 'onLoadInit'; function - t >e2; push 'init'; trace; e2:; setmember; "
                         "push 1, 'c', 2, 'this'; getvariable; push 'createEmptyMovieClip'; callmethod; pop; "
                         "push 'm', 0, 'MovieClipLoader'; newobject; definelocal; "
                         "push 'l'; getvariable; push 1, 'm'; getvariable; push 'addListener'; callmethod; pop; "
                         "push 'c'; getvariable; push 'child.swf', 2, 'm'; getvariable; push 'loadClip'; callmethod; pop"),
                     false);
        Files files;
        files.data.insert("child.swf", squareMovie({0, 0, 255}, "push 'child'; trace"));
        files.attach(*p.player);
        p->start();
        p->tick();
        QCOMPARE(p.log->traces, QStringList({"start"}));
        QVERIFY(p->root()->children().empty());
    }

    // loadMovieNum puts a movie in a level of its own: _levelN names it, _root inside it is
    // the level, it draws over level 0, and unloadMovieNum takes it away again. Its
    // scripts follow its own version's rules (SWF 6: undefined reads as "").
    void levels()
    {
        SwfWriter w(8, {0, 2000, 0, 1000});
        w.defineShape(1, ShapeSpec::rectangle({0, 2000, 0, 1000}, solidFill({255, 0, 0})));
        w.placeObject2({.depth = 1, .characterId = 1});
        w.doAction(actions("getUrl 'level.swf' '_level1'"));
        w.showFrame();
        w.doAction(actions("push '_level1'; getvariable; push 'v'; getmember; trace; "
                           "push '_level1/:v'; getvariable; trace; getUrl '' '_level1'"));
        w.showFrame();
        w.doAction(actions("push '_level1'; getvariable; typeof; trace; stop"));
        w.showFrame();
        TestPlayer p(w.finish(), false);
        Files files;
        files.data.insert("level.swf", squareMovie({0, 0, 255}, "push 'v', 'in level'; setvariable; push 'this'; getvariable; "
                                                                "trace; push '_root'; getvariable; trace; "
                                                                "push 'this'; getvariable; push '_target'; getmember; trace; "
                                                                "push '[', undefined; add2; push ']'; add2; trace",
                                                  6));
        files.attach(*p.player);
        render::Renderer renderer(p.movie);
        p->start();
        QCOMPARE(p.log->traces, QStringList({"_level1", "_level1", "_level1", "[]"}));
        const QImage withLevel = renderer.renderToImage(p->renderTree(), QSize(100, 50));
        QCOMPARE(pixel(withLevel, 20, 20), QColor(0, 0, 255));  // level 1's square
        QCOMPARE(pixel(withLevel, 80, 20), QColor(255, 0, 0));  // level 0 beside it
        p->tick();
        QCOMPARE(p.log->traces.mid(4), QStringList({"in level", "in level"}));
        p->tick();
        QCOMPARE(p.log->traces.mid(6), QStringList({"undefined"}));
        QCOMPARE(pixel(renderer.renderToImage(p->renderTree(), QSize(100, 50)), 20, 20), QColor(255, 0, 0));
    }

    // Loading into level 0 replaces the whole movie: its timeline, variables and picture.
    void levelZeroIsReplaced()
    {
        TestPlayer p(squareMovie({255, 0, 0}, "push 'kept', 'host'; setvariable; getUrl 'other.swf' '_level0'"), false);
        Files files;
        files.data.insert("other.swf", squareMovie({0, 0, 255}, "push 'other ', 'kept'; getvariable; add2; trace"));
        files.attach(*p.player);
        render::Renderer renderer(p.movie);
        p->start();
        QCOMPARE(p.log->traces, QStringList({"other undefined"}));
        QCOMPARE(pixel(renderer.renderToImage(p->renderTree(), QSize(400, 300)), 20, 20), QColor(0, 0, 255));
    }

    // A level lies over the levels below it for the mouse too, and its clips hear the mouse.
    void levelsTakeTheMouseTopFirst()
    {
        // A clip "a" (or "b") of the given width in pixels, 50 high, that traces its level when pressed.
        auto pressable = [](const char *name, int width, RGBA colour, const char *said) {
            SwfWriter w(8, {0, 2000, 0, 1000});
            w.defineShape(1, ShapeSpec::rectangle({0, width * 20, 0, 1000}, solidFill(colour)));
            TagStream sprite;
            sprite.placeObject2({.depth = 1, .characterId = 1});
            sprite.showFrame();
            w.defineSprite(2, sprite);
            w.placeObject2({.depth = 1, .characterId = 2, .name = QString::fromLatin1(name)});
            w.doAction(actions(QStringLiteral("push '%1'; getvariable; push 'onPress'; function - >e; push '%2'; trace; e:; "
                                              "setmember; push '%1'; getvariable; push 'onMouseDown'; function - >f; "
                                              "push 'down in %2'; trace; f:; setmember")
                                   .arg(QLatin1String(name), QLatin1String(said))));
            w.showFrame();
            return w.finish();
        };
        TestPlayer p(pressable("a", 100, {255, 0, 0}, "level 0"));
        Files files;
        files.data.insert("top.swf", pressable("b", 50, {0, 0, 255}, "level 1"));
        files.attach(*p.player);
        p->movieLoadRequested(nullptr, 1, nullptr, "top.swf");
        p->tick();
        p->mouseDown(QPointF(400, 400));
        p->mouseUp(QPointF(400, 400));
        p->mouseDown(QPointF(1600, 400));
        p->mouseUp(QPointF(1600, 400));
        // Every level's clips hear the mouse go down; the press goes to the topmost.
        QCOMPARE(p.log->traces, QStringList({"down in level 0", "down in level 1", "level 1", "down in level 0",
                                             "down in level 1", "level 0"}));
    }

    // A loaded movie's character 1 is not the host's character 1: both draw, each from
    // its own dictionary; attachMovie inside the loaded movie finds its own symbol;
    // _root inside it is the host's until it sets _lockroot. unloadMovie empties the clip.
    void ownDictionary()
    {
        SwfWriter w(8, {0, 4000, 0, 1000});
        w.defineShape(1, ShapeSpec::rectangle({0, 1000, 0, 1000}, solidFill({255, 0, 0})));
        w.placeObject2({.depth = 1, .characterId = 1});
        w.doAction(actions("push 1, 'c', 2, 'this'; getvariable; push 'createEmptyMovieClip'; callmethod; pop; "
                           "push 'c'; getvariable; push '_x', 50; setmember; "
                           "push 'loaded.swf', 1, 'c'; getvariable; push 'loadMovie'; callmethod; pop"));
        w.showFrame();
        w.doAction(actions("push 0, 'c'; getvariable; push 'unloadMovie'; callmethod; pop; stop"));
        w.showFrame();
        TestPlayer p(w.finish(), false);
        // The loaded movie: square 1 in blue, and a sprite 2 exported as "box" holding a
        // green square 3 that its script attaches 100 pixels to the right.
        SwfWriter l(8);
        l.defineShape(1, ShapeSpec::rectangle({0, 1000, 0, 1000}, solidFill({0, 0, 255})));
        l.defineShape(3, ShapeSpec::rectangle({0, 1000, 0, 1000}, solidFill({0, 255, 0})));
        TagStream sprite;
        sprite.placeObject2({.depth = 1, .characterId = 3});
        sprite.showFrame();
        l.defineSprite(2, sprite);
        l.exportAssets({{2, "box"}});
        l.placeObject2({.depth = 1, .characterId = 1});
        l.doAction(actions("push 5, 'b', 'box', 3, 'this'; getvariable; push 'attachMovie'; callmethod; "
                           "push '_x', 100; setmember; push '_root'; getvariable; trace; "
                           "push 'this'; getvariable; push '_lockroot', true; setmember; push '_root'; getvariable; trace"));
        l.showFrame();
        Files files;
        files.data.insert("loaded.swf", l.finish());
        files.attach(*p.player);
        p->start();
        render::Renderer renderer(p.movie);
        const QImage img = renderer.renderToImage(p->renderTree(), QSize(200, 50));
        QCOMPARE(pixel(img, 25, 25), QColor(255, 0, 0));   // the host's square 1
        QCOMPARE(pixel(img, 75, 25), QColor(0, 0, 255));   // the loaded movie's square 1
        QCOMPARE(pixel(img, 175, 25), QColor(0, 255, 0));  // its own exported symbol
        QCOMPARE(p->getVariable("c.b._name"), QStringLiteral("b"));
        QCOMPARE(p.log->traces, QStringList({"_level0", "_level0.c"}));
        p->tick();
        const QImage unloaded = renderer.renderToImage(p->renderTree(), QSize(200, 50));
        QCOMPARE(pixel(unloaded, 25, 25), QColor(255, 0, 0));
        QCOMPARE(pixel(unloaded, 75, 25), QColor(255, 255, 255));
        QCOMPARE(pixel(unloaded, 175, 25), QColor(255, 255, 255));
        QCOMPARE(p->getVariable("c.b._name"), QString());
    }

    // A movie that loads itself into a clip of its own, and two movies that load each
    // other, stop at the nesting bound with a warning instead of growing for ever; each
    // file is read once, whatever query follows its name, and its copies share it.
    void selfLoadingIsBounded_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("self") << QStringList{"a.swf"};
        QTest::newRow("a-b-a") << QStringList{"a.swf", "b.swf"};
    }
    void selfLoadingIsBounded()
    {
        QFETCH(QStringList, names);
        Files files;
        for (int i = 0; i < names.size(); ++i) {
            const QString next = names[(i + 1) % names.size()];
            files.data.insert(names[i],
                              scriptMovie(QStringLiteral("push 'in'; trace; push 1, 'n', 2, 'this'; getvariable; "
                                                         "push 'createEmptyMovieClip'; callmethod; pop; "
                                                         "push '%1?again', 1, 'n'; getvariable; push 'loadMovie'; callmethod; pop")
                                              .arg(next)));
        }
        TestPlayer p(files.data.value(names[0]), false);
        files.attach(*p.player);
        p->start();
        for (int i = 0; i < 20; ++i)
            p->tick();
        QCOMPARE(p.log->traces.size(), core::Loader::MaxLoadNesting + 1);
        QCOMPARE(files.warnings.size(), 1);
        QVERIFY(files.warnings[0].contains(QLatin1String("too deep")));
        files.asked.sort();
        QCOMPARE(files.asked, names);
    }
};

QTEST_MAIN(TestLoadMovie)
#include "tst_loadmovie.moc"
