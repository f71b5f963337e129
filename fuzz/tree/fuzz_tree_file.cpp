// Reads arbitrary bytes as a tree content file, both line formats. Besides
// memory errors it traps when the placement breaks its own rules: every line
// is accounted for, a parent comes before its child one level up, and an
// attached line names a node that exists.

#include "archive/gPack.h"
#include "archive/textCodec.h"
#include "controls/treeFile.h"

#include <cstdint>
#include <cstdlib>

using namespace vedaris;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void readAndCheck(const QStringList &lines, TreeLineFormat format)
{
    const TreeFile f = readTreeFile(lines, format);
    check(f.lines.size() == lines.size());
    for (qsizetype i = 0; i < f.nodes.size(); ++i) {
        const TreeFileNode &n = f.nodes.at(i);
        if (n.parent < 0) {
            check(n.level == 0);
        } else {
            check(n.parent < i);
            check(f.nodes.at(n.parent).level == n.level - 1);
        }
    }
    for (const TreeFileLine &l : f.lines)
        check(l.node >= 0 && l.node < f.nodes.size());
    if (!lines.isEmpty())
        check(!f.lines.constFirst().attached);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = splitStringList(decodeCourseText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    readAndCheck(lines, TreeLineFormat::Tree);
    readAndCheck(lines, TreeLineFormat::TreeEx);
    return 0;
}
