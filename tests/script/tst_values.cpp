/*
 * Pins how property text from scripts becomes typed values: integers, flags, colours, fonts,
 * alignments, cursors, anchors, sizes in percent and name lists. Most tests are tables with a
 * column for the expected result and, where conversion can fail, one for the text the error must
 * quote. conversionMessage() captures that error and bad() builds the message to compare it with.
 * The integer rules come first because colours, font sizes, anchors and percentages show the same
 * rules and the same message.
 */
#include "script/values.h"

#include "archive/gPackUtils.h"

#include <QGuiApplication>
#include <QPalette>
#include <QtTest>

#include <climits>

using namespace vedaris;

namespace {

// Runs \a f and returns the ConversionError message, or "" when nothing was thrown.
template <typename F>
QString conversionMessage(F f)
{
    // Only ConversionError is caught, so an exception of another type still fails the test. bad()
    // never yields an empty string, so a missing exception cannot pass for the expected message.
    try {
        f();
    } catch (const ConversionError &e) {
        return QString::fromStdString(e.what());
    }
    return QString();
}

QString bad(const QString &text)
{
    // The offending text is quoted exactly, blanks included, which lets the tables below tell
    // which fragment was rejected.
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

} // namespace

class TestValues : public QObject {
    Q_OBJECT
private slots:
    // For rows with ok set to false the value column is not looked at.
    void integer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("decimal") << "123" << true << 123;
        // Blanks are skipped in front only: "12 " and a leading tab are rejected further down.
        QTest::newRow("leading blanks") << "   42" << true << 42;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("minus") << "-7" << true << -7;
        QTest::newRow("dollar hex") << "$FF" << true << 255;
        QTest::newRow("x hex") << "xff" << true << 255;
        QTest::newRow("X hex") << "X1f" << true << 31;
        QTest::newRow("0x hex") << "0x1F" << true << 31;
        QTest::newRow("0X hex") << "0X10" << true << 16;
        // The sign comes before the hex prefix: -$10 is -(16).
        QTest::newRow("negative hex") << "-$10" << true << -16;
        QTest::newRow("int max") << "2147483647" << true << INT_MAX;
        QTest::newRow("int min") << "-2147483648" << true << INT_MIN;
        // Hex digits may fill all 32 bits and are read as a signed pattern, so $FFFFFFFF is -1 and
        // $80000000 is INT_MIN. In decimal, 2147483648 is the same bit pattern but counts as
        // overflow.
        QTest::newRow("hex all bits") << "$FFFFFFFF" << true << -1;
        QTest::newRow("hex top bit") << "$80000000" << true << INT_MIN;
        // Overflow depends on the value, not on the number of digits, so leading zeros do no harm.
        QTest::newRow("hex leading zeros") << "$000000000FF" << true << 255;
        QTest::newRow("decimal leading zeros") << "007" << true << 7;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blank only") << "  " << false << 0;
        QTest::newRow("word") << "abc" << false << 0;
        QTest::newRow("trailing blank") << "12 " << false << 0;
        QTest::newRow("tab is no blank") << "\t5" << false << 0;
        QTest::newRow("decimal overflow") << "2147483648" << false << 0;
        QTest::newRow("negative overflow") << "-2147483649" << false << 0;
        QTest::newRow("hex overflow") << "$100000000" << false << 0;
        QTest::newRow("prefix without digits") << "$" << false << 0;
        QTest::newRow("0x without digits") << "0x" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("two signs") << "+-1" << false << 0;
        QTest::newRow("fraction") << "1.5" << false << 0;
        QTest::newRow("hex letter in decimal") << "1F" << false << 0;
        QTest::newRow("blank after prefix") << "$ FF" << false << 0;
        // QChar::isDigit() accepts these characters, so a parser built on it would let them
        // through; only ASCII digits count.
        QTest::newRow("fullwidth digits") << QStringLiteral("１２") << false << 0;
        // Far more digits than 32 or 64 bits can hold; the sum must not wrap round into the valid
        // range.
        QTest::newRow("huge") << "99999999999999999999999999" << false << 0;
    }
    void integer()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        // tryStrToInt() and StrToInt() have to agree: an empty optional from one goes with an
        // exception from the other.
        QCOMPARE(tryStrToInt(text).has_value(), ok);
        if (ok)
            QCOMPARE(StrToInt(text), value);
        else
            QCOMPARE(conversionMessage([&] { StrToInt(text); }), bad(text));
    }
    void conversionErrorCarriesText()
    {
        try {
            StrToInt(QStringLiteral("abc"));
            QFAIL("no exception");
        } catch (const std::runtime_error &e) { // the application's default report catches this base
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("'abc' is not a valid integer value"));
        }
        // text() must return the message undamaged when it is not ASCII.
        QCOMPARE(ConversionError(QStringLiteral("Привет")).text(), QStringLiteral("Привет"));
    }

    // Recognised words are paired with the opposite default, so their result cannot come from the
    // default. Every other text must return def unchanged.
    void flag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("result");
        QTest::newRow("true") << "true" << false << true;
        QTest::newRow("TRUE in blanks") << "  TRUE \t" << false << true;
        QTest::newRow("one") << "1" << false << true;
        QTest::newRow("False") << "False" << true << false;
        QTest::newRow("zero") << " 0" << true << false;
        QTest::newRow("yes gives default") << "yes" << false << false;
        QTest::newRow("on gives default") << "on" << true << true;
        QTest::newRow("empty gives default true") << "" << true << true;
        QTest::newRow("empty gives default false") << "" << false << false;
        QTest::newRow("maybe") << "maybe" << true << true;
        QTest::newRow("two is no flag") << "2" << false << false;
    }
    void flag()
    {
        QFETCH(QString, text);
        QFETCH(bool, def);
        QFETCH(bool, result);
        QCOMPARE(StrToFlag(text, def), result);
    }

    // Script colours hold blue in the high byte and red in the low one. Text after "#" is in
    // RRGGBB order and has to be swapped, while "$" or bare digits are already in the stored
    // order.
    void colour_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // empty: converts
        QTest::addColumn<quint32>("value");
        QTest::newRow("#red") << "#FF0000" << "" << quint32(0x0000FF);
        // FF 80 00 is swapped to 00 80 FF, which reads as 0x0080FF.
        QTest::newRow("#orange") << "#FF8000" << "" << quint32(0x0080FF);
        QTest::newRow("# lower case") << "#00ff00" << "" << quint32(0x00FF00);
        // Only the first six digits after "#" are used.
        QTest::newRow("# extra dropped") << "#FF0000AA" << "" << quint32(0x0000FF);
        // With fewer than six digits there are no three pairs to swap, so FF00 is read as it
        // stands.
        QTest::newRow("# short not reordered") << "#FF00" << "" << quint32(0x00FF00);
        QTest::newRow("$ is BGR") << "$FF0000" << "" << quint32(0xFF0000);
        QTest::newRow("bare is BGR") << "FF0000" << "" << quint32(0xFF0000);
        // Bare digits are hex even when they look decimal: "255" gives 0x255, which is 597.
        QTest::newRow("bare digits are hex") << "255" << "" << quint32(0x255);
        QTest::newRow("system colour") << "$8000000F" << "" << quint32(0x8000000F);
        // The text is prefixed with "$" before conversion, and the message quotes that prefixed
        // form.
        QTest::newRow("name") << "clRed" << "$clRed" << quint32(0);
        QTest::newRow("empty") << "" << "$" << quint32(0);
        QTest::newRow("# alone") << "#" << "$" << quint32(0);
        // The swap happens before the digits are checked, so the message shows GG at the end.
        QTest::newRow("# bad digits") << "#GG0000" << "$0000GG" << quint32(0);
        QTest::newRow("leading blank") << " FF" << "$ FF" << quint32(0);
    }
    void colour()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(quint32, value);
        if (error.isEmpty())
            QCOMPARE(StrToScriptColor(text), value);
        else
            QCOMPARE(conversionMessage([&] { StrToScriptColor(text); }), bad(error));
    }
    void colourToQColor()
    {
        // Red 255 and green 128 have to survive the way from text through the stored order to
        // QColor; the next line checks the opposite direction.
        QCOMPARE(scriptColorToQColor(StrToScriptColor(QStringLiteral("#FF8000"))), QColor(255, 128, 0));
        QCOMPARE(qColorToScriptColor(QColor(255, 128, 0)), quint32(0x0080FF));
        // System colours come from the palette; button face is index 15.
        QCOMPARE(scriptColorToQColor(0x8000000F), QGuiApplication::palette().color(QPalette::Button));
    }

    // The text has the form name*size*colour*style, and an empty or absent field leaves that part
    // of the base font alone.
    void font_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("style"); // letters of bold, italic, underline set
        // The base font is Arial 8, black, bold.
        QTest::newRow("all fields") << "Tahoma*10*#000080*bi" << "Tahoma" << 10 << QColor(0, 0, 128) << "bi";
        QTest::newRow("name only") << "Verdana" << "Verdana" << 8 << QColor(Qt::black) << "b";
        QTest::newRow("size only") << "*12" << "Arial" << 12 << QColor(Qt::black) << "b";
        // $FF puts 255 into the low byte, which is red.
        QTest::newRow("empty style keeps style") << "Courier*9*$FF*" << "Courier" << 9 << QColor(255, 0, 0) << "b";
        // Any non-empty style field replaces the whole style, so a letter that names no style
        // serves to remove bold.
        QTest::newRow("x clears style") << "***x" << "Arial" << 8 << QColor(Qt::black) << "";
        // The field is searched for letters, not words: "underline" contains both u and i, and it
        // has no b, so bold goes.
        QTest::newRow("underline word") << "***underline" << "Arial" << 8 << QColor(Qt::black) << "iu";
        QTest::newRow("capitals") << "***BU" << "Arial" << 8 << QColor(Qt::black) << "bu";
        // The style is everything after the third star, so the b behind a further star still
        // counts.
        QTest::newRow("style holds stars") << "***i*b" << "Arial" << 8 << QColor(Qt::black) << "bi";
        QTest::newRow("zero size ignored") << "*0" << "Arial" << 8 << QColor(Qt::black) << "b";
        // The size is limited to kMaxFontPointSize rather than rejected.
        QTest::newRow("huge size clamped") << "*2000000" << "Arial" << kMaxFontPointSize << QColor(Qt::black) << "b";
    }
    void font()
    {
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(int, points);
        QFETCH(QColor, color);
        QFETCH(QString, style);
        ScriptFont f{QFont(QStringLiteral("Arial"), 8), Qt::black};
        f.font.setBold(true);
        // Set so that the last check can tell a cleared strike-out from one that was never there.
        f.font.setStrikeOut(true);
        ApplyFontText(f, text);
        QCOMPARE(f.font.family(), family);
        QCOMPARE(f.font.pointSize(), points);
        QCOMPARE(f.color, color);
        QCOMPARE(f.font.bold(), style.contains('b'));
        QCOMPARE(f.font.italic(), style.contains('i'));
        QCOMPARE(f.font.underline(), style.contains('u'));
        // Strike-out cannot be written, but a style field clears it.
        QCOMPARE(f.font.strikeOut(), StarField(text, 4).isEmpty());
    }
    void fontFailureChangesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("bad size") << "Tahoma*big*#000080*b" << "big";
        QTest::newRow("bad colour") << "Tahoma*10*clRed*i" << "$clRed";
    }
    // The valid name, and in the second row the valid size as well, come before the bad field.
    // Storing fields one by one as they are read would leave Tahoma behind when the exception is
    // thrown.
    void fontFailureChangesNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        ScriptFont f{QFont(QStringLiteral("Arial"), 8), Qt::black};
        QCOMPARE(conversionMessage([&] { ApplyFontText(f, text); }), bad(error));
        QCOMPARE(f.font.family(), QStringLiteral("Arial"));
        QCOMPARE(f.font.pointSize(), 8);
        QCOMPARE(f.font.bold(), false);
    }

    void alignments()
    {
        QCOMPARE(StrToTextAlignment(QStringLiteral("RIGHT")), TextAlignment::Right);
        QCOMPARE(StrToTextAlignment(QStringLiteral("Left")), TextAlignment::Left);
        QCOMPARE(StrToTextAlignment(QStringLiteral("middle")), TextAlignment::Center);
        // Nothing is trimmed, so the leading blank makes the word unknown. Unknown words fall back
        // to Center here and to None in StrToAlign().
        QCOMPARE(StrToTextAlignment(QStringLiteral(" left")), TextAlignment::Center);
        QCOMPARE(StrToAlign(QStringLiteral("Client")), AlignValue::Client);
        QCOMPARE(StrToAlign(QStringLiteral(" client")), AlignValue::None);
        QCOMPARE(StrToAlign(QStringLiteral("BOTTOM")), AlignValue::Bottom);
        QCOMPARE(StrToAlign(QStringLiteral("custom")), AlignValue::Custom);
        QCOMPARE(StrToAlign(QStringLiteral("middle")), AlignValue::None);
    }

    // Text is matched against cursor names without regard to case, and otherwise has to be an
    // integer.
    void cursor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("number");
        QTest::newRow("lower-case name") << "crhandpoint" << true << -21;
        QTest::newRow("crSize") << "CRSIZE" << true << -22;
        QTest::newRow("crDefault") << "crDefault" << true << 0;
        QTest::newRow("zoom number") << "140" << true << 140;
        QTest::newRow("negative number") << "-11" << true << -11;
        QTest::newRow("unknown word") << "hand" << false << 0;
        // The final blank defeats both the name match and the integer conversion.
        QTest::newRow("name with blank") << "crArrow " << false << 0;
    }
    void cursor()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, number);
        if (ok)
            QCOMPARE(StrToCursorValue(text), number);
        else
            QCOMPARE(conversionMessage([&] { StrToCursorValue(text); }), bad(text));
    }
    void cursorShapes()
    {
        QCOMPARE(cursorShapeForNumber(-21), std::optional(Qt::PointingHandCursor));
        QCOMPARE(cursorShapeForNumber(crHandOpened), std::optional(Qt::OpenHandCursor));
        QCOMPARE(cursorShapeForNumber(crHandClosed), std::optional(Qt::ClosedHandCursor));
        // Qt uses BitmapCursor for cursors drawn from a picture; the zoom cursor has no standard
        // shape of its own.
        QCOMPARE(cursorShapeForNumber(crZoomIn), std::optional(Qt::BitmapCursor));
        // The default cursor yields no shape, just like an unknown number, so callers have to
        // handle the empty optional.
        QCOMPARE(cursorShapeForNumber(0), std::nullopt);
        QCOMPARE(cursorShapeForNumber(12345), std::nullopt);
    }

    // The four fields are distances to the left, top, right and bottom edges of the parent, and
    // "*" leaves an edge free.
    void anchor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<int>("edges");
        QTest::addColumn<bool>("centerHorz");
        QTest::addColumn<bool>("centerVert");
        // Parent client 800 x 600; the control is at (5, 6), 100 x 50.
        const int LT = Qt::LeftEdge | Qt::TopEdge;
        QTest::newRow("left top") << "10 20 * *" << false << QRect(10, 20, 100, 50) << LT << false << false;
        // Right and bottom alone move the control and keep its size: x = 800 - 10 - 100 = 690, y =
        // 600 - 10 - 50 = 540.
        QTest::newRow("right bottom") << "* * 10 10" << false << QRect(690, 540, 100, 50)
                                      << int(Qt::RightEdge | Qt::BottomEdge) << false << false;
        // Two opposite edges set the size instead: width = 800 - 10 - 10 = 780.
        QTest::newRow("stretched") << "10 20 10 *" << false << QRect(10, 20, 780, 50)
                                   << int(LT | Qt::RightEdge) << false << false;
        QTest::newRow("all four") << "0 0 0 0" << false << QRect(0, 0, 800, 600)
                                  << int(LT | Qt::RightEdge | Qt::BottomEdge) << false << false;
        QTest::newRow("none given") << "* * * *" << false << QRect(5, 6, 100, 50) << 0 << false << false;
        // A panel with neither edge given on an axis is marked as centred on that axis. Its bounds
        // stay as they were; only the flags are set.
        QTest::newRow("none given, panel") << "* * * *" << true << QRect(5, 6, 100, 50) << 0 << true << true;
        QTest::newRow("panel, one axis") << "10 * * *" << true << QRect(10, 6, 100, 50)
                                         << int(Qt::LeftEdge) << false << true;
        QTest::newRow("extra field ignored") << "1 2 * * 9" << false << QRect(1, 2, 100, 50) << LT << false << false;
        QTest::newRow("hex fields") << "$10 x20 * *" << false << QRect(16, 32, 100, 50) << LT << false << false;
        // 800 + 2147483648 - 100 does not fit a 32-bit int, so the sum needs a wider type before
        // clamping. The position stops at 16777215 and the width drops to 0, which keeps the far
        // edge within the same limit.
        QTest::newRow("far out is clamped") << "* * -2147483648 *" << false
                                            << QRect(16777215, 6, 0, 50) << int(Qt::RightEdge) << false << false;
    }
    void anchor()
    {
        QFETCH(QString, text);
        QFETCH(bool, panel);
        QFETCH(QRect, bounds);
        QFETCH(int, edges);
        QFETCH(bool, centerHorz);
        QFETCH(bool, centerVert);
        const AnchorPlacement p = ApplyAnchorText(QSize(800, 600), QRect(5, 6, 100, 50), panel, text);
        QCOMPARE(p.bounds, bounds);
        QCOMPARE(int(p.anchors), edges);
        QCOMPARE(p.centerHorz, centerHorz);
        QCOMPARE(p.centerVert, centerVert);
    }
    void anchorFailures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // The missing third field is read as empty text, hence the empty quotes in the message.
        QTest::newRow("two fields") << "10 20" << "";
        // Fields are split at each single blank, so two blanks in a row enclose an empty second
        // field.
        QTest::newRow("double blank") << "10  20 * *" << "";
        QTest::newRow("word") << "10 top * *" << "top";
        QTest::newRow("empty") << "" << "";
    }
    void anchorFailures()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QCOMPARE(conversionMessage([&] { ApplyAnchorText(QSize(800, 600), QRect(0, 0, 10, 10), false, text); }),
                 bad(error));
    }

    void percentSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("axis");
        QTest::addColumn<QSize>("parent");
        QTest::addColumn<int>("storedHeightPercent");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("widthPercent");
        QTest::addColumn<int>("heightPercent");
        // The panel starts 30 x 40 with no width percentage.
        const int H = Qt::Horizontal, V = Qt::Vertical;
        // Integer division comes first: 250 / 100 = 2, times 50 gives 100. Multiplying first would
        // give 125.
        QTest::newRow("divides first") << "50%" << H << QSize(250, 400) << 0 << QSize(100, 40) << 50 << 0;
        QTest::newRow("height") << "25%" << V << QSize(250, 400) << 0 << QSize(30, 100) << 0 << 25;
        // Setting the width percentage also recomputes the height from its stored one: 400 / 100 *
        // 50 = 200.
        QTest::newRow("re-applies other axis") << "50%" << H << QSize(250, 400) << 50 << QSize(100, 200) << 50 << 50;
        // A plain number sets pixels and leaves the height alone, at 40 even though 50 percent is
        // stored for it.
        QTest::newRow("pixels keep percentages") << "300" << H << QSize(250, 400) << 50 << QSize(300, 40) << 0 << 50;
        // Zero percent means no percentage, so the width stays 30 instead of collapsing.
        QTest::newRow("zero turns off") << "0%" << H << QSize(250, 400) << 0 << QSize(30, 40) << 0 << 0;
        // A parent without width cannot give a size yet; the percentage is stored and the old
        // width stays.
        QTest::newRow("parent of 0") << "50%" << H << QSize(0, 400) << 0 << QSize(30, 40) << 50 << 0;
        QTest::newRow("text after percent") << "10%px" << H << QSize(1000, 400) << 0 << QSize(100, 40) << 10 << 0;
        // The width is held at 0, but the stored percentage keeps its sign.
        QTest::newRow("negative is 0") << "-50%" << H << QSize(1000, 400) << 0 << QSize(0, 40) << -50 << 0;
        // 1000 / 100 * 2147483647 overflows a 32-bit int, so the product has to be formed in a
        // wider type and then clamped.
        QTest::newRow("huge is clamped") << "2147483647%" << H << QSize(1000, 400) << 0 << QSize(16777215, 40)
                                         << INT_MAX << 0;
    }
    void percentSize()
    {
        QFETCH(QString, text);
        QFETCH(int, axis);
        QFETCH(QSize, parent);
        QFETCH(int, storedHeightPercent);
        QFETCH(QSize, size);
        QFETCH(int, widthPercent);
        QFETCH(int, heightPercent);
        const PercentSize start{QSize(30, 40), 0, storedHeightPercent};
        const PercentSize p = ApplyPercentSize(start, parent, text, Qt::Orientation(axis));
        QCOMPARE(p.size, size);
        QCOMPARE(p.widthPercent, widthPercent);
        QCOMPARE(p.heightPercent, heightPercent);
    }
    void percentSizeFailures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // The part before "%" is converted as an integer, so its trailing blank is an error and
        // appears in the message.
        QTest::newRow("blank before percent") << "50 %" << "50 ";
        QTest::newRow("word percent") << "half%" << "half";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("percent alone") << "%" << "";
    }
    void percentSizeFailures()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QCOMPARE(conversionMessage([&] { ApplyPercentSize({}, QSize(100, 100), text, Qt::Horizontal); }), bad(error));
    }

    void percentScale()
    {
        QCOMPARE(StrToPercentScale(QStringLiteral("400")), 4.0);
        // 50 must give 0.5, so the division by 100 is in floating point, although the text itself
        // has to be a whole number.
        QCOMPARE(StrToPercentScale(QStringLiteral("50")), 0.5);
        QCOMPARE(conversionMessage([] { StrToPercentScale(QStringLiteral("1.5")); }), bad("1.5"));
    }

    // A ";" ends a name rather than separating two: a final one adds no empty name, yet empty text
    // still gives a list with one empty name.
    void nameList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two") << "a;b" << QStringList{"a", "b"};
        QTest::newRow("empty between") << "a;;b" << QStringList{"a", "", "b"};
        QTest::newRow("final separator") << "a;b;" << QStringList{"a", "b"};
        QTest::newRow("empty text") << "" << QStringList{""};
        QTest::newRow("separator only") << ";" << QStringList{""};
        QTest::newRow("case and blanks kept") << "Btn1; btn2" << QStringList{"Btn1", " btn2"};
    }
    void nameList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QCOMPARE(StrToNameList(text), names);
    }
};

// The palette lookup needs a QGuiApplication, which QTEST_GUILESS_MAIN would not create.
QTEST_MAIN(TestValues)
#include "tst_values.moc"
