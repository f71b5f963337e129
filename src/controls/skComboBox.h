#pragma once
// Combo box of interface scripts (type `combo_box`). Each item carries a
// hidden value that its command receives; items come from archive text
// files with one "caption;value" line per item.

#include "controls/skControl.h"

#include <QComboBox>
#include <QStringList>

namespace vedaris {

class TSkComboBox : public QComboBox, public SkControl {
    Q_OBJECT
public:
    explicit TSkComboBox(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    /// Removes every item and its value. Raises no change event.
    void Clear();
    /// Appends an item with its hidden value; an empty caption adds nothing.
    void AddItem(const QString &caption, const QString &value);
    /// Adds one item per line, cut at the first ";" into caption and value
    /// (no ";": the whole line is the caption, the value is empty). Lines
    /// with an empty caption are skipped. Selects nothing new.
    void LoadLines(const QStringList &lines);
    /// Key `load` and command "combo_load": Clear, then the lines of the
    /// archive entry (a missing entry shows the archive's message and leaves
    /// the box empty). The caller selects item 0 afterwards.
    void Load(const QString &entry);

    /// The hidden value of the selected item; empty when nothing is selected.
    QString CurrentValue() const;
    /// The hidden values, parallel to the items.
    const QStringList &Values() const { return m_values; }

    int ItemIndex() const { return currentIndex(); }
    /// Selects item \a index (-1: none). Selecting another item raises the
    /// change event exactly as the user's choice does; selecting the item
    /// already selected raises nothing.
    void SetItemIndex(int index) { setCurrentIndex(index); }

    /// Key `read_only`: true makes the box pick-only, false lets the user type.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return !m_editable; }

    /// Key `count_line`: number of lines the drop-down list shows.
    void SetDropDownCount(int count);

    /// Quiet mode: turning it on saves the selected index and detaches the
    /// change event; turning it off restores that index without an event and
    /// then attaches the event again as it was. So whatever is selected
    /// while quiet is undone when quiet ends. Setting the current state again
    /// does nothing.
    void SetQuiet(bool quiet);
    bool Quiet() const { return m_quiet; }

    /// The change event can also be detached directly (the lesson player
    /// does so around selections of its own). Detached, changes of the
    /// selection raise no changed().
    void setChangeAttached(bool attached) { m_changeAttached = attached; }
    bool changeAttached() const { return m_changeAttached; }

signals:
    /// The selection changed, by the user or by the program, while the
    /// change event is attached. The engine runs the action with the word
    /// insert replaced by CurrentValue().
    void changed();

protected:
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    void onIndexChanged();
    void applyEditable();

    QStringList m_values;
    bool m_quiet = false;
    bool m_changeAttached = true;
    bool m_savedAttached = true;
    int m_savedIndex = -1;
    bool m_filling = false;
    bool m_editable = true; ///< scripted boxes can be typed into unless read_only says otherwise
};

} // namespace vedaris
