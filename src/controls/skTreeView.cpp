/*
 * Builds a tree of linked nodes from text lines and turns selection into commands. The loaders all
 * go through build, which fills m_nodes with one record per line and stores each record's index in
 * its item, so a link is found from an item and an item from a link. Any change of selection runs
 * SelectionChanged, which writes the history and refreshes the step buttons. Mouse, keyboard,
 * stepping and history then report through nodeClicked, after the selection is in place.
 * m_recording holds the history still while GoHistory walks through it.
 */
#include "controls/skTreeView.h"

#include "archive/gPack.h"
#include "controls/treeFile.h"
#include "script/skCommand.h"

#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyledItemDelegate>

namespace vedaris {

namespace {

// The first role holds an index into m_nodes, the second an index into m_images, or -1 for a
// picture that gave no image.
constexpr int kDataRole = Qt::UserRole;
constexpr int kPictureRole = Qt::UserRole + 1;

// The selected node on the select colour, the node under the mouse with the
// hot font (underlined, red).
class NodeDelegate : public QStyledItemDelegate {
public:
    explicit NodeDelegate(TSkTree *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected) {
            option->palette.setColor(QPalette::Highlight, m_tree->SelectColor());
            option->palette.setColor(QPalette::Inactive, QPalette::Highlight, m_tree->SelectColor());
            // Text stays readable on a light select colour.
            const QColor text = m_tree->SelectColor().lightness() > 150 ? QColor(Qt::black) : QColor(Qt::white);
            option->palette.setColor(QPalette::HighlightedText, text);
            option->palette.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
        }
        // This comes after the selection colours, so a node that is both selected and under the
        // mouse is drawn red.
        if (m_tree->HotNode() && m_tree->itemFromIndex(index) == m_tree->HotNode()) {
            option->font.setUnderline(true);
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        }
    }

private:
    TSkTree *m_tree;
};

} // namespace

TSkTree::TSkTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    // Without tracking, move events arrive only while a button is held, and the node under the
    // mouse would not be followed.
    setMouseTracking(true);
    setUniformRowHeights(true);
    m_selectColor = palette().color(QPalette::Highlight);
    setItemDelegate(new NodeDelegate(this));
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TSkTree::SelectionChanged);
}

void TSkTree::ClearTree()
{
    // clear() deletes the items, so the hot pointer goes first and the delegate cannot meet a
    // deleted node. History and loaded pictures are kept across loads; a history entry whose link
    // is not in the new tree simply finds no node.
    m_hot = nullptr;
    clear();
    m_nodes.clear();
}

void TSkTree::LoadTree(const QString &fileName)
{
    ClearTree();
    m_fileName = fileName;
    loadText(TPack(fileName).text());
}

void TSkTree::LoadLines(const QStringList &lines)
{
    build([&lines](auto onLine) {
        for (const QString &line : lines)
            onLine(QStringView(line));
    });
}

// A file's lines are parsed where they lie in its text: a big file makes no
// copy of each line.
void TSkTree::loadText(const QString &text)
{
    build([&text](auto onLine) { forEachLine(text, onLine); });
}

template <class Walk> void TSkTree::build(const Walk &walk)
{
    ClearTree();
    QList<QTreeWidgetItem *> items;
    QList<QTreeWidgetItem *> top;
    // Top-level items join the widget in one step at the end (also when a
    // picture stops the load), which is what keeps a big file fast.
    struct AddTop {
        // Declared after the lists it uses, so it is destroyed before them, also when an exception
        // leaves the function. Expanding has to follow the insertion, since expansion is a state
        // of the view and not of a loose item.
        TSkTree *tree;
        QList<QTreeWidgetItem *> &top;
        ~AddTop()
        {
            tree->addTopLevelItems(top);
            if (tree->m_openBlock)
                tree->expandAll();
        }
    } addTop{this, top};
    TreeFilePlacer placer;
    walk([&](QStringView line) {
        int depth = 0;
        TreeFileNode n = parseTreeLine(line, TreeLineFormat::Tree, &depth);
        const TreeFilePlacer::Place at = placer.place(n, depth);
        QTreeWidgetItem *item = nullptr;
        if (at.attached) {
            item = items.at(at.node);
        } else {
            item = n.parent < 0 ? new QTreeWidgetItem() : new QTreeWidgetItem(items.at(n.parent));
            item->setText(0, n.caption);
            items.append(item);
            if (n.parent < 0)
                top.append(item);
        }
        // The index is read before the append, so it equals the new record's position. Both are
        // stored before the picture is loaded, so records and items still agree if loading throws.
        item->setData(0, kDataRole, int(m_nodes.size()));
        m_nodes.append({n.link, item});
        if (!n.picture.isEmpty()) {
            const int index = GetImageIndex(n.picture);
            item->setIcon(0, index >= 0 ? m_images.at(index) : QIcon());
            item->setData(0, kPictureRole, index);
        }
    });
}

