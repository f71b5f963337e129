#pragma once
// TSkSpeedButton: the skinned speed button (type `sp_button`): a flat tool
// button that can stay down, join a radio group of its siblings and carry a
// drop-down menu.
//
// Two down states exist side by side. The pressed state is what the button
// shows; a click on a grouped button presses it and raises the others of its
// group. The toggle state is the script's own record of whether the button is
// meant to be down: the `down` key and "spbutton_down" set both, "sbutton_down"
// flips the toggle state and makes the pressed state follow, and a click
// leaves the toggle state alone.

#include "controls/skControl.h"
#include "script/values.h"

#include <QPointer>
#include <QToolButton>

class QMenu;

namespace vedaris {

class TSkSpeedButton : public QToolButton, public SkControl {
    Q_OBJECT
public:
    /// Shows hints, is transparent.
    explicit TSkSpeedButton(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;


    void SetCaption(const QString &caption) { setText(caption); }
    void SetHint(const QString &hint) { setToolTip(hint); }
    /// `transparent`: no background of its own.
    void SetTransparent(bool transparent);
    bool Transparent() const { return m_transparent; }
    ScriptFont scriptFont() const;
    void SetScriptFont(const ScriptFont &font);

    /// `group`: buttons of one group number under the same parent act as a
    /// radio group, at most one down; 0 is no group.
    void SetGroupIndex(int group);
    int GroupIndex() const { return m_group; }

    /// `down` key and "spbutton_down": the pressed state and the toggle state.
    void SetDown(bool down);
    /// The pressed state shown now.
    bool Down() const { return isChecked(); }
    /// The script's record of whether the button is meant to be down.
    bool Toggle() const { return m_toggle; }
    /// "sbutton_down": flips the toggle state, makes the pressed state follow,
    /// then UpdateHint().
    void ToggleDown();
    /// Down hint while down, up hint while up, each only when not empty;
    /// otherwise the hint stays.
    void UpdateHint();
    void SetHintDown(const QString &hint) { m_hintDown = hint; }
    void SetHintUp(const QString &hint) { m_hintUp = hint; }
    QString HintDown() const { return m_hintDown; }
    QString HintUp() const { return m_hintUp; }

    /// Shows or hides the drop-down arrow part.
    void SetDropDownArrow(bool on);
    bool DropDownArrow() const { return popupMode() == QToolButton::MenuButtonPopup; }
    /// `menu`: the menu the arrow opens (switches the arrow on).
    void SetMenu(QMenu *menu);
    QMenu *Menu() const { return menu(); }

    /// "spbutton_show_or_hide".
    void ToggleVisible() { setVisible(isHidden()); }

protected:
    void nextCheckState() override;

private:
    /// Shows \a down without touching the toggle state; pressing raises the
    /// other buttons of the group.
    void setPressed(bool down);

    bool m_toggle = false;
    bool m_transparent = true;
    int m_group = 0;
    QString m_hintDown;
    QString m_hintUp;
};

} // namespace vedaris
