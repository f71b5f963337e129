/*
 * Applies the script keys that several control types share to the object in the key context. The
 * handlers cast that object to the kind they need and do nothing when the cast fails. Both skin
 * handlers go through setControlTheme, and the one that also takes a file then asks the engine's
 * skin registry for a sheet. The anchor handler starts from the geometry the control has at that
 * moment, so size keys applied before it count.
 */
#include "engine/keys/controlKeyHelpers.h"

#include "archive/gPackUtils.h"
#include "controls/dockLayout.h"
#include "controls/skControl.h"
#include "controls/skPanel.h"
#include "controls/skParPanel.h"
#include "controls/skSkin.h"
#include "engine/skUseStract.h"
#include "script/values.h"

#include <QWidget>

namespace vedaris {

namespace {

QWidget *widgetOf(KeyContext &ctx)
{
    return qobject_cast<QWidget *>(ctx.object);
}

} // namespace

void setControlTheme(QWidget *control, const QString &theme)
{
    if (!control)
        return;
    if (control->testAttribute(Qt::WA_WState_Polished))
        setThemeObject(control, theme);
    else
        control->setProperty("theme", theme);
}

void keySkinTheme(KeyContext &ctx, const QString &value)
{
    const QString theme = StarField(value, 1);
    // An empty field keeps the theme object the control already has.
    if (!theme.isEmpty())
        setControlTheme(widgetOf(ctx), theme);
}

void keySkinThemeAndFile(KeyContext &ctx, const QString &value)
{
    keySkinTheme(ctx, value);
    QWidget *w = widgetOf(ctx);
    const QString file = StarField(value, 2);
    // The null test comes first, so an object that is no widget registers no file.
    if (!w || !ctx.engine.Skin->Add(file))
        return;
    // A file the window already uses (its own skin included) is refused
    // above, so the control keeps being drawn by the window's sheet.
    if (TSkThemeLink *link = ctx.engine.Skin->Find(file))
        w->setStyleSheet(link->styleSheet());
}

void keyAnchor(KeyContext &ctx, const QString &value)
{
    QWidget *w = widgetOf(ctx);
    if (!w)
        return;
    QWidget *parent = w->parentWidget();
    auto *panel = qobject_cast<TSkPanel *>(w);
    auto *parentPanel = qobject_cast<TParentPanel *>(w);
    // A control without a parent is placed against an empty 0 x 0 area.
    const QSize client = parent ? dockClientRect(parent).size() : QSize(0, 0);
    // Only the two panel kinds can centre themselves, which the third argument tells the
    // placement.
    const AnchorPlacement place = ApplyAnchorText(client, w->geometry(), panel || parentPanel, value);
    w->setGeometry(place.bounds);
    if (panel) {
        panel->SetCenterHorz(place.centerHorz);
        panel->SetCenterVert(place.centerVert);
    } else if (parentPanel) {
        parentPanel->SetCenterHorz(place.centerHorz);
        parentPanel->SetCenterVert(place.centerVert);
    }
    // The setter cleared the anchors before the section's keys, so this adds
    // to what this section set, not to the creation-time left and top.
    const QVariant current = w->property("vedarisAnchors");
    // An unset property counts as no anchors, so the union below is then just what the value
    // names.
    const Qt::Edges had = current.isValid() ? Qt::Edges(current.toInt()) : Qt::Edges();
    SetAnchors(w, had | place.anchors);
}

void keyAction(KeyContext &ctx, const QString &value)
{
    // Objects that are not an SkControl ignore the key.
    if (auto *c = dynamic_cast<SkControl *>(ctx.object))
        c->Action = value;
}

void keyHint(KeyContext &ctx, const QString &value)
{
    if (QWidget *w = widgetOf(ctx))
        w->setToolTip(value);
}

void keyMinWidth(KeyContext &ctx, const QString &value)
{
    const int v = StrToInt(value);
    // The value is clamped: -5 becomes 0.
    if (QWidget *w = widgetOf(ctx))
        w->setMinimumWidth(qBound(0, v, QWIDGETSIZE_MAX));
}

void keyMinHeight(KeyContext &ctx, const QString &value)
{
    const int v = StrToInt(value);
    if (QWidget *w = widgetOf(ctx))
        w->setMinimumHeight(qBound(0, v, QWIDGETSIZE_MAX));
}

void keyMaxWidth(KeyContext &ctx, const QString &value)
{
    const int v = StrToInt(value);
    // Zero and negative values lift the limit: -1 gives QWIDGETSIZE_MAX, while 300 stays 300.
    if (QWidget *w = widgetOf(ctx))
        w->setMaximumWidth(v <= 0 ? QWIDGETSIZE_MAX : qMin(v, QWIDGETSIZE_MAX));
}

void keyMaxHeight(KeyContext &ctx, const QString &value)
{
    const int v = StrToInt(value);
    if (QWidget *w = widgetOf(ctx))
        w->setMaximumHeight(v <= 0 ? QWIDGETSIZE_MAX : qMin(v, QWIDGETSIZE_MAX));
}

} // namespace vedaris
