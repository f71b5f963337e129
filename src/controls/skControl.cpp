/*
 * Implements what scripted controls share, all through the virtual widget(), so a control without
 * a widget ignores a theme and reports an empty one.
 */
#include "controls/skControl.h"

#include "controls/skSkin.h"

#include <QWidget>

namespace vedaris {

void SkControl::setTheme(const QString &theme)
{
    if (QWidget *w = widget())
        setThemeObject(w, theme);
}

QString SkControl::theme() const
{
    const QWidget *w = const_cast<SkControl *>(this)->widget();
    return w ? w->property("theme").toString() : QString();
}

RHelpAction SkControl::helpAction() const
{
    return helpAction(Action);
}

RHelpAction SkControl::helpAction(const QString &action) const
{
    RHelpAction a;
    a.Action = action;
    auto *w = const_cast<SkControl *>(this)->widget();
    if (w) {
        // Screen coordinates, not the parent's; without a widget the action keeps RHelpAction's
        // own defaults.
        const QPoint origin = w->mapToGlobal(QPoint(0, 0));
        a.Height = w->height();
        a.X = origin.x();
        a.Y = origin.y();
    }
    return a;
}

} // namespace vedaris
