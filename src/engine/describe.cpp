/*
 * Turns the present state of a scripted window into JSON. describeWindow reads the form, its skin
 * frame and the engine's settings into one object, while describeObjects walks the engine's
 * registry and builds one object per entry whose object still exists. Both read the values at the
 * moment of the call and keep nothing between calls. The helpers in the unnamed namespace work out
 * what takes more than one getter: parent names, page numbers, anchors and texts.
 */
#include "engine/describe.h"

#include "controls/dockLayout.h"
#include "controls/skControl.h"
#include "controls/skForm.h"
#include "controls/skinFrame.h"
#include "controls/skHotKey.h"
#include "controls/skPanel.h"
#include "controls/skParPanel.h"
#include "engine/skUseStract.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QWidget>

namespace vedaris {

namespace {

/// The class name without its namespace ("TfrmMain", "TSkButton").
QString shortClassName(const QObject *o)
{
    return QString::fromLatin1(o->metaObject()->className()).section(QStringLiteral("::"), -1);
}

// The edges are kept as an int in a property and come out in the fixed order left, top, right,
// bottom. An object without the property counts as anchored left and top, while a stored 0 gives
// an empty array. For example, 7 is top 1 + left 2 + right 4 and gives left, top, right.
QJsonArray anchorsJson(const QObject *o)
{
    const QVariant v = o->property("vedarisAnchors");
    const Qt::Edges e = v.isValid() ? Qt::Edges(v.toInt()) : Qt::Edges(Qt::LeftEdge | Qt::TopEdge);
    QJsonArray a;
    if (e & Qt::LeftEdge) a.append("left");
    if (e & Qt::TopEdge) a.append("top");
    if (e & Qt::RightEdge) a.append("right");
    if (e & Qt::BottomEdge) a.append("bottom");
    return a;
}

// The casts name Qt base classes, so controls derived from them match too. An object that is none
// of these gets an empty string.
QString textOf(const QObject *o)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(o)) return b->text();
    if (auto *l = qobject_cast<const QLabel *>(o)) return l->text();
    if (auto *e = qobject_cast<const QLineEdit *>(o)) return e->text();
    if (auto *m = qobject_cast<const QMenu *>(o)) return m->title();
    return QString();
}

// The page of the window's notebook that holds \a w, or -1.
int pageOf(const TSkForm *form, const QWidget *w)
{
    const TSkNotebook *pages = form->Pages;
    if (!pages)
        return -1;
    // The climb starts at the widget itself, so a page reports its own index and a control nested
    // in panels finds the page around them.
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        for (int i = 0; i < pages->pageCount(); ++i)
            if (pages->page(i) == p)
                return i;
    }
    return -1;
}

// Starts above the widget and passes over parents without a registry entry, so the result is the
// nearest registered ancestor, or empty when there is none.
QString parentName(const TSkStract &engine, const QWidget *w)
{
    for (const QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (const auto *entry = engine.registry().entryOf(p))
            return entry->name;
        // The form is looked up before the climb stops, so its own entry can still be the answer,
        // but nothing above it can.
        if (p == engine.Form)
            break;
    }
    return QString();
}

} // namespace

// Form, its SkinForm and its HotKeys must be set, as they are used without a test. Pages may be
// null and then counts as 0 pages.
QJsonObject describeWindow(const TSkStract &engine)
{
    const TSkForm *form = engine.Form;
    QJsonObject win;
    win["class"] = shortClassName(form);
    win["name"] = form->objectName();
    win["caption"] = form->windowTitle();
    // The application's display name, separate from the window's own title, which goes into
    // "caption".
    win["title"] = QGuiApplication::applicationDisplayName();
    // Outer bounds: what left/top/width/height set and window state stores.
    const QRect g = form->geometry();
    win["x"] = g.x();
    win["y"] = g.y();
    win["width"] = g.width();
    win["height"] = g.height();
    win["client_width"] = form->clientSize().width();
    win["client_height"] = form->clientSize().height();
    win["frameless"] = bool(form->windowFlags() & Qt::FramelessWindowHint);
    win["visible"] = form->isVisible();
    win["pages"] = form->Pages ? form->Pages->pageCount() : 0;
    win["page"] = form->currentPageIndex();
    win["dialog"] = form->Dialog;
    win["sizeable"] = form->SkinForm->resizable(); // what the user can do, whichever key decided it
    win["esc_close"] = form->EscClose;
    win["moving"] = form->Moving;
    win["help_button"] = form->HelpButton;
    win["hide_caption"] = form->SkinForm->hideCaption();
    win["action"] = form->FormAction;
    win["skin"] = engine.SkinFile;
    win["theme"] = form->SkinForm->themeObject();
    win["reg_dat"] = engine.RegPath;
    win["save_pos"] = engine.SavePos;
    win["splash"] = engine.splashWindow() != nullptr;
    win["load_completed"] = engine.loadCompleted();
    QJsonArray hotKeys;
    const TSkHotKey &keys = *form->HotKeys;
    for (int i = 0; i < keys.Count(); ++i)
        hotKeys.append(QJsonObject{{"page", keys.PageOf(i)}, {"shortcut", keys.ShortCutOf(i)}, {"command", keys.CommandOf(i)}});
    win["hot_keys"] = hotKeys;
    QJsonArray favorites;
    for (const QString &f : engine.Favorites)
        favorites.append(f);
    win["favorites"] = favorites;
    return win;
}

QJsonArray describeObjects(const TSkStract &engine)
{
    const TSkForm *form = engine.Form;
    QJsonArray objects;
    for (const auto &entry : engine.registry().objects()) {
        // An entry whose object is gone is left out, so positions in the array need not match
        // positions in the registry.
        const QObject *o = entry.object.data();
        if (!o)
            continue;
        QJsonObject j;
        j["name"] = entry.name;
        j["type"] = entry.type;
        j["class"] = shortClassName(o);
        if (auto *w = qobject_cast<const QWidget *>(o)) {
            j["parent"] = parentName(engine, w);
            j["page"] = pageOf(form, w);
            j["x"] = w->x();
            j["y"] = w->y();
            j["width"] = w->width();
            j["height"] = w->height();
            // Asked relative to the form, so a control in a hidden window still counts as visible
            // unless it or a parent below the form is hidden.
            j["visible"] = w->isVisibleTo(form);
            j["enabled"] = w->isEnabled();
            j["hint"] = w->toolTip();
            j["anchors"] = anchorsJson(o);
            // Indexed by the integer value of the alignment: 3 gives "left". The names must keep
            // the order of that enum, and a new alignment needs a name here, or the index runs
            // past the array.
            static const char *const kAlignNames[] = {"none", "top", "bottom", "left", "right", "client", "custom"};
            j["align"] = QLatin1String(kAlignNames[int(controlAlign(w))]);
        }
        j["text"] = textOf(o);
        // Percent sizes belong to the layout the engine drives, so the engine reports them.
        if (auto *p = qobject_cast<const TSkPanel *>(o)) {
            j["width_percent"] = p->WidthPercent();
            j["height_percent"] = p->HeightPercent();
        } else if (auto *pp = qobject_cast<const TParentPanel *>(o)) {
            j["width_percent"] = pp->WidthPercent();
            j["height_percent"] = pp->HeightPercent();
        }
        // Runs last, when the common fields are already in the object.
        if (auto *c = dynamic_cast<const SkControl *>(o)) {
            j["action"] = c->Action;
            c->describe(j);
        }
        objects.append(j);
    }
    return objects;
}

} // namespace vedaris
