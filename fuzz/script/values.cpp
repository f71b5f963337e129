// Every value parser on arbitrary text: a ConversionError is an answer,
// anything else (a crash, a sanitizer report, another exception) is a fault.
#include "script/values.h"

#include "archive/textCodec.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

// Fonts and the palette want an application object; the offscreen platform
// needs no display.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vedaris;
    const QString text = decodeCourseText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const auto guarded = [](auto f) {
        try {
            f();
        } catch (const ConversionError &) {
        }
    };
    guarded([&] { tryStrToInt(text); StrToInt(text); });
    StrToFlag(text, true);
    guarded([&] { scriptColorToQColor(StrToScriptColor(text)); });
    guarded([&] {
        ScriptFont font;
        ApplyFontText(font, text);
    });
    StrToTextAlignment(text);
    StrToAlign(text);
    guarded([&] { cursorShapeForNumber(StrToCursorValue(text)); });
    guarded([&] { ApplyAnchorText(QSize(800, 600), QRect(-5, 7, 100, 50), true, text); });
    guarded([&] { ApplyAnchorText(QSize(0, 0), QRect(), false, text); });
    guarded([&] {
        PercentSize s{QSize(10, 10), 2000000000, -7};
        ApplyPercentSize(s, QSize(2147483647, 2147483647), text, Qt::Horizontal);
        ApplyPercentSize(s, QSize(-2147483647, 5), text, Qt::Vertical);
    });
    guarded([&] { StrToPercentScale(text); });
    StrToNameList(text);
    return 0;
}
