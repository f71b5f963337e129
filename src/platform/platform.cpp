/*
 * Keeps the one process-wide Platform in a function-local static, which is built on first use
 * whatever the order of static initialisation.
 */
#include "platform/platform.h"
#include "platform/recordingPlatform.h"

#include <QCoreApplication>
#include <QThread>
#include <memory>

namespace vedaris {

namespace {
std::unique_ptr<Platform> &slot()
{
    static std::unique_ptr<Platform> p;
    return p;
}
} // namespace

Platform::~Platform() = default;

Platform &Platform::instance()
{
    auto &p = slot();
    if (!p)
        p = std::make_unique<RecordingPlatform>();
    return *p;
}

void Platform::install(Platform *p)
{
    // References taken from instance() before this call dangle afterwards.
    slot().reset(p);
}

void Platform::processEvents()
{
    QCoreApplication::processEvents();
}

void Platform::sleepMs(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace vedaris
