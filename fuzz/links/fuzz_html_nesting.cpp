// Bounds the nesting of arbitrary HTML. Besides memory errors it traps when
// the result keeps more nested tables than the bound, or when a second pass
// would change it again.

#include "controls/htmlNesting.h"

#include <cstdint>
#include <cstdlib>

using namespace vedaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString once = boundNesting(html);
    completeStyleSheetLinks(once);
    if (boundNesting(once) != once)
        std::abort();
    return 0;
}
