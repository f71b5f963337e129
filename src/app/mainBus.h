#pragma once
// The running player's entry point on the session bus: another program asks
// the lesson movie to go to a frame (playback state unchanged). Service and
// object are described in docs/architecture.md.

#include <QObject>
#include <functional>

namespace vedaris {

class MainBus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vedaris.Player")
public:
    static constexpr const char *kService = "org.vedaris.Player";
    static constexpr const char *kPath = "/Player";

    explicit MainBus(std::function<void(int)> gotoFrame);
    ~MainBus() override;

    /// Offers the service on the session bus: the object at once, the name
    /// when the bus grants it (registered() is true from then on). Without a
    /// bus, or when another player holds the name, the program runs without
    /// it and says so once on standard error. False when there is no bus.
    bool registerService();
    bool registered() const { return m_registered; }

public slots:
    /// `flash_see` goes to \a frame (0-based); playing or not as it was.
    Q_SCRIPTABLE void GotoFrame(int frame);

private:
    std::function<void(int)> m_gotoFrame;
    bool m_registered = false;
    bool m_asking = false; // the name is asked for, no answer yet
};

} // namespace vedaris
