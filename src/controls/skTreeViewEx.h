#pragma once
// TSkTreeEx: the extended content tree (type `tree_ex`): items with check
// boxes, one top-level branch open at a time, selecting an item opens its
// branch. Clicks, selection changes and key presses all reach the engine.

#include "controls/skControl.h"

#include <QTreeWidget>

namespace vedaris {

class TSkTreeEx : public QTreeWidget, public SkControl {
    Q_OBJECT
public:
    /// The data of an item with a link: the link, the item, its check state.
    struct TData {
        QString link;
        QTreeWidgetItem *item = nullptr;
        bool checked = false;
    };

    explicit TSkTreeEx(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    /// Replaces every item with those of content file \a fileName.
    void LoadTree(const QString &fileName);
    void LoadLines(const QStringList &lines);
    QString FileName() const { return m_fileName; }
    const QList<TData> &ItemData() const { return m_data; }

    QString FocusedLink() const;
    QTreeWidgetItem *FindItemByLink(const QString &link) const;
    /// Makes \a item the focused item and shows it; none: no item is focused.
    void FocusItem(QTreeWidgetItem *item);
    void FocusNext();
    void FocusPrev();
    void ShowOrHide() { setVisible(isHidden()); }
    /// Whether an item shows a check box.
    bool HasCheckBox(const QTreeWidgetItem *item) const;
    void SetFocusedCheck(bool checked);
    void ToggleFocusedCheck();
    void CheckAll() { setAllChecks(true); }
    void UncheckAll() { setAllChecks(false); }
    /// Items with a link show check boxes (key `check`, default true); items
    /// already loaded follow.
    void SetShowCheckBoxes(bool on);
    bool ShowCheckBoxes() const { return m_checkBoxes; }
    void SetBorder(bool on);
    /// The colour keys; an invalid colour leaves that part as the style has it.
    enum ColorPart { Background, SelectedBackground, Text, SelectedText, Track, Scroll, ColorPartCount };
    void SetColor(ColorPart part, const QColor &color);

signals:
    /// An item was clicked with the left button.
    void nodeClicked();
    /// The selected item changed; \a selected is false when none is left.
    void itemSelected(bool selected);
    /// A key went down in the tree; \a key is its virtual-key code.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;

private:
    void loadText(const QString &text);
    /// Builds the items from the lines \a walk hands to its callback.
    template <class Walk> void build(const Walk &walk);
    TData *dataOf(const QTreeWidgetItem *item);
    const TData *dataOf(const QTreeWidgetItem *item) const;
    void setCheck(QTreeWidgetItem *item, bool checked);
    void setAllChecks(bool checked);
    void collapseOthers(QTreeWidgetItem *expanded);
    void applyColors();

    QList<TData> m_data;
    QString m_fileName;
    bool m_checkBoxes = true;
    bool m_autoExpand = true;
    QColor m_colors[ColorPartCount];
};

} // namespace vedaris
