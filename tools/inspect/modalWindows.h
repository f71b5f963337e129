#pragma once
// Modal windows that steps open (scripted windows, the print preview, the
// picture window). Each is reported and closed as soon as its loop runs;
// after --hold, the window opened by the next step stays open instead, and
// the steps that follow act on it until --close closes it as its close
// button would (or the steps run out).

#include "inspectSteps.h"

#include <QImage>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QString>

namespace vedaris {

class RecordingPlatform;
class TSkForm;
class TSkStract;

class ModalWindows : public QObject {
public:
    ModalWindows(RecordingPlatform &platform, QList<InspectStep> steps);

    /// Follows the modal windows of \a engine's window (and of those they open).
    void watch(TSkStract *engine);
    /// Runs every step against the window of \a engine, which may close meanwhile.
    void run(TSkStract *engine);

    QJsonArray entries;    ///< one per modal window, in the order they closed
    QJsonArray stepErrors; ///< "kind: message"
    /// The innermost window last held, as it stood when reported (for --png).
    QImage heldShot;

private:
    void opened(TSkForm *window, TSkStract *engine);
    /// Runs steps against \a window until --close (held windows) or the end.
    void runSteps(TSkForm *window, TSkStract *engine, bool held);
    QString runOne(TSkForm *window, TSkStract *engine, const InspectStep &step);
    QJsonObject describe(TSkForm *window, TSkStract *engine) const;

    RecordingPlatform &m_platform;
    QList<InspectStep> m_steps;
    qsizetype m_next = 0;
    bool m_pendingHold = false; ///< --hold seen, for the next step
    bool m_armed = false;       ///< the running step's window is to be held
};

} // namespace vedaris
