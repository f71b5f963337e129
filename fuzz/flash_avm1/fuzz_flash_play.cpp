// Arbitrary bytes loaded as a movie, played for a few frames and seeked back. Every
// file the movie loads (loadMovie, MovieClipLoader, ...) is the same bytes again, so
// loaded movies and pictures, and movies that load themselves, are played too.

#include "flash/core/loader.h"
#include "flash/core/player.h"
#include "flash/swf/swfParser.h"

using namespace vedaris::flash;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    swf::ParseLimits limits;
    limits.maxUncompressedSize = 4 * 1024 * 1024;
    limits.maxBitmapPixels = 1024 * 1024;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    bool picture = false;
    QString why;
    (void)core::movieFromFile(bytes, picture, why);
    const swf::ParseResult r = swf::parseSwf(bytes, limits);
    if (!r.ok)
        return 0;
    core::Player player(r.movie);
    player.callbacks.loadFile = [&bytes](const QString &, QByteArray &out) {
        out = bytes;
        return true;
    };
    // Small budgets keep each run short; the limits themselves are what is under test.
    player.vm().limits().instructionBudget = 20000;
    player.vm().limits().frameBudget = 60000;
    player.start();
    for (int i = 0; i < 5; ++i)
        player.tick();
    // The mouse across the stage moves buttons through their states, rebuilding their display lists.
    const swf::Rect &stage = r.movie->header.frameSize;
    for (QPointF at : {QPointF(stage.xMin + stage.width() / 2.0, stage.yMin + stage.height() / 2.0),
                       QPointF(stage.xMin + stage.width() / 4.0, stage.yMin + stage.height() / 4.0), QPointF(0, 0)}) {
        player.mouseMove(at);
        player.mouseDown(at);
        player.mouseUp(at);
        player.tick();
    }
    player.gotoFrame(0);
    player.gotoFrame(player.totalFrames() - 1);
    (void)player.renderTree();
    return 0;
}