int TSkTree::GetImageIndex(const QString &picture)
{
    // Names differing only in case or outer spaces share one picture. Failures are not remembered,
    // so a missing picture is tried again at its next use. The list only grows, which keeps the
    // indexes stored in items valid.
    const QString key = picture.trimmed().toLower();
    const auto it = m_imageMap.constFind(key);
    if (it != m_imageMap.constEnd())
        return *it;
    const QImage image = LoadBitmap(picture);
    if (image.isNull())
        return -1;
    m_images.append(QIcon(QPixmap::fromImage(image)));
    const int index = int(m_images.size()) - 1;
    m_imageMap.insert(key, index);
    return index;
}

QString TSkTree::LinkOf(const QTreeWidgetItem *item) const
{
    if (!item)
        return QString();
    const QVariant v = item->data(0, kDataRole);
    const int i = v.isValid() ? v.toInt() : -1;
    return i >= 0 && i < m_nodes.size() ? m_nodes.at(i).link : QString();
}

QTreeWidgetItem *TSkTree::selectedNode() const
{
    const QList<QTreeWidgetItem *> sel = selectedItems();
    return sel.isEmpty() ? nullptr : sel.constFirst();
}

QString TSkTree::SelectedLink() const
{
    return LinkOf(selectedNode());
}

QString TSkTree::NodeCommand() const
{
    const QString link = SelectedLink();
    return link.isEmpty() ? QString() : InsertValue(Action, link, false);
}

QTreeWidgetItem *TSkTree::FindNodeByLink(const QString &link) const
{
    for (const TData &d : m_nodes)
        if (d.link.compare(link, Qt::CaseInsensitive) == 0)
            return d.node;
    return nullptr;
}

QTreeWidgetItem *TSkTree::FindNodeByCommand(const QString &command) const
{
    // Commands are rebuilt from the current Action for each record, so a history entry is found
    // only while the action still yields the same text. The first match wins.
    for (const TData &d : m_nodes)
        if (!d.link.isEmpty() && InsertValue(Action, d.link, false).compare(command, Qt::CaseInsensitive) == 0)
            return d.node;
    return nullptr;
}

void TSkTree::SelectNode(QTreeWidgetItem *node)
{
    if (!node) {
        clearSelection();
        setCurrentItem(nullptr);
        return;
    }
    // Making the node current also selects it, and SelectionChanged runs within this call. Callers
    // rely on that: the history is written before they emit nodeClicked.
    setCurrentItem(node);
    scrollToItem(node);
}

void TSkTree::SelectionChanged()
{
    if (m_recording) {
        // A new selection returns the position to the newest entry, even when the node has no link
        // and adds nothing.
        m_historyPos = 0;
        const QString command = NodeCommand();
        if (!command.isEmpty()) {
            m_history.append(command);
            m_historyCaptions.prepend(selectedNode()->text(0));
            // The two lists run in opposite directions, so the oldest entry is first in one and
            // last in the other. At the 21st command both drop the same node's entry.
            if (m_history.size() > kHistoryLimit) {
                m_history.removeFirst();
                m_historyCaptions.removeLast();
            }
        }
    }
    UpdateNavButtons();
}

QString TSkTree::HistoryEntry(int n) const
{
    if (n < 0 || n >= m_history.size())
        return QString();
    // Entry 0 is the newest: with three commands stored, n = 0 reads index 2 and n = 2 reads index
    // 0.
    return m_history.at(m_history.size() - 1 - n);
}

QStringList TSkTree::historyFiles() const
{
    // Reversed so that entry i belongs to caption i, as captions are already stored newest first.
    QStringList out;
    for (qsizetype i = m_history.size() - 1; i >= 0; --i)
        out.append(m_history.at(i));
    return out;
}

void TSkTree::GoHistory(int n)
{
    if (m_nodes.isEmpty() || n < 0 || m_history.isEmpty() || n >= m_history.size())
        return;
    // With recording off, the selection made below neither adds an entry nor resets m_historyPos.
    // It stays off while nodeClicked is handled, so a selection made directly by a receiver is not
    // recorded either. The position moves to n even if no node matches.
    m_recording = false;
    m_historyPos = n;
    if (QTreeWidgetItem *node = FindNodeByCommand(HistoryEntry(n))) {
        SelectNode(node);
        emit nodeClicked();
    }
    m_recording = true;
}

void TSkTree::SelectNext()
{
    QTreeWidgetItem *node = selectedNode();
    // Steps follow the visible rows, so children of a collapsed node are passed over. With no
    // selection, or on the last row, nothing happens and no click is reported.
    if (QTreeWidgetItem *next = node ? itemBelow(node) : nullptr) {
        SelectNode(next);
        emit nodeClicked();
    }
}

void TSkTree::SelectPrev()
{
    QTreeWidgetItem *node = selectedNode();
    if (QTreeWidgetItem *prev = node ? itemAbove(node) : nullptr) {
        SelectNode(prev);
        emit nodeClicked();
    }
}

