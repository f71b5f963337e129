// Arbitrary bytes as an action block: every record is split and listed as the
// disassembler does, for the string rules of SWF 5 and of SWF 6 and later.

#include "flash/swf/actionDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray code(reinterpret_cast<const char *>(data), qsizetype(size));
    for (int version : {5, 8})
        (void)vedaris::flash::swf::disassembleActions(code, version);
    vedaris::flash::swf::ActionRecord r;
    for (int pc = 0; vedaris::flash::swf::readAction(code.constData(), int(code.size()), pc, r) && r.next() > pc;)
        pc = r.next();
    return 0;
}
