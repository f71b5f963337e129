// vedaris-swf: inspect a SWF file and play it headless, as the player control would.
//
//   vedaris-swf FILE [--info] [--actions] [--set NAME=VALUE]... [--ticks N] [--audio-out FILE.wav] [--frame N --png OUT]...
//
// --audio-out writes the mixed sound of the run (one frame's worth per frame, movie
// time rather than wall time) as 44.1 kHz 16-bit stereo WAV.

#include "flash/core/inputRouter.h"
#include "flash/core/loader.h"
#include "flash/core/player.h"
#include "flash/core/soundScene.h"
#include "flash/render/renderTree.h"
#include "flash/swf/actionDecoder.h"
#include "flash/swf/swfParser.h"

#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace vedaris::flash;

namespace {

// Writes one report line to stdout as UTF-8. Error messages go to stderr instead, so a caller can
// read the report without filtering it.
void out(const QString &line)
{
    // A lone surrogate (charAt of half a pair) prints as U+FFFD, as the player's output did.
    QString text = line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The test for a whole pair has to come first, because its high half is a surrogate too.
        // Stepping over the low half keeps the next round from taking it for a lone one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar(0xFFFD);
    }
    const QByteArray b = text.toUtf8();
    // fwrite is given the byte count, so a NUL character inside the text does not cut the line
    // short.
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fputc('\n', stdout);
}

const char kUsage[] = "usage: vedaris-swf FILE [--info] [--actions] [--set NAME=VALUE]... [--ticks N] [--loop] [--events FILE] [--audio-out FILE.wav] [--frame N --png OUT]...\n";

// Returns the exit code 2, so that main can end with "return usage(...)". Files that cannot be
// read or written end the run with 1 instead.
int usage(const char *why)
{
    std::fprintf(stderr, "vedaris-swf: %s\n%s", why, kUsage);
    return 2;
}

// Trace and report lines keep to one line: backslashes and control characters escaped.
QString oneLine(QString s)
{
    // Backslashes must be doubled before the other replacements add their own. In the reverse
    // order a newline would become \n and then \\n, which is also how a literal backslash followed
    // by n is printed.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    // The report separates its fields with tabs, so a tab inside a field would shift the ones
    // after it.
    s.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return s;
}

void printInfo(const swf::Movie &m)
{
    const swf::Header &h = m.header;
    // A compression value that is neither Zlib nor Lzma is reported as FWS, the uncompressed
    // signature.
    const char *comp = h.compression == swf::Header::Compression::Zlib ? "CWS" : h.compression == swf::Header::Compression::Lzma ? "ZWS" : "FWS";
    out(QStringLiteral("signature\t%1").arg(QLatin1String(comp)));
    out(QStringLiteral("version\t%1").arg(h.version));
    out(QStringLiteral("file length\t%1").arg(h.fileLength));
    // SWF lengths are in twips, 20 to the pixel: a width of 11000 prints as 550.
    out(QStringLiteral("frame size\t%1x%2").arg(h.frameSize.width() / 20.0).arg(h.frameSize.height() / 20.0));
    out(QStringLiteral("frame rate\t%1").arg(h.framesPerSecond()));
    out(QStringLiteral("frame count\t%1").arg(h.frameCount));
    // Counted from the parsed frames, while the line before repeats what the header claims. The
    // two differ when the header's count does not match the content.
    out(QStringLiteral("frames found\t%1").arg(m.frames.size()));
    if (m.hasBackgroundColor)
        out(QStringLiteral("background\t#%1%2%3").arg(m.backgroundColor.r, 2, 16, QLatin1Char('0')).arg(m.backgroundColor.g, 2, 16, QLatin1Char('0')).arg(m.backgroundColor.b, 2, 16, QLatin1Char('0')));
    if (m.hasFileAttributes)
        out(QStringLiteral("file attributes\t0x%1").arg(m.fileAttributes, 2, 16, QLatin1Char('0')));
    for (auto it = m.statistics.topLevel.constBegin(); it != m.statistics.topLevel.constEnd(); ++it)
        out(QStringLiteral("tag\t%1\t%2").arg(swf::tagName(it.key())).arg(it.value()));
    for (auto it = m.statistics.inSprites.constBegin(); it != m.statistics.inSprites.constEnd(); ++it)
        out(QStringLiteral("sprite tag\t%1\t%2").arg(swf::tagName(it.key())).arg(it.value()));
    // The labels are keyed by name. Turning each entry into a (number, name) pair lets the plain
    // pair ordering sort by number first and by name among equal numbers.
    QList<QPair<int, QString>> labels;
    for (auto it = m.frameLabels.constBegin(); it != m.frameLabels.constEnd(); ++it)
        labels << qMakePair(it.value(), it.key());
    std::sort(labels.begin(), labels.end());
    for (const auto &l : labels)
        out(QStringLiteral("label\t%1\t%2").arg(l.first).arg(l.second));
}

