/*
 * Answers script requests to load data, variables, movies and pictures, and finds and reads the
 * files they name. Requests wait in m_pending until deliver() takes the whole batch and answers it
 * in order, running the player's queued actions after each one. Paths are screened by
 * refusedPath() and the bytes come from the host's loadFile callback; web addresses are handed to
 * the host and count as not loaded. Movie requests go through loadMovieFile(), which shares parsed
 * movies still in use, and deliverMovie(), which replaces a clip's or level's content and tells
 * the listener how it went.
 */
#include "flash/core/loader.h"

#include "flash/core/avm1Vm.h"
#include "flash/core/player.h"

#include "flash/swf/swfParser.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace vedaris::flash::core {

// Returns the reason a path is refused, or an empty string when it is acceptable, so callers test
// for isEmpty().
QString refusedPath(const QString &url)
{
    const QUrl u(url);
    // A one-letter scheme is let through here because "C:/a.swf" parses as scheme "c"; the drive
    // letter test below then refuses it as an absolute path.
    if (!u.scheme().isEmpty() && u.scheme().size() > 1)
        return QStringLiteral("not a file of the movie's directory");
    if (url.isEmpty())
        return QStringLiteral("empty path");
    QString p = url;
    // Backslashes become slashes first, so that "..\a.swf" is split into parts and caught like
    // "../a.swf".
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.startsWith(QLatin1Char('/')) || (p.size() > 1 && p.at(1) == QLatin1Char(':')))
        return QStringLiteral("absolute path");
    // The query is cut before the parts are examined: "a.swf?p=../b" is accepted, since its dots
    // are not part of the file name.
    const int query = p.indexOf(QLatin1Char('?'));
    if (query >= 0)
        p.truncate(query);
    // Only a whole part equal to ".." is refused; a name such as "a..b.swf" passes.
    for (const QString &part : p.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return QStringLiteral("path leaves the movie's directory");
    return {};
}

// Splits "a=1&b=x+y" into (a, "1") and (b, "x y"), in order and with duplicates kept. Names are
// trimmed, values are not, and a name without "=" gets an empty value.
std::vector<std::pair<QString, QString>> decodeVariables(const QByteArray &data)
{
    std::vector<std::pair<QString, QString>> out;
    auto decode = [](QByteArray s) {
        // Plus signs must be replaced before percent decoding; the other way round, a "%2B" would
        // first become "+" and then wrongly a space.
        s.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(s));
    };
    for (const QByteArray &pair : data.split('&')) {
        if (pair.isEmpty())
            continue;
        const int eq = pair.indexOf('=');
        out.emplace_back(decode(eq < 0 ? pair : pair.left(eq)).trimmed(), eq < 0 ? QString() : decode(pair.mid(eq + 1)));
        // Bounds the work a huge file can cause: pairs after the first 10000 are dropped.
        if (out.size() >= 10000)
            break;
    }
    return out;
}

// Leaves `data` untouched unless the file passes every check and opens.
bool readFileIn(const QString &dir, const QString &relativePath, QByteArray &data)
{
    if (!refusedPath(relativePath).isEmpty())
        return false;
    // The name is checked above; a symbolic link inside the directory could still lead
    // out of it, so the file actually opened must lie inside the directory too.
    const QFileInfo file(QDir(dir).filePath(relativePath));
    // canonicalFilePath() is empty for a directory that does not exist; root then becomes just
    // "/", which the size test below rejects instead of matching every absolute path.
    QString root = QFileInfo(dir).canonicalFilePath();
    // The closing slash keeps a sibling out: without it "/films/a2/x.swf" would count as lying
    // inside "/films/a".
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    const QString target = file.canonicalFilePath();
    if (root.size() < 2 || target.isEmpty() || !target.startsWith(root))
        return false;
    // Only regular files: a pipe or a device would block or never end.
    if (!file.isFile())
        return false;
    QFile f(target);
    if (!f.open(QIODevice::ReadOnly) || f.size() > Loader::MaxFileSize)
        return false;
    data = f.readAll();
    return true;
}

// An empty url asks to unload. It cancels the waiting loads for the same target and level, but
// leaves them in the list, because deliverMovie() still reports onLoadStart for them. When
// MaxPending requests wait already, the new one is dropped without an event.
void Loader::request(LoadRequest r)
{
    if (r.kind == LoadKind::Movie && r.url.isEmpty())
        for (LoadRequest &earlier : m_pending)
            if (earlier.kind == LoadKind::Movie && !earlier.url.isEmpty() && earlier.target == r.target &&
                earlier.level == r.level)
                earlier.cancelled = true;
    if (m_pending.size() < MaxPending)
        m_pending.push_back(std::move(r));
}

