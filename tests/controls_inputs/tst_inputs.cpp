// Edit, spin, combo and list boxes, track and progress bars.

#include "archive/gPackUtils.h"
#include "common/testFiles.h"
#include "controls/skComboBox.h"
#include "controls/skEditBox.h"
#include "controls/skListBox.h"
#include "controls/skProgressBar.h"
#include "controls/skSpinEdit.h"
#include "controls/skTrackBar.h"
#include "platform/recordingPlatform.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QFile>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace vedaris;

namespace {
// Captions come back in row order, and an empty box gives an empty list, so one comparison checks
// the count, the texts and their order together.
QStringList itemTexts(const QComboBox &box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

// A list widget holds item objects instead of plain texts. The index stays below count(), so
// item(i) is not null here; the list keeps ownership of it.
QStringList itemTexts(const QListWidget &box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.item(i)->text();
    return out;
}
} // namespace

// Qt Test calls the private slots by name: initTestCase once, init before each test function and
// again before each data row. A slot ending in _data fills the table for the slot of the same
// name. The controls are locals of each test, so what passes between tests is the application
// folder, the recording platform and application-wide state such as the clipboard and the tooltip.
class TestInputs : public QObject {
    Q_OBJECT

private:
    // Held as a member so that the folder outlives the single tests; its destructor removes the
    // folder with everything in it.
    QTemporaryDir m_dir;
    // Set once in initTestCase and passed to Platform::install. The pointer is kept to read and
    // clear the recorded messages; this class never deletes it.
    RecordingPlatform *m_platform = nullptr;

    // A failed QVERIFY returns from this helper only. The calling test is marked as failed but
    // goes on to its next line.
    void writeCourseFile(const QString &name, const QByteArray &bytes)
    {
        QVERIFY(!test::writeFile(m_dir, name, bytes).isEmpty());
    }
    // Encodes to one byte per character, so the seven characters of "Глава;1" become seven bytes,
    // where UTF-8 would need twelve. The conversion to QByteArray happens in the return statement,
    // while the encoder still exists.
    static QByteArray cp1251(const QString &text)
    {
        QStringEncoder enc("windows-1251");
        return enc.encode(text);
    }

private slots:
    // The folder is checked before its path is used. If this slot fails, Qt Test runs none of the
    // test functions.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_platform = new RecordingPlatform;
        Platform::install(m_platform);
        setAppDir(m_dir.path());
    }
    // Without this, a message raised in one row would still be there in the next, and the checks
    // on messages() depend on seeing their own test's messages alone.
    void init() { m_platform->clear(); }

    // Line files -------------------------------------------------------------

    void lineFiles_data()
    {
        // Captions and values are parallel lists: entry i of one belongs to entry i of the other.
        // The flag picks the box type, because the two types read line files by different rules.
        QTest::addColumn<bool>("combo");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("values");

        // A combo line is cut at its first semicolon only, so "Chapter one;load*3;x" gives
        // "Chapter one" and "load*3;x". The second line has nothing before its semicolon and is
        // dropped together with its value.
        QTest::newRow("combo: value with star and semicolons, empty caption skipped")
            << true << QByteArray("Chapter one;load*3;x\r\n;ignored\r\n")
            << QStringList{"Chapter one"} << QStringList{"load*3;x"};
        // The line break here is a bare "\n" and the last line has none, so both forms must be
        // read like the "\r\n" lines of the other rows.
        QTest::newRow("combo: line without separator has an empty value")
            << true << QByteArray("plain\nnext;2") << QStringList{"plain", "next"}
            << QStringList{"", "2"};
        QTest::newRow("combo: blank lines add nothing")
            << true << QByteArray("a;1\r\n\r\nb;2\r\n") << QStringList{"a", "b"}
            << QStringList{"1", "2"};
        QTest::newRow("combo: Windows-1251 text")
            << true << cp1251(QStringLiteral("Глава;1"))
            << QStringList{QStringLiteral("Глава")} << QStringList{"1"};
        // List lines are cut at the three characters "#;#", again at the first one only. The
        // closing line break does not add a second, empty item.
        QTest::newRow("list: value keeps a second separator")
            << false << QByteArray("Intro#;#html_load*h*a.htm#;#x\r\n")
            << QStringList{"Intro"} << QStringList{"html_load*h*a.htm#;#x"};
        // Unlike the combo box, the list keeps one item per line: "#;#v" has an empty caption with
        // value "v", the blank line is empty in both, and "last" has no value.
        QTest::newRow("list: empty captions and blank lines are items")
            << false << QByteArray("#;#v\r\n\r\nlast") << QStringList{"", "", "last"}
            << QStringList{"v", "", ""};
        QTest::newRow("list: a single semicolon is no separator")
            << false << QByteArray("a;b") << QStringList{"a;b"} << QStringList{""};
    }

