// vedaris-swfgen: builds a SWF movie from its text description
// (movieDescription.h), so the demo course keeps no binary movies.
//
//   vedaris-swfgen DESCRIPTION OUTPUT

#include "movieDescription.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

// Exits with 2 for a wrong argument count and with 1 when reading, building or writing fails.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The count includes the program's own name.
    if (args.size() != 3) {
        std::fputs("usage: vedaris-swfgen DESCRIPTION OUTPUT\n", stderr);
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vedaris-swfgen: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const vedaris::swfgen::BuildResult movie = vedaris::swfgen::buildMovie(QString::fromUtf8(in.readAll()));
    if (!movie.ok()) {
        // The build error may start with "line N: ", so the path in front makes it read like a
        // compiler message.
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(movie.error));
        return 1;
    }
    QSaveFile out(args[2]);
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves an earlier output as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(movie.swf) != movie.swf.size() || !out.commit()) {
        std::fprintf(stderr, "vedaris-swfgen: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
