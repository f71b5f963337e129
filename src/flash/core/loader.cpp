#include "flash/core/loader.h"

#include "flash/core/avm1Vm.h"
#include "flash/core/player.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace vedaris::flash::core {

QString refusedPath(const QString &url)
{
    const QUrl u(url);
    if (!u.scheme().isEmpty() && u.scheme().size() > 1)
        return QStringLiteral("not a file of the movie's directory");
    if (url.isEmpty())
        return QStringLiteral("empty path");
    QString p = url;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.startsWith(QLatin1Char('/')) || (p.size() > 1 && p.at(1) == QLatin1Char(':')))
        return QStringLiteral("absolute path");
    const int query = p.indexOf(QLatin1Char('?'));
    if (query >= 0)
        p.truncate(query);
    for (const QString &part : p.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return QStringLiteral("path leaves the movie's directory");
    return {};
}

std::vector<std::pair<QString, QString>> decodeVariables(const QByteArray &data)
{
    std::vector<std::pair<QString, QString>> out;
    auto decode = [](QByteArray s) {
        s.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(s));
    };
    for (const QByteArray &pair : data.split('&')) {
        if (pair.isEmpty())
            continue;
        const int eq = pair.indexOf('=');
        out.emplace_back(decode(eq < 0 ? pair : pair.left(eq)).trimmed(), eq < 0 ? QString() : decode(pair.mid(eq + 1)));
        if (out.size() >= 10000)
            break;
    }
    return out;
}

bool readFileIn(const QString &dir, const QString &relativePath, QByteArray &data)
{
    if (!refusedPath(relativePath).isEmpty())
        return false;
    QFile f(QDir(dir).filePath(relativePath));
    if (!f.open(QIODevice::ReadOnly) || f.size() > Loader::MaxFileSize)
        return false;
    data = f.readAll();
    return true;
}

void Loader::request(LoadRequest r)
{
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
    if (!m_player.callbacks.loadFile || !m_player.callbacks.loadFile(path, data))
        return false;
    if (data.size() > MaxFileSize) {
        m_player.warn(QStringLiteral("load of %1 refused: file too large").arg(url));
        return false;
    }
    return true;
}

void Loader::deliver()
{
    std::vector<LoadRequest> now = std::move(m_pending);
    m_pending.clear();
    for (const LoadRequest &r : now)
        deliverOne(r);
}

void Loader::deliverOne(const LoadRequest &r)
{
    avm1::Vm &vm = m_player.vm();
    QByteArray data;
    const bool ok = r.kind != LoadKind::Movie && r.kind != LoadKind::Socket && fetch(r.url, data);
    switch (r.kind) {
    case LoadKind::Data:
        // XML and LoadVars: onData gets the text (undefined on failure).
        if (r.target && ok) {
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
        // Loading other movies into this one is not supported yet: the load fails
        // as a missing file did.
        if (!refusedPath(r.url).isEmpty() && !QUrl(r.url).scheme().startsWith(QLatin1String("http")))
            m_player.warn(QStringLiteral("load of %1 refused: %2").arg(r.url, refusedPath(r.url)));
        if (r.listener)
            vm.callMethodFromHost(r.listener, QStringLiteral("broadcastMessage"),
                                  {avm1::Value("onLoadError"), r.target ? avm1::Value(r.target) : avm1::Value(),
                                   avm1::Value("URLNotFound")});
        break;
    }
    m_player.runQueue();
}

} // namespace vedaris::flash::core