    void lineFiles()
    {
        QFETCH(bool, combo);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, values);
        writeCourseFile(QStringLiteral("items.txt"), content);

        if (combo) {
            TSkComboBox box;
            // An item from before the load shows that Load replaces the content: if it appended,
            // "old" would lead the captions.
            box.AddItem(QStringLiteral("old"), QStringLiteral("0"));
            box.Load(QStringLiteral("items.txt"));
            QCOMPARE(itemTexts(box), captions);
            QCOMPARE(box.Values(), values);
            // Loading leaves the box with no selection, whatever the number of items.
            QCOMPARE(box.ItemIndex(), -1);
        } else {
            TSkListBox box;
            box.AddItem(QStringLiteral("old"), QStringLiteral("0"));
            box.Load(QStringLiteral("items.txt"));
            QCOMPARE(itemTexts(box), captions);
            QStringList got;
            // Values are read row by row, which also checks that each one sits at the index of its
            // caption.
            for (int i = 0; i < box.count(); ++i)
                got << box.ValueAt(i);
            QCOMPARE(got, values);
        }
        // Dropped lines and lines without a separator are normal input and are not reported to the
        // user.
        QVERIFY(m_platform->messages().isEmpty());
    }

    // The two boxes differ when the file cannot be found: the combo box ends up empty, the list
    // box keeps what it had. Both report the failure.
    void missingLineFile()
    {
        TSkComboBox combo;
        combo.AddItem(QStringLiteral("old"), QStringLiteral("0"));
        combo.Load(QStringLiteral("absent.txt"));
        QCOMPARE(combo.count(), 0);
        QVERIFY(combo.Values().isEmpty());

        TSkListBox list;
        list.AddItem(QStringLiteral("old"), QStringLiteral("0"));
        list.Load(QStringLiteral("absent.txt"));
        QCOMPARE(itemTexts(list), QStringList{"old"}); // an empty entry leaves the old items

        const QString message = QStringLiteral("Не найден файл \r\nabsent.txt");
        // One message per box, naming the file as it was passed to Load, without the folder. The
        // extra parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(m_platform->messages(), (QStringList{message, message}));
    }

    // Both ends are covered: 1 equals the item count and -1 is the index of "nothing selected". A
    // caller can therefore pass ItemIndex() straight in and get an empty string when there is no
    // selection.
    void listBoxValueAtOutOfRange()
    {
        TSkListBox box;
        box.AddItem(QStringLiteral("a"), QStringLiteral("1"));
        QCOMPARE(box.ValueAt(0), QStringLiteral("1"));
        QCOMPARE(box.ValueAt(1), QString());
        QCOMPARE(box.ValueAt(-1), QString());
    }

    // Combo box events -----------------------------------------------------------

    void comboProgrammaticSelection()
    {
        TSkComboBox box;
        QSignalSpy changed(&box, &TSkComboBox::changed);
        box.LoadLines({QStringLiteral("a;1"), QStringLiteral("b;2"), QStringLiteral("c;3")});
        QCOMPARE(changed.count(), 0); // filling selects nothing and raises nothing
        QCOMPARE(box.ItemIndex(), -1);

        // The signal follows a change of index, not the call itself: -1 to 0 raises it, 0 to 0
        // does not, 0 to 2 raises it again.
        box.SetItemIndex(0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(box.CurrentValue(), QStringLiteral("1"));
        box.SetItemIndex(0);
        QCOMPARE(changed.count(), 1); // the same index again raises nothing
        box.SetItemIndex(2);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(box.CurrentValue(), QStringLiteral("3"));

        // Clearing takes the index away from 2, yet this change stays silent, and the current
        // value becomes empty along with the selection.
        box.Clear();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(box.CurrentValue(), QString());
    }

    void comboUserSelectionAndWheel()
    {
        TSkComboBox box;
        box.SetReadOnly(true);
        box.LoadLines({QStringLiteral("a;1"), QStringLiteral("b;2")});
        // Selected before the spy exists, so the spy counts only what the key and the wheel cause.
        box.SetItemIndex(0);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy changed(&box, &TSkComboBox::changed);

        QTest::keyClick(&box, Qt::Key_Down);
        QCOMPARE(box.ItemIndex(), 1);
        QCOMPARE(changed.count(), 1);

        // An angle of 120 is one notch upwards, which in a plain QComboBox selects the previous
        // row. The box stands on row 1, so there is a row to move to and the unchanged index means
        // something.
        QWheelEvent wheel(QPointF(5, 5), box.mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(&box, &wheel);
        // An accepted event is not passed on to the parent widget, so turning the wheel over the
        // box does not scroll what lies around it either.
        QVERIFY(wheel.isAccepted());
        QCOMPARE(box.ItemIndex(), 1);
        QCOMPARE(changed.count(), 1);
    }

    // Going quiet saves the index and silences the signal; leaving it puts the saved index back.
    // Here 0 is saved, the box moves to 2 and then 1, and it ends on 0 with no signal raised.
    void comboQuiet()
    {
        TSkComboBox box;
        box.LoadLines({QStringLiteral("a;1"), QStringLiteral("b;2"), QStringLiteral("c;3")});
        box.SetItemIndex(0);
        QSignalSpy changed(&box, &TSkComboBox::changed);

        box.SetQuiet(true);
        box.SetItemIndex(2);
        // If this call saved again, it would store 2, and the box would finish on 2 instead of 0.
        box.SetQuiet(true); // already quiet: keeps the index saved first
        box.SetItemIndex(1);
        // Going back from 1 to 0 is a change of index too, so it has to happen while the signal is
        // still held back, or the count below would be 1.
        box.SetQuiet(false);
        QCOMPARE(box.ItemIndex(), 0);
        QCOMPARE(changed.count(), 0);

        box.SetItemIndex(1);
        QCOMPARE(changed.count(), 1); // the event is attached again

        // A box refilled with fewer items while quiet selects nothing afterwards.
        box.SetQuiet(true);
        // The saved index is 1, but the refilled box has only row 0. The index no longer fits, so
        // the selection is empty instead of moving to some other row.
        box.Clear();
        box.LoadLines({QStringLiteral("x;9")});
        box.SetQuiet(false);
        QCOMPARE(box.ItemIndex(), -1);
        QCOMPARE(changed.count(), 1);
    }

    // Leaving quiet mode restores the earlier attachment and does not simply switch the event on.
    // An event detached beforehand must still be detached afterwards.
    void comboQuietKeepsADetachedEvent()
    {
        TSkComboBox box;
        box.LoadLines({QStringLiteral("a;1"), QStringLiteral("b;2")});
        QSignalSpy changed(&box, &TSkComboBox::changed);
        box.setChangeAttached(false);
        box.SetQuiet(true);
        box.SetQuiet(false);
        box.SetItemIndex(1);
        QCOMPARE(changed.count(), 0);
        box.setChangeAttached(true);
        // The silent call above left the box on 1, so 0 is a real change and must raise the
        // signal.
        box.SetItemIndex(0);
        QCOMPARE(changed.count(), 1);
    }

    void comboReadOnly()
    {
        TSkComboBox box;
        QVERIFY(!box.ReadOnly());
        // Sends the polish event without showing the box, so the state after polishing can be
        // tested with no window on screen.
        box.ensurePolished(); // the line edit comes with the first polish
        QVERIFY(box.isEditable());
        box.SetReadOnly(true);
        QVERIFY(!box.isEditable());
        box.SetReadOnly(false);
        QVERIFY(box.isEditable());
        // With this policy, Enter in the line edit does not add the typed text as a new row. It
        // has to hold after the switch to read-only and back as well.
        QCOMPARE(box.insertPolicy(), QComboBox::NoInsert);

        // Read-only before it is ever shown: no line edit is built at all.
        TSkComboBox fixed;
        fixed.SetReadOnly(true);
        fixed.show();
        QVERIFY(fixed.ReadOnly());
        QVERIFY(!fixed.isEditable());
        QVERIFY(!fixed.lineEdit());

        // The drop-down list of an editable box is made when it first opens;
        // it must come out as Qt's own editable box has it.
        TSkComboBox typed;
        typed.AddItem(QStringLiteral("Alpha"), QStringLiteral("a"));
        typed.AddItem(QStringLiteral("Beta"), QStringLiteral("b"));
        typed.show();
        QVERIFY(typed.lineEdit());
        QVERIFY(typed.completer());
        // Comparing with a live Qt box instead of fixed constants keeps the checks right for
        // whatever defaults the Qt in use and its style have.
        QComboBox reference;
        reference.setEditable(true);
        QCOMPARE(typed.completer()->completionMode(), reference.completer()->completionMode());
        QCOMPARE(typed.completer()->caseSensitivity(), reference.completer()->caseSensitivity());
        typed.showPopup();
        QVERIFY(typed.view()->isVisible());
        QCOMPARE(typed.view()->model()->rowCount(), 2);
        QCOMPARE(typed.itemDelegate()->metaObject()->className(), reference.itemDelegate()->metaObject()->className());
        QCOMPARE(typed.view()->verticalScrollBarPolicy(), reference.view()->verticalScrollBarPolicy());
        typed.hidePopup();
    }

    // Edit box -------------------------------------------------------------------

    void editDigitFilter_data()
    {
        QTest::addColumn<bool>("numberOnly");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("expected");

        // The modifiers column holds int, so the constant is an int as well; a QFETCH type that
        // differs from the column type would stop the test.
        const int none = Qt::NoModifier;
        QTest::newRow("digit") << true << int(Qt::Key_5) << none << 2 << "125";
        QTest::newRow("letter") << true << int(Qt::Key_A) << none << 2 << "12";
        QTest::newRow("minus") << true << int(Qt::Key_Minus) << none << 2 << "12";
        // In number-only mode Backspace is swallowed like a letter, while Delete still edits: with
        // the cursor at 0 it removes the "1" of "12" and leaves "2".
        QTest::newRow("backspace") << true << int(Qt::Key_Backspace) << none << 2 << "12";
        QTest::newRow("paste") << true << int(Qt::Key_V) << int(Qt::ControlModifier) << 2 << "12";
        QTest::newRow("delete still works") << true << int(Qt::Key_Delete) << none << 0 << "2";
        QTest::newRow("free: letter") << false << int(Qt::Key_A) << none << 2 << "12a";
        QTest::newRow("free: backspace") << false << int(Qt::Key_Backspace) << none << 2 << "1";
    }

    void editDigitFilter()
    {
        QFETCH(bool, numberOnly);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, cursor);
        QFETCH(QString, expected);

        // Only the paste row reads this. A paste that got through would turn "12" into "12x9", and
        // one that filtered the letters into "129"; the row expects neither.
        QApplication::clipboard()->setText(QStringLiteral("x9"));
        TSkEditBox box;
        box.SetNumberOnly(numberOnly);
        box.setText(QStringLiteral("12"));
        // Must follow setText, which moves the cursor to the end of the text.
        box.setCursorPosition(cursor);
        QTest::keyClick(&box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(box.text(), expected);
    }

    // The signal carries its own key codes, not Qt's: Return arrives as 13 and Shift as 0x10,
    // while letters arrive as capitals whether or not Shift is held.
    void editKeyRelease()
    {
        TSkEditBox box;
        QSignalSpy released(&box, &TSkEditBox::keyReleased);
        QTest::keyClick(&box, Qt::Key_A);
        QTest::keyClick(&box, Qt::Key_Return);
        // The last argument marks the event as auto-repeat. Such releases come while a key is held
        // down and must not be reported, so no 'B' appears in the list below.
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"), true);
        QApplication::sendEvent(&box, &repeat);
        QTest::keyClick(&box, Qt::Key_F, Qt::ShiftModifier);

        QList<int> keys;
        for (const QList<QVariant> &args : released)
            keys << args.at(0).toInt();
        // The Shift key's own release counts as a key release too.
        QCOMPARE(keys, (QList<int>{'A', 13, 'F', 0x10}));
        // Index 2 is the release of F, after A and Return. Shift goes up after F, so it still
        // counts as held at that moment.
        QCOMPARE(released.at(2).at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    }

    void editValue_data()
    {
        QTest::addColumn<bool>("numberOnly");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("digits") << true << "42" << 42;
        QTest::newRow("empty") << true << "" << 0;
        QTest::newRow("not a number") << true << "4x" << 0;
        // Larger than a 32-bit int can hold (2147483647), so the conversion fails and gives 0
        // instead of a cut-off number.
        QTest::newRow("too large") << true << "99999999999" << 0;
        QTest::newRow("free text box") << false << "42" << 0;
    }

    void editValue()
    {
        QFETCH(bool, numberOnly);
        QFETCH(QString, text);
        QFETCH(int, value);
        TSkEditBox box;
        box.SetNumberOnly(numberOnly);
        // Setting the text from code does not pass through the key filter, which is how "4x" gets
        // into a number-only box.
        box.setText(text);
        QCOMPARE(box.Value(), value);
    }

    // A linked box takes the value of the first as its minimum and is raised if it lies below.
    // Setting 7 fills the empty box with 7; setting 8 leaves its 9 alone; a minimum of 20 lifts
    // the first box from 8 to 20, and that lifts the second from 9 to 20.
    void editMinimumChain()
    {
        TSkEditBox from, to, plain;
        from.SetNumberOnly(true);
        to.SetNumberOnly(true);

        from.SetMinLink(&plain); // not number-only: no link
        QVERIFY(!from.MinLink());
        from.SetMinLink(&to);
        QCOMPARE(from.MinLink(), &to);

        from.SetValue(7);
        QCOMPARE(to.Minimum(), 7);
        QCOMPARE(to.text(), QStringLiteral("7"));

        to.setText(QStringLiteral("9"));
        from.SetValue(8);
        QCOMPARE(to.text(), QStringLiteral("9")); // above its new minimum already

        from.SetMinimum(20); // raises its own value, which passes on
        QCOMPARE(from.text(), QStringLiteral("20"));
        QCOMPARE(to.text(), QStringLiteral("20"));

        plain.SetValue(5); // only number-only boxes take a value
        QCOMPARE(plain.text(), QString());
    }

    // The minimum is applied at each key release, not when editing ends. A 3 typed into the empty
    // box becomes 10 at once, and a 5 typed next is added to that 10 and gives 105.
    void editMinimumOnKeyRelease()
    {
        TSkEditBox box, linked;
        box.SetNumberOnly(true);
        linked.SetNumberOnly(true);
        box.SetMinimum(10);
        box.SetMinLink(&linked);
        QSignalSpy released(&box, &TSkEditBox::keyReleased);

        // Empties the box so that the typed 3 stands alone and is below the minimum.
        box.setText(QString());
        QTest::keyClick(&box, Qt::Key_3);
        QCOMPARE(box.text(), QStringLiteral("10")); // raised before the action sees it
        QCOMPARE(released.count(), 1);

        QTest::keyClick(&box, Qt::Key_5);
        QCOMPARE(box.text(), QStringLiteral("105"));
        QCOMPARE(linked.Minimum(), 105);
    }

    // The value 4 goes from a to b as a minimum and from b back to a, which already holds 4. The
    // passing on has to end there; otherwise the two boxes would call each other without end.
    void editMinLinksInACircleEnd()
    {
        TSkEditBox a, b;
        a.SetNumberOnly(true);
        b.SetNumberOnly(true);
        a.SetMinLink(&b);
        b.SetMinLink(&a);
        a.SetValue(4);
        QCOMPARE(a.text(), QStringLiteral("4"));
        QCOMPARE(b.text(), QStringLiteral("4"));
    }

    // The inner block destroys the linked box first. The link must then read as null, because the
    // next SetValue would otherwise pass its minimum to a dead object.
    void editMinLinkDestroyed()
    {
        TSkEditBox box;
        box.SetNumberOnly(true);
        {
            TSkEditBox linked;
            linked.SetNumberOnly(true);
            box.SetMinLink(&linked);
        }
        QVERIFY(!box.MinLink());
        box.SetValue(3); // must not touch the destroyed box
        QCOMPARE(box.text(), QStringLiteral("3"));
    }

    // Spin edit ------------------------------------------------------------------

    void spinBounds()
    {
        TSkSpinEdit spin;
        QCOMPARE(spin.Minimum(), -1.0);
        QCOMPARE(spin.Maximum(), 1000000.0);

        spin.SetValue(20);
        // Lowering the maximum pulls the present value down from 20 to 10. New bounds act on the
        // value already there, not only on later calls.
        spin.SetMaximum(10);
        QCOMPARE(spin.Value(), 10.0);
        spin.SetValue(50);
        QCOMPARE(spin.Value(), 10.0);

        spin.SetMinimum(5);
        spin.SetValue(-3);
        QCOMPARE(spin.Value(), 5.0);
        spin.SetMinimum(7);
        QCOMPARE(spin.Value(), 7.0);
    }

    void spinTypedValueRaisedToMinimum()
    {
        TSkSpinEdit spin;
        spin.SetMinimum(5);
        spin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&spin));
        QLineEdit *edit = spin.findChild<QLineEdit *>();
        QVERIFY(edit);
        // The typed 2 has to replace the text. Without the selection it would join the digits
        // already there and might no longer be below 5.
        edit->selectAll();
        QTest::keyClicks(&spin, QStringLiteral("2"));
        // Return ends the editing. After it both the value and the visible text must show 5, so
        // the user sees the value that really applies.
        QTest::keyClick(&spin, Qt::Key_Return);
        QCOMPARE(spin.Value(), 5.0);
        QCOMPARE(edit->text(), QStringLiteral("5"));
    }

    // When the bounds contradict each other, the maximum wins: with minimum 50 and maximum 10 the
    // value is 10, and 30, which breaks both bounds, ends up there too.
    void spinInvertedBoundsSettle()
    {
        TSkSpinEdit spin;
        spin.SetMaximum(10);
        spin.SetMinimum(50); // no value satisfies both: must not bounce for ever
        QCOMPARE(spin.Value(), 10.0);
        spin.SetValue(30);
        QCOMPARE(spin.Value(), 10.0);
    }

    // Track and progress bars -------------------------------------------------------

    void trackBarSeek()
    {
        TSkTrackBar bar;
        bar.resize(220, 30);
        bar.SetMax(100);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QSignalSpy pressed(&bar, &TSkTrackBar::pressed);
        QSignalSpy released(&bar, &TSkTrackBar::released);
        int positionAtRelease = -1;
        // Reads the position inside the signal, because a handler of released seeks to whatever
        // Position() returns at that moment. The starting value -1 fails the check below if the
        // signal never comes.
        connect(&bar, &TSkTrackBar::released, this, [&] { positionAtRelease = bar.Position(); });

        bar.SetPosition(40);
        QCOMPARE(pressed.count() + released.count(), 0); // the player moves it silently

        // Eight pixels from the right edge of a bar about 220 wide is some 96 percent of the way
        // along. The check asks only for more than 90, since the handle and margins of the style
        // shift the exact result.
        const QPoint nearEnd(bar.width() - 8, bar.height() / 2);
        QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, nearEnd);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(released.count(), 0);
        QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, nearEnd);
        QCOMPARE(released.count(), 1);
        QVERIFY2(positionAtRelease > 90, qPrintable(QString::number(positionAtRelease)));

        // The position was above 90, so the smaller maximum has to pull it down to 50.
        bar.SetMax(50);
        QCOMPARE(bar.Position(), 50);
    }

    // The position is held within the maximum from both sides: 300 is cut to 100 when it is set,
    // and a later maximum of 10 cuts the stored 100 to 10.
    void progressBarPosition()
    {
        TSkProgressBar bar;
        QCOMPARE(bar.Max(), 100);
        bar.SetPosition(30);
        QCOMPARE(bar.Position(), 30);
        bar.SetPosition(300);
        QCOMPARE(bar.Position(), 100);
        bar.SetMax(10);
        QCOMPARE(bar.Position(), 10);
    }

    // List box -------------------------------------------------------------------

    void listBoxDoubleClick()
    {
        TSkListBox box;
        box.AddItem(QStringLiteral("one"), QStringLiteral("1"));
        box.AddItem(QStringLiteral("two"), QStringLiteral("2"));
        box.resize(200, 120);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy dbl(&box, &TSkListBox::doubleClicked);

        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the box, whose frame would shift the point.
        const QPoint second = box.visualItemRect(box.item(1)).center();
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, second);
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(box.ItemIndex(), 1);
        QCOMPARE(box.ValueAt(box.ItemIndex()), QStringLiteral("2"));

        // In a box 120 high the two rows end well above y 110, so this point hits no item and the
        // signal still has to come.
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 110));
        QCOMPARE(dbl.count(), 2); // below the items too: the engine decides what runs
    }

    void listBoxLongItemHint()
    {
        TSkListBox box;
        box.setToolTip(QStringLiteral("own hint"));
        const QString longText = QStringLiteral("an item text far wider than the list box is");
        box.AddItem(QStringLiteral("short"), QString());
        box.AddItem(longText, QString());
        const int textWidth = QFontMetrics(QFont()).horizontalAdvance(longText);
        // At this width the text is 25 pixels wider than the space counted for it, so the long
        // item gets a hint and the short one does not.
        box.resize(textWidth, 120); // width - 25 is less than the text
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));

        const QRect row = box.visualItemRect(box.item(1));
        const auto hint = box.longItemHint(row.center());
        QVERIFY(hint);
        QCOMPARE(hint->text, longText);
        // The area covers the full width of the row, not just its text, so the pointer can move
        // sideways without leaving it.
        QCOMPARE(hint->cursorRect, QRect(0, row.top(), box.viewport()->width(), row.height()));
        QCOMPARE(hint->globalPos, box.viewport()->mapToGlobal(QPoint(0, row.top())) - QPoint(2, 1));

        QVERIFY(!box.longItemHint(box.visualItemRect(box.item(0)).center()));
        QVERIFY(!box.longItemHint(QPoint(5, 115))); // no item there

        // The same through the hint machinery: the long item shows its text,
        // elsewhere the box's own hint shows.
        // The hint lies over the item, under the pointer: it lets the pointer
        // through and stays while the pointer rests or moves along the row.
        QHelpEvent overLong(QEvent::ToolTip, row.center(), box.viewport()->mapToGlobal(row.center()));
        // Sent directly, so the test does not wait for the tooltip delay or depend on where the
        // real pointer is.
        QApplication::sendEvent(box.viewport(), &overLong);
        auto *tip = qobject_cast<QLabel *>(box.longHintWindow());
        QVERIFY(tip && tip->isVisible());
        QCOMPARE(tip->text(), longText);
        QCOMPARE(tip->pos(), hint->globalPos);
        QVERIFY(tip->windowFlags() & Qt::WindowTransparentForInput);
        QVERIFY(tip->testAttribute(Qt::WA_TransparentForMouseEvents));
        const auto moveTo = [&box](QPoint p) {
            QMouseEvent move(QEvent::MouseMove, p, box.viewport()->mapToGlobal(p), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(box.viewport(), &move);
        };
        moveTo(row.center() + QPoint(10, 0));
        // Gives the event loop time to run anything that would hide the hint late, so the check
        // does not pass just because it came too early.
        QTest::qWait(50);
        QVERIFY(tip->isVisible());
        moveTo(box.visualItemRect(box.item(0)).center());
        // Checked without waiting: leaving the row must hide the hint while the move event itself
        // is being handled.
        QVERIFY(!tip->isVisible());

        // The width less 25 now equals the text width exactly. This is the limit case: a hint is
        // due only when the text is wider than that space, not when it just fits.
        box.resize(textWidth + 25, 120); // now wide enough
        const QPoint p = box.visualItemRect(box.item(1)).center();
        QVERIFY(!box.longItemHint(p));
        QHelpEvent overFitting(QEvent::ToolTip, p, box.viewport()->mapToGlobal(p));
        QApplication::sendEvent(box.viewport(), &overFitting);
        // The comparison is retried because the tooltip may not be up as soon as the event
        // returns.
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("own hint"));
        // The tooltip belongs to the whole application, so it would otherwise stay on screen into
        // the next test.
        QToolTip::hideText();
    }

    void listBoxMultiSelect()
    {
        TSkListBox box;
        QVERIFY(!box.MultiSelect());
        box.SetMultiSelect(true);
        QVERIFY(box.MultiSelect());
        box.SetMultiSelect(false);
        QCOMPARE(box.selectionMode(), QAbstractItemView::SingleSelection);
    }

    // describe() ---------------------------------------------------------------------

    void describeFields()
    {
        // Takes the common base class, so one lambda serves all the controls. Whole objects are
        // compared, so a surplus key fails the test just as a missing one does, and the order of
        // keys does not matter.
        auto json = [](const SkControl &c) {
            QJsonObject o;
            c.describe(o);
            return o;
        };

        TSkEditBox edit;
        edit.Action = QStringLiteral("label*t*x");
        edit.setToolTip(QStringLiteral("h"));
        edit.SetNumberOnly(true);
        // The box is still empty here, so the minimum also sets its value; that is why the result
        // shows 3 under both "value" and "min".
        edit.SetMinimum(3);
        QCOMPARE(json(edit), (QJsonObject{{"action", "label*t*x"}, {"hint", "h"}, {"value", 3}, {"min", 3}}));
        TSkEditBox freeText;
        freeText.setText(QStringLiteral("12"));
        // In a free text box "value" and "min" are left out altogether, even though the text is a
        // number.
        QCOMPARE(json(freeText), (QJsonObject{{"action", ""}, {"hint", ""}}));

        TSkSpinEdit spin;
        spin.SetMaximum(9);
        spin.SetValue(4);
        // The minimum is the default of -1. A spin edit and a progress bar give no "action",
        // unlike the other controls tested here.
        QCOMPARE(json(spin), (QJsonObject{{"hint", ""}, {"value", 4}, {"min", -1}, {"max", 9}}));

        TSkComboBox combo;
        combo.Action = QStringLiteral("go*insert");
        combo.LoadLines({QStringLiteral("a;1"), QStringLiteral("b;2")});
        combo.SetItemIndex(1);
        const QJsonArray comboItems{QJsonObject{{"text", "a"}, {"value", "1"}},
                                    QJsonObject{{"text", "b"}, {"value", "2"}}};
        QCOMPARE(json(combo), (QJsonObject{{"action", "go*insert"}, {"hint", ""},
                                           {"items", comboItems}, {"index", 1}}));

        TSkListBox list;
        // The separator counts only when lines are loaded. AddItem takes the value as it is, so
        // "v#;#w" stays whole.
        list.AddItem(QStringLiteral("x"), QStringLiteral("v#;#w"));
        const QJsonArray listItems{QJsonObject{{"text", "x"}, {"value", "v#;#w"}}};
        QCOMPARE(json(list), (QJsonObject{{"action", ""}, {"hint", ""},
                                          {"items", listItems}, {"index", -1}}));

        TSkTrackBar track;
        track.SetMax(30);
        track.SetPosition(12);
        QCOMPARE(json(track), (QJsonObject{{"action", ""}, {"hint", ""}, {"position", 12}, {"max", 30}}));

        TSkProgressBar progress;
        progress.SetPosition(7);
        QCOMPARE(json(progress), (QJsonObject{{"hint", ""}, {"position", 7}, {"max", 100}}));
    }
};

// Supplies main(), which creates the application object the widgets need and then runs the slots.
// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(TestInputs)
#include "tst_inputs.moc"