void Loader::addRoots(std::vector<avm1::Object *> &out) const
{
    for (const LoadRequest &r : m_pending) {
        if (r.target)
            out.push_back(r.target);
        if (r.listener)
            out.push_back(r.listener);
    }
}

bool Loader::fetch(const QString &url, QByteArray &data)
{
    // Web addresses are sorted out before refusedPath(), which would otherwise refuse them for
    // their scheme and the host would never be told.
    const QUrl u(url);
    if (u.scheme().startsWith(QLatin1String("http"))) {
        // Never the network: the host decides what to do with web addresses.
        m_player.urlRequested(url, QString(), 0);
        return false;
    }
    const QString why = refusedPath(url);
    if (!why.isEmpty()) {
        m_player.warn(QStringLiteral("load of %1 refused: %2").arg(url, why));
        return false;
    }
    QString path = url;
    const int query = path.indexOf(QLatin1Char('?'));
    if (query >= 0)
        path.truncate(query);
    // Without a loadFile callback each load counts as not found.
    if (!m_player.callbacks.loadFile || !m_player.callbacks.loadFile(path, data))
        return false;
    // The host may fill `data` in its own way, so the limit is checked here as well as in
    // readFileIn().
    if (data.size() > MaxFileSize) {
        m_player.warn(QStringLiteral("load of %1 refused: file too large").arg(url));
        return false;
    }
    return true;
}

void Loader::deliver()
{
    // The list is emptied before anything is answered: scripts run during delivery may call
    // request(), which would otherwise grow the vector being walked. Their requests wait for the
    // next deliver().
    std::vector<LoadRequest> now = std::move(m_pending);
    m_pending.clear();
    for (const LoadRequest &r : now)
        deliverOne(r);
}

void Loader::deliverOne(const LoadRequest &r)
{
    avm1::Vm &vm = m_player.vm();
    QByteArray data;
    // Movies are left out because loadMovieFile() fetches them itself, and only when no parsed
    // copy is alive.
    const bool ok = r.kind != LoadKind::Movie && r.kind != LoadKind::Socket && fetch(r.url, data);
    switch (r.kind) {
    case LoadKind::Data:
        // XML and LoadVars: onData gets the text (undefined on failure).
        if (r.target && ok) {
            // Both counts are set before onData runs, so the handler can already read them.
            r.target->putOwn(QStringLiteral("_bytesLoaded"), avm1::Value(double(data.size())), avm1::DontEnum | avm1::DontDelete);
            r.target->putOwn(QStringLiteral("_bytesTotal"), avm1::Value(double(data.size())), avm1::DontEnum | avm1::DontDelete);
        }
        if (r.target)
            vm.callMethodFromHost(r.target, QStringLiteral("onData"), {ok ? avm1::Value(QString::fromUtf8(data)) : avm1::Value()});
        break;
    case LoadKind::Variables: {
        if (!ok || !r.target)
            break;
        for (const auto &[name, value] : decodeVariables(data))
            if (!name.isEmpty())
                vm.setVariablePath(name, avm1::Value(value), r.target);
        // The data event is queued only after all the variables are set, and the runQueue() call
        // at the end runs it.
        if (DisplayObject *d = vm.clipOf(r.target))
            m_player.queueDataEvent(d);
        break;
    }
    case LoadKind::Socket:
        // Never the network: the connection fails as one to a silent server did.
        m_player.warn(QStringLiteral("XMLSocket connection to %1 not made: no network").arg(r.url));
        if (r.target)
            vm.callMethodFromHost(r.target, QStringLiteral("onConnect"), {avm1::Value(false)});
        break;
    case LoadKind::Movie:
        deliverMovie(r);
        break;
    }
    m_player.runQueue();
}

