// Arbitrary bytes as the text of an XML document (XML.parseXML, XML.load): the
// parser must end with a node tree or a status code, within its depth and node
// limits, whatever the text.

#include "flash/core/xmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (bool ignoreWhite : {false, true}) {
        const vedaris::flash::core::XmlParseResult r = vedaris::flash::core::parseXml(text, ignoreWhite, {64, 5000});
        (void)r;
    }
    (void)vedaris::flash::core::xmlEscape(vedaris::flash::core::xmlUnescape(text));
    return 0;
}
