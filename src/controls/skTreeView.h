#pragma once
// TSkTree: the content tree (type `tree`): the course's table of contents.
// Nodes come from a content file (treeFile.h) and carry links; a click runs
// the tree's action with the link (the engine does that on nodeClicked).
// The tree keeps a history of the node commands it selected (20 entries,
// newest first to its readers), steps through visible nodes with its
// next/previous buttons, and in open-block mode keeps every node expanded.

#include "controls/historySource.h"
#include "controls/skControl.h"
#include "controls/skSpeedButton.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QTreeWidget>

namespace vedaris {

class TSkTree : public QTreeWidget, public SkControl, public HistorySource {
    Q_OBJECT
public:
    static constexpr int kHistoryLimit = 20;

    /// The data of a node: its link and the item it belongs to.
    struct TData {
        QString link;
        QTreeWidgetItem *node = nullptr;
    };

    explicit TSkTree(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    /// The speed buttons that step to the next and previous node (tree keys
    /// `but_next`/`but_prev`, speed-button keys `but_next_tree`/`but_prev_tree`).
    void SetNextButton(TSkSpeedButton *button) { m_next = button; }
    void SetPrevButton(TSkSpeedButton *button) { m_prev = button; }
    TSkSpeedButton *NextButton() const { return m_next.data(); }
    TSkSpeedButton *PrevButton() const { return m_prev.data(); }

    /// Replaces every node with those of content file \a fileName. A picture
    /// that does not decode throws PackError; the nodes before it remain.
    void LoadTree(const QString &fileName);
    /// Builds the nodes from lines already read (LoadTree without the file).
    void LoadLines(const QStringList &lines);
    void ClearTree();
    QString FileName() const { return m_fileName; }
    const QList<TData> &Nodes() const { return m_nodes; }

    QString SelectedLink() const;
    /// The selected node's command: the action with its "insert" replaced
    /// by the link; empty when no node with a link is selected.
    QString NodeCommand() const;
    QString LinkOf(const QTreeWidgetItem *item) const;
    QTreeWidgetItem *FindNodeByLink(const QString &link) const;
    QTreeWidgetItem *FindNodeByCommand(const QString &command) const;
    /// Selects \a node (none: no node stays selected) and shows it.
    void SelectNode(QTreeWidgetItem *node);

    // History ---------------------------------------------------------------
    QString HistoryEntry(int n) const;
    void GoHistory(int n);
    int HistoryPos() const { return m_historyPos; }
    int HistoryCount() const { return int(m_history.size()); }
    QStringList HistoryCaptions() const { return m_historyCaptions; }

    void SelectNext();
    void SelectPrev();
    void ShowOrHide();
    void SetOpenBlock(bool on);
    bool OpenBlock() const { return m_openBlock; }
    int GetImageIndex(const QString &picture);
    void UpdateNavButtons();
    void SetSelectColor(const QColor &color);
    QColor SelectColor() const { return m_selectColor; }
    void SetBorder(bool on);
    /// The node under the mouse, drawn with the hot font.
    QTreeWidgetItem *HotNode() const { return m_hot; }

    // HistorySource ---------------------------------------------------------
    int historyIndex() const override { return m_history.isEmpty() ? -1 : m_historyPos; }
    QStringList historyFiles() const override;
    QStringList historyTitles() const override { return m_historyCaptions; }
    QString currentHistoryEntry() const override { return NodeCommand(); }

signals:
    /// The tree's click: a node clicked with the left button, a key released,
    /// a step to the next or previous node, a history entry gone to. The
    /// engine runs the selected node's link.
    void nodeClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;

private:
    void loadText(const QString &text);
    /// Builds the items from the lines \a walk hands to its callback.
    template <class Walk> void build(const Walk &walk);
    void SelectionChanged();
    QTreeWidgetItem *selectedNode() const;
    void setHot(QTreeWidgetItem *item);

    QPointer<TSkSpeedButton> m_next;
    QPointer<TSkSpeedButton> m_prev;
    QList<TData> m_nodes;
    QList<QIcon> m_images;
    QHash<QString, int> m_imageMap;
    QString m_fileName;
    bool m_openBlock = false;
    int m_historyPos = 0;
    bool m_recording = true;
    QStringList m_history;         ///< node commands, oldest first
    QStringList m_historyCaptions; ///< captions, newest first
    QColor m_selectColor;
    QTreeWidgetItem *m_hot = nullptr;
    QPoint m_savedPos;
};

} // namespace vedaris
