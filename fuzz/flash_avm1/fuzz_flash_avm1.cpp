// Arbitrary bytes as the DoAction of frame 1 of a small movie with a named sprite,
// a bound text field and three frames; the movie then plays and seeks.

#include "flash/core/player.h"
#include "flash/swf/swfParser.h"
#include "flash/authoring/swfWriter.h"

using namespace vedaris::flash;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65000)
        return 0;
    const QByteArray script(reinterpret_cast<const char *>(data), qsizetype(size));
    test::SwfWriter w(data && size ? uint8_t(5 + data[0] % 4) : 8);
    w.defineShape(1, test::ShapeSpec::rectangle({0, 400, 0, 400}, test::solidFill({255, 0, 0})));
    test::TagStream body;
    body.placeObject2({.depth = 1, .characterId = 1});
    body.showFrame();
    body.showFrame();
    w.defineSprite(2, body);
    w.exportAssets({{2, QStringLiteral("clip")}});
    test::EditTextSpec e;
    e.variableName = QStringLiteral("title_text");
    w.defineEditText(3, e);
    w.placeObject2({.depth = 1, .characterId = 2, .name = QStringLiteral("mc")});
    w.placeObject2({.depth = 2, .characterId = 3});
    w.doAction(script);
    w.showFrame();
    w.showFrame();
    w.doAction(script);
    w.showFrame();
    const swf::ParseResult r = swf::parseSwf(w.finish());
    if (!r.ok)
        return 0;
    core::Player player(r.movie);
    // Small budgets keep each run short; the limits themselves are what is under test.
    player.vm().limits().instructionBudget = 20000;
    player.vm().limits().frameBudget = 60000;
    player.loop = true;
    player.start();
    for (int i = 0; i < 4; ++i)
        player.tick();
    player.gotoFrame(0);
    player.setVariable(QStringLiteral("title_text"), QStringLiteral("x"));
    (void)player.getVariable(QStringLiteral("mc._x"));
    (void)player.renderTree();
    return 0;
}
