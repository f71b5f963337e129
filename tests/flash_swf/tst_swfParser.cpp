#include "flash_common/swfWriter.h"
#include "flash/swf/swfParser.h"

#include <QTest>

using namespace vedaris::flash;
using namespace vedaris::flash::test;

class TstSwfParser : public QObject {
    Q_OBJECT
private slots:
    void roundTripHeader();
};

void TstSwfParser::roundTripHeader()
{
    SwfWriter w(8, {0, 4000, 0, 3000}, 24);
    w.setBackgroundColor({10, 20, 30});
    w.defineShape(1, ShapeSpec::rectangle({0, 2000, 0, 1000}, solidFill({255, 0, 0})));
    w.placeObject2({.depth = 1, .characterId = 1});
    w.showFrame();
    for (Compression c : {Compression::None, Compression::Zlib, Compression::Lzma}) {
        const auto r = swf::parseSwf(w.finish(c));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.movie->header.frameRate, 24 * 256);
        QCOMPARE(r.movie->frames.size(), size_t(1));
        QVERIFY(r.movie->get<swf::Shape>(1));
    }
}

QTEST_GUILESS_MAIN(TstSwfParser)
#include "tst_swfParser.moc"
