#pragma once
// Builds small movies with the shared SWF writer, parses them and plays them in
// a core::Player that records everything it reports to the host.

#include "flash/authoring/actionAssembler.h"

#include "flash/authoring/swfWriter.h"
#include "flash/core/player.h"
#include "flash/swf/swfParser.h"

#include <QStringList>

#include <memory>

namespace vedaris::flash::test {

struct Recorded {
    QStringList traces;
    QStringList fsCommands; // "name|args"
    QStringList urls;       // "url|target"
    QStringList aborts;
};

struct TestPlayer {
    std::shared_ptr<const swf::Movie> movie;
    std::unique_ptr<core::Player> player;
    std::shared_ptr<Recorded> log = std::make_shared<Recorded>();

    explicit TestPlayer(const QByteArray &swfBytes, bool start = true)
    {
        const swf::ParseResult r = swf::parseSwf(swfBytes);
        if (!r.ok)
            throw std::runtime_error(("test movie does not parse: " + r.error).toStdString());
        movie = r.movie;
        player = std::make_unique<core::Player>(movie);
        auto l = log;
        player->callbacks.trace = [l](const QString &t) { l->traces << t; };
        player->callbacks.fsCommand = [l](const QString &c, const QString &a) { l->fsCommands << c + QLatin1Char('|') + a; };
        player->callbacks.urlRequested = [l](const QString &u, const QString &t) { l->urls << u + QLatin1Char('|') + t; };
        player->callbacks.scriptAborted = [l](const QString &r) { l->aborts << r; };
        if (start)
            player->start();
    }
    core::Player *operator->() { return player.get(); }
};

// A one-frame movie whose frame runs `source`.
inline QByteArray scriptMovie(const QString &source, uint8_t version = 8)
{
    SwfWriter w(version);
    w.doAction(actions(source));
    w.showFrame();
    return w.finish();
}

// "target.name(args...)" as assembler lines, the result dropped; `target` is a
// variable name, args are assembler operands, first argument first.
inline QString callMethod(const QString &target, const QString &name, const QStringList &args)
{
    QStringList reversed;
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        reversed << *it;
    const QString pushed = reversed.isEmpty() ? QString() : reversed.join(QStringLiteral(", ")) + QStringLiteral(", ");
    return QStringLiteral("push %1%2, '%3'; getvariable; push '%4'; callmethod; pop\n")
        .arg(pushed).arg(args.size()).arg(target, name);
}

// "depth:character" of the root's display list, in depth order.
inline QString displayList(const render::RenderNode &n)
{
    QStringList parts;
    for (const render::RenderNode &c : n.children)
        parts << QStringLiteral("%1:%2").arg(c.depth).arg(c.characterId);
    return parts.join(QLatin1Char(' '));
}

} // namespace vedaris::flash::test
