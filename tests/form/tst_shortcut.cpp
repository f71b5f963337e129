// Shortcut codes: the text scripts write, the text menus show and the codes
// that key presses produce must agree, or hot keys silently never fire.

#include "controls/shortcut.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QtTest>

using namespace vedaris;

// Checks shortcut codes from each side: text to code, code back to text, key event to code, and
// code to QKeySequence. A code is one int with the key in the low byte and the modifiers above it:
// 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt, while 0 means no shortcut. Qt Test runs a slot once per
// row of its _data partner. Expected codes are literals, so an error that two converters share
// still shows up, which a round trip alone would miss.
class TestShortcut : public QObject {
    Q_OBJECT
private slots:
    void textToShortCut_data();
    void textToShortCut();
    void roundTrip();
    void keyEvent_data();
    void keyEvent();
    void keySequence();
};

void TestShortcut::textToShortCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("letter") << "F" << 0x46;
    QTest::newRow("lower letter") << "f" << 0x46;
    QTest::newRow("digit") << "7" << 0x37;
    QTest::newRow("ctrl") << "Ctrl+F" << (0x4000 | 0x46);
    QTest::newRow("lower prefix") << "ctrl+f" << (0x4000 | 0x46);
    QTest::newRow("caret") << "^S" << (0x4000 | 0x53);
    // The prefix bits combine: 0x2000 | 0x4000 | 0x8000 is 0xE000, and with Q the code is 0xE051.
    QTest::newRow("all prefixes") << "Shift+Ctrl+Alt+Q" << (0xE000 | 0x51);
    QTest::newRow("any order") << "alt+SHIFT+ctrl+q" << (0xE000 | 0x51);
    QTest::newRow("caret with alt") << "Alt+^X" << (0xC000 | 0x58);
    QTest::newRow("F1") << "F1" << 0x70;
    QTest::newRow("F12 shift") << "Shift+F12" << (0x2000 | 0x7B);
    // Function keys are consecutive from F1 at 0x70, so F24 is 0x70 + 23 = 0x87.
    QTest::newRow("F24") << "f24" << 0x87;
    QTest::newRow("BkSp") << "BkSp" << 0x08;
    QTest::newRow("Tab") << "Tab" << 0x09;
    QTest::newRow("Enter") << "ENTER" << 0x0D;
    QTest::newRow("Esc") << "esc" << 0x1B;
    QTest::newRow("Space") << "Ctrl+Space" << (0x4000 | 0x20);
    QTest::newRow("PgUp") << "PgUp" << 0x21;
    QTest::newRow("PgDn") << "PgDn" << 0x22;
    QTest::newRow("End") << "End" << 0x23;
    QTest::newRow("Home") << "Home" << 0x24;
    QTest::newRow("Left") << "Alt+Left" << (0x8000 | 0x25);
    QTest::newRow("Up") << "Up" << 0x26;
    QTest::newRow("Right") << "Right" << 0x27;
    QTest::newRow("Down") << "Down" << 0x28;
    QTest::newRow("Ins") << "Ins" << 0x2D;
    QTest::newRow("Del") << "Shift+Del" << (0x2000 | 0x2E);
    QTest::newRow("system name") << "Delete" << 0x2E;
    QTest::newRow("empty") << "" << 0;
    // A prefix without a valid key must give 0, not a bare 0x4000.
    QTest::newRow("prefix only") << "Ctrl+" << 0;
    QTest::newRow("unknown key") << "Ctrl+Foo" << 0;
    // F0 and F25 sit just outside the range; F01 and F+1 would pass as 1 if the digits went
    // through a lenient number parser.
    QTest::newRow("F0") << "F0" << 0;
    QTest::newRow("F25") << "F25" << 0;
    QTest::newRow("F01") << "F01" << 0;
    QTest::newRow("F+1") << "F+1" << 0;
    QTest::newRow("two keys") << "AB" << 0;
    QTest::newRow("prefix without plus") << "CtrlF" << 0;
}

void TestShortcut::textToShortCut()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(TextToShortCut(text), code);
}

void TestShortcut::roundTrip()
{
    // These are written as ShortCutToText spells them, prefixes in the order Shift, Ctrl, Alt,
    // because the result is compared exactly.
    for (const char *text : {"Ctrl+F", "Shift+Ctrl+Alt+Q", "F5", "Alt+BkSp", "Shift+PgDn", "Del", "9"}) {
        const int code = TextToShortCut(QString::fromLatin1(text));
        QVERIFY2(code != 0, text);
        QCOMPARE(ShortCutToText(code), QString::fromLatin1(text));
    }
    QCOMPARE(ShortCutToText(0), QString());
}

void TestShortcut::keyEvent_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    QTest::newRow("ctrl+f") << int(Qt::Key_F) << int(Qt::ControlModifier) << (0x4000 | 0x46);
    QTest::newRow("ctrl+alt+q") << int(Qt::Key_Q) << int(Qt::ControlModifier | Qt::AltModifier)
                                << (0xC000 | 0x51);
    QTest::newRow("esc") << int(Qt::Key_Escape) << 0 << 0x1B;
    QTest::newRow("return") << int(Qt::Key_Return) << 0 << 0x0D;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0x0D;
    // The keypad modifier changes the code: the same digit in the main row would be 0x35.
    QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 0x65;
    QTest::newRow("f5") << int(Qt::Key_F5) << 0 << 0x74;
    // Qt reports the shifted character, so the code has to lead back to the 1 key (0x31).
    QTest::newRow("shift+1 reports !") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier)
                                       << (0x2000 | 0x31);
    QTest::newRow("backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << (0x2000 | 0x09);
    // This Cyrillic letter shares its physical key with F, so Ctrl+F must fire under either
    // layout.
    QTest::newRow("russian layout") << 0x0410 /* А */ << int(Qt::ControlModifier)
                                    << (0x4000 | 0x46);
    QTest::newRow("meta ignored") << int(Qt::Key_A) << int(Qt::MetaModifier) << 0x41;
    // An unknown key drops the modifier too, leaving 0.
    QTest::newRow("no key") << int(Qt::Key_unknown) << int(Qt::ControlModifier) << 0;
}

void TestShortcut::keyEvent()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    // The event carries no text or native key codes, so the result rests on key and modifiers
    // alone.
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(shortcutFromKeyEvent(&event), code);
}

void TestShortcut::keySequence()
{
    QCOMPARE(shortcutToKeySequence(TextToShortCut("Ctrl+Shift+F")),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    QCOMPARE(shortcutToKeySequence(TextToShortCut("F3")), QKeySequence(Qt::Key_F3));
    QVERIFY(shortcutToKeySequence(0).isEmpty());
}

QTEST_MAIN(TestShortcut)
#include "tst_shortcut.moc"
