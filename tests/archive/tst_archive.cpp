// The resource archive reader, TPack and the name/path helpers.

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "archive/packWriter.h"
#include "archive/textCodec.h"
#include "common/archiveBytes.h"
#include "common/testFiles.h"
#include "platform/recordingPlatform.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace vedaris;

namespace {

using test::header;
using test::le32;
using test::record;

// A well-formed archive: "hello" at 15 as a.txt.
QByteArray smallArchive()
{
    // The contents start at 15 and take 5 bytes, so the record stands at 20, the number passed to
    // header(). A record takes the name, the length and the offset of the contents; a test that
    // changes the contents' length has to move the 20 with it.
    return header(20) + "hello" + record("a.txt", 5, 15);
}

using vedaris::test::writeFile;

} // namespace

// Exercises the archive functions through the open archive and application directory that they
// share process-wide. QtTest calls init() and cleanup() around every test function and every data
// row, so a test starts with a fresh temporary directory, a new message recorder and no archive
// open. Tests write their files below that directory, open an archive there, and compare returned
// bytes and recorded messages. Tables in the _data slots feed the slot of the same name, one run
// per row. Helpers for paths and strings are checked by value, mostly without touching the disk.
class TestArchive : public QObject {
    Q_OBJECT

    RecordingPlatform *platform = nullptr;
    // Replaced in init(), which deletes the previous test's directory with its files. By then
    // cleanup() has already closed the archive that was opened from it.
    std::unique_ptr<QTemporaryDir> tmp;

    QString path(const QString &rel) const { return tmp->filePath(rel); }
    // Writes the bytes below the temporary directory and returns the full path for OpenArchive.
    // The default name is the same on each call, so a test that needs two different archives at
    // once has to pass a second name.
    QString archive(const QByteArray &bytes, const QString &name = QStringLiteral("interface.dat"))
    {
        const QString p = path(name);
        writeFile(p, bytes);
        return p;
    }

private slots:
    void init()
    {
        // A new recorder per test keeps the message list empty at the start; tests compare the
        // whole list, so a message left from an earlier test would fail them. The pointer is kept
        // to read the messages back later.
        platform = new RecordingPlatform;
        Platform::install(platform);
        tmp = std::make_unique<QTemporaryDir>();
        // Has to come before the OpenArchive below, which resets the archive's base directory to
        // whatever the application directory is at that moment.
        setAppDir(tmp->path());
        // A failed open leaves nothing open and the base directory at the
        // application directory, as at start-up.
        CloseArchive();
        // The file is never created, so this open fails. It does not close an archive that is
        // already open (see missingFileLeavesArchiveOpen), which is why CloseArchive has to run
        // first.
        OpenArchive(path(QStringLiteral("no-archive")));
    }
    void cleanup()
    {
        CloseArchive();
        // Drops the path of a directory that the next init() is going to delete.
        setAppDir(QString());
    }

