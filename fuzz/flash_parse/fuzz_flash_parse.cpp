// Arbitrary bytes through the SWF parser, and whatever parses through the renderer.
//   LSAN_OPTIONS=suppressions=fuzz/flash_parse/lsan.supp fuzz_flash_parse -max_total_time=120 corpus/
//   (seed corpus: tests/data/swf/*.swf, plus their decompressed FWS forms)

#include "flash_common/frameTree.h"

#include "flash/render/renderTree.h"
#include "flash/swf/swfParser.h"

#include <QGuiApplication>

#include <cstdlib>

using namespace vedaris::flash;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);  // fonts for edit text need a GUI application
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    swf::ParseLimits limits;
    // Smaller budgets than a player's keep each run fast; the checks are the same.
    limits.maxUncompressedSize = 8 * 1024 * 1024;
    limits.maxTotalBitmapPixels = 4 * 1024 * 1024;
    limits.maxBitmapPixels = 1024 * 1024;
    limits.maxTotalShapeRecords = 200'000;
    const swf::ParseResult r = swf::parseSwf(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), limits);
    if (!r.ok) return 0;
    render::Renderer renderer(r.movie);
    for (size_t f = 0; f < r.movie->frames.size() && f < 3; ++f)
        renderer.renderToImage(test::frameTree(*r.movie, f), QSize(64, 48));
    return 0;
}