// Turns the bytes of a file into a movie. Returns null with the reason in `why` on failure;
// `picture` becomes true only when a picture was wrapped into a movie.
std::shared_ptr<const swf::Movie> movieFromFile(const QByteArray &data, bool &picture, QString &why)
{
    picture = false;
    if (data.size() >= 3 && (data.startsWith("FWS") || data.startsWith("CWS") || data.startsWith("ZWS"))) {
        swf::ParseLimits limits;
        limits.maxFileSize = Loader::MaxFileSize;
        const swf::ParseResult parsed = swf::parseSwf(data, limits);
        if (!parsed.ok || !parsed.movie) {
            why = parsed.error.isEmpty() ? QStringLiteral("not a movie") : parsed.error;
            return nullptr;
        }
        return parsed.movie;
    }
    // Anything else may be a picture, whatever its name says: the reader looks at the bytes.
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "png" && format != "gif") {
        why = QStringLiteral("neither a movie nor a JPEG, PNG or GIF picture");
        return nullptr;
    }
    // The size announced in the header is checked before decoding, so an oversized picture costs
    // no memory. A format that does not tell its size gets past this and is checked after reading.
    // The 64-bit product matters: 65536 by 65536 would overflow an int.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > Loader::MaxPicturePixels) {
        why = QStringLiteral("picture too large");
        return nullptr;
    }
    QImage image = reader.read();
    if (image.isNull() || qint64(image.width()) * image.height() > Loader::MaxPicturePixels) {
        why = QStringLiteral("picture could not be read");
        return nullptr;
    }
    // The picture becomes a movie of one frame that shows it at its top left corner.
    auto movie = std::make_shared<swf::Movie>();
    movie->header.fileLength = uint32_t(data.size());
    movie->header.frameCount = 1;
    // Frame sizes are in twips, 20 to a pixel: a picture of 100 by 50 pixels gives a frame of 2000
    // by 1000.
    movie->header.frameSize = {0, image.width() * 20, 0, image.height() * 20};
    swf::Character c;
    c.id = 1;
    c.tagCode = swf::tag::DefineBitsLossless2;
    swf::Bitmap bitmap;
    bitmap.tagCode = c.tagCode;
    bitmap.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    c.data = std::move(bitmap);
    movie->dictionary.insert(c.id, std::move(c));
    swf::PlaceObject place;
    place.version = 2;
    place.hasCharacter = true;
    place.depth = 1;
    place.characterId = 1;
    swf::Frame frame;
    frame.tags.push_back(place);
    movie->frames.push_back(std::move(frame));
    picture = true;
    return movie;
}

// `found` tells two failures apart: false means no bytes were obtained, while true with a null
// result means the file was read but is unusable, with the reason in `why`.
std::shared_ptr<const swf::Movie> Loader::loadMovieFile(const QString &url, bool &picture, qint64 &bytes, QString &why,
                                                       bool &found)
{
    // The file is the same whatever query follows its name ("a.swf?1", "a.swf?2").
    QString key = url.left(url.indexOf(QLatin1Char('?')));
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The table holds weak pointers, so it does not keep a movie in memory; an entry whose movie
    // has gone is read and parsed again.
    if (auto it = m_parsed.constFind(key); it != m_parsed.constEnd())
        if (std::shared_ptr<const swf::Movie> alive = it->movie.lock()) {
            picture = it->picture;
            bytes = it->bytes;
            found = true;
            return alive;
        }
    QByteArray data;
    found = fetch(url, data);
    if (!found)
        return nullptr;
    bytes = data.size();
    std::shared_ptr<const swf::Movie> movie = movieFromFile(data, picture, why);
    if (!movie)
        return nullptr;
    // At 256 entries the dead ones are swept out. If all are still in use, the movie is returned
    // but not remembered.
    if (m_parsed.size() >= 256)
        m_parsed.removeIf([](const auto &entry) { return entry.value().movie.expired(); });
    if (m_parsed.size() < 256)
        m_parsed.insert(key, {movie, picture, bytes});
    return movie;
}

namespace {
// How many loads led to the content of the clips around `clip` (0 for the player's own movie).
int outerNesting(const MovieClip *clip)
{
    // The walk starts at the parent, as the clip's own content is about to be replaced, and stops
    // at the nearest loaded ancestor. The guard bounds it on a very long parent chain.
    int guard = 0;
    for (const MovieClip *p = clip ? clip->parent : nullptr; p && guard < 100000; p = p->parent, ++guard)
        if (p->loadedMovie)
            return p->loadNesting;
    return 0;
}

// Where a loaded file lives, as _url reports it: beside the movie that plays.
QString loadedUrl(const QString &movieUrl, const QString &path)
{
    // With the movie at "dir/main.swf", "sub/a.swf" becomes "dir/sub/a.swf".
    const int slash = movieUrl.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : movieUrl.left(slash + 1) + path;
}
} // namespace

