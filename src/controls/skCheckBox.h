#pragma once
// TSkCheckBox: the skinned check box (type `check_box`). Its state can switch
// other controls of the window on and off (`enable_control`), and a click runs
// its action with the state put in.

#include "controls/skControl.h"

#include <QCheckBox>
#include <QStringList>

#include <functional>

namespace vedaris {

class TSkCheckBox : public QCheckBox, public SkControl {
    Q_OBJECT
public:
    /// Finds a control of the window by name; nullptr when there is none or
    /// the object is no control (a popup menu).
    using ControlResolver = std::function<QWidget *(const QString &name)>;
    /// Shows a script error (the window's error box).
    using ErrorReporter = std::function<void(const QString &message)>;

    /// Shows hints, takes part in the Tab order, starts with no linked names.
    explicit TSkCheckBox(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;


    void SetCaption(const QString &caption) { setText(caption); }
    void SetHint(const QString &hint) { setToolTip(hint); }

    /// The `check` key: a change of the state fires clicked() exactly as a
    /// user's click does (linked controls follow, the action runs); setting
    /// the state the box already has fires nothing.
    void SetChecked(bool checked);
    bool Checked() const { return isChecked(); }

    /// `enable_control`: splits \a text as a name list, lower-cases the names
    /// and appends them; the list is never cleared.
    void AddLinkedNames(const QString &text);
    const QStringList &LinkedNames() const { return m_linked; }

    /// With a resolver set, every click first enables the linked controls when
    /// the box is ticked and disables them when not, before clicked() reaches
    /// any other receiver. A name the resolver does not find is reported with
    /// "Проверте параметр enable_control для чекьокса " and the box's name;
    /// the other names are still switched.
    void SetControlResolver(ControlResolver resolver) { m_resolve = std::move(resolver); }
    void SetErrorReporter(ErrorReporter reporter) { m_report = std::move(reporter); }
    /// Switches the linked controls now (what a click does first).
    void SwitchLinkedControls();

protected:
    /// The whole box takes clicks, not only its indicator and text.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    QStringList m_linked;
    ControlResolver m_resolve;
    ErrorReporter m_report;
};

} // namespace vedaris
