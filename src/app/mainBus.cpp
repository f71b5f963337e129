#include "app/mainBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <cstdio>

namespace vedaris {

MainBus::MainBus(std::function<void(int)> gotoFrame) : m_gotoFrame(std::move(gotoFrame)) {}

MainBus::~MainBus()
{
    if (!m_registered && !m_asking)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromLatin1(kPath));
    // A name still being asked for is given back as well, without waiting.
    QDBusMessage release = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReleaseName"));
    release << QString::fromLatin1(kService);
    if (m_registered)
        bus.call(release);
    else
        bus.send(release);
}

namespace {

void tellOnce(const char *why)
{
    static bool told = false;
    if (!told)
        std::fprintf(stderr, "vedaris: %s; the frame entry point (D-Bus %s) is not offered\n", why, MainBus::kService);
    told = true;
}

} // namespace

bool MainBus::registerService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        tellOnce("no D-Bus session bus");
        return false;
    }
    if (!bus.registerObject(QString::fromLatin1(kPath), this, QDBusConnection::ExportScriptableSlots)) {
        tellOnce("the D-Bus object could not be registered");
        return false;
    }
    // The name is asked for without waiting for the bus's answer, which would
    // hold up the window's first paint; the answer arrives through the event loop.
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    constexpr uint kDoNotQueue = 4;
    request << QString::fromLatin1(kService) << kDoNotQueue;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(request), this);
    m_asking = true;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_asking = false;
        const QDBusPendingReply<uint> reply = *w;
        constexpr uint kPrimaryOwner = 1;
        constexpr uint kAlreadyOwner = 4;
        if (reply.isError() || (reply.value() != kPrimaryOwner && reply.value() != kAlreadyOwner)) {
            QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(kPath));
            tellOnce("another program holds the D-Bus name");
            return;
        }
        m_registered = true;
    });
    return true;
}

void MainBus::GotoFrame(int frame)
{
    if (m_gotoFrame)
        m_gotoFrame(frame);
}

} // namespace vedaris
