// `vedaris-pack extract` side by side with `unzip -q` unpacking the same
// tree of N small files (100,000 by default, in 100 folders) from a zip that
// stores them (zip -0, so neither side inflates).
//
//   bench_pack_extract [--files=N] [--rounds=R]
//
// Each round runs both tools as fresh processes into empty folders,
// alternating which goes first, and takes their user CPU time (wait4); the
// ratio is the median of the per-round ratios. Before the first figure both
// outputs are compared with the source tree, file by file.

#include "common/args.h"
#include "common/paired.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// Writes a tree of small files, packs it once with vedaris-pack and once with zip, then compares
// the user CPU time of extracting each archive. File names and contents are computed from an
// index, so the check can rebuild what it expects without reading the source tree. Each extraction
// runs as a child process in a new folder, and both tools must pass the check before the paired
// rounds start. Any failure ends the program with status 1.
extern char **environ;

using namespace vedaris::bench;

namespace {

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench_pack_extract: %s\n", qPrintable(why));
    std::exit(1);
}

// File 12345 becomes d45/file012345.txt. The writer and the checker both call this, so the layout
// is defined in one place.
QString relativeName(int i) { return QStringLiteral("d%1/file%2.txt").arg(i % 100, 2, 10, QLatin1Char('0')).arg(i, 6, 10, QLatin1Char('0')); }
// The index makes each content unique, so swapped files are noticed, and the padding varies the
// size: file 12345 gets 12345 % 200 = 145 filler bytes after its first line.
QByteArray contentOf(int i) { return "entry " + QByteArray::number(i) + "\n" + QByteArray(i % 200, 'x'); }

/// Runs \a argv in \a dir; the user CPU seconds it spent.
double runUserCpu(const QStringList &argv, const QString &dir)
{
    // These arrays own the characters that args points into, so they must stay alive and unchanged
    // until the process has been spawned.
    std::vector<QByteArray> bytes;
    for (const QString &a : argv)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char *> args;
    for (QByteArray &b : bytes)
        args.push_back(b.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder in the child alone; this process keeps its own working directory.
    posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(dir).constData());
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        fail(QStringLiteral("cannot start %1").arg(argv.first()));
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where RUSAGE_CHILDREN would add up all earlier
    // ones. Death by signal or a non-zero exit status ends the benchmark, so a broken run never
    // supplies a time.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(QStringLiteral("%1 failed").arg(argv.join(QLatin1Char(' '))));
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6;
}

// The count catches surplus files, which the loop over expected names would not notice; the loop
// then catches missing or altered ones.
void checkTree(const QString &root, int files, const char *side)
{
    int seen = 0;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++seen;
    }
    if (seen != files)
        fail(QStringLiteral("%1 wrote %2 files, not %3").arg(QLatin1String(side)).arg(seen).arg(files));
    for (int i = 0; i < files; ++i) {
        QFile f(root + QLatin1Char('/') + relativeName(i));
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != contentOf(i))
            fail(QStringLiteral("%1 wrote %2 wrong").arg(QLatin1String(side), relativeName(i)));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int files = qMax(1, argValue(args, QStringLiteral("--files"), QStringLiteral("100000")).toInt());
    const int rounds = qMax(1, argValue(args, QStringLiteral("--rounds"), QStringLiteral("5")).toInt());

    QTemporaryDir work;
    const QString tree = work.filePath(QStringLiteral("tree"));
    // With fewer than 100 files just the folders in use are made: 30 files need d00 to d29.
    for (int d = 0; d < qMin(files, 100); ++d)
        QDir().mkpath(tree + QStringLiteral("/d%1").arg(d, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < files; ++i) {
        QFile f(tree + QLatin1Char('/') + relativeName(i));
        if (!f.open(QIODevice::WriteOnly) || f.write(contentOf(i)) < 0)
            fail(QStringLiteral("cannot write the source tree"));
    }
    // Both archives lie beside the tree, not inside it, so neither tool packs an archive into
    // itself.
    const QString pack = work.filePath(QStringLiteral("tree.dat"));
    const QString zip = work.filePath(QStringLiteral("tree.zip"));
    runUserCpu({QStringLiteral(VEDARIS_PACK), QStringLiteral("create"), pack, tree}, work.path());
    // Runs inside the tree and packs ".", so entry names start at the dNN folders and unzip
    // recreates the layout that checkTree expects.
    runUserCpu({QStringLiteral("zip"), QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-0"), zip,
                QStringLiteral(".")},
               tree);

    // Counts folders, not benchmark rounds. All callers of fresh share it, so names never repeat:
    // the checks take check0 and check1, and timed runs continue from 2.
    int round = 0;
    auto fresh = [&](const char *side) {
        const QString dir = work.filePath(QStringLiteral("%1%2").arg(QLatin1String(side)).arg(round++));
        QDir().mkpath(dir);
        return dir;
    };
    auto ours = [&] {
        const QString dir = fresh("ours");
        const double t = runUserCpu({QStringLiteral(VEDARIS_PACK), QStringLiteral("extract"), pack, dir}, work.path());
        // Removal keeps the disk from filling with copies of the tree. It runs in this process
        // after the time is taken, so it adds nothing to the child's CPU figure.
        QDir(dir).removeRecursively();
        return t;
    };
    auto theirs = [&] {
        const QString dir = fresh("unzip");
        const double t = runUserCpu({QStringLiteral("unzip"), QStringLiteral("-q"), zip, QStringLiteral("-d"), dir},
                                    work.path());
        QDir(dir).removeRecursively();
        return t;
    };
    // Both outputs checked against the source before any figure.
    {
        const QString a = fresh("check");
        runUserCpu({QStringLiteral(VEDARIS_PACK), QStringLiteral("extract"), pack, a}, work.path());
        checkTree(a, files, "vedaris-pack extract");
        QDir(a).removeRecursively();
        const QString b = fresh("check");
        runUserCpu({QStringLiteral("unzip"), QStringLiteral("-q"), zip, QStringLiteral("-d"), b}, work.path());
        checkTree(b, files, "unzip -q");
        QDir(b).removeRecursively();
    }
    const Paired p = runPaired(rounds, ours, theirs);
    std::printf("extract %d files, user CPU, %d alternating rounds\n", files, rounds);
    std::printf("vedaris-pack extract: median %.3f s\nunzip -q:             median %.3f s\n", p.medianOurs(),
                p.medianAnchor());
    printRatio("user CPU", p);
    std::printf("(target <= 1.0)\n");
    return 0;
}
