// Routes arbitrary link targets (the input: target, action and current file
// separated by NUL bytes). Besides memory errors it traps when a decision
// contradicts itself: the file part is a prefix of the target, exactly the
// command, clip and picture links are handled, and a command link's command
// ends with the target after its "$".

#include "controls/linkRouter.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>

using namespace vedaris;

namespace {
void check(bool ok)
{
    if (!ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    const QString target = QString::fromUtf8(parts.value(0));
    const QString action = QString::fromUtf8(parts.value(1));
    const QString current = QString::fromUtf8(parts.value(2));
    for (bool viewPicture : {true, false}) {
        const LinkRoute r = routeLink(target, action, current, viewPicture);
        check(target.startsWith(r.filePart));
        const bool routed = r.kind == LinkRoute::Command || r.kind == LinkRoute::Clip || r.kind == LinkRoute::Picture;
        check(r.handled == routed);
        if (r.kind == LinkRoute::Command)
            check(r.command.endsWith(target.mid(1)));
        if (r.kind == LinkRoute::Clip)
            check(r.command.startsWith(QLatin1String("swf*")));
        if (r.kind == LinkRoute::Anchor)
            check(r.filePart.isEmpty());
        check(r.extension == r.extension.toLower());
    }
    return 0;
}