// Loads into the clip behind r.target or, when there is none, into level r.level. A missing file
// reports onLoadError alone; an unusable one reports onLoadStart and onLoadProgress first.
void Loader::deliverMovie(const LoadRequest &r)
{
    avm1::Vm &vm = m_player.vm();
    MovieClip *clip = nullptr;
    if (r.target) {
        DisplayObject *d = vm.clipOf(r.target);
        clip = d ? d->asClip() : nullptr;
        if (!clip)
            return; // the clip went away before the load was answered
    }
    // Listeners run scripts that may remove the clip: past this point only its face is held.
    avm1::MovieClipObject *face = clip ? clip->scriptObject() : nullptr;
    // `face` is captured by reference, so events sent after it is reassigned below name the new
    // clip.
    auto event = [&](const char *name, avm1::Args rest) {
        if (!r.listener)
            return;
        avm1::Args args{avm1::Value(name), face ? avm1::Value(face) : avm1::Value()};
        args.insert(args.end(), rest.begin(), rest.end());
        vm.callMethodFromHost(r.listener, QStringLiteral("broadcastMessage"), args);
    };
    if (r.cancelled) {
        event("onLoadStart", {});
        return;
    }
    const bool unload = r.url.isEmpty();
    if (!clip && unload) {
        m_player.removeLevel(r.level);
        return;
    }
    if (unload) {
        clip->unloadContent();
        return;
    }
    bool picture = false, found = false;
    qint64 bytes = 0;
    QString why;
    std::shared_ptr<const swf::Movie> movie = loadMovieFile(r.url, picture, bytes, why, found);
    if (!found) {
        // A level that was never there shows nothing, as the player left it.
        if (MovieClip *level = clip ? nullptr : m_player.level(r.level))
            face = level->scriptObject();
        event("onLoadError", {avm1::Value("URLNotFound"), avm1::Value(0.0)});
        return;
    }
    // Content loaded into the player's own movie gets 1, a load into a clip inside that content
    // gets 2, and so on; this stops a movie that keeps loading itself.
    const int nesting = outerNesting(clip) + 1;
    // Replacing the content of an existing level is allowed even when the number of levels is at
    // its limit.
    const bool tooMany = !clip && !m_player.level(r.level) && m_player.levelCount() >= MaxLevels;
    if (nesting > MaxLoadNesting || tooMany) {
        m_player.warn(QStringLiteral("load of %1 refused: %2").arg(r.url, tooMany ? QStringLiteral("too many levels")
                                                                                : QStringLiteral("movies loaded too deep")));
        event("onLoadError", {avm1::Value("LoadNeverCompleted"), avm1::Value(0.0)});
        return;
    }
    if (!clip)
        clip = m_player.makeLevel(r.level);
    if (!clip)
        return;
    face = clip->scriptObject();
    event("onLoadStart", {});
    // The whole file is already at hand, so progress is reported once, with loaded equal to total.
    event("onLoadProgress", {avm1::Value(double(bytes)), avm1::Value(double(bytes))});
    if (!movie) {
        m_player.warn(QStringLiteral("load of %1 failed: %2").arg(r.url, why));
        event("onLoadError", {avm1::Value("LoadNeverCompleted"), avm1::Value(0.0)});
        return;
    }
    event("onLoadComplete", {avm1::Value(0.0)});
    // A listener may have removed the clip or loaded something else there meanwhile.
    clip = face->display ? face->display->asClip() : nullptr;
    if (!clip)
        return;
    // The clip starts over as the loaded movie's timeline: what scripts had set on
    // it goes with its old content.
    QStringList own;
    // The names are collected first, since removing properties while iterating over them would
    // invalidate the iterator.
    for (auto it = face->ownProperties().constBegin(); it != face->ownProperties().constEnd(); ++it)
        own << it.key();
    for (const QString &name : own)
        face->removeOwn(name);
    face->setProto(vm.protos().movieClip);
    clip->loadContent(std::move(movie), loadedUrl(m_player.url, r.url), m_player.queue());
    clip->loadedPicture = picture;
    // outerNesting() reads this for later loads into clips inside this one.
    clip->loadNesting = nesting;
    // The queue handed to loadContent() is run before onLoadInit, so listeners hear of the clip
    // after its queued actions have run.
    m_player.runQueue();
    event("onLoadInit", {});
}

} // namespace vedaris::flash::core
