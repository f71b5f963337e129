// vedaris-pack end to end: create, list, cat, extract, and hostile input.

#include "archive/packWriter.h"
#include "common/archiveBytes.h"
#include "common/testFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vedaris;

namespace {

// Result of one run of the tool. code starts at -1, a value no test expects, so a run that did not
// end normally cannot pass for an exit code of 0, 1 or 2.
struct Run {
    int code = -1;
    QByteArray out;
    QString err;
};

// Runs the real executable and blocks until it ends, so each check sees finished files and
// complete output. An empty workingDir leaves the child in the test's own current directory.
Run pack(const QStringList &args, const QString &workingDir = QString())
{
    QProcess p;
    p.setWorkingDirectory(workingDir);
    p.start(QStringLiteral(VEDARIS_PACK_EXE), args);
    p.waitForFinished(30000);
    // Output is read only after the wait. A crash is mapped to -1 because exitCode() means
    // something only after a normal exit.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

using vedaris::test::writeFile;

// Returns a marker instead of an empty array when the file cannot be opened, so a comparison tells
// a missing file from an empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lists files as sorted paths relative to dir, with forward slashes. Hidden files are included so
// that a stray one fails the comparison; a folder without files does not show up.
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    // QDirIterator promises no order, so the result is sorted before tests compare it with a
    // literal list.
    out.sort();
    return out;
}

} // namespace

// Drives the packer as a separate process and judges it by exit code, the two output streams and
// the files left on disk. PackWriter and the byte helpers step in where an archive is needed that
// the create command would not produce. The temporary directory is shared by the test functions
// and their data rows, so each function uses file names of its own, and a row that would be misled
// by an earlier row's files must remove them.
class TestPack : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString p(const QString &rel) { return tmp.filePath(rel); }

