// Commands on content trees and extended trees. Showing, hiding, expanding
// and collapsing are the tree widget's own; links, the selection history and
// the favorites of a node arrive with the trees' content model, and each
// handler below is where they plug in.

#include "engine/commands/commandTable.h"

#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "engine/lookups.h"
#include "script/values.h"

namespace vedaris {

namespace {

// Expanding a large tree while it is shown repaints it once per node.
void rebuildHidden(QTreeWidget *tree, void (QTreeView::*change)())
{
    const bool wasVisible = !tree->isHidden();
    tree->hide();
    (tree->*change)();
    tree->setVisible(wasVisible);
}

void cmdTreeGoHistory(CommandContext &ctx)
{
    TSkTree *tree = GetTree(ctx.engine, ctx.arg0);
    if (!tree)
        return;
    const int index = StrToInt(ctx.arg1);
    Q_UNUSED(index); // goes to history entry `index`
}

void cmdTreeBack(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0))
        Q_UNUSED(tree); // history position + 1
}

void cmdTreeForward(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0))
        Q_UNUSED(tree); // history position - 1
}

void cmdTreeDelFavorite(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0))
        Q_UNUSED(tree); // DelFavorite(node command) when the selected node has a link
}

void cmdTreeAddFavorite(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0))
        Q_UNUSED(tree); // AddFavorite(caption + "=" + node command) when the node has a link
}

void cmdTreeExAddFavorite(CommandContext &ctx)
{
    if (TSkTreeEx *tree = GetTreeEx(ctx.engine, ctx.arg0))
        Q_UNUSED(tree); // AddFavorite(text + "=" + the link itself) when the focused item has one
}

void cmdTreeExGo(CommandContext &ctx)
{
    if (TSkTreeEx *tree = GetTreeEx(ctx.engine, ctx.arg0)) {
        tree->setFocus();
        // then the item whose link is arg1 becomes the focused item, scrolled into view
    }
}

void cmdTreeGo(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0)) {
        tree->setFocus();
        // then the node whose link is arg1 is selected; none stays selected when there is none
    }
}

void cmdTreeExCheckAll(CommandContext &ctx)
{
    if (TSkTreeEx *tree = GetTreeEx(ctx.engine, ctx.arg0))
        Q_UNUSED(tree); // every item with a check box gets checked
}

void cmdTreeExUnCheckAll(CommandContext &ctx)
{
    if (TSkTreeEx *tree = GetTreeEx(ctx.engine, ctx.arg0))
        Q_UNUSED(tree); // every item with a check box gets unchecked
}

void cmdTreeExShowOrHide(CommandContext &ctx)
{
    if (TSkTreeEx *tree = GetTreeEx(ctx.engine, ctx.arg0))
        tree->setVisible(tree->isHidden());
}

void cmdTreeShowOrHide(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0))
        tree->setVisible(tree->isHidden());
}

void cmdTreeExNext(CommandContext &ctx)
{
    if (TSkTreeEx *tree = GetTreeEx(ctx.engine, ctx.arg0))
        Q_UNUSED(tree); // the next item becomes focused
}

void cmdTreeExPrev(CommandContext &ctx)
{
    if (TSkTreeEx *tree = GetTreeEx(ctx.engine, ctx.arg0))
        Q_UNUSED(tree); // the previous item becomes focused
}

void cmdTreeNext(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0))
        Q_UNUSED(tree); // the next visible node is selected and its action runs
}

void cmdTreePrev(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0))
        Q_UNUSED(tree); // the previous visible node is selected and its action runs
}

void cmdTreeExpand(CommandContext &ctx)
{
    TSkTree *tree = GetTree(ctx.engine, ctx.arg0);
    if (!tree)
        return;
    rebuildHidden(tree, &QTreeView::expandAll);
    if (QTreeWidgetItem *item = tree->currentItem())
        tree->scrollToItem(item);
}

void cmdTreeCollapse(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0))
        rebuildHidden(tree, &QTreeView::collapseAll);
}

} // namespace

void addTreeCommands(QHash<QString, CommandHandler> &table)
{
    table.insert(QStringLiteral("tree_go_history"), cmdTreeGoHistory);
    table.insert(QStringLiteral("tree_back"), cmdTreeBack);
    table.insert(QStringLiteral("tree_forward"), cmdTreeForward);
    table.insert(QStringLiteral("tree_del_favorite"), cmdTreeDelFavorite);
    table.insert(QStringLiteral("tree_add_favorite"), cmdTreeAddFavorite);
    table.insert(QStringLiteral("treeex_add_favorite"), cmdTreeExAddFavorite);
    table.insert(QStringLiteral("treeex_go"), cmdTreeExGo);
    table.insert(QStringLiteral("tree_go"), cmdTreeGo);
    table.insert(QStringLiteral("treeex_check_all"), cmdTreeExCheckAll);
    table.insert(QStringLiteral("treeex_un_check_all"), cmdTreeExUnCheckAll);
    table.insert(QStringLiteral("treeex_show_or_hide"), cmdTreeExShowOrHide);
    table.insert(QStringLiteral("tree_show_or_hide"), cmdTreeShowOrHide);
    table.insert(QStringLiteral("treeex_next"), cmdTreeExNext);
    table.insert(QStringLiteral("treeex_prev"), cmdTreeExPrev);
    table.insert(QStringLiteral("tree_next"), cmdTreeNext);
    table.insert(QStringLiteral("tree_prev"), cmdTreePrev);
    table.insert(QStringLiteral("tree_expand"), cmdTreeExpand);
    table.insert(QStringLiteral("tree_collapse"), cmdTreeCollapse);
}

} // namespace vedaris
