/*
 * Pins the parsing rules of IniFile by feeding it text, raw bytes or a file and then asking for
 * sections, keys and values. Most tests go through parse(), which returns a freshly loaded object,
 * so they share no state. The rules under test are case-blind lookup, trimming and quote removal,
 * the first occurrence winning over later duplicates, a length limit on values but not on name
 * lists, and recognition of the encoding from the bytes alone.
 */
#include "script/iniFile.h"

#include "archive/textCodec.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vedaris;

namespace {

IniFile parse(const QString &text)
{
    IniFile ini;
    ini.loadFromText(text);
    return ini;
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void lookupsIgnoreCase()
    {
        const IniFile ini = parse(QStringLiteral("[Main]\nCaption=Hello\n[Главная]\nТип=form\n"));
        QCOMPARE(ini.readString("MAIN", "caption"), QStringLiteral("Hello"));
        QVERIFY(ini.hasSection("main"));
        QVERIFY(ini.hasKey("mAiN", "CAPTION"));
        // Case folding has to cover Cyrillic as well as ASCII, in section and key names alike.
        QCOMPARE(ini.readString(QStringLiteral("ГЛАВНАЯ"), QStringLiteral("тИП")), QStringLiteral("form"));
        QVERIFY(!ini.hasSection("other"));
        QVERIFY(!ini.hasKey("main", "type"));
    }

    // Each row is one line placed in section [s], with the value that key k must then have.
    void values_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "k=v" << "v";
        QTest::newRow("blanks around") << "k =  a b \t" << "a b";
        QTest::newRow("double quotes") << "k=\"hello\"" << "hello";
        QTest::newRow("single quotes") << "k='hello'" << "hello";
        // Trimming comes before quote removal: the outer blanks go, then the quotes, and the
        // blanks that were inside them stay.
        QTest::newRow("quotes after trimming") << "k=  \" spaced \"  " << " spaced ";
        // Only the outermost pair is removed, so ""x"" becomes "x" with its inner quotes still in
        // place.
        QTest::newRow("one pair only") << "k=\"\"x\"\"" << "\"x\"";
        QTest::newRow("unmatched quotes") << "k=\"a'" << "\"a'";
        // A single character is both first and last, so a check of the two ends alone would
        // wrongly treat it as a pair.
        QTest::newRow("lone quote") << "k=\"" << "\"";
        QTest::newRow("quote inside") << "k=a\"b\"" << "a\"b\"";
        QTest::newRow("empty quotes") << "k=\"\"" << "";
        QTest::newRow("semicolon in value") << "k=1;2" << "1;2";
        QTest::newRow("equals in value") << "k=a=b" << "a=b";
        // QString::trimmed() would strip U+00A0 too, so it cannot be used for these values.
        QTest::newRow("no-break space kept") << QStringLiteral("k=\u00A0x\u00A0") << QStringLiteral("\u00A0x\u00A0");
        QTest::newRow("empty value") << "k=" << "";
        QTest::newRow("no equals sign") << "k" << "";
        QTest::newRow("blanks around key") << "  k  = v" << "v";
        QTest::newRow("carriage return") << "k=v\r" << "v";
    }
    void values()
    {
        QFETCH(QString, line);
        QFETCH(QString, value);
        const IniFile ini = parse("[s]\n" + line + "\n");
        QVERIFY(ini.hasKey("s", "k"));
        // No row expects "default", so a key that was not stored cannot pass as one with an empty
        // value.
        QCOMPARE(ini.readString("s", "k", "default"), value);
    }

    void structure()
    {
        // The text packs the odd cases together: a key before any section, blanks inside the
        // brackets and text after them, a repeated key and section, a line with no key name, an
        // empty section name, and a header without its closing bracket that still opens beta.
        const IniFile ini = parse(QStringLiteral(
            "orphan=1\n"
            "; a comment\n"
            "[ Zeta ] trailing text\n"
            "type=form\n"
            "  ;caption=hidden\n"
            "Type=panel\n"
            "left=1\n"
            "=nameless\n"
            "[alpha]\r\n"
            "b=2\r\n"
            "a=1\r\n"
            "[ZETA]\n"
            "top=5\n"
            "[]\n"
            "lost=1\n"
            "[beta\n"
            "c=3"));
        QCOMPARE(ini.sections(), QStringList({"Zeta", "alpha", "beta"}));
        QCOMPARE(ini.keys("zeta"), QStringList({"type", "left"}));
        QCOMPARE(ini.readString("zeta", "type"), QStringLiteral("form")); // first duplicate wins
        QVERIFY(!ini.hasKey("zeta", "caption"));                           // comment
        QVERIFY(!ini.hasKey("zeta", "top"));                               // repeated section adds nothing
        QCOMPARE(ini.keys("alpha"), QStringList({"b", "a"}));              // file order, not sorted
        QCOMPARE(ini.readString("beta", "c"), QStringLiteral("3"));        // last line without newline
        QVERIFY(!ini.hasSection(""));
        QCOMPARE(ini.keys("missing"), QStringList());
        QVERIFY(!ini.listsCut());
    }

