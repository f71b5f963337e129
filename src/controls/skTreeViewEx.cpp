/*
 * Fills a tree widget from a content file or a list of lines and turns clicks, keys and selection
 * changes into signals. Both ways of loading go through build, which creates the items and, for
 * each line with a link, a record in m_data; the item stores the index of its record, and dataOf
 * turns that back into the record. A check state lives both in the item and in its record, and the
 * itemChanged handler and setCheck keep the two in step. Focusing an item opens its branch, and
 * opening a top-level branch closes the others; FocusNext and FocusPrev suspend the first through
 * m_autoExpand.
 */
#include "controls/skTreeViewEx.h"

#include "archive/gPack.h"
#include "controls/shortcut.h"
#include "controls/treeFile.h"

#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vedaris {

namespace {
// Holds an item's index into m_data; an item without a link has no value here.
constexpr int kDataRole = Qt::UserRole;

// Children go first, so nested branches are closed too and do not reappear open when this one is
// expanded again.
void collapseBranch(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i)
        collapseBranch(item->child(i));
    item->setExpanded(false);
}
} // namespace

TSkTreeEx::TSkTreeEx(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setMouseTracking(true);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemSelectionChanged, this,
            [this] { emit itemSelected(!selectedItems().isEmpty()); });
    // Automatic expansion: the focused item's branch opens.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (m_autoExpand && current && current->childCount() > 0)
            current->setExpanded(true);
    });
    connect(this, &QTreeWidget::itemExpanded, this, &TSkTreeEx::collapseOthers);
    // Runs for other item changes as well as for a click on the check box, which the view handles
    // itself. Code that alters flags or roles must therefore block signals if the record is to
    // survive, as SetShowCheckBoxes does.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (TData *d = dataOf(item))
            d->checked = item->checkState(0) == Qt::Checked;
    });
}

// Only one top-level branch is open at a time.
void TSkTreeEx::collapseOthers(QTreeWidgetItem *expanded)
{
    // Nested branches may be open side by side; the rule concerns the top level.
    if (expanded->parent())
        return;
    // Listeners hear of the branch that opened, not of those closed as a result.
    const QSignalBlocker block(this);
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (QTreeWidgetItem *top = topLevelItem(i); top != expanded)
            collapseBranch(top);
}

void TSkTreeEx::LoadTree(const QString &fileName)
{
    m_fileName = fileName;
    // The temporary pack and its text live until loadText returns, so the string views parsed from
    // the text stay valid for the whole build.
    loadText(TPack(fileName).text());
}

void TSkTreeEx::LoadLines(const QStringList &lines)
{
    build([&lines](auto onLine) {
        for (const QString &line : lines)
            onLine(QStringView(line));
    });
}

// A file's lines are parsed where they lie in its text: a big file makes no
// copy of each line.
void TSkTreeEx::loadText(const QString &text)
{
    build([&text](auto onLine) { forEachLine(text, onLine); });
}

// Items are assembled outside the tree: children hang on parents not yet inserted, and the
// finished top-level items go in together at the end. The placer's node and parent numbers index
// `items`, which is in creation order, so each line that is not attached must append exactly one
// item.
template <class Walk> void TSkTreeEx::build(const Walk &walk)
{
    // Comes before the signal blocker, so the loss of a selection still reaches listeners as
    // itemSelected(false).
    clear();
    m_data.clear();
    QList<QTreeWidgetItem *> items;
    QList<QTreeWidgetItem *> top;
    const QSignalBlocker block(this);
    TreeFilePlacer placer;
    walk([&](QStringView line) {
        int depth = 0;
        TreeFileNode n = parseTreeLine(line, TreeLineFormat::TreeEx, &depth);
        const TreeFilePlacer::Place at = placer.place(n, depth);
        QTreeWidgetItem *item = nullptr;
        // An attached line makes no item of its own; its link, if any, goes to an item made
        // earlier.
        if (at.attached) {
            item = items.at(at.node);
        } else {
            item = n.parent < 0 ? new QTreeWidgetItem() : new QTreeWidgetItem(items.at(n.parent));
            item->setText(0, n.caption);
            // Replaces the default flags, which include dragging and user checking; linked items
            // get the check flag back below.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            items.append(item);
            if (n.parent < 0)
                top.append(item);
        }
        if (n.link.isEmpty())
            return;
        // Taken before the append: with two records present, the new one gets index 2. An index
        // stays valid when the list grows and moves its records, which a pointer would not.
        item->setData(0, kDataRole, int(m_data.size()));
        m_data.append({n.link, item, false});
        if (m_checkBoxes) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
    });
    addTopLevelItems(top);
}

