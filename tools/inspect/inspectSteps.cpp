/*
 * Turns the words of the command line into steps and carries each one out on a window through its
 * engine. parseSteps takes as many words for a step as the arity table says and stores the step's
 * name without its dashes, which is the form runStep compares. Objects are looked up by name only
 * when their step runs, so a step can use what an earlier one created. A step's problem comes back
 * as text, empty for success, while an exception is shown through reportException. The hold, close
 * and no-printer steps are parsed here but have no branch in the runner, so ModalWindows handles
 * them before calling runStep.
 */
#include "inspectSteps.h"

#include "app/uMain.h"
#include "controls/shortcut.h"
#include "controls/skFlash.h"
#include "controls/skForm.h"
#include "controls/skHtml.h"
#include "controls/skPopMenu.h"
#include "engine/skUseStract.h"
#include "platform/recordingPlatform.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeySequence>
#include <QListWidget>
#include <QApplication>
#include <QPointer>
#include <QtTest/QTest>
#include <QTreeWidget>
#include <QWidget>

namespace vedaris {

namespace {

// The table is also the list of known steps: a word missing from it is rejected by parseSteps. The
// number says how many of the following words belong to the step. A new step needs an entry here
// and a branch in runStepUnguarded or ModalWindows.
const QHash<QString, int> &stepArity()
{
    static const QHash<QString, int> arity{
        {"--do", 1},     {"--click", 1},  {"--dblclick", 1}, {"--key", 1},
        {"--select", 2}, {"--resize", 1}, {"--wait", 1},     {"--answer", 1},
        {"--link", 2},   {"--node", 2},
        {"--ticks", 2},  {"--goto-frame", 1}, {"--var", 1},
        {"--menu", 2},
        {"--hold", 0},   {"--close", 0},  {"--no-printer", 0},
    };
    return arity;
}

// Options that are no steps, each with one value.
const QStringList &valueOptions()
{
    // parseSteps passes over each of these together with the word after it; main reads the values
    // separately through optionValue.
    static const QStringList options{"--course", "--script", "--settings", "--json", "--png"};
    return options;
}

/// Where a double click on \a w goes: an item view's item (the current one,
/// else the first) on its viewport, anything else its centre.
std::pair<QWidget *, QPoint> doubleClickTarget(QWidget *w)
{
    // Item views take mouse input on their viewport, and visualRect answers in viewport
    // coordinates, so the widget and the point returned must belong together.
    if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
        QModelIndex index = view->currentIndex();
        if (!index.isValid())
            index = view->model()->index(0, 0, view->rootIndex());
        // With an empty model the index is still invalid here and its rectangle is empty, so the
        // double click falls on the middle of the viewport.
        const QRect r = view->visualRect(index);
        if (!r.isEmpty())
            return {view->viewport(), r.center()};
        return {view->viewport(), view->viewport()->rect().center()};
    }
    return {w, w->rect().center()};
}

// Triggers the item directly, without opening the menu, so no popup has to be closed afterwards.
// The result is an error text, empty on success.
QString triggerMenuItem(TSkStract &engine, const QString &name, const QString &indexText)
{
    auto *menu = qobject_cast<TSkPopMenu *>(engine.registry().find(name));
    if (!menu)
        return QStringLiteral("no popup menu named ") + name;
    bool ok = false;
    const int index = indexText.toInt(&ok);
    // Text that is no number must not count as 0, or it would trigger the first item; it ends in
    // the same error as an index without an item.
    TSkItem *item = ok ? menu->ItemAt(index) : nullptr;
    if (!item)
        return QStringLiteral("menu %1 has no item %2 (it has %3)").arg(name, indexText).arg(menu->ItemTotal());
    item->trigger();
    return QString();
}

QWidget *findWidget(TSkStract &engine, const QString &name)
{
    // An object that is not a widget gives null just as an unknown name does, and the caller
    // reports both alike.
    return qobject_cast<QWidget *>(engine.registry().find(name));
}

// A click on the link, where the page shows it.
QString clickLink(TSkStract &engine, const QString &name, const QString &target)
{
    auto *view = qobject_cast<TSkHtml *>(engine.registry().find(name));
    if (!view)
        return QStringLiteral("no html view named ") + name;
    if (!view->isVisible())
        return name + QStringLiteral(" is hidden: a user cannot click it");
    // The point is used in the coordinates of the viewport, which is why the click below goes
    // there and not to the view itself.
    const std::optional<QPoint> at = view->linkPosition(target);
    if (!at)
        return QStringLiteral("no link ") + target + QStringLiteral(" in ") + name;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, *at);
    return QString();
}

