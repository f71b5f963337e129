#pragma once
// What every scripted control offers the engine besides its own typed
// operations: its script name and action, and the type-specific state that
// vedaris-inspect reports. Controls never include engine headers; they emit
// Qt signals that the factory connects.

#include "script/helpAction.h"

#include <QJsonObject>
#include <QString>

class QWidget;

namespace vedaris {

class SkControl {
public:
    virtual ~SkControl() = default;

    /// The widget that carries the control (nullptr for controls without one).
    virtual QWidget *widget() = 0;
    /// Adds the control's own state to \a out (e.g. "down", "items"); the
    /// common fields (name, geometry, visibility, text) are written by the engine.
    virtual void describe(QJsonObject &out) const { Q_UNUSED(out); }

    /// The skin's theme object: the `theme` property its selectors match.
    /// Setting it restyles a control that is already shown.
    void setTheme(const QString &theme);
    QString theme() const;

    QString Name;   ///< section name in the script
    QString Action; ///< command string set by the key `action`

    /// RHelpAction for this control's own action, positioned at its client origin.
    RHelpAction helpAction() const;
    RHelpAction helpAction(const QString &action) const;
};

} // namespace vedaris