void printWarnings(const swf::Movie &m)
{
    for (const QString &w : m.warnings)
        out(QStringLiteral("warning\t%1").arg(oneLine(w)));
}

// Prints where a block sits and its size in bytes, then its disassembly indented by two blanks.
// The movie's version goes along to the disassembler.
void listBlock(const QString &where, const QByteArray &code, int version)
{
    out(QStringLiteral("actions\t%1\t%2 bytes").arg(where).arg(code.size()));
    for (const QString &line : swf::disassembleActions(code, version))
        out(QStringLiteral("  ") + line);
}

// The timeline argument is a prefix that brings its own trailing blank: empty for the root,
// "sprite 5 " for a sprite. The first frame then reads "frame 1" or "sprite 5 frame 1".
void listFrames(const std::vector<swf::Frame> &frames, const QString &timeline, int version)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        const QString at = QStringLiteral("%1frame %2").arg(timeline).arg(i + 1);
        // get_if yields null when the tag holds another type, so tags without actions fall through
        // all three tests and print nothing.
        for (const auto &tag : frames[i].tags) {
            if (auto *da = std::get_if<swf::DoAction>(&tag)) {
                listBlock(at, da->actions, version);
            } else if (auto *ia = std::get_if<swf::DoInitAction>(&tag)) {
                listBlock(QStringLiteral("%1 init sprite %2").arg(at).arg(ia->spriteId), ia->actions, version);
            } else if (auto *po = std::get_if<swf::PlaceObject>(&tag)) {
                // One placement can carry several handlers. They are listed one by one, each with
                // its event mask in hex.
                for (const swf::ClipAction &ca : po->clipActions)
                    listBlock(QStringLiteral("%1 depth %2 clip events 0x%3").arg(at).arg(po->depth).arg(ca.events, 0, 16),
                              ca.actions, version);
            }
        }
    }
}

// Every action block of the movie with where it runs: frames of the root and of
// sprites, init actions, clip events and button conditions.
void listActions(const swf::Movie &m)
{
    const int v = m.header.version;
    listFrames(m.frames, QString(), v);
    // Sorted so that the characters are listed by ascending id, whatever order the dictionary
    // keeps them in.
    QList<uint16_t> ids = m.dictionary.keys();
    std::sort(ids.begin(), ids.end());
    for (uint16_t id : ids) {
        const swf::Character &c = m.dictionary.value(id);
        if (auto *s = std::get_if<swf::Sprite>(&c.data))
            listFrames(s->frames, QStringLiteral("sprite %1 ").arg(id), v);
        else if (auto *b = std::get_if<swf::Button>(&c.data))
            for (const swf::ButtonCondAction &ca : b->actions)
                listBlock(QStringLiteral("button %1 conditions 0x%2").arg(id).arg(ca.conditions, 4, 16, QLatin1Char('0')), ca.actions, v);
    }
}

