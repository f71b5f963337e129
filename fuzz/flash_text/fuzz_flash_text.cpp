// Arbitrary bytes as a text field's HTML: read in both line modes, written back and read
// again, then edited at positions taken from the input.

#include "flash/core/textContent.h"

using namespace vedaris::flash::core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65000)
        return 0;
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TextStyle base;
    for (bool multiline : {false, true}) {
        TextContent c;
        c.setHtml(html, base, multiline, size % 2 == 0, size % 3 == 0);
        const QString out = c.toHtml(base);
        TextContent again;
        again.setHtml(out, base, multiline, false);
        const int n = c.size();
        const int a = size ? int(data[0]) % (n + 1) : 0, b = size > 1 ? int(data[1]) % (n + 1) : n;
        c.restyle(std::min(a, b), std::max(a, b), [](TextStyle &s) { s.c.bold = !s.c.bold; s.p.indent += 1; });
        c.replace(std::min(a, b), std::max(a, b), html.left(16), base);
        c.normalizeParagraphs();
        (void)c.paragraphAt(a);
        (void)c.toHtml(base);
    }
    return 0;
}
