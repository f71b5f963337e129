// flash.geom, BitmapData and ExternalInterface from frame scripts: the values the
// player gave, and hostile arguments that must neither crash nor allocate without bound.

#include "testMovie.h"

#include <QtTest>

using namespace vedaris::flash;
using namespace vedaris::flash::test;

namespace {

// `new flash.<pkg>.<cls>(args)` left on the stack; args are pushed last first.
QString newOf(const char *pkg, const char *cls, const QString &argsReversed, int count)
{
    // With no arguments the first push is left out. "2, 1" with count 2 gives "push 2, 1; push 2,
    // 'flash'; ...", and count must equal the values listed, since newmethod takes that many off
    // the stack.
    return (argsReversed.isEmpty() ? QString() : QStringLiteral("push %1; ").arg(argsReversed)) +
           QStringLiteral("push %1, 'flash'; getvariable; push '%2'; getmember; push '%3'; newmethod; ")
               .arg(count)
               .arg(QLatin1String(pkg), QLatin1String(cls));
}
QString bitmap(const QString &argsReversed, int count) { return newOf("display", "BitmapData", argsReversed, count); }

} // namespace

class TestGeom : public QObject {
    Q_OBJECT

private slots:
    void scripts_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("version");
        // Reversed, the matrix is a=2, b=3, c=5, d=7, tx=9, ty=11. Its determinant is 14 - 15 =
        // -1, so the inverse has whole numbers. invert changes r:2 in place, so its result is
        // popped.
        QTest::newRow("point add and matrix invert")
            << newOf("geom", "Point", "2, 1", 2) + "store 1; pop; " + newOf("geom", "Point", "20, 10", 2) +
                   "push 1, r:1, 'add'; callmethod; trace; " + newOf("geom", "Matrix", "11, 9, 7, 5, 3, 2", 6) +
                   "store 2; pop; push 0, r:2, 'invert'; callmethod; pop; push r:2; trace"
            << "(x=11, y=22)|(a=-7, b=3, c=5, d=-2, tx=8, ty=-5)" << 8;
        // 2864434397 is 0xAABBCCDD; the answer, read as signed 32 bits, is 0xAABBCCDC. Blue loses
        // one through alpha 170: 221 * 170 / 255 rounds to 147, and 147 * 255 / 170 = 220.5 is cut
        // to 220.
        QTest::newRow("translucent pixels come back as the player rounded them")
            << bitmap("2864434397, true, 1, 1", 4) + "store 1; pop; push 0, 0, 2, r:1, 'getPixel32'; callmethod; trace"
            << "-1430532900" << 8;
        // The last value pushed is the width, so the final pair puts 2881 just over the SWF 8
        // limit and 2880 on it.
        QTest::newRow("sizes beyond the limits make no bitmap")
            << bitmap("1e9, 1e9", 2) + "trace; " + bitmap("4, -3", 2) + "trace; " + bitmap("4, 'abc'", 2) +
                   "trace; " + bitmap("1, 2881", 2) + "trace; " + bitmap("1, 2880", 2) + "trace"
            << "undefined|undefined|undefined|undefined|[object Object]" << 8;
        // Both sides of the second bitmap are allowed, but 8191 * 8191 = 67092481 pixels exceeds
        // the total.
        QTest::newRow("SWF 10 limits: 8191 a side and 16777215 pixels")
            << bitmap("1, 8191", 2) + "push 'width'; getmember; trace; " + bitmap("8191, 8191", 2) + "trace"
            << "8191|undefined" << 10;
        // The colour is pushed before the rectangle, which makes it fillRect's second argument.
        // Pixel (3, 3) is the last of the 4 x 4, and getPixel drops the alpha of 0xFF00FF00,
        // leaving 65280.
        QTest::newRow("a hostile rectangle is clipped to the bitmap")
            << bitmap("false, 4, 4", 3) + "store 1; pop; push 4278255360; " +
                   newOf("geom", "Rectangle", "1e12, 1e300, 'abc', -1e10", 4) +
                   "push 2, r:1, 'fillRect'; callmethod; pop; push 3, 3, 2, r:1, 'getPixel'; callmethod; trace"
            << "65280" << 8;
        QTest::newRow("a disposed bitmap answers -1")
            << bitmap("3, 3", 2) + "store 1; pop; push 0, r:1, 'dispose'; callmethod; pop; push r:1, 'width'; "
                                   "getmember; trace; push 0, 0, 2, r:1, 'getPixel'; callmethod; trace"
            << "-1|-1" << 8;
        // Only the comparison is traced, so the exact text may change while it stays under 10000
        // characters.
        QTest::newRow("toXML of an object holding itself is bounded")
            << QString("push 0; initobject; store 1; pop; push r:1, 'self', r:1; setmember; push r:1, 1, 'flash'; "
                       "getvariable; push 'external'; getmember; push 'ExternalInterface'; getmember; push '_toXML'; "
                       "callmethod; push 'length'; getmember; push 10000; less2; trace")
            << "true" << 8;
        // The blur values are read from the clone: 300 becomes 255, 'x' becomes 0 and quality 20
        // becomes 15.
        QTest::newRow("filter properties clamp, and clone copies")
            << newOf("filters", "BlurFilter", "20, 'x', 300", 3) +
                   "push 0; stackswap; push 'clone'; callmethod; store 1; pop; push r:1, 'blurX'; getmember; trace; "
                   "push r:1, 'blurY'; getmember; trace; push r:1, 'quality'; getmember; trace; " +
                   newOf("filters", "GlowFilter", "", 0) + "push 'color'; getmember; trace; " +
                   newOf("filters", "ColorMatrixFilter", "", 0) + "push 'matrix'; getmember; trace"
            << "255|0|15|16711680|1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0" << 8;
        QTest::newRow("the root's transform")
            << QString("push '_root'; getvariable; push 'transform'; getmember; push 'matrix'; getmember; trace")
            << "(a=1, b=0, c=0, d=1, tx=0, ty=0)" << 8;
        QTest::newRow("no transform property before SWF 8")
            << QString("push '_root'; getvariable; push 'transform'; getmember; trace") << "undefined" << 7;
    }
    void scripts()
    {
        QFETCH(QString, source);
        QFETCH(QString, expected);
        QFETCH(int, version);
        // No start() or tick() follows, so the script has to finish while the player is being
        // constructed.
        TestPlayer p(scriptMovie(source, uint8_t(version)));
        // Checked before the traces, so a script that was cut short is reported as an abort and
        // not as a wrong value.
        QCOMPARE(p.log->aborts, QStringList());
        QCOMPARE(p.log->traces.join(QLatin1Char('|')), expected);
    }
};

QTEST_GUILESS_MAIN(TestGeom)
#include "tst_geom.moc"
