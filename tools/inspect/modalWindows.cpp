/*
 * Works through the list of steps and takes care of the modal windows they open, each of which
 * blocks its step in an event loop of its own. When such a window is announced, opened sets a zero
 * timer that fires inside that loop, describes the window and closes it, so that the blocked step
 * can return. For a held window the timer first calls runSteps again, nested in the call still
 * waiting below. Both calls advance the same m_next, so no step runs twice. The hold passes from
 * m_pendingHold to m_armed and is then taken by the first window that opens.
 */
#include "modalWindows.h"

#include "controls/shortcut.h"
#include "controls/skForm.h"
#include "engine/describe.h"
#include "engine/skUseStract.h"
#include "html/htmlWindows.h"
#include "html/previewForm.h"
#include "html/viewPic.h"
#include "platform/recordingPlatform.h"

#include <QApplication>
#include <QKeySequence>
#include <QTimer>
#include <QtTest/QTest>

namespace vedaris {

ModalWindows::ModalWindows(RecordingPlatform &platform, QList<InspectStep> steps)
    : m_platform(platform), m_steps(std::move(steps))
{
    // Picture windows and previews are announced by this shared object and not by an engine. Those
    // other than a preview are handled with a null engine.
    connect(&htmlWindowEvents(), &HtmlWindowEvents::windowOpened, this, [this](TSkForm *window) {
        auto *preview = qobject_cast<TfrmPreviewForm *>(window);
        opened(window, preview ? preview->engine() : nullptr);
    });
}

void ModalWindows::watch(TSkStract *engine)
{
    // The mark on the engine prevents a second connection, which would report and close each of
    // its windows twice.
    if (engine->property("inspectWatched").toBool())
        return;
    engine->setProperty("inspectWatched", true);
    connect(engine, &TSkStract::modalWindowOpened, this, [this](TSkStract *child) { opened(child->Form, child); });
}

void ModalWindows::run(TSkStract *engine)
{
    runSteps(engine->Form, engine, false);
}

void ModalWindows::opened(TSkForm *window, TSkStract *engine)
{
    if (engine)
        watch(engine);
    // Only the window the step after --hold opens is held, not windows it opens in turn.
    const bool hold = std::exchange(m_armed, false);
    QPointer<TSkForm> guard(window);
    QPointer<TSkStract> engineGuard(engine);
    // The window or its engine may be gone when the timer fires, hence the guards. The scripted
    // flag is needed because a null engineGuard alone cannot tell an engine that was destroyed
    // from one that never existed.
    QTimer::singleShot(0, this, [this, guard, engineGuard, hold, scripted = engine != nullptr] {
        if (!guard || (scripted && !engineGuard))
            return;
        if (hold) {
            // Gives the window the focus, since key steps go to the focused widget.
            guard->activateWindow();
            guard->setFocus();
            runSteps(guard, engineGuard, true);
            // The steps just run may have destroyed the window; there is then nothing left to
            // describe or close, and it gets no entry.
            if (!guard || (scripted && !engineGuard))
                return;
        }
        entries.append(describe(guard, engineGuard));
        if (hold)
            heldShot = guard->grab().toImage();
        if (engineGuard)
            engineGuard->RunAction(QStringLiteral("form_close*0"));
        else
            guard->close();
    });
}

// Take --hold, --click Open, --key Enter, --close, --click Next. The outer call runs the click on
// Open with m_next at 2; the nested call takes the key and the close, leaving m_next at 4, and
// returns. The window closes, the click on Open returns, and the outer call goes on with Next.
void ModalWindows::runSteps(TSkForm *window, TSkStract *engine, bool held)
{
    QPointer<TSkForm> live(window);
    QPointer<TSkStract> liveEngine(engine);
    const bool scripted = engine != nullptr;
    while (m_next < m_steps.size()) {
        // m_next must move on before the step runs, because a nested call started during the step
        // continues from it.
        const InspectStep &step = m_steps[m_next++];
        if (step.kind == QLatin1String("hold")) {
            m_pendingHold = true;
            continue;
        }
        if (step.kind == QLatin1String("close")) {
            // Only ends the nested call; the window itself is reported and closed by the timer
            // code in opened.
            if (held)
                return;
            stepErrors.append(QStringLiteral("close: no window is held"));
            continue;
        }
        if (!live || (scripted && !liveEngine)) {
            stepErrors.append(step.kind + QStringLiteral(": the window was closed by an earlier step"));
            continue;
        }
        m_armed = std::exchange(m_pendingHold, false);
        const QString err = runOne(live, liveEngine, step);
        // Cleared in case the step opened no window, so that the hold does not carry over to a
        // later step.
        m_armed = false;
        if (!err.isEmpty())
            stepErrors.append(step.kind + QStringLiteral(": ") + err);
        // A held window that a step closed ends its steps; the rest go to the window below.
        if (held && (!live || !live->isVisible()))
            return;
    }
}

QString ModalWindows::runOne(TSkForm *window, TSkStract *engine, const InspectStep &step)
{
    if (step.kind == QLatin1String("no-printer")) {
        m_platform.m_hasPrinter = false;
        return QString();
    }
    // Scripted windows get the full set of steps, looked up through their registry; the reduced
    // set below is for the rest.
    if (engine)
        return runStep(*engine, m_platform, step);
    // A window without a script: keys, clicks on its parts by name, waits, answers.
    const QString &a0 = step.args.value(0);
    if (step.kind == QLatin1String("key")) {
        const int code = TextToShortCut(a0);
        const QKeySequence seq = shortcutToKeySequence(code);
        if (code == 0 || seq.isEmpty())
            return QStringLiteral("unknown key: ") + a0;
        QWidget *focus = QApplication::focusWidget();
        // The focus may still be in another window, and the keys must not land there.
        QWidget *target = focus && focus->window() == window ? focus : window;
        QTest::keyClick(target, seq[0].key(), seq[0].keyboardModifiers());
    } else if (step.kind == QLatin1String("click") || step.kind == QLatin1String("dblclick")) {
        auto *w = window->findChild<QWidget *>(a0);
        if (!w)
            return QStringLiteral("no object named ") + a0;
        if (step.kind == QLatin1String("click"))
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        else
            QTest::mouseDClick(w, Qt::LeftButton, {}, w->rect().center());
    } else if (step.kind == QLatin1String("wait")) {
        QTest::qWait(a0.toInt());
    } else if (step.kind == QLatin1String("answer")) {
        m_platform.fileAnswers.enqueue(a0);
    } else {
        return QStringLiteral("not for a window without a script");
    }
    QCoreApplication::processEvents();
    return QString();
}

QJsonObject ModalWindows::describe(TSkForm *window, TSkStract *engine) const
{
    QJsonObject entry;
    // A preview may have an engine as well, and its entry then holds both the script's objects and
    // the preview's own description.
    if (engine) {
        entry["script"] = window->ScriptName;
        entry["window"] = describeWindow(*engine);
        entry["objects"] = describeObjects(*engine);
    }
    if (auto *preview = qobject_cast<TfrmPreviewForm *>(window))
        entry["preview"] = preview->describePreview();
    if (auto *picture = qobject_cast<TfrmViewPic *>(window)) {
        const QRect g = window->geometry();
        entry["window"] = QJsonObject{{"class", "TfrmViewPic"}, {"caption", window->windowTitle()},
                                      {"x", g.x()}, {"y", g.y()}, {"width", g.width()}, {"height", g.height()},
                                      {"visible", window->isVisible()}};
        entry["picture"] = picture->describePicture();
    }
    return entry;
}

} // namespace vedaris
