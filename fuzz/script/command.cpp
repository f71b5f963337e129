// Command strings of any shape: parsing, recomposing, argument access and
// value insertion must not crash. open_file(...) arguments reach the
// recording platform, whose dialogs cancel.
#include "script/skCommand.h"

#include "archive/textCodec.h"
#include "platform/recordingPlatform.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static vedaris::RecordingPlatform *platform = [] {
        auto *p = new vedaris::RecordingPlatform;
        vedaris::Platform::install(p);
        return p;
    }();
    platform->clear();

    const QString text = vedaris::decodeCourseText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const vedaris::TSkCommand cmd(text);
    if (cmd.Count != cmd.Commands.size())
        std::abort();
    for (int i = 0; i < cmd.Count; ++i) {
        const vedaris::RCommand &c = cmd.Commands[i];
        if (c.Name.isEmpty() || c.Args.contains(QString()))
            std::abort();
        // A recomposed command parses back to the same command.
        const vedaris::TSkCommand again(cmd.GetText(i));
        if (again.Count != 1 || again.Commands[0].Name != c.Name || again.Commands[0].Args != c.Args)
            std::abort();
        vedaris::GetArg(c.Args, 0);
        vedaris::GetArg(c.Args, 1);
    }
    vedaris::InsertValue(text, QStringLiteral("value"), true);
    vedaris::InsertValue(text, text, false);
    return 0;
}