    // The façade shows the signature message and closes on any failure;
    // the format's cases are ResourceArchive's (tst_resourceArchive).
    void openArchive_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("well formed") << smallArchive() << true << QStringList();
        // A file of zero bytes opens successfully as an archive without entries.
        // loadFileClimbsFromBaseDirectory relies on this to set a base directory without building
        // a real archive.
        QTest::newRow("empty file") << QByteArray() << true << QStringList();
        // Three bytes are replaced by three others, so the length and the offsets stay right and
        // the signature is the one thing wrong.
        QTest::newRow("bad signature") << QByteArray("ZIP").append(smallArchive().mid(3)) << false
                                       << QStringList{QStringLiteral("Неверная сигнатура архива")};
        // The chop applies to the record alone: the signature and the contents are intact and the
        // last byte of the directory is missing. The open fails, but without a message, unlike the
        // signature case.
        QTest::newRow("directory cut short") << header(20) + "hello" + record("a.txt", 5, 15).chopped(1) << false
                                             << QStringList();
    }
    void openArchive()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QStringList, messages);
        QCOMPARE(OpenArchive(archive(bytes)), ok);
        QCOMPARE(platform->messages(), messages);
        // The empty file opens as well but holds no a.txt, so the contents are compared for
        // non-empty archives only.
        if (ok && !bytes.isEmpty())
            QCOMPARE(ReadEntry(FindEntry(QStringLiteral("a.txt"))), QByteArray("hello"));
        // After a failure neither the name nor any entries may remain, so a directory that was
        // read halfway cannot be used by later lookups.
        if (!ok) {
            QCOMPARE(archiveName(), QString());
            QVERIFY(archiveEntries().isEmpty());
        }
    }

    void recordOutsideFileIsFoundEmpty()
    {
        // The record claims bytes 5000 to 5004 of a file that is far shorter. Opening still
        // succeeds: a bad record spoils its own entry and not the archive.
        QVERIFY(OpenArchive(archive(header(20) + "hello" + record("x", 5, 5000))));
        QCOMPARE(TPack(QStringLiteral("x")).bytes(), QByteArray());
        QVERIFY(platform->messages().isEmpty()); // found in the archive, even when empty
        // Index 0 is the damaged record. Index 1 is past the last entry and gives an empty text
        // rather than an error.
        QVERIFY(entryDamage(0).contains("end past the end"));
        QCOMPARE(entryDamage(1), QString());
    }

    void descrambleIsItsOwnInverse()
    {
        const QByteArray text("line one\r\nline two\r\n");
        // Without this check a function that returns its input unchanged would pass the round trip
        // below.
        QVERIFY(Descramble(text) != text);
        QCOMPARE(Descramble(Descramble(text)), text);
    }

    void missingFileLeavesArchiveOpen()
    {
        const QString a = archive(smallArchive());
        QVERIFY(OpenArchive(a));
        // A file that does not exist is told apart from one that exists and is malformed: here the
        // earlier archive stays open and searchable, while failedOpenClosesArchive shows the other
        // case.
        QVERIFY(!OpenArchive(path(QStringLiteral("nothing.dat"))));
        QCOMPARE(archiveName(), a);
        QCOMPARE(FindEntry(QStringLiteral("a.txt")), 0);
        // The base directory is reset to the application directory either way.
        QCOMPARE(archiveBaseDir(), AppDir());
    }

    void failedOpenClosesArchive()
    {
        QVERIFY(OpenArchive(archive(smallArchive())));
        // The file exists and, with 18 bytes, is longer than the 15 bytes before the contents in
        // smallArchive(), so it is refused for what it contains and not for being missing. The
        // archive opened before it is closed too.
        QVERIFY(!OpenArchive(archive("XYZXYZXYZXYZXYZXYZ", QStringLiteral("bad.dat"))));
        QCOMPARE(FindEntry(QStringLiteral("a.txt")), -1);
        QVERIFY(archiveEntries().isEmpty());
    }

    void baseDirectory()
    {
        const QString a = archive(smallArchive(), QStringLiteral("sub/interface.dat"));
        QVERIFY(OpenArchive(a));
        // The base directory keeps its trailing slash, so a relative name can be appended to it
        // directly, as packFileExists does.
        QCOMPARE(archiveBaseDir(), path(QStringLiteral("sub/")));
        // A bare name is taken against the current directory and keeps the
        // application directory as the base.
        const QString cwd = QDir::currentPath();
        // The current directory belongs to the whole process. The result is stored and the
        // directory restored before QVERIFY, because a failing QVERIFY returns at once and would
        // leave the later tests running in a different directory.
        QDir::setCurrent(path(QStringLiteral("sub")));
        const bool ok = OpenArchive(QStringLiteral("interface.dat"));
        QDir::setCurrent(cwd);
        QVERIFY(ok);
        QCOMPARE(archiveBaseDir(), AppDir());
    }

    void reopenAppends()
    {
        // Both records point at offset 15 and overlap: a.txt takes 5 bytes, "hello", and b.txt
        // takes 2, "he".
        const QString a = archive(header(20) + "hello" + record("a.txt", 5, 15) + record("b.txt", 2, 15));
        QVERIFY(OpenArchive(a));
        QVERIFY(OpenArchive(a));
        // Opening the same name twice adds the two records again, giving indexes 0 to 3. A lookup
        // by name returns the later copy, so a.txt is 2 and not 0, while the earlier index still
        // reads correctly.
        QCOMPARE(archiveEntries().size(), 4);
        QCOMPARE(FindEntry(QStringLiteral("a.txt")), 2);
        QCOMPARE(FindEntry(QStringLiteral("b.txt")), 3);
        QCOMPARE(ReadEntry(0), QByteArray("hello"));
        QCOMPARE(ReadEntry(2), QByteArray("hello"));
        QCOMPARE(ReadEntry(3), QByteArray("he"));
        // Another name replaces the directory.
        QVERIFY(OpenArchive(archive(smallArchive(), QStringLiteral("other.dat"))));
        QCOMPARE(archiveEntries().size(), 1);
        QCOMPARE(FindEntry(QStringLiteral("b.txt")), -1);
    }

    void loadFile()
    {
        // The files on disk and the entries in the archive have different contents under matching
        // names, so the bytes returned tell which source answered.
        QVERIFY(writeFile(path(QStringLiteral("a.txt")), "from disk"));
        QVERIFY(writeFile(path(QStringLiteral("Images/Photo.JPG")), "disk photo"));
        QVERIFY(writeFile(path(QStringLiteral("pics/a.jpg")), "disk a"));
        PackWriter w;
        QVERIFY(w.open(path(QStringLiteral("interface.dat"))));
        w.addEntry(QStringLiteral("a.txt"), "from archive");
        w.addEntry(QStringLiteral("pics\\a.jpg"), "archive a");
        QVERIFY(w.finish());
        QVERIFY(OpenArchive(path(QStringLiteral("interface.dat"))));
        const QString base = archiveBaseDir();

        // The archive is asked before the disk, without regard to case; a.txt exists in both and
        // the archive's copy wins.
        QCOMPARE(LoadFile(QStringLiteral("A.TXT")), QByteArray("from archive"));
        // An absolute name inside the base directory is looked up relative
        // to it, whatever its case.
        QCOMPARE(LoadFile(base + QStringLiteral("Pics\\A.JPG")), QByteArray("archive a"));
        QCOMPARE(LoadFile(base.toUpper() + QStringLiteral("Pics\\A.JPG")), QByteArray("archive a"));
        // A slash does not match the archive's backslash; the disk has it.
        QCOMPARE(LoadFile(QStringLiteral("pics/a.jpg")), QByteArray("disk a"));
        // On disk each component is found without regard to case.
        QCOMPARE(LoadFile(QStringLiteral("images\\photo.jpg")), QByteArray("disk photo"));
        // An empty name gives empty bytes and no message, unlike a name that is not found, below.
        QCOMPARE(LoadFile(QString()), QByteArray());
        QVERIFY(platform->messages().isEmpty());

        QCOMPARE(LoadFile(QStringLiteral("Missing\\File.TXT")), QByteArray());
        // The message quotes the name as the caller wrote it, with its case and backslash. The
        // list is compared before LoadStrings runs, so a message from that call cannot disturb it.
        QCOMPARE(platform->messages(), QStringList{QStringLiteral("Не найден файл \r\nMissing\\File.TXT")});
        QCOMPARE(platform->events.at(0).detail, QStringLiteral("plain"));
        QVERIFY(LoadStrings(QStringLiteral("Missing\\File.TXT")).isEmpty());
    }

    void loadFileClimbsFromBaseDirectory()
    {
        QVERIFY(writeFile(path(QStringLiteral("img/a.gif")), "gif"));
        QVERIFY(writeFile(path(QStringLiteral("html/interface.dat")), QByteArray()));
        QVERIFY(OpenArchive(path(QStringLiteral("html/interface.dat"))));
        // The base is the archive's directory html/, not the application directory: ".." climbs
        // from html/ to the temporary directory, then img/a.gif is found below it. Both separators
        // are accepted within one name, and the second call shows that case is ignored.
        QCOMPARE(LoadFile(QStringLiteral("..\\img/a.gif")), QByteArray("gif"));
        QCOMPARE(LoadFile(QStringLiteral("../IMG/A.GIF")), QByteArray("gif"));
        QVERIFY(platform->messages().isEmpty());
    }

    void loadFileWithoutArchiveReadsDisk()
    {
        QVERIFY(writeFile(path(QStringLiteral("list.txt")), "x"));
        // Closing when nothing is open is allowed; init() has already left it that way. Lookups
        // then give -1 and LoadFile goes to the disk.
        CloseArchive();
        QCOMPARE(FindEntry(QStringLiteral("list.txt")), -1);
        QCOMPARE(LoadFile(AppDir() + QStringLiteral("list.txt")), QByteArray("x"));
    }

    void unreadableDiskFileThrows()
    {
        const QString p = path(QStringLiteral("locked.txt"));
        QVERIFY(writeFile(p, "x"));
        // A file that exists but cannot be opened raises PackError, whereas a missing one gives a
        // message and empty bytes. All permissions are removed to produce the first case.
        QFile(p).setPermissions(QFileDevice::Permissions());
        // Some users, such as root on Unix, can open the file regardless of its permissions. The
        // failure cannot be produced for them, so the test is skipped instead of failing.
        if (QFile f(p); f.open(QIODevice::ReadOnly))
            QSKIP("file permissions do not apply to this user");
        QVERIFY_THROWS_EXCEPTION(PackError, LoadFile(p));
    }

    void tpack()
    {
        PackWriter w;
        QVERIFY(w.open(path(QStringLiteral("interface.dat"))));
        w.addEntry(QStringLiteral("t.txt"), encodeAnsi(QStringLiteral("Первая\r\nвторая\r\n")));
        QVERIFY(w.finish());
        QVERIFY(OpenArchive(path(QStringLiteral("interface.dat"))));
        TPack pack(QStringLiteral("t.txt"));
        // The ANSI encoding uses one byte per Cyrillic letter: 6 + 2 + 6 + 2 = 16 with the line
        // breaks. UTF-8 would give 28.
        QCOMPARE(pack.size(), 16);
        QCOMPARE(pack.text(), QStringLiteral("Первая\r\nвторая\r\n"));
        QIODevice *dev = pack.device();
        QCOMPARE(dev->pos(), 0);
        QCOMPARE(dev->readAll(), pack.bytes());
        QCOMPARE(LoadStrings(QStringLiteral("T.TXT")),
                 (QStringList{QStringLiteral("Первая"), QStringLiteral("вторая")}));
        // Takes the bytes out of the pack and leaves it empty, so it has to come after the checks
        // that read them.
        QCOMPARE(pack.takeBytes().size(), 16);
        QVERIFY(pack.isEmpty());
    }

    void splitStringList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("no break") << QStringLiteral("a") << QStringList{"a"};
        QTest::newRow("final break adds nothing") << QStringLiteral("a\r\n") << QStringList{"a"};
        QTest::newRow("mixed breaks") << QStringLiteral("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("empty lines kept") << QStringLiteral("\r\n\r\nx") << QStringList{"", "", "x"};
        // Only CR followed by LF counts as one break. Here LF ends "a" and CR ends an empty line,
        // which gives three lines.
        QTest::newRow("lf cr is two breaks") << QStringLiteral("a\n\rb") << QStringList{"a", "", "b"};
        // The NUL is joined on as a separate character; what follows it is ignored, including its
        // line break, so "b" is the last line.
        QTest::newRow("text ends at NUL") << QStringLiteral("a\nb") + QChar(0) + QStringLiteral("c\n")
                                          << QStringList{"a", "b"};
    }
    void splitStringList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        // The qualification is needed: inside the class the plain name means this slot, which
        // hides the function under test.
        QCOMPARE(vedaris::splitStringList(text), lines);
    }

    void loadBitmap()
    {
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray bmp, jpg, png;
        // Encodes the same 4 by 3 picture three times, each pointer receiving the bytes of its
        // format.
        for (auto [bytes, fmt] : {std::pair{&bmp, "BMP"}, std::pair{&jpg, "JPEG"}, std::pair{&png, "PNG"}}) {
            QBuffer b(bytes);
            b.open(QIODevice::WriteOnly);
            QVERIFY(img.save(&b, fmt));
        }
        QVERIFY(writeFile(path(QStringLiteral("a.BMP")), bmp));
        // The names deliberately disagree with the contents: JPEG bytes under .gif and under no
        // extension, PNG bytes under .jpg. They load only if the format is taken from the bytes.
        QVERIFY(writeFile(path(QStringLiteral("a.gif")), jpg));
        QVERIFY(writeFile(path(QStringLiteral("noext")), jpg));
        QVERIFY(writeFile(path(QStringLiteral("b.jpg")), png));
        QVERIFY(writeFile(path(QStringLiteral("broken.jpg")), "not a picture"));
        QVERIFY(writeFile(path(QStringLiteral("empty.jpg")), QByteArray()));
        for (const char *name : {"a.BMP", "a.gif", "noext", "b.jpg"}) {
            const QImage got = LoadBitmap(QString::fromLatin1(name));
            QVERIFY2(!got.isNull(), name);
            // Size is compared and not pixels, since JPEG does not promise to keep colours
            // exactly.
            QCOMPARE(got.size(), QSize(4, 3));
        }
        // A file that is found but does not decode raises PackError, the empty file included. A
        // missing one gives a null image and the usual message, and the exact list at the end
        // shows that the two exceptions added none.
        QVERIFY_THROWS_EXCEPTION(PackError, LoadBitmap(QStringLiteral("broken.jpg")));
        QVERIFY_THROWS_EXCEPTION(PackError, LoadBitmap(QStringLiteral("empty.jpg")));
        QVERIFY(LoadBitmap(QStringLiteral("missing.jpg")).isNull());
        QCOMPARE(platform->messages(), QStringList{QStringLiteral("Не найден файл \r\nmissing.jpg")});
    }

    void packFileExists()
    {
        QVERIFY(writeFile(path(QStringLiteral("Data/List.txt")), "x"));
        // Further records can simply be appended, because the directory is the tail of the file
        // and its start at 20 does not move. Both names share the bytes of "hello".
        QVERIFY(writeFile(path(QStringLiteral("course/interface.dat")), smallArchive() + record("sub\\b.txt", 5, 15)));
        QVERIFY(OpenArchive(path(QStringLiteral("course/interface.dat"))));
        QVERIFY(PackFileExists(QStringLiteral("A.TXT")));
        QVERIFY(PackFileExists(archiveBaseDir() + QStringLiteral("a.txt")));
        // An absolute name from a file dialog uses '/' where the archive has '\\'.
        QVERIFY(PackFileExists(archiveBaseDir() + QStringLiteral("sub/b.txt")));
        QVERIFY(PackFileExists(archiveBaseDir() + QStringLiteral("sub\\b.txt")));
        // Off the archive, the disk is asked under the application directory
        // (not the archive's), one leading backslash dropped.
        QVERIFY(PackFileExists(QStringLiteral("\\data\\list.txt")));
        QVERIFY(PackFileExists(QStringLiteral("Data\\List.txt")));
        // From the archive's directory course/ this name would reach Data/List.txt. From the
        // application directory it leads outside the temporary directory, so a false result proves
        // which base is used.
        QVERIFY(!PackFileExists(QStringLiteral("..\\data\\list.txt")));
        QVERIFY(!PackFileExists(QStringLiteral("data"))); // a directory is no file
        QVERIFY(!PackFileExists(QString()));
        QVERIFY(platform->messages().isEmpty());
    }

    void stripBaseDir_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("inside base") << "C:\\Course\\Pics\\A.JPG" << "C:\\course\\" << "Pics\\A.JPG";
        QTest::newRow("other drive") << "D:\\pics\\a.jpg" << "C:\\course\\" << "D:\\pics\\a.jpg";
        QTest::newRow("relative") << "pics\\a.jpg" << "C:\\course\\" << "pics\\a.jpg";
        QTest::newRow("empty base") << "C:\\course\\a" << "" << "C:\\course\\a";
        QTest::newRow("empty name") << "" << "C:\\course\\" << "";
        // The base matches although "Course" and "course" differ in case, and the rest keeps its
        // own spelling.
        QTest::newRow("posix base, backslash name") << "/opt/Course/pics\\a.jpg" << "/opt/course/" << "pics\\a.jpg";
        QTest::newRow("posix outside") << "/opt/other/a.jpg" << "/opt/course/" << "/opt/other/a.jpg";
        // Slashes in the remainder become backslashes, the separator used in archive names. A name
        // outside the base, as in the row above, keeps its slashes.
        QTest::newRow("posix slashes inside") << "/opt/Course/pics/a.jpg" << "/opt/course/" << "pics\\a.jpg";
    }
    void stripBaseDir()
    {
        QFETCH(QString, name);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(StripBaseDir(name, base), expected);
    }

    void resolvePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("climb one") << "..\\img/a.gif" << "C:\\course\\html\\" << "C:\\course\\img\\a.gif";
        QTest::newRow("plain") << "pics\\a.jpg" << "C:\\course\\" << "C:\\course\\pics\\a.jpg";
        QTest::newRow("base without backslash") << "a.htm" << "C:\\course" << "C:\\course\\a.htm";
        QTest::newRow("three up from two deep") << "..\\..\\..\\a.txt" << "C:\\one\\two\\" << "C:\\a.txt";
        QTest::newRow("absolute unchanged") << "D:/x/y.txt" << "C:\\course\\" << "D:/x/y.txt";
        QTest::newRow("empty") << "" << "C:\\course\\" << "";
        QTest::newRow("posix base") << "pics\\a.jpg" << "/opt/course/" << "/opt/course/pics\\a.jpg";
        // The base keeps its own slashes while the name's separators become backslashes, so the
        // result is mixed: /opt/course/ followed by img\a.gif.
        QTest::newRow("posix climb") << "../img/a.gif" << "/opt/course/html/" << "/opt/course/img\\a.gif";
        QTest::newRow("posix climb past root") << "..\\..\\..\\a" << "/opt/" << "/a";
        QTest::newRow("posix absolute name") << "/etc/x" << "/opt/" << "/etc/x";
        // A leading backslash does not make a name absolute: it is dropped and the rest is joined
        // to the base with one separator. A leading slash does, as the row above shows.
        QTest::newRow("leading backslash, one separator") << "\\pics\\a.gif" << "/opt/c/" << "/opt/c/pics\\a.gif";
        QTest::newRow("leading backslash, windows base") << "\\a.gif" << "C:\\c\\" << "C:\\c\\a.gif";
    }
    void resolvePath()
    {
        QFETCH(QString, name);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(ResolvePath(name, base), expected);
    }

    void resolvePathDefaultsToAppDir()
    {
        QCOMPARE(ResolvePath(QStringLiteral("a\\b.txt"), QString()), AppDir() + QStringLiteral("a\\b.txt"));
    }

    void appPathAndSlashes()
    {
        const QString app = AppDir();
        QVERIFY(app.endsWith(QLatin1Char('/')));
        // Both sides are made canonical because the temporary directory may be reached through a
        // symbolic link and then be spelled in two ways.
        QCOMPARE(QDir(app).canonicalPath(), QDir(tmp->path()).canonicalPath());
        QCOMPARE(AppPath(QString()), QString());
        QCOMPARE(AppPath(QStringLiteral("C:\\x.txt")), QStringLiteral("C:\\x.txt"));
        QCOMPARE(AppPath(QStringLiteral("/usr/x.txt")), QStringLiteral("/usr/x.txt"));
        QCOMPARE(AppPath(QStringLiteral("\\data\\a.txt")), app + QStringLiteral("data\\a.txt"));
        QCOMPARE(AppPath(QStringLiteral("data\\a.txt")), app + QStringLiteral("data\\a.txt"));
        // Empty stays empty; adding a separator would turn "no path" into the root directory.
        QCOMPARE(AddSlash(QString()), QString());
        QCOMPARE(AddSlash(QStringLiteral("C:\\a")), QStringLiteral("C:\\a\\"));
        QCOMPARE(AddSlash(QStringLiteral("C:\\a\\")), QStringLiteral("C:\\a\\"));
        // The separator follows the path's own style: a slash for this one, a backslash for the
        // drive path above.
        QCOMPARE(AddSlash(QStringLiteral("/opt/a")), QStringLiteral("/opt/a/"));
        QCOMPARE(AddSlash(QStringLiteral("/opt/a/")), QStringLiteral("/opt/a/"));
        QCOMPARE(DelSlash(QStringLiteral("C:\\a\\")), QStringLiteral("C:\\a"));
        QCOMPARE(DelSlash(QStringLiteral("/opt/")), QStringLiteral("/opt"));
        QCOMPARE(DelSlash(QStringLiteral("a")), QStringLiteral("a"));
    }

    void stripAppDir()
    {
        const QString app = AppDir();
        QCOMPARE(StripAppDir(app + QStringLiteral("html\\a.htm")), QStringLiteral("html\\a.htm"));
        QCOMPARE(StripAppDir(app.toUpper() + QStringLiteral("a.htm")), QStringLiteral("a.htm"));
        QCOMPARE(StripAppDir(QStringLiteral("Q:\\other\\a.htm")), QStringLiteral("Q:\\other\\a.htm"));
        QCOMPARE(StripAppDir(QStringLiteral("html\\a.htm")), QStringLiteral("html\\a.htm"));
    }

    void nativeAndLongPath()
    {
        QVERIFY(writeFile(path(QStringLiteral("Course/Html/Page.HTM")), "x"));
        // Expected results are built on the canonical root, so that differences below it come from
        // the respelling alone.
        const QString root = QDir(tmp->path()).canonicalPath();
        QCOMPARE(nativePath(root + QStringLiteral("\\course\\html\\page.htm")),
                 root + QStringLiteral("/Course/Html/Page.HTM"));
        // Missing components are kept as written, found ones respelled.
        QCOMPARE(nativePath(root + QStringLiteral("\\course\\New\\x.txt")),
                 root + QStringLiteral("/Course/New/x.txt"));
        // The trailing separator is dropped as well as the case corrected.
        QCOMPARE(LongPathName(root + QStringLiteral("\\COURSE\\html\\")), root + QStringLiteral("/Course/Html"));
        QCOMPARE(LongPathName(root + QStringLiteral("/course/missing/Deep.txt")),
                 root + QStringLiteral("/Course/missing/Deep.txt"));
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(root);
        // A relative name is completed from the current directory, which is restored before the
        // comparison for the same reason as in baseDirectory().
        const QString relative = LongPathName(QStringLiteral("course\\HTML\\page.htm"));
        QDir::setCurrent(cwd);
        QCOMPARE(relative, root + QStringLiteral("/Course/Html/Page.HTM"));
    }

    void tempFileName()
    {
        const QString a = TempFileName(tmp->path(), QStringLiteral("BMA"));
        const QString b = TempFileName(tmp->path(), QStringLiteral("BMA"));
        QVERIFY(!a.isEmpty());
        QVERIFY(a != b);
        QVERIFY(QFileInfo(a).fileName().startsWith(QLatin1String("BMA")));
        QCOMPARE(QFileInfo(a).size(), 0);
        QCOMPARE(QFileInfo(a).dir().canonicalPath(), QDir(tmp->path()).canonicalPath());
        QVERIFY(TempDir().endsWith(QLatin1Char('/')));
        // A directory that does not exist gives an empty name, which callers can test for.
        QVERIFY(TempFileName(path(QStringLiteral("no/such/dir")), QStringLiteral("BMA")).isEmpty());
    }

    void cutToken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("rest");
        QTest::newRow("split") << "a*b*c" << "*" << "a" << "b*c";
        QTest::newRow("no separator") << "abc" << "*" << "abc" << "";
        QTest::newRow("separator first") << "*abc" << "*" << "" << "abc";
        QTest::newRow("long separator") << "a//b//c" << "//" << "a" << "b//c";
        // The capital X is passed over and the cut falls at the small x, the fourth character.
        QTest::newRow("case sensitive") << "aXbxc" << "x" << "aXb" << "c";
        // An empty separator is never found, so the whole text is taken and nothing remains.
        QTest::newRow("empty separator") << "abc" << "" << "abc" << "";
        QTest::newRow("empty text") << "" << "*" << "" << "";
    }
    void cutToken()
    {
        QFETCH(QString, text);
        QFETCH(QString, sep);
        QFETCH(QString, head);
        QFETCH(QString, rest);
        // CutToken shortens the text it is given, so the rest can be compared only after this
        // call.
        QCOMPARE(CutToken(text, sep), head);
        QCOMPARE(text, rest);
    }

    void stringHelpers()
    {
        QString t = QStringLiteral("abcdef");
        QCOMPARE(CutHead(2, t), QStringLiteral("ab"));
        QCOMPARE(t, QStringLiteral("cdef"));
        // Asking for 10 characters when 4 remain gives those 4 and empties the text.
        QCOMPARE(CutHead(10, t), QStringLiteral("cdef"));
        QCOMPARE(t, QString());
        QCOMPARE(ReplaceAll(QStringLiteral("a.b.c"), QStringLiteral("."), QStringLiteral("::")),
                 QStringLiteral("a::b::c"));
        QCOMPARE(ReplaceAll(QStringLiteral("aAa"), QStringLiteral("a"), QStringLiteral("x")), QStringLiteral("xAx"));
        // An empty search text leaves the input unchanged.
        QCOMPARE(ReplaceAll(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
        QCOMPARE(FlagToStr(true), QStringLiteral("1"));
        QCOMPARE(FlagToStr(false), QStringLiteral("0"));
    }

    void starField_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("field");
        QTest::newRow("first") << "10*20" << 1 << "10";
        QTest::newRow("second") << "10*20" << 2 << "20";
        QTest::newRow("past last") << "10*20" << 3 << "";
        QTest::newRow("third of three") << "a*b*c" << 3 << "c";
        // Fields are numbered from 1, so 0 and negative numbers give an empty text, just as a
        // number past the last field does. A caller cannot tell these from a field that is present
        // but empty, as in "a**c".
        QTest::newRow("zero") << "a*b" << 0 << "";
        QTest::newRow("negative") << "a*b" << -1 << "";
        QTest::newRow("empty field") << "a**c" << 2 << "";
        QTest::newRow("huge index") << "a*b" << 2000000000 << "";
    }
    void starField()
    {
        QFETCH(QString, value);
        QFETCH(int, index);
        QFETCH(QString, field);
        QCOMPARE(StarField(value, index), field);
    }
};

// Runs the tests under QCoreApplication, so no display is needed; QImage works without one. The
// include below is required because a class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
