#include "app/mainBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <cstdio>

namespace vedaris {

MainBus::MainBus(std::function<void(int)> gotoFrame) : m_gotoFrame(std::move(gotoFrame)) {}

MainBus::~MainBus()
{
    if (!m_registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromLatin1(kPath));
    bus.unregisterService(QString::fromLatin1(kService));
}

bool MainBus::registerService()
{
    static bool told = false;
    auto tell = [](const char *why) {
        if (!told)
            std::fprintf(stderr, "vedaris: %s; the frame entry point (D-Bus %s) is not offered\n", why, kService);
        told = true;
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        tell("no D-Bus session bus");
        return false;
    }
    if (!bus.registerService(QString::fromLatin1(kService))) {
        tell("another program holds the D-Bus name");
        return false;
    }
    if (!bus.registerObject(QString::fromLatin1(kPath), this, QDBusConnection::ExportScriptableSlots)) {
        bus.unregisterService(QString::fromLatin1(kService));
        tell("the D-Bus object could not be registered");
        return false;
    }
    m_registered = true;
    return true;
}

void MainBus::GotoFrame(int frame)
{
    if (m_gotoFrame)
        m_gotoFrame(frame);
}

} // namespace vedaris