private slots:
    void roundTrip()
    {
        QVERIFY(writeFile(p("src/Struct_Main.txt"), "[main]\r\ntype=form\r\n"));
        QVERIFY(writeFile(p("src/Pics/Logo.JPG"), QByteArray("\xFF\xD8\x00\x01", 4)));
        QVERIFY(writeFile(p("src/уроки/Первый.htm"), "<html/>"));
        // Source names mix capitals and Cyrillic; the archive is expected to hold them
        // lower-cased, with backslashes, in sorted order.
        const QString arc = p("interface.dat");
        Run r = pack({"create", arc, p("src/"), "--scramble", "*.txt"});
        QCOMPARE(r.code, 0);

        r = pack({"list", arc});
        QCOMPARE(r.code, 0);
        const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // Columns are index, size, offset, scramble flag and name. Data begins after a 15-byte
        // header, so the offsets are running sums: 15, 15 + 4 = 19, 19 + 19 = 38.
        QCOMPARE(lines.at(0), QStringLiteral("0\t4\t15\t0\tpics\\logo.jpg"));
        QCOMPARE(lines.at(1), QStringLiteral("1\t19\t19\t1\tstruct_main.txt"));
        QCOMPARE(lines.at(2), QStringLiteral("2\t7\t38\t0\tуроки\\первый.htm"));

        // The scrambled entry is not stored in the clear.
        QVERIFY(!readFile(arc).contains("type=form"));

        r = pack({"cat", arc, "STRUCT_MAIN.TXT"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray("[main]\r\ntype=form\r\n"));
        // Lookup ignores case for Cyrillic letters too, not just for ASCII.
        r = pack({"cat", arc, "Уроки\\Первый.HTM"});
        QCOMPARE(r.out, QByteArray("<html/>"));
        // Only case is folded in a lookup. The stored name has a backslash, so the same name with
        // a slash is not found, and the error repeats the name as it was asked for.
        r = pack({"cat", arc, "pics/logo.jpg"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("pics/logo.jpg"));
        QVERIFY(r.out.isEmpty());

        const QString out = p("out");
        r = pack({"extract", arc, out});
        QCOMPARE(r.code, 0);
        QCOMPARE(filesUnder(out), (QStringList{"pics/logo.jpg", "struct_main.txt", "уроки/первый.htm"}));
        QCOMPARE(readFile(out + "/struct_main.txt"), QByteArray("[main]\r\ntype=form\r\n"));

        // Packing the extracted tree gives the same archive.
        r = pack({"create", p("again.dat"), out, "--scramble", "*.TXT"});
        QCOMPARE(r.code, 0);
        // Byte equality needs a stable entry order and a scramble pattern that ignores case: *.TXT
        // must still match struct_main.txt, or its flag and bytes would differ.
        QCOMPARE(readFile(p("again.dat")), readFile(arc));
    }

    void emptyDirectoryGivesEmptyArchive()
    {
        QDir().mkpath(p("empty"));
        QCOMPARE(pack({"create", p("empty.dat"), p("empty")}).code, 0);
        // An archive without entries is a file of zero bytes, with no header. QFileInfo reports 0
        // for a missing file as well; the list call below, which fails on a missing file, shows
        // that this one exists.
        QCOMPARE(QFileInfo(p("empty.dat")).size(), 0);
        const Run r = pack({"list", p("empty.dat")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.isEmpty());
    }

    void excludeAndOutputInsideTree()
    {
        QVERIFY(writeFile(p("tree/a.txt"), "a"));
        QVERIFY(writeFile(p("tree/CMakeLists.txt"), "x"));
        // The output lies inside the tree being packed, yet the archive must not list itself. The
        // exclude pattern is lower-case and still has to match CMakeLists.txt.
        QCOMPARE(pack({"create", p("tree/interface.dat"), p("tree"), "--exclude", "cmakelists.txt"}).code, 0);
        const Run r = pack({"list", p("tree/interface.dat")});
        QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("0\t1\t15\t0\ta.txt\n"));
    }

    void readFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad signature") << QByteArray("PK\3\4 not an archive") << "Неверная сигнатура архива";
        // The explicit length 16 keeps the embedded zero bytes. The header is whole and puts the
        // directory at 15, where a single byte is left, too little for a record.
        QTest::newRow("truncated directory") << QByteArray("BMA\0\0\0\0\x0f\0\0\0\0\0\0\0\x09", 16)
                                             << "not a readable archive";
    }
    void readFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QVERIFY(writeFile(p("broken.dat"), bytes));
        // The three reading commands must fail alike, with the reason on stderr.
        for (const QStringList &args : {QStringList{"list", p("broken.dat")}, QStringList{"cat", p("broken.dat"), "a"},
                                        QStringList{"extract", p("broken.dat"), p("never")}}) {
            const Run r = pack(args);
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(message), qPrintable(r.err));
        }
        // An unreadable archive has to be refused before extract creates its target folder.
        QVERIFY(!QFileInfo::exists(p("never")));
        const Run missing = pack({"list", p("no-such.dat")});
        QCOMPARE(missing.code, 1);
        QVERIFY(missing.err.contains("no such file"));
    }

    void extractRejectsHostileNames()
    {
        const QString root = p("hostile");
        const QString arc = p("hostile.dat");
        PackWriter w;
        QVERIFY(w.open(arc));
        // The names climb out with "..", start at a root, carry a drive letter at the front or
        // further in, end in "..", are empty or hold a control character. PackWriter takes them as
        // given, so the refusal must come from extract.
        const QStringList hostile{"..\\evil.txt", "sub\\..\\..\\evil2.txt", "\\abs.txt", "/abs2.txt",
                                  "c:\\drive.txt", "sub\\c:evil.txt", "a\\..", "", "ctl\x01.txt"};
        for (const QString &name : hostile)
            QVERIFY(w.addEntry(name, "bad"));
        QVERIFY(w.addEntry("ok\\good.txt", "good"));
        QVERIFY(w.finish());

        // The target is one level below root, so a file that climbed one step, such as
        // ..\evil.txt, would land in root and show up in filesUnder(root).
        const Run r = pack({"extract", arc, root + "/out"});
        QCOMPARE(r.code, 1);
        // One message for each refused name: nine names, nine times "unsafe". The good entry after
        // them is still extracted, although the exit code is 1.
        QCOMPARE(r.err.count("unsafe"), hostile.size());
        QCOMPARE(filesUnder(root), QStringList{"out/ok/good.txt"});
        QVERIFY(!QFileInfo::exists(p("evil.txt")));
        QVERIFY(!QFileInfo::exists("/abs2.txt"));
        QCOMPARE(readFile(root + "/out/ok/good.txt"), QByteArray("good"));
    }

    void extractMakesFoldersOnceAndReportsOneItCannot()
    {
        // Entries of one folder need not follow each other; a folder that
        // cannot be made (a file stands in its place) fails only its entries.
        const QString arc = p("folders.dat");
        PackWriter w;
        QVERIFY(w.open(arc));
        // Each entry holds its own name as data, so the checks below also catch contents that
        // ended up in the wrong file.
        for (const char *name : {"a\\1.txt", "b\\c\\2.txt", "a\\3.txt", "blocked\\4.txt", "b\\c\\5.txt"})
            QVERIFY(w.addEntry(QString::fromLatin1(name), name));
        QVERIFY(w.finish());
        const QString out = p("folders");
        QVERIFY(writeFile(out + "/blocked", "a file, not a folder"));
        const Run r = pack({"extract", arc, out});
        QCOMPARE(r.code, 1);
        // The message shows the path with a slash, though the entry is stored with a backslash.
        QVERIFY2(r.err.contains("blocked/4.txt"), qPrintable(r.err));
        QCOMPARE(filesUnder(out), (QStringList{"a/1.txt", "a/3.txt", "b/c/2.txt", "b/c/5.txt", "blocked"}));
        QCOMPARE(readFile(out + "/a/3.txt"), QByteArray("a\\3.txt"));
        QCOMPARE(readFile(out + "/b/c/5.txt"), QByteArray("b\\c\\5.txt"));
    }

    void createTakesRelativePaths()
    {
        QVERIFY(writeFile(p("pk/src/A.txt"), "a"));
        QVERIFY(writeFile(p("pk/src/sub/B.txt"), "b"));
        // Both paths are relative and must resolve against the child's working directory. Entry
        // names are still relative to pk/src, so no "pk" prefix appears in the listing.
        const Run r = pack({"create", "pk/out.dat", "pk/src"}, tmp.path());
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(QString::fromUtf8(pack({"list", "pk/out.dat"}, tmp.path()).out),
                 QStringLiteral("0\t1\t15\t0\ta.txt\n1\t1\t16\t0\tsub\\b.txt\n"));
    }

    void damagedEntries_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("damage");
        // "ok" (2 bytes at 15) is sound; "bad.txt" is not.
        const auto arc = [](qint32 size, qint32 offset) {
            // The directory starts at 17, after the 15-byte header and the two data bytes. The
            // whole file is 46 bytes, so a range ending at 1015 or starting at 5000 lies outside
            // it.
            return test::header(17) + "ok" + test::record("ok", 2, 15) + test::record("bad.txt", size, offset);
        };
        QTest::newRow("size past the end") << arc(1000, 15) << "1000 bytes at offset 15 end past the end";
        QTest::newRow("offset past the end") << arc(2, 5000) << "2 bytes at offset 5000 end past the end";
        QTest::newRow("negative size") << arc(-3, 15) << "negative size -3";
        QTest::newRow("negative offset") << arc(2, -15) << "negative offset -15";
    }
    void damagedEntries()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, damage);
        QVERIFY(writeFile(p("damaged.dat"), bytes));
        // The message must name the entry by index and by name; the bad record is the second one,
        // hence entry 1.
        const QString named = QStringLiteral("damaged archive: entry 1 \"bad.txt\": ") + damage;

        Run r = pack({"list", p("damaged.dat")});
        // Damage in one record does not stop the archive from opening. It shows in the exit code
        // and on stderr, while the listing stays complete.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(named), qPrintable(r.err));
        QCOMPARE(QString::fromUtf8(r.out).count('\n'), 2); // both records are still listed

        r = pack({"cat", p("damaged.dat"), "bad.txt"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(named), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(pack({"cat", p("damaged.dat"), "ok"}).out, QByteArray("ok"));

        // The sound entry is extracted, the damaged one named and left out.
        const QString out = p("damaged-out");
        r = pack({"extract", p("damaged.dat"), out});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(named), qPrintable(r.err));
        QCOMPARE(filesUnder(out), QStringList{"ok"});
        // The rows share this folder. Left in place, the "ok" from one row would satisfy the file
        // check of the next even if nothing had been extracted.
        QVERIFY(QDir(out).removeRecursively());
    }

    // Exit code 2 stands for a command line that cannot be understood, such as --scramble without
    // its pattern; 1 stands for a proper command that failed, here on a source folder that does
    // not exist.
    void usageErrors()
    {
        QCOMPARE(pack({}).code, 2);
        QCOMPARE(pack({"frobnicate"}).code, 2);
        QCOMPARE(pack({"create", p("x.dat"), p("nowhere")}).code, 1);
        QCOMPARE(pack({"create", p("x.dat"), p("."), "--scramble"}).code, 2);
    }
};

QTEST_GUILESS_MAIN(TestPack)
#include "tst_pack.moc"