// The Qt key of an event file's key name ("ArrowLeft", "LeftShift", "A", "7"); 0 if unknown.
int qtKeyNamed(const QString &name)
{
    // Built once, on the first call. The named keys are looked up here before the single-character
    // rules below are tried.
    static const QHash<QString, int> keys = {
        {"Tab", Qt::Key_Tab}, {"Enter", Qt::Key_Return}, {"Escape", Qt::Key_Escape}, {"Space", Qt::Key_Space},
        {"Backspace", Qt::Key_Backspace}, {"Delete", Qt::Key_Delete}, {"Insert", Qt::Key_Insert},
        {"Home", Qt::Key_Home}, {"End", Qt::Key_End}, {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
        {"ArrowLeft", Qt::Key_Left}, {"ArrowRight", Qt::Key_Right}, {"ArrowUp", Qt::Key_Up},
        {"ArrowDown", Qt::Key_Down}, {"LeftShift", Qt::Key_Shift}, {"LeftControl", Qt::Key_Control},
        {"CapsLock", Qt::Key_CapsLock}};
    if (keys.contains(name))
        return keys.value(name);
    // Qt's letter codes are those of the capitals, so "a" and "A" both give 0x41. The limit of 128
    // matters because isLetterOrNumber also accepts letters outside ASCII, which end up as 0 here.
    if (name.size() == 1 && name.at(0).isLetterOrNumber() && name.at(0).unicode() < 128)
        return name.at(0).toUpper().unicode();
    // Punctuation: Qt's key codes are the characters' own.
    if (name.size() == 1 && name.at(0).unicode() > 32 && name.at(0).unicode() < 127)
        return name.at(0).unicode();
    return 0;
}

// Plays the events of one frame (up to the next Wait) through the player's input
// path, the one the control feeds. Returns false when no events are left.
bool playEvents(core::Player &player, const QJsonArray &events, qsizetype &next)
{
    // The caller owns the position in next, so each call resumes where the last one stopped.
    while (next < events.size()) {
        // next moves on before the event is looked at, so a Wait is consumed by the call that it
        // ends. An entry that is not an object becomes an empty one, matches no type and is
        // skipped.
        const QJsonObject e = events.at(next++).toObject();
        const QString type = e.value(QLatin1String("type")).toString();
        const QJsonArray pos = e.value(QLatin1String("pos")).toArray();
        // Event positions are window pixels from the stage's top-left corner, which
        // a movie's frame rectangle may place away from the origin.
        const swf::Rect &frame = player.movie().header.frameSize;
        // Pixels become twips and are then shifted by the frame's corner: pixel 10 is 200 with
        // xMin 0, and 100 with xMin -100. An event without a position reads as 0,0, which is the
        // corner itself.
        const QPointF at(pos.at(0).toDouble() * 20 + frame.xMin, pos.at(1).toDouble() * 20 + frame.yMin);
        // A missing button name counts as Left. Presses and releases of other buttons match no
        // branch below and have no effect.
        const bool left = e.value(QLatin1String("btn")).toString(QStringLiteral("Left")) == QLatin1String("Left");
        if (type == QLatin1String("Wait"))
            return true;
        if (type == QLatin1String("MouseMove"))
            player.mouseMove(at);
        else if (type == QLatin1String("MouseDown") && left)
            player.mouseDown(at);
        else if (type == QLatin1String("MouseUp") && left)
            player.mouseUp(at);
        else if (type == QLatin1String("KeyDown") || type == QLatin1String("KeyUp")) {
            // A key is a name ("Tab", "A") or a typed character ({"Char": "a"}).
            const QJsonValue k = e.value(QLatin1String("key"));
            const QString name = k.isObject() ? k.toObject().value(QLatin1String("Char")).toString() : k.toString();
            // A key that ends up as 0 here is dropped by both branches below, for presses and
            // releases alike.
            const int key = core::flashKeyCode(qtKeyNamed(name));
            if (key && type == QLatin1String("KeyDown"))
                player.keyPressed(key);
            else if (key)
                player.keyReleased(key);
        }
        else if (type == QLatin1String("TextInput"))
            player.textInput(e.value(QLatin1String("codepoint")).toString());
        else if (type == QLatin1String("SetClipboardText"))
            player.clipboard = e.value(QLatin1String("text")).toString();
        else if (type == QLatin1String("TextControl")) {
            // The index in this list is the number handed to textEdit, "Backspace" being 1, so the
            // order is part of the interface to the player and new names may not be inserted in
            // between.
            static const QStringList actions = {"Enter", "Backspace", "Delete", "MoveLeft", "MoveRight", "MoveLeftLine",
                                                "MoveRightLine", "SelectAll", "Copy", "Cut", "Paste"};
            const qsizetype action = actions.indexOf(e.value(QLatin1String("code")).toString());
            if (action >= 0)
                player.textEdit(int(action));
        }
        // Window focus and input-method composition have no effect on a headless run.
    }
    // Reached when the list runs out, also right after playing events that had no Wait behind
    // them. The return value therefore says whether a Wait was met, not whether something was
    // played.
    return false;
}

// Prints a node before its children, indented by two blanks per level through the %*s width. It
// writes to stderr to stay out of the report, and cuts texts to 40 characters.
void dumpTree(const render::RenderNode &n, int level)
{
    std::fprintf(stderr, "%*skind=%d id=%d depth=%d clip=%d vis=%d tx=%.0f ty=%.0f a=%.2f d=%.2f alpha=%.2f text=%s\n", level * 2, "",
                 int(n.kind), n.characterId, n.depth, n.clipDepth, int(n.visible), n.matrix.tx, n.matrix.ty, n.matrix.a,
                 n.matrix.d, n.cxform.aMult, qPrintable(n.text.left(40)));
    for (const auto &c : n.children)
        dumpTree(c, level + 1);
}

} // namespace