    void defaults()
    {
        const IniFile ini = parse(QStringLiteral("[s]\nempty=\n"));
        // A key that is present but empty returns its empty value; the default is for a missing
        // key or section.
        QCOMPARE(ini.readString("s", "empty", "d"), QString(""));
        QCOMPARE(ini.readString("s", "absent", "d"), QStringLiteral("d"));
        QCOMPARE(ini.readString("none", "empty", "d"), QStringLiteral("d"));
    }

    void longValueIsCut()
    {
        const QString longValue(3000, QLatin1Char('x'));
        // With its quotes the second value has 2049 characters, without them 2047. Counting the
        // quotes towards the limit could cost it its end.
        const IniFile ini = parse("[s]\nk=" + longValue + "\nq=\"" + QString(2047, 'y') + "\"\n");
        QCOMPARE(ini.readString("s", "k").size(), IniFile::kMaxValueLength);
        QCOMPARE(ini.readString("s", "q"), QString(2047, 'y')); // quotes come off before the cut
    }

    void nameListsKeepEveryName()
    {
        // 2000 names of 9 characters take 10 each with their terminator: only
        // 1638 fit the profile buffer of 16384, yet every name is listed.
        QString text;
        QString keys;
        for (int i = 0; i < 2000; ++i)
            keys += QStringLiteral("k%1=%2\n").arg(i, 8, 10, QLatin1Char('0')).arg(i);
        // [first] plus s00000001 to s00001999 makes 2000 sections.
        text += "[first]\n" + keys;
        for (int i = 1; i < 2000; ++i)
            text += QStringLiteral("[s%1]\n").arg(i, 8, 10, QLatin1Char('0'));
        const IniFile ini = parse(text);
        // The flag reports that the names outgrew the profile buffer, although the lists
        // themselves stay complete.
        QVERIFY(ini.listsCut());
        QCOMPARE(ini.sections().size(), 2000);
        QCOMPARE(ini.sections().last(), QStringLiteral("s00001999"));
        QCOMPARE(ini.keys("first").size(), 2000);
        QCOMPARE(ini.keys("first").last(), QStringLiteral("k00001999"));
        QVERIFY(ini.hasSection("s00001999"));
        QCOMPARE(ini.readString("first", "k00001999"), QStringLiteral("1999"));
    }

    // The same text in three encodings. loadFromBytes() gets no hint which one it is, and all
    // three must give identical names and values.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = QStringLiteral("[Главная]\r\nCaption=Привет, мир\r\n");
        QTest::newRow("windows-1251") << encodeAnsi(text);
        QTest::newRow("utf-8") << text.toUtf8();
        // A byte order mark left in the text would stand before the "[" of the first header.
        QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        IniFile ini;
        ini.loadFromBytes(bytes);
        QCOMPARE(ini.sections(), QStringList{QStringLiteral("Главная")});
        QCOMPARE(ini.readString(QStringLiteral("главная"), "caption"), QStringLiteral("Привет, мир"));
    }

    void loadsFromDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("BMA0001.tmp");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(encodeAnsi(QStringLiteral("[main]\ntype=form\ncaption=Окно\n")));
        // Closing flushes the buffered bytes, so load() sees the whole file.
        f.close();

        IniFile ini;
        QVERIFY(ini.load(path));
        QCOMPARE(ini.readString("main", "caption"), QStringLiteral("Окно"));
        // A failed load leaves nothing of the previous file behind.
        QVERIFY(!ini.load(dir.filePath("missing.txt")));
        QCOMPARE(ini.sections(), QStringList());
        QVERIFY(!ini.hasSection("main"));
    }
};

QTEST_MAIN(TestIniFile)
#include "tst_iniFile.moc"