void TSkTree::UpdateNavButtons()
{
    QTreeWidgetItem *node = selectedNode();
    // Without a selection the buttons keep their last state. A button deleted before the tree
    // reads as null here.
    if (!node)
        return;
    if (m_next)
        m_next->setEnabled(itemBelow(node) != nullptr);
    if (m_prev)
        m_prev->setEnabled(itemAbove(node) != nullptr);
}

void TSkTree::ShowOrHide()
{
    if (isHidden()) {
        move(m_savedPos);
        show();
    } else {
        m_savedPos = pos();
        hide();
    }
}

void TSkTree::SetOpenBlock(bool on)
{
    // Updates are held back so that expanding many nodes costs one repaint. Switching the mode off
    // brings back the expand buttons but leaves the nodes expanded as they are.
    m_openBlock = on;
    if (on) {
        setUpdatesEnabled(false);
        expandAll();
        setUpdatesEnabled(true);
    }
    setRootIsDecorated(!on);
    viewport()->update();
}

void TSkTree::SetSelectColor(const QColor &color)
{
    m_selectColor = color;
    // The row's branch area is painted with the palette's highlight too.
    QPalette pal = palette();
    pal.setColor(QPalette::Active, QPalette::Highlight, color);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, color);
    setPalette(pal);
    viewport()->update();
}

void TSkTree::SetBorder(bool on)
{
    setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
    setLineWidth(1);
}

void TSkTree::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    // Open-block mode hides the expand buttons of every level.
    if (!m_openBlock)
        QTreeWidget::drawBranches(painter, rect, index);
}

void TSkTree::setHot(QTreeWidgetItem *item)
{
    // Moves within one row stop here, so the view is repainted only when the hot node changes.
    // Over empty space the item is null, which clears it.
    if (item == m_hot)
        return;
    m_hot = item;
    viewport()->update();
}

void TSkTree::mouseMoveEvent(QMouseEvent *event)
{
    setHot(itemAt(event->position().toPoint()));
    QTreeWidget::mouseMoveEvent(event);
}

void TSkTree::leaveEvent(QEvent *event)
{
    setHot(nullptr);
    QTreeWidget::leaveEvent(event);
}

void TSkTree::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    // A release over empty space is no click, even if a node is still selected.
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        emit nodeClicked();
}

void TSkTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    QTreeWidgetItem *node = selectedNode();
    if (!node)
        return;
    setUpdatesEnabled(false);
    // The base handler is not called; the selected node is toggled here instead. The release that
    // ends the double click still reaches mouseReleaseEvent, so nodeClicked is sent for it as
    // well.
    node->setExpanded(!node->isExpanded());
    setUpdatesEnabled(true);
}

void TSkTree::keyReleaseEvent(QKeyEvent *event)
{
    QTreeWidget::keyReleaseEvent(event);
    // A held key produces repeated releases; only the real one counts, so holding an arrow key
    // runs one command at the end and not one per row.
    if (!event->isAutoRepeat())
        emit nodeClicked();
}

void TSkTree::describe(QJsonObject &out) const
{
    QJsonArray nodes;
    QSet<const QTreeWidgetItem *> seen;
    for (const TData &d : m_nodes) {
        // An attached line's record names the same node again.
        if (seen.contains(d.node))
            continue;
        seen.insert(d.node);
        int depth = 0;
        for (const QTreeWidgetItem *p = d.node->parent(); p; p = p->parent())
            ++depth;
        const QVariant picture = d.node->data(0, kPictureRole);
        // The link comes from LinkOf and not from d.link, so a node with attached lines shows the
        // link that a click would use.
        nodes.append(QJsonObject{{"caption", d.node->text(0)}, {"link", LinkOf(d.node)}, {"depth", depth},
                                 {"picture", picture.isValid() ? picture.toInt() : -1},
                                 {"checked", QJsonValue::Null}, {"expanded", d.node->isExpanded()}});
    }
    out.insert(QStringLiteral("nodes"), nodes);
    QJsonValue selected = QJsonValue::Null;
    if (QTreeWidgetItem *s = selectedNode()) {
        int index = 0;
        // Counts all items from the top in tree order, those under collapsed nodes included, which
        // matches neither the visible row nor, with attached lines, the index in m_nodes. The
        // iterator needs a non-const tree, but nothing is changed.
        for (QTreeWidgetItemIterator it(const_cast<TSkTree *>(this)); *it; ++it, ++index)
            if (*it == s)
                selected = index;
    }
    out.insert(QStringLiteral("selected"), selected);
    out.insert(QStringLiteral("history"), QJsonArray::fromStringList(historyFiles()));
    out.insert(QStringLiteral("history_captions"), QJsonArray::fromStringList(m_historyCaptions));
    out.insert(QStringLiteral("history_pos"), m_historyPos);
    out.insert(QStringLiteral("open_block"), m_openBlock);
    out.insert(QStringLiteral("file"), m_fileName);
    out.insert(QStringLiteral("select_color"), m_selectColor.name());
}

} // namespace vedaris
