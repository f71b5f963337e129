// Script bytes of any shape must parse without a crash, and every name the
// reader lists must be readable back.
#include "script/iniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vedaris::IniFile ini;
    ini.loadFromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const QString &section : ini.sections()) {
        if (!ini.hasSection(section))
            std::abort();
        for (const QString &key : ini.keys(section)) {
            if (!ini.hasKey(section, key))
                std::abort();
            if (ini.readString(section, key).size() > vedaris::IniFile::kMaxValueLength)
                std::abort();
        }
    }
    return 0;
}