// A click on node \a index (load order) of a tree, in the middle of its row.
QString clickNode(TSkStract &engine, const QString &name, int index)
{
    auto *tree = qobject_cast<QTreeWidget *>(engine.registry().find(name));
    if (!tree)
        return QStringLiteral("no tree named ") + name;
    if (!tree->isVisible())
        return name + QStringLiteral(" is hidden: a user cannot click it");
    // The iterator goes depth first through collapsed branches as well. With A holding A1 and A2,
    // followed by B, the indexes are A 0, A1 1, A2 2 and B 3.
    QTreeWidgetItemIterator it(tree);
    for (int i = 0; *it && i < index; ++i)
        ++it;
    // A negative index never enters the loop and would leave the iterator on the first node, so it
    // is refused here along with one past the end.
    if (!*it || index < 0)
        return QStringLiteral("no node ") + QString::number(index) + QStringLiteral(" in ") + name;
    // A row inside a collapsed branch has no rectangle to click, so every ancestor is opened
    // first. The node itself keeps its state.
    for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
        p->setExpanded(true);
    // Scrolling must come before the rectangle is read, since the rectangle is relative to the
    // viewport and moves with it.
    tree->scrollToItem(*it);
    const QRect r = tree->visualItemRect(*it);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    return QString();
}

} // namespace

// Makes one pass from left to right. For "prog --select list 2 --png a.png", i is 1 and n is 2,
// giving the step select with list and 2; i then goes on to 4, where --png and its value are
// skipped. An error returns an empty list, but so does a command line without steps, so callers
// must test the error text.
QList<InspectStep> parseSteps(const QStringList &args, QString &error)
{
    QList<InspectStep> steps;
    // args[0] is the program.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (valueOptions().contains(args[i])) {
            if (i + 1 >= args.size()) {
                error = args[i] + QStringLiteral(" needs a value");
                return {};
            }
            ++i;
            continue;
        }
        // The default of -1 keeps unknown words apart from steps that take 0 arguments.
        const int n = stepArity().value(args[i], -1);
        if (n < 0) {
            error = (args[i].startsWith(QLatin1Char('-')) ? QStringLiteral("unknown option or step: ")
                                                          : QStringLiteral("unexpected argument: "))
                    + args[i];
            return {};
        }
        // The last argument sits at i + n, which must be a valid index. Among 4 words, --select at
        // 1 needs index 3 and passes, while at 2 it needs index 4 and fails.
        if (i + n >= args.size()) {
            error = args[i] + QStringLiteral(" needs ") + QString::number(n) + QStringLiteral(" argument(s)");
            return {};
        }
        steps.append({args[i].mid(2), args.mid(i + 1, n)});
        // Jumping over the arguments keeps them from being read as steps, even when one starts
        // with dashes.
        i += n;
    }
    return steps;
}

static QString runStepUnguarded(TSkStract &engine, RecordingPlatform &platform, const InspectStep &step);

QString runStep(TSkStract &engine, RecordingPlatform &platform, const InspectStep &step)
{
    // A command that fails (a value that does not convert) is reported as
    // the program reports it, in a message box, and the next step runs.
    try {
        return runStepUnguarded(engine, platform, step);
    } catch (const std::exception &e) {
        reportException(e);
        // The exception skipped the event processing at the end of runStepUnguarded, so it is done
        // here. The empty result means that the failure shows up among the messages, not as a step
        // error.
        QCoreApplication::processEvents();
        return QString();
    }
}