// Checks the whole command line before opening a file, then prints the listings, runs the movie
// and finally draws the requested frames. The exit code is 2 for a bad command line, 1 for a file
// that could not be read or written, and 0 otherwise.
int main(int argc, char **argv)
{
    // Has to happen before QGuiApplication is constructed, since the constructor loads the
    // platform plugin. With neither an X nor a Wayland display named, offscreen lets the run work
    // without a screen; a platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Help wins wherever it stands on the line, even where an option would have taken it as its
    // value.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.isEmpty())
        return usage("no file given");

    QString file;
    bool info = false;
    bool actions = false;
    bool loop = false;
    QString eventsFile;
    QString audioFile;
    long long ticks = 0;
    QList<QPair<QString, QString>> sets;
    QList<QPair<int, QString>> frames;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Takes the following argument and moves i past it, so the loop does not see it again. At
        // the end of the line it gives an empty string, which the options below reject like a
        // missing value.
        auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--info")) {
            info = true;
        } else if (a == QLatin1String("--loop")) {
            loop = true;
        } else if (a == QLatin1String("--events")) {
            eventsFile = value();
            if (eventsFile.isEmpty())
                return usage("--events needs a file");
        } else if (a == QLatin1String("--audio-out")) {
            audioFile = value();
            if (audioFile.isEmpty())
                return usage("--audio-out needs a file");
        } else if (a == QLatin1String("--actions")) {
            actions = true;
        } else if (a == QLatin1String("--set")) {
            const QString kv = value();
            const int eq = kv.indexOf(QLatin1Char('='));
            // Covers both a missing sign and an empty name. The first sign splits, so "a=b=c" sets
            // a to "b=c", and "a=" sets a to an empty string.
            if (eq <= 0)
                return usage("--set needs NAME=VALUE");
            sets << qMakePair(kv.left(eq), kv.mid(eq + 1));
        } else if (a == QLatin1String("--ticks")) {
            bool ok = false;
            ticks = value().toLongLong(&ok);
            if (!ok || ticks < 0)
                return usage("--ticks needs a count");
        } else if (a == QLatin1String("--frame")) {
            bool ok = false;
            const int n = value().toInt(&ok);
            // i stands on N by now, so --png must be at i + 1 and its file at i + 2. For "m.swf
            // --frame 3 --png o.png" i is 2, and index 4 is the last of five arguments.
            if (!ok || n < 0 || i + 2 >= args.size() || args[i + 1] != QLatin1String("--png"))
                return usage("--frame N must be followed by --png OUT");
            // Steps onto --png, so that value() returns the argument after it.
            ++i;
            frames << qMakePair(n, value());
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(qPrintable(QStringLiteral("unknown option %1").arg(a)));
        } else if (file.isEmpty()) {
            file = a;
        } else {
            return usage("more than one file given");
        }
    }
    if (file.isEmpty())
        return usage("no file given");

    const swf::ParseResult parsed = swf::parseSwfFile(file);
    if (!parsed.ok || !parsed.movie) {
        std::fprintf(stderr, "vedaris-swf: cannot read %s: %s\n", qPrintable(file), qPrintable(parsed.error));
        return 1;
    }
    QJsonArray events;
    if (!eventsFile.isEmpty()) {
        QFile f(eventsFile);
        QJsonParseError err{};
        // A file that does not open gives an empty document, which is no array either, so both
        // failures meet in the branch below. isOpen() then tells which of the two error texts
        // applies.
        const QJsonDocument doc = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &err) : QJsonDocument();
        if (!doc.isArray()) {
            std::fprintf(stderr, "vedaris-swf: cannot read events from %s: %s\n", qPrintable(eventsFile),
                         qPrintable(f.isOpen() ? err.errorString() : f.errorString()));
            return 1;
        }
        // Without --events the array stays empty, and playEvents returns false at its first call.
        events = doc.array();
    }
    if (info)
        printInfo(*parsed.movie);
    printWarnings(*parsed.movie);
    if (actions)
        listActions(*parsed.movie);

    core::Player player(parsed.movie);
    // The standalone player looped the root timeline; the control does not by default.
    player.loop = loop;
    player.url = QStringLiteral("file://") + file;
    // fscommand("quit") ends the run after the current frame, as the standalone player did.
    bool quit = false;
    // The flag is captured by reference, because the run loop in main reads it. The line is
    // printed before the name is compared, so a quit shows in the report as well.
    player.callbacks.fsCommand = [&quit](const QString &c, const QString &a) {
        out(QStringLiteral("fscommand\t%1\t%2").arg(oneLine(c), oneLine(a)));
        if (c.compare(QLatin1String("quit"), Qt::CaseInsensitive) == 0)
            quit = true;
    };
    player.callbacks.trace = [](const QString &t) { out(QStringLiteral("trace\t%1").arg(oneLine(t))); };
    player.callbacks.scriptAborted = [](const QString &r) { out(QStringLiteral("abort\t%1").arg(oneLine(r))); };
    player.callbacks.urlRequested = [](const QString &u, const QString &t) { out(QStringLiteral("url\t%1\t%2").arg(oneLine(u), oneLine(t))); };
    player.callbacks.warning = [](const QString &w) { out(QStringLiteral("warning\t%1").arg(oneLine(w))); };
    // Files the movie loads come from its own directory (the player already refused
    // paths that would leave it).
    const QString movieDir = QFileInfo(file).absolutePath();
    player.callbacks.loadFile = [movieDir](const QString &path, QByteArray &data) {
        return core::readFileIn(movieDir, path, data);
    };
    if (!audioFile.isEmpty()) {
        // The output is checked while main still owns it; after setOutput it belongs to the
        // player's sound. It is installed ahead of start(), so it is in place for whatever plays
        // from there on.
        auto wav = std::make_unique<audio::OfflineOutput>(player.sound().sharedMixer(), audioFile);
        if (!wav->ok()) {
            std::fprintf(stderr, "vedaris-swf: cannot write %s: %s\n", qPrintable(audioFile), qPrintable(wav->error()));
            return 1;
        }
        player.sound().setOutput(std::move(wav));
    }
    player.start();
    // Applied after start() and in command-line order, so for a repeated name the last value is
    // the one set last.
    for (const auto &[name, val] : sets)
        player.setVariable(name, val);

    // Stays null when nothing will be drawn. The condition must cover both uses further down, the
    // drawing of ticks and the frame images, as neither checks the pointer.
    std::unique_ptr<render::Renderer> renderer;
    if (!frames.isEmpty() || qEnvironmentVariableIsSet("VEDARIS_SWF_RENDER_TICKS"))
        renderer = std::make_unique<render::Renderer>(parsed.movie);
    const swf::Rect &fs = parsed.movie->header.frameSize;
    // Twips are rounded to whole pixels, 11000x8000 giving 550x400. The lower bound of 1 keeps an
    // empty frame rectangle from asking for an image without pixels.
    const QSize size(std::max(1, int(std::lround(fs.width() / 20.0))), std::max(1, int(std::lround(fs.height() / 20.0))));
    // The benchmark mode draws every tick as the control would.
    const bool renderTicks = qEnvironmentVariableIsSet("VEDARIS_SWF_RENDER_TICKS");
    qsizetype nextEvent = 0;
    // A round plays the events up to the next Wait and then advances the movie once, so the n-th
    // Wait in an event file separates the input of tick n from that of tick n + 1.
    for (long long t = 0; t < ticks && !quit; ++t) {
        playEvents(player, events, nextEvent);
        // Input can run a script that quits. The movie is then not advanced any further.
        if (quit)
            break;
        player.tick();
        if (renderTicks)
            (void)renderer->renderToImage(player.renderTree(), size);
    }
    // Plays the events the ticks did not reach, without advancing the movie between the batches.
    // With --ticks 0 that is the whole file.
    while (!quit && playEvents(player, events, nextEvent)) {
    }
    int rc = 0;
    // The images are taken from the same player in command-line order, so each jump starts from
    // the state the one before left behind. A quit does not skip them.
    for (const auto &[n, path] : frames) {
        player.gotoFrame(n);
        const render::RenderNode tree = player.renderTree();
        if (qEnvironmentVariableIsSet("VEDARIS_SWF_DUMP_TREE"))
            dumpTree(tree, 0);
        const QImage img = renderer->renderToImage(tree, size);
        // A failed image sets the exit code, but the remaining ones are still drawn.
        if (!img.save(path, "PNG")) {
            std::fprintf(stderr, "vedaris-swf: cannot write %s\n", qPrintable(path));
            rc = 1;
        }
    }
    std::fflush(stdout);
    return rc;
}
