#include "app/mainBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <cstdio>

namespace vedaris {

MainBus::MainBus(std::function<void(int)> gotoFrame) : m_gotoFrame(std::move(gotoFrame)) {}

namespace {

// A call to the bus itself about the player's name.
QDBusMessage nameCall(const char *method)
{
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(method));
    m << QString::fromLatin1(MainBus::kService);
    return m;
}

void tellOnce(const char *why)
{
    static bool told = false;
    if (!told)
        std::fprintf(stderr, "vedaris: %s; the frame entry point (D-Bus %s) is not offered\n", why, MainBus::kService);
    told = true;
}

} // namespace

MainBus::~MainBus()
{
    if (!m_registered && !m_asking)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromLatin1(kPath));
    if (m_registered)
        bus.unregisterService(QString::fromLatin1(kService));
    else // a name still being asked for is given back as well, without waiting
        bus.send(nameCall("ReleaseName"));
}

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
    QDBusMessage request = nameCall("RequestName");
    constexpr uint kDoNotQueue = 4;
    request << kDoNotQueue;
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