static QString runStepUnguarded(TSkStract &engine, RecordingPlatform &platform, const InspectStep &step)
{
    // A step without arguments gives an empty string here. The const reference keeps the returned
    // temporary alive until the function ends.
    const QString &a0 = step.args.value(0);
    if (step.kind == QLatin1String("do")) {
        // As the application's default handler would: a page found nowhere
        // ends the command string with a message, not the inspector.
        try {
            engine.RunAction(a0);
        } catch (const std::exception &e) {
            reportException(e);
        }
    } else if (step.kind == QLatin1String("answer")) {
        // This only queues the text, so the step has to come before the one that opens the dialog.
        platform.fileAnswers.enqueue(a0);
    } else if (step.kind == QLatin1String("wait")) {
        QTest::qWait(a0.toInt());
    } else if (step.kind == QLatin1String("resize")) {
        const QStringList wh = a0.split(QLatin1Char('x'));
        if (wh.size() != 2)
            return QStringLiteral("--resize takes WxH");
        // Starting from the current geometry keeps the window's top left corner where it is.
        QRect r = engine.Form->geometry();
        r.setSize(QSize(wh[0].toInt(), wh[1].toInt()));
        engine.Form->setGeometry(r);
        QTest::qWait(10);
    } else if (step.kind == QLatin1String("key")) {
        const int code = TextToShortCut(a0);
        const QKeySequence seq = shortcutToKeySequence(code);
        // This check also protects seq[0] below, which needs a sequence with at least one key.
        if (code == 0 || seq.isEmpty())
            return QStringLiteral("unknown key: ") + a0;
        // Keys go to the widget with the focus, as typing would, and to the form only when nothing
        // has it.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : engine.Form;
        const QKeyCombination k = seq[0];
        QTest::keyClick(target, k.key(), k.keyboardModifiers());
    } else if (step.kind == QLatin1String("click") || step.kind == QLatin1String("dblclick")) {
        QWidget *w = findWidget(engine, a0);
        if (!w)
            return QStringLiteral("no object named ") + a0;
        if (step.kind == QLatin1String("click")) {
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        } else {
            const auto [target, pos] = doubleClickTarget(w);
            QTest::mouseDClick(target, Qt::LeftButton, {}, pos);
        }
    } else if (step.kind == QLatin1String("menu")) {
        const QString err = triggerMenuItem(engine, a0, step.args.value(1));
        if (!err.isEmpty())
            return err;
    } else if (step.kind == QLatin1String("link")) {
        const QString err = clickLink(engine, a0, step.args.value(1));
        if (!err.isEmpty())
            return err;
    } else if (step.kind == QLatin1String("node")) {
        const QString err = clickNode(engine, a0, step.args.value(1).toInt());
        if (!err.isEmpty())
            return err;
    } else if (step.kind == QLatin1String("ticks")) {
        auto *flash = qobject_cast<TSkFlash *>(engine.registry().find(a0, QStringLiteral("Flashes")));
        if (!flash)
            return QStringLiteral("no flash object named ") + a0;
        // Frames as the frame timer runs them, without waiting: after each
        // the movie's fscommands (queued by the player) reach the interface.
        const QPointer<TSkFlash> live(flash);
        const int n = step.args.value(1).toInt();
        // A frame's commands may destroy the flash object; the QPointer then turns null and the
        // remaining frames are dropped.
        for (int i = 0; i < n && live; ++i) {
            live->tick();
            // Delivers queued calls to all objects but leaves other posted events, such as
            // repaints, for processEvents at the end of the step.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        }
    } else if (step.kind == QLatin1String("goto-frame")) {
        auto *main = qobject_cast<TfrmMain *>(engine.Form);
        if (!main)
            return QStringLiteral("--goto-frame needs the main window");
        main->GotoFrameRequest(a0.toInt());
    } else if (step.kind == QLatin1String("var")) {
        // Only flash objects that exist now get the name, so the step must follow whatever creates
        // them. Finding none is not an error.
        for (QObject *o : engine.registry().list(QStringLiteral("Flashes")))
            if (auto *flash = qobject_cast<TSkFlash *>(o))
                flash->ReportedVariables << a0;
    } else if (step.kind == QLatin1String("select")) {
        // A QListWidget is also a QAbstractItemView, so it has to be tested before the general
        // case, which selects a top-level row in column 0.
        QObject *o = engine.registry().find(a0);
        const int index = step.args.value(1).toInt();
        if (auto *c = qobject_cast<QComboBox *>(o))
            c->setCurrentIndex(index);
        else if (auto *l = qobject_cast<QListWidget *>(o))
            l->setCurrentRow(index);
        else if (auto *v = qobject_cast<QAbstractItemView *>(o))
            v->setCurrentIndex(v->model()->index(index, 0));
        else
            return QStringLiteral("no list or combo box named ") + a0;
    }
    // Lets posted events and due timers take effect before the next step or the report looks at
    // the window.
    QCoreApplication::processEvents();
    return QString();
}

} // namespace vedaris
