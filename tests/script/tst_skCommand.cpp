/*
 * Covers the command language of script actions: TSkCommand splits text at "//" into commands and
 * each command at "*" into a name and arguments, GetArg() fetches one argument and may ask the
 * user for a file, and InsertValue() puts a control's value into an action before it is run.
 * GetArg() reaches its dialog through the installed Platform, so every test starts with a new
 * recording one, where answers are queued beforehand and events are read afterwards.
 */
#include "script/skCommand.h"

#include "platform/recordingPlatform.h"

#include <QtTest>

using namespace vedaris;

// One parsed command written as "name|argText|arg,arg|tail" for compact tables.
static QString describe(const RCommand &c)
{
    // Arguments are joined with commas, so a row whose argument held a comma or "|" would be
    // ambiguous; the tables have none.
    return c.Name + '|' + c.ArgText + '|' + c.Args.join(',') + '|' + c.Tail;
}

class TestSkCommand : public QObject {
    Q_OBJECT
private:
    // Replaced by init(); tests queue dialog answers in it and read back its events.
    RecordingPlatform *m_platform = nullptr;

private slots:
    // Qt Test calls this before each test function and each data row, so answers and events from
    // one row cannot reach the next.
    void init()
    {
        m_platform = new RecordingPlatform;
        Platform::install(m_platform);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("name only") << "form_mini" << QStringList{"form_mini|||"};
        QTest::newRow("name lower-cased, args kept")
            << "LABEL*Title*Hello" << QStringList{"label|Title*Hello|Title,Hello|"};
        // ArgText keeps the raw "t*a**b", but the empty argument is missing from Args, so b moves
        // up to index 2.
        QTest::newRow("empty argument vanishes") << "label*t*a**b" << QStringList{"label|t*a**b|t,a,b|"};
        QTest::newRow("trailing star") << "x*a*" << QStringList{"x|a*|a|"};
        // After label, the tail still starts with the second "//" of the four. The empty command
        // between them is dropped only when the tail is parsed in turn.
        QTest::newRow("empty commands vanish")
            << "//label*t*x////visible*t*0//"
            << QStringList{"label|t*x|t,x|//visible*t*0//", "visible|t*0|t,0|"};
        // Without a name the whole command is dropped, arguments included.
        QTest::newRow("empty name") << "*label*t*x" << QStringList();
        QTest::newRow("separators only") << "////" << QStringList();
        QTest::newRow("nothing trimmed") << " a * b " << QStringList{" a | b | b |"};
        // Each tail is the original text after the command's "//", so Play keeps its capital there
        // although the parsed name is "play".
        QTest::newRow("tail is unparsed rest")
            << "tree_go*toc*a.htm//Play*Clip*open_file(.swf)*x//html_load*h*b.htm"
            << QStringList{"tree_go|toc*a.htm|toc,a.htm|Play*Clip*open_file(.swf)*x//html_load*h*b.htm",
                           "play|Clip*open_file(.swf)*x|Clip,open_file(.swf),x|html_load*h*b.htm",
                           "html_load|h*b.htm|h,b.htm|"};
        QTest::newRow("single slash is text") << "run*c:/a/b.exe" << QStringList{"run|c:/a/b.exe|c:/a/b.exe|"};
        // The first two slashes separate; the third becomes part of the next name.
        QTest::newRow("triple slash") << "a///b" << QStringList{"a|||/b", "/b|||"};
        QTest::newRow("cyrillic name") << QStringLiteral("ТЕСТ*Да") << QStringList{QStringLiteral("тест|Да|Да|")};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, commands);
        const TSkCommand cmd(text);
        QCOMPARE(cmd.Count, commands.size());
        QStringList got;
        for (const RCommand &c : cmd.Commands)
            got.append(describe(c));
        QCOMPARE(got, commands);
    }

    void getText()
    {
        const TSkCommand cmd(QStringLiteral("LABEL*T*a**b//Nil"));
        // The text is rebuilt from the parsed parts: the name is in lower case and the empty
        // argument between a and b is gone.
        QCOMPARE(cmd.GetText(0), QStringLiteral("label*T*a*b"));
        QCOMPARE(cmd.GetText(1), QStringLiteral("nil"));
        QCOMPARE(cmd.GetText(2), QString());
        QCOMPARE(cmd.GetText(-1), QString());
    }

    void getArg_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QStringList>("answers"); // what the dialog answers; empty = cancel
        QTest::addColumn<QString>("filter");      // expected dialog filter; empty = no dialog
        QTest::addColumn<QString>("result");
        QTest::newRow("plain argument") << "Topics\\A.htm" << QStringList() << "" << "Topics\\A.htm";
        // The mask in parentheses gets a "*" in front to form the dialog filter, so .txt gives
        // *.txt.
        QTest::newRow("open_file answered") << "open_file(.txt)" << QStringList{"/c/a.txt"} << "*.txt" << "/c/a.txt";
        QTest::newRow("open_file cancelled") << "open_file(.txt)" << QStringList() << "*.txt" << "";
        // Only the filter is lower-cased; the path chosen in the dialog comes back as it was.
        QTest::newRow("mask lower-cased") << "Open_File(.BMP)" << QStringList{"/c/B.BMP"} << "*.bmp" << "/c/B.BMP";
        QTest::newRow("no parenthesis") << "open_file" << QStringList{"/c/x"} << "*" << "/c/x";
        // Without a closing parenthesis the mask runs to the end of the text.
        QTest::newRow("no closing parenthesis") << "open_file(.swf" << QStringList() << "*.swf" << "";
        QTest::newRow("text after mask") << "open_file(.htm)x" << QStringList() << "*.htm" << "";
        // The word must match from the first character and be followed by "(" or nothing;
        // otherwise the argument is returned unchanged and no dialog opens.
        QTest::newRow("other word") << "open_files(.txt)" << QStringList() << "" << "open_files(.txt)";
        QTest::newRow("prefix before") << "xopen_file(.txt)" << QStringList() << "" << "xopen_file(.txt)";
        QTest::newRow("blank before") << " open_file(.txt)" << QStringList() << "" << " open_file(.txt)";
    }
    void getArg()
    {
        QFETCH(QString, arg);
        QFETCH(QStringList, answers);
        QFETCH(QString, filter);
        QFETCH(QString, result);
        for (const QString &a : answers)
            m_platform->fileAnswers.enqueue(a);
        // The argument sits at index 1 behind a dummy, so the index has to be honoured.
        QCOMPARE(GetArg(QStringList{"first", arg}, 1), result);
        if (filter.isEmpty()) {
            QVERIFY(m_platform->events.isEmpty());
        } else {
            QCOMPARE(m_platform->events.size(), 1);
            QCOMPARE(m_platform->events[0].kind, QStringLiteral("dialog"));
            QCOMPARE(m_platform->events[0].detail, QStringLiteral("open"));
            QCOMPARE(m_platform->events[0].text, filter);
        }
    }
    void getArgOutOfRange()
    {
        const QStringList args{"a"};
        // Index 1 is one past the end of a one-item list.
        QCOMPARE(GetArg(args, 1), QString());
        QCOMPARE(GetArg(args, -1), QString());
        QCOMPARE(GetArg({}, 0), QString());
        QVERIFY(m_platform->events.isEmpty());
    }

    void insertValue_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("append");
        QTest::addColumn<QString>("result");
        // A replaced insert counts as placing the value, so nothing is appended even with append
        // set.
        QTest::newRow("insert replaced") << "html_load*page*insert" << "a.htm" << true << "html_load*page*a.htm";
        QTest::newRow("insert replaced, no append") << "html_load*page*insert" << "a.htm" << false << "html_load*page*a.htm";
        QTest::newRow("every insert") << "a*insert//b*insert" << "x" << true << "a*x//b*x";
        QTest::newRow("appended") << "tree_go*toc" << "a.htm" << true << "tree_go*toc*a.htm";
        // An existing final star is reused, so no empty argument arises between the two.
        QTest::newRow("appended after star") << "tree_go*toc*" << "a.htm" << true << "tree_go*toc*a.htm";
        QTest::newRow("no append") << "tree_go*toc" << "a.htm" << false << "tree_go*toc";
        QTest::newRow("no append after star") << "tree_go*toc*" << "a.htm" << false << "tree_go*toc*";
        // The search for insert is case-sensitive: INSERT stays as ordinary text and the value is
        // appended after it.
        QTest::newRow("upper case kept") << "x*INSERT" << "v" << true << "x*INSERT*v";
        // The inserted text is not searched again, and it does not cause an append either.
        QTest::newRow("value holding insert") << "x*insert" << "insert" << true << "x*insert";
        // An empty action stays empty, since appending would produce a command without a name.
        QTest::newRow("empty action") << "" << "v" << true << "";
        QTest::newRow("check box state") << "visible*panel1" << "1" << true << "visible*panel1*1";
    }
    void insertValue()
    {
        QFETCH(QString, action);
        QFETCH(QString, value);
        QFETCH(bool, append);
        QFETCH(QString, result);
        QCOMPARE(InsertValue(action, value, append), result);
    }
};

QTEST_MAIN(TestSkCommand)
#include "tst_skCommand.moc"