TSkTreeEx::TData *TSkTreeEx::dataOf(const QTreeWidgetItem *item)
{
    return const_cast<TData *>(std::as_const(*this).dataOf(item));
}

const TSkTreeEx::TData *TSkTreeEx::dataOf(const QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    // The validity test matters: toInt() on an invalid variant gives 0, which would hand an item
    // without a link the first record.
    const QVariant v = item->data(0, kDataRole);
    const int i = v.isValid() ? v.toInt() : -1;
    return i >= 0 && i < m_data.size() ? &m_data.at(i) : nullptr;
}

QString TSkTreeEx::FocusedLink() const
{
    // An item can stay current after its selection is cleared, so the selection decides whether
    // anything counts as focused.
    if (selectedItems().isEmpty())
        return QString();
    const TData *d = dataOf(currentItem());
    return d ? d->link : QString();
}

// Searches in load order, ignoring case, and returns the first match. An empty link finds nothing,
// as build records no empty links.
QTreeWidgetItem *TSkTreeEx::FindItemByLink(const QString &link) const
{
    for (const TData &d : m_data)
        if (d.link.compare(link, Qt::CaseInsensitive) == 0)
            return d.item;
    return nullptr;
}

void TSkTreeEx::FocusItem(QTreeWidgetItem *item)
{
    if (!item) {
        clearSelection();
        setCurrentItem(nullptr);
        return;
    }
    // In this single-selection tree the current item is also selected, and the change triggers the
    // automatic expansion. Scrolling comes after it because branches that open or close shift the
    // rows.
    setCurrentItem(item);
    scrollToItem(item);
}

void TSkTreeEx::FocusNext()
{
    // Stepping leaves branches as they are: itemBelow passes over the children of closed ones, and
    // with automatic expansion off, landing on a branch does not open it. On the last row nothing
    // changes.
    m_autoExpand = false;
    if (QTreeWidgetItem *c = currentItem())
        if (QTreeWidgetItem *next = itemBelow(c))
            FocusItem(next);
    m_autoExpand = true;
}

void TSkTreeEx::FocusPrev()
{
    m_autoExpand = false;
    if (QTreeWidgetItem *c = currentItem())
        if (QTreeWidgetItem *prev = itemAbove(c))
            FocusItem(prev);
    m_autoExpand = true;
}

