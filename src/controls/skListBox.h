#pragma once
// List box of interface scripts (type `list_box`). Each item carries a
// hidden value; items come from archive text files with one
// "caption#;#value" line per item.

#include "controls/skControl.h"

#include <QLabel>
#include <QListWidget>
#include <QStringList>

#include <optional>

namespace vedaris {

class TSkListBox : public QListWidget, public SkControl {
    Q_OBJECT
public:
    explicit TSkListBox(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    /// Removes every item and record.
    void Clear();
    /// Appends the caption as an item and caption + "#;#" + value as its record.
    void AddItem(const QString &caption, const QString &value);
    /// Clear, then one item per line, cut at the first "#;#" into caption
    /// and value. Every line becomes an item, one with an empty caption too.
    void LoadLines(const QStringList &lines);
    /// Key `load`: the lines of the archive entry; an entry without lines
    /// (missing ones show the archive's message) leaves the old items.
    void Load(const QString &entry);

    /// Record \a i cut after its first "#;#": the item's hidden value. Empty
    /// for an index out of range.
    QString ValueAt(int i) const;
    /// The records, one per item: caption, "#;#", value.
    const QStringList &Records() const { return m_records; }

    /// The selected (focused) item, -1 for none.
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index) { setCurrentRow(index); }

    /// Key `multiselect`.
    void SetMultiSelect(bool multiSelect);
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

    /// The row of the item under \a viewportPos (viewport coordinates), -1
    /// when the point is below the last item.
    int itemAtPos(const QPoint &viewportPos) const;

    /// What the hint shows for an item too wide for the box.
    struct LongItemHint {
        QString text;       ///< the item's full text
        QRect cursorRect;   ///< the item's row, viewport coordinates: the hint lasts while the mouse stays in it
        QPoint globalPos;   ///< where the hint's top-left goes, just over the item
    };
    /// The long-item hint for the mouse at \a viewportPos: set when an item
    /// is under it whose text, measured in the application's default font,
    /// is wider than the box's width minus 25 pixels. Otherwise nothing,
    /// and the box's own hint shows.
    std::optional<LongItemHint> longItemHint(const QPoint &viewportPos) const;

    /// The window that shows the long-item hint (created on first use).
    QWidget *longHintWindow() const { return m_longHint; }

signals:
    /// A double click anywhere in the box. The engine runs the action with
    /// the selected item's value when there is one.
    void doubleClicked();

protected:
    bool viewportEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showLongHint(const LongItemHint &hint);
    void hideLongHint();

    QStringList m_records;
    /// A tip window of our own rather than QToolTip's: it lies over the item,
    /// right under the pointer, and a window that took the pointer would make
    /// the box see it leave and drop the hint at once. This one lets the
    /// pointer through and stays while the pointer rests in the item's row.
    QLabel *m_longHint = nullptr;
    QRect m_longHintRect;
};

} // namespace vedaris
