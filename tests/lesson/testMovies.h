#pragma once
// Movies for the lesson tests, built from descriptions as the demo's are.

#include "movieDescription.h"
#include "common/testFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace vedaris::test {

/// A movie of \a frames frames at 12 fps with a square, then \a extra lines.
inline QString movieText(int frames, const QString &extra = QString())
{
    return QStringLiteral("movie 100x100 fps=12 frames=%1\nshape s rect 0 0 10 10 fill=#FF0000\nat 1 place s depth=1\n")
               .arg(frames)
        + extra;
}

/// Writes the movie for \a description at \a dir / \a name (sub-folders made); empty on success.
inline QString writeMovie(const QString &dir, const QString &name, const QString &description)
{
    const swfgen::BuildResult movie = swfgen::buildMovie(description);
    if (!movie.ok())
        return movie.error;
    const QString path = dir + QLatin1Char('/') + name;
    if (!writeFile(path, movie.swf))
        return QStringLiteral("cannot write ") + path;
    return QString();
}

} // namespace vedaris::test
