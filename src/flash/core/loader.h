#pragma once
// Files a movie loads while it plays: variables (loadVariables, LoadVars), XML
// documents and movies (loadMovie, MovieClipLoader). Requests are answered on the
// next frame, as the player answered them, through the host's loadFile callback;
// only paths inside the movie's own directory are asked for.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace vedaris::flash::swf {
struct Movie;
}

namespace vedaris::flash::avm1 {
class Object;
class Vm;
} // namespace vedaris::flash::avm1

namespace vedaris::flash::core {

class Player;

// Socket: an XMLSocket's connection attempt (`url` is host:port), answered with
// its failure.
enum class LoadKind { Variables, Data, Movie, Socket };

struct LoadRequest {
    LoadKind kind = LoadKind::Data;
    avm1::Object *target = nullptr;   // the clip, XML or LoadVars object
    avm1::Object *listener = nullptr; // MovieClipLoader
    QString url;
    int level = -1; // Movie into a level (target null); an empty url unloads
    // An unload of the same target came before the answer: the load had started
    // (its listeners hear onLoadStart) and goes no further.
    bool cancelled = false;
};

// A loaded file's bytes as a movie: a SWF, or a JPEG, PNG or GIF picture as a
// one-frame movie showing it (`picture` tells which). Null when it is neither;
// `why` says what was wrong.
std::shared_ptr<const swf::Movie> movieFromFile(const QByteArray &data, bool &picture, QString &why);

// Why a URL may not be read: empty when it names a file inside the movie's
// directory ("a.txt", "data/b.xml"); otherwise the reason.
QString refusedPath(const QString &url);

// "a=1&b=%20x" into name/value pairs, '+' as a space.
std::vector<std::pair<QString, QString>> decodeVariables(const QByteArray &data);

// Reads `relativePath` (already checked by refusedPath) inside `dir`, up to
// Loader::MaxFileSize; false when it cannot.
bool readFileIn(const QString &dir, const QString &relativePath, QByteArray &data);

class Loader {
public:
    explicit Loader(Player &player) : m_player(player) {}
    void request(LoadRequest r);
    // Answers everything requested before this frame.
    void deliver();
    void addRoots(std::vector<avm1::Object *> &out) const;

    static constexpr size_t MaxPending = 100;
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
    // Movies loaded into clips of movies loaded into clips ...: a movie that loads
    // itself (or A loading B loading A) stops here.
    static constexpr int MaxLoadNesting = 8;
    static constexpr int MaxLevels = 64;
    // Pictures larger than this (in pixels) are refused.
    static constexpr qint64 MaxPicturePixels = 16 * 1024 * 1024;

private:
    bool fetch(const QString &url, QByteArray &data);
    void deliverOne(const LoadRequest &r);
    void deliverMovie(const LoadRequest &r);

    // A movie or picture loaded again while an earlier copy still plays is that
    // copy: loaded movies are never changed, and memory stays bounded by the
    // course's files however often a script loads them.
    struct Parsed {
        std::weak_ptr<const swf::Movie> movie;
        bool picture = false;
        qint64 bytes = 0;
    };
    std::shared_ptr<const swf::Movie> loadMovieFile(const QString &url, bool &picture, qint64 &bytes, QString &why,
                                                    bool &found);

    Player &m_player;
    std::vector<LoadRequest> m_pending;
    QHash<QString, Parsed> m_parsed;
};

} // namespace vedaris::flash::core