void TSkTreeEx::SetShowCheckBoxes(bool on)
{
    m_checkBoxes = on;
    // Unblocked, the itemChanged handler would read the item halfway through the change and
    // overwrite d.checked. That value has to survive while the boxes are hidden, since it restores
    // the ticks when they are shown again.
    const QSignalBlocker block(this);
    for (TData &d : m_data) {
        if (on) {
            d.item->setFlags(d.item->flags() | Qt::ItemIsUserCheckable);
            d.item->setCheckState(0, d.checked ? Qt::Checked : Qt::Unchecked);
        } else {
            d.item->setFlags(d.item->flags() & ~Qt::ItemIsUserCheckable);
            d.item->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
}

bool TSkTreeEx::HasCheckBox(const QTreeWidgetItem *item) const
{
    // An unticked box still holds a value (Unchecked); an item without a box holds an invalid one.
    return item && item->data(0, Qt::CheckStateRole).isValid();
}

void TSkTreeEx::setCheck(QTreeWidgetItem *item, bool checked)
{
    // The itemChanged handler already updates the record; the direct write below keeps it right
    // while signals are blocked. The item must not be null.
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    if (TData *d = dataOf(item))
        d->checked = checked;
}

void TSkTreeEx::SetFocusedCheck(bool checked)
{
    if (HasCheckBox(currentItem()))
        setCheck(currentItem(), checked);
}

void TSkTreeEx::ToggleFocusedCheck()
{
    if (QTreeWidgetItem *c = currentItem(); HasCheckBox(c))
        setCheck(c, c->checkState(0) != Qt::Checked);
}

void TSkTreeEx::setAllChecks(bool checked)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (HasCheckBox(*it))
            setCheck(*it, checked);
}

void TSkTreeEx::SetBorder(bool on)
{
    setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
    setLineWidth(1);
}

void TSkTreeEx::SetColor(ColorPart part, const QColor &color)
{
    m_colors[part] = color;
    applyColors();
}

// The colour keys become one style sheet of the tree's own, so that a skin's
// sheet does not paint over them.
void TSkTreeEx::applyColors()
{
    // Gives a declaration such as "background-color: #ff0000;" for a red part, or an empty string
    // for an invalid colour, which leaves the property unset in the sheet.
    auto rule = [this](ColorPart part, const char *property) {
        return m_colors[part].isValid() ? QString::fromLatin1(property) + QStringLiteral(": ")
                                              + m_colors[part].name() + QStringLiteral(";")
                                        : QString();
    };
    QString sheet = QStringLiteral("QTreeWidget { %1 %2 }").arg(rule(Background, "background-color"), rule(Text, "color"));
    sheet += QStringLiteral(" QTreeWidget::item:selected:active { %1 %2 }")
                 .arg(rule(SelectedBackground, "background-color"), rule(SelectedText, "color"));
    if (m_colors[Track].isValid())
        sheet += QStringLiteral(" QTreeWidget::item:hover { %1 }").arg(rule(Track, "background-color"));
    if (m_colors[Scroll].isValid())
        sheet += QStringLiteral(" QScrollBar { %1 }").arg(rule(Scroll, "background-color"));
    setStyleSheet(sheet);
}

void TSkTreeEx::drawBranches(QPainter *, const QRect &, const QModelIndex &) const
{
    // No connecting lines and no expand buttons.
}

void TSkTreeEx::mouseReleaseEvent(QMouseEvent *event)
{
    // The view goes first, so a box ticked by this click has its new state when nodeClicked is
    // emitted.
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        emit nodeClicked();
}

void TSkTreeEx::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    ToggleFocusedCheck();
}

void TSkTreeEx::keyPressEvent(QKeyEvent *event)
{
    // Space toggles the focused check box through the engine (ObjectKey);
    // the view's own toggle would undo it.
    if (event->key() != Qt::Key_Space && event->key() != Qt::Key_Select)
        QTreeWidget::keyPressEvent(event);
    // Emitted after the view has handled the key, so after an arrow key a listener sees the newly
    // focused item. A key that maps to 0 is not reported.
    if (const int vk = virtualKeyFromQtKey(event->key(), event->modifiers() & Qt::KeypadModifier))
        emit keyDown(vk, event->modifiers());
}

void TSkTreeEx::describe(QJsonObject &out) const
{
    QJsonArray nodes;
    QJsonValue selected = QJsonValue::Null;
    int index = 0;
    const QTreeWidgetItem *focused = selectedItems().isEmpty() ? nullptr : currentItem();
    // Walks depth first through closed branches too, so `selected` is a position in `nodes`, not a
    // visible row. For A with child B and grandchild C, C has index 2 and depth 2.
    for (QTreeWidgetItemIterator it(const_cast<TSkTreeEx *>(this)); *it; ++it, ++index) {
        const QTreeWidgetItem *item = *it;
        int depth = 0;
        for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            ++depth;
        const TData *d = dataOf(item);
        nodes.append(QJsonObject{{"caption", item->text(0)}, {"link", d ? d->link : QString()}, {"depth", depth},
                                 {"picture", -1},
                                 {"checked", HasCheckBox(item) ? QJsonValue(item->checkState(0) == Qt::Checked)
                                                               : QJsonValue(QJsonValue::Null)},
                                 {"expanded", item->isExpanded()}});
        if (item == focused)
            selected = index;
    }
    out.insert(QStringLiteral("nodes"), nodes);
    out.insert(QStringLiteral("selected"), selected);
    out.insert(QStringLiteral("history"), QJsonArray());
    out.insert(QStringLiteral("history_captions"), QJsonArray());
    out.insert(QStringLiteral("history_pos"), 0);
    out.insert(QStringLiteral("open_block"), false);
    out.insert(QStringLiteral("file"), m_fileName);
}

} // namespace vedaris
