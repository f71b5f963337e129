// ResourceArchive on its own: each test builds archives of its own, over a
// buffer or a file, with no process-wide state.

#include "archive/packWriter.h"
#include "archive/resourceArchive.h"
#include "archive/textCodec.h"
#include "common/archiveBytes.h"
#include "common/testFiles.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vedaris;
using namespace vedaris::test;

namespace {

// A well-formed archive: "hello" at 15 as a.txt.
QByteArray smallArchive()
{
    // The data follows the 15-byte header, so the directory offset is 15 + 5 = 20. The argument of
    // header() must change with the length of the data.
    return header(20) + "hello" + record("a.txt", 5, 15);
}

// An archive over its own copy of \a bytes.
struct BufferArchive {
    // Declaration order matters: buffer points at bytes and archive at buffer, so they are built
    // in this order and destroyed in reverse. The inner pointers also rule out copying or moving
    // the struct.
    QByteArray bytes;
    QBuffer buffer{&bytes};
    ResourceArchive archive{&buffer};
    explicit BufferArchive(const QByteArray &b) : bytes(b) {}
};

} // namespace

// Lets QTest carry the enum as a data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ResourceArchive::Error)

class TestResourceArchive : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    // Rows damage the layout one step at a time: signature, header, directory offset, records. The
    // last column is a fragment of the expected message, and an empty one means no message at all.
    void directory_data()
    {
        using E = ResourceArchive::Error;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<E>("error");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("errorText");

        QTest::newRow("empty file") << QByteArray() << E::None << 0 << QString();
        // Only the three signature bytes differ from a well-formed archive, so nothing else can
        // cause the error.
        QTest::newRow("bad signature") << QByteArray("ZIP").append(smallArchive().mid(3)) << E::Signature << 0
                                       << "Неверная сигнатура архива";
        // Two bytes are neither an empty file, which is valid, nor enough to compare with the
        // signature.
        QTest::newRow("shorter than signature") << QByteArray("BM") << E::Signature << 0 << "сигнатура";
        // The signature is right but only 8 of the 15 header bytes are there, so this is a format
        // error rather than a signature error.
        QTest::newRow("short header") << QByteArray("BMA\0\0\0\0\1", 8) << E::Format << 0 << "header";
        QTest::newRow("well formed") << smallArchive() << E::None << 1 << QString();
        QTest::newRow("high offset bits ignored")
            << header(20, 0x7fff1234) + "hello" + record("a.txt", 5, 15) << E::None << 1 << QString();
        // The file is exactly 20 bytes, so the directory would start at its end. That is an error:
        // once there is a header, at least one record must follow.
        QTest::newRow("directory offset at end of file") << header(20) + "hello" << E::Format << 0 << "offset 20";
        QTest::newRow("directory offset beyond file") << header(4000) + "hello" << E::Format << 0 << "offset 4000";
        QTest::newRow("negative directory offset") << header(-5) + "hello" + record("a", 1, 15) << E::Format << 0
                                                   << "offset -5";
        QTest::newRow("record cut in the name")
            << header(20) + "hello" + record("a.txt", 5, 15).left(4) << E::Format << 0 << "cut short";
        // Without its last byte a record is incomplete, even though name, size and offset are
        // whole.
        QTest::newRow("record cut in the flag")
            << header(20) + "hello" + record("a.txt", 5, 15).chopped(1) << E::Format << 0 << "cut short";
        // The first record is complete, yet no entries are expected: a cut directory yields
        // nothing rather than the part that could be read.
        QTest::newRow("second record cut short")
            << header(20) + "hello" + record("a.txt", 5, 15) + QByteArray(1, '\7') << E::Format << 0 << "cut short";
        // Reading must stop cleanly when a record ends on the last byte. The second record has an
        // empty name and no data, and still counts as an entry.
        QTest::newRow("two records, last ends at end of file")
            << header(20) + "hello" + record("a.txt", 5, 15) + record("", 0, 0) << E::None << 2 << QString();
    }
    void directory()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(ResourceArchive::Error, error);
        QFETCH(int, entries);
        QFETCH(QString, errorText);
        BufferArchive b(bytes);
        // The return value, error() and isOpen() must agree in success and in failure.
        QCOMPARE(b.archive.open(), error == ResourceArchive::Error::None);
        QCOMPARE(b.archive.error(), error);
        QCOMPARE(b.archive.isOpen(), error == ResourceArchive::Error::None);
        QCOMPARE(b.archive.entries().size(), entries);
        if (errorText.isEmpty())
            QVERIFY(b.archive.errorString().isEmpty());
        else
            QVERIFY2(b.archive.errorString().contains(errorText), qPrintable(b.archive.errorString()));
        // Each row that expects entries contains a.txt with "hello", so one check covers them.
        if (entries > 0)
            QCOMPARE(b.archive.read(b.archive.find("a.txt")), QByteArray("hello"));
        // The archive opened the buffer and closes it again when it fails.
        QCOMPARE(b.buffer.isOpen(), b.archive.isOpen());
    }

    void fileErrors()
    {
        ResourceArchive missing(tmp.filePath("nothing.dat"));
        QVERIFY(!missing.open());
        QCOMPARE(missing.error(), ResourceArchive::Error::Open);
        QVERIFY(!missing.errorString().isEmpty());
        // Lookup after a failed open gives -1, so callers need not test isOpen() first.
        QCOMPARE(missing.find("a.txt"), -1);

        // The device is already open, but not for reading. The archive has to report this as an
        // open error.
        QBuffer writeOnly;
        QVERIFY(writeOnly.open(QIODevice::WriteOnly));
        ResourceArchive unreadable(&writeOnly);
        QVERIFY(!unreadable.open());
        QCOMPARE(unreadable.error(), ResourceArchive::Error::Open);
        QVERIFY(writeOnly.isOpen()); // a device the caller opened stays open
    }

    void archivesAreIndependent()
    {
        // One archive reads from disk and the other from memory, with different names, so state
        // shared between them would make a lookup answer from the wrong directory.
        const QString path = writeFile(tmp, "two.dat", header(17) + "xy" + record("b.txt", 2, 15));
        ResourceArchive onDisk(path);
        BufferArchive inMemory(smallArchive());
        QVERIFY(onDisk.open());
        QVERIFY(inMemory.archive.open());
        QCOMPARE(onDisk.find("a.txt"), -1);
        QCOMPARE(inMemory.archive.find("a.txt"), 0);
        QCOMPARE(onDisk.read(onDisk.find("B.TXT")), QByteArray("xy"));
        // Closing drops this archive's entries; the one in memory must keep its directory and stay
        // readable.
        onDisk.close();
        QVERIFY(!onDisk.isOpen());
        QVERIFY(onDisk.entries().isEmpty());
        QCOMPARE(inMemory.archive.read(0), QByteArray("hello"));
    }

    // Indexes follow the order in which find() adds the entries: 0 pics\a.jpg, 1 and 3 dup.txt, 2
    // Pics\B.jpg, 4 the Cyrillic name.
    void find_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("index");
        QTest::newRow("exact") << QStringLiteral("pics\\a.jpg") << 0;
        QTest::newRow("query is lower-cased") << QStringLiteral("PICS\\A.JPG") << 0;
        QTest::newRow("later duplicate wins") << QStringLiteral("dup.txt") << 3;
        // The query is lower-cased but the stored name is compared as it stands, so a record with
        // capitals cannot be reached by any spelling. PackWriter does not fold names, which is
        // what makes this row possible.
        QTest::newRow("stored capitals never found") << QStringLiteral("Pics\\B.jpg") << -1;
        QTest::newRow("stored capitals, lower query") << QStringLiteral("pics\\b.jpg") << -1;
        QTest::newRow("cyrillic") << QStringLiteral("УРОКИ\\ПЕРВЫЙ.TXT") << 4;
        QTest::newRow("slash is not backslash") << QStringLiteral("pics/a.jpg") << -1;
        QTest::newRow("absent") << QStringLiteral("none") << -1;
        QTest::newRow("empty") << QString() << -1;
    }
    void find()
    {
        QFETCH(QString, query);
        QFETCH(int, index);
        const QString path = tmp.filePath("f.dat");
        PackWriter w;
        QVERIFY(w.open(path));
        w.addEntry(QStringLiteral("pics\\a.jpg"), "A");
        w.addEntry(QStringLiteral("dup.txt"), "first");
        w.addEntry(QStringLiteral("Pics\\B.jpg"), "B");
        w.addEntry(QStringLiteral("dup.txt"), "second");
        w.addEntry(QStringLiteral("уроки\\первый.txt"), "ru");
        QVERIFY(w.finish());
        ResourceArchive archive(path);
        QCOMPARE(archive.find(query), -1); // nothing read yet
        QVERIFY(archive.open());
        QCOMPARE(archive.find(query), index);
    }

    // The index must answer what a backward linear search of the directory
    // answers, through growth, duplicates and re-reading the directory.
    void indexMatchesLinearSearch()
    {
        // The pool has 2100 names, a third of them with capitals that a lookup never matches.
        // Drawing 3000 entries from it guarantees duplicates.
        QStringList pool;
        for (int i = 0; i < 700; ++i)
            pool << QStringLiteral("dir%1\\file%2.txt").arg(i % 7).arg(i)
                 << QStringLiteral("Dir%1\\File%2.TXT").arg(i % 7).arg(i)
                 << QStringLiteral("урок%1.htm").arg(i);
        const QString path = tmp.filePath("big.dat");
        PackWriter w;
        QVERIFY(w.open(path));
        // A fixed seed gives the same archive on each run, so a failure can be repeated. The
        // unsigned arithmetic wraps by definition, and the shift drops the low bits, which repeat
        // quickly in such a generator.
        quint32 seed = 12345;
        for (int i = 0; i < 3000; ++i) {
            seed = seed * 1103515245u + 12345u;
            w.addEntry(pool.at(int((seed >> 8) % quint32(pool.size()))), QByteArray::number(i));
        }
        QVERIFY(w.finish());
        ResourceArchive archive(path);
        for (int round = 1; round <= 3; ++round) {
            // Opening again without closing appends the directory: 3000, 6000, then 9000 entries.
            // The index must then point to the newest copy of a name.
            QVERIFY(archive.open()); // again: the records are appended
            const QList<TData> &entries = archive.entries();
            QCOMPARE(entries.size(), 3000 * round);
            for (const QString &q : pool) {
                const QString lower = q.toLower();
                int expected = -1;
                // The walk goes from the end and stops at the first hit, so the last duplicate is
                // the expected answer. Stored names are not lower-cased here, matching the rule
                // for capitals.
                for (int i = int(entries.size()) - 1; i >= 0 && expected < 0; --i)
                    if (entries.at(i).name == lower)
                        expected = i;
                QCOMPARE(archive.find(q), expected);
            }
        }
    }

    void cyrillicNamesAreWindows1251()
    {
        const QByteArray name = encodeAnsi(QStringLiteral("карта.bmp"));
        // One byte per character: five Cyrillic letters and four ASCII characters make 9, where
        // UTF-8 would take 14.
        QCOMPARE(name.size(), 9);
        BufferArchive b(header(17) + "xy" + record(name, 2, 15));
        QVERIFY(b.archive.open());
        QCOMPARE(b.archive.entries().at(0).name, QStringLiteral("карта.bmp"));
        QCOMPARE(b.archive.read(b.archive.find(QStringLiteral("КАРТА.BMP"))), QByteArray("xy"));
    }

    void scrambledEntries()
    {
        const QByteArray text("line one\r\nline two\r\n");
        const QString path = tmp.filePath("s.dat");
        PackWriter w;
        QVERIFY(w.open(path));
        QVERIFY(w.addEntry(QStringLiteral("plain.txt"), text));
        QVERIFY(w.addEntry(QStringLiteral("secret.txt"), text, true));
        QVERIFY(w.finish());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        QCOMPARE(raw.count(text), 1); // the scrambled copy is not stored as is
        QByteArray scrambled = text;
        // Descrambling clear text gives the very bytes that were stored, so the same transform
        // works in both directions.
        descrambleInPlace(scrambled);
        QVERIFY(raw.contains(scrambled));

        ResourceArchive archive(path);
        QVERIFY(archive.open());
        QCOMPARE(archive.entries().at(1).flag, quint8(1));
        // The flag decides whether read() descrambles: the plain entry must come back untouched,
        // the flagged one restored.
        QCOMPARE(archive.read(0), text);
        QCOMPARE(archive.read(1), text);
    }

    void recordOutsideFile_data()
    {
        QTest::addColumn<qint32>("size");
        QTest::addColumn<qint32>("offset");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("damage");
        // The file is 31 bytes: a 15-byte header, 5 of data and an 11-byte record for "x".
        QTest::newRow("inside") << 5 << 15 << QByteArray("hello") << QString();
        // 15 + 16 = 31, exactly the file size, so the range is accepted. It runs over the
        // directory record itself; only the end of the file limits an entry, not the start of the
        // directory.
        QTest::newRow("ends exactly at end of file")
            << 16 << 15 << QByteArray("hello") + record("x", 16, 15) << QString();
        // 15 + 2147483647 does not fit in 32 signed bits, so the end must be computed in a wider
        // type, or the sum would wrap and seem to lie inside the file.
        QTest::newRow("size beyond end") << 0x7fffffff << 15 << QByteArray()
                                         << "entry 0 \"x\": 2147483647 bytes at offset 15 end past the end of the archive (31 bytes)";
        QTest::newRow("offset beyond end") << 5 << 0x7ffffff0 << QByteArray()
                                           << "entry 0 \"x\": 5 bytes at offset 2147483632 end past the end";
        QTest::newRow("negative size") << -1 << 15 << QByteArray() << "entry 0 \"x\": negative size -1";
        QTest::newRow("negative offset") << 5 << -100 << QByteArray() << "entry 0 \"x\": negative offset -100";
        // An empty entry also reads as an empty array; damage() is what tells it from a broken
        // record.
        QTest::newRow("empty") << 0 << 15 << QByteArray() << QString();
    }
    void recordOutsideFile()
    {
        QFETCH(qint32, size);
        QFETCH(qint32, offset);
        QFETCH(QByteArray, expected);
        QFETCH(QString, damage);
        BufferArchive b(header(20) + "hello" + record("x", size, offset));
        // A record that points outside the file does not prevent opening. The range is judged per
        // entry, by read() and damage().
        QVERIFY(b.archive.open());
        QCOMPARE(b.archive.read(0), expected);
        QVERIFY2(damage.isEmpty() ? b.archive.damage(0).isEmpty() : b.archive.damage(0).startsWith(damage),
                 qPrintable(b.archive.damage(0)));
        // Indexes just outside the list, on either side, give empty results instead of failing, so
        // the -1 from find() can be passed straight to read().
        QCOMPARE(b.archive.read(-1), QByteArray());
        QCOMPARE(b.archive.read(1), QByteArray());
        QCOMPARE(b.archive.damage(1), QString());
    }
};

QTEST_GUILESS_MAIN(TestResourceArchive)
#include "tst_resourceArchive.moc"
