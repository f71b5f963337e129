// Commands on content trees and extended trees: going to a link, the
// selection history, stepping, checking, showing, favorites of a node.

#include "engine/commands/commandTable.h"

#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "engine/favorites.h"
#include "engine/lookups.h"
#include "script/values.h"

namespace vedaris {

namespace {

// Expanding a large tree while it is shown repaints it once per node.
void rebuildHidden(QTreeWidget *tree, void (QTreeView::*change)())
{
    // isHidden() tells whether the tree itself was hidden, while isVisible() is also false when a
    // parent is hidden. With isVisible() a tree on a hidden page would stay hidden after the
    // change.
    const bool wasVisible = !tree->isHidden();
    tree->hide();
    (tree->*change)();
    // A tree that was hidden before the command stays hidden; one that was not comes back.
    tree->setVisible(wasVisible);
}

// The index is converted once the tree is found, so a non-numeric index goes unnoticed when the
// name matches no tree.
void cmdTreeGoHistory(CommandContext &ctx)
{
    TSkTree *tree = GetTree(ctx.engine, ctx.arg0);
    if (!tree)
        return;
    tree->GoHistory(StrToInt(ctx.arg1));
}

// Going back raises the history position and going forward lowers it: from position 2, back asks
// for 3 and forward for 1. The range is not tested here but left to GoHistory.
void cmdTreeBack(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0))
        tree->GoHistory(tree->HistoryPos() + 1);
}

void cmdTreeForward(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0))
        tree->GoHistory(tree->HistoryPos() - 1);
}

// Passes the same NodeCommand text that tree_add_favorite puts after the "=". A node without a
// link has no favorite to remove and is skipped.
void cmdTreeDelFavorite(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0))
        if (!tree->SelectedLink().isEmpty())
            DelFavorite(ctx.engine, tree->NodeCommand());
}

// Stores the entry as title=command: a node titled Intro with the command c gives "Intro=c". The
// link test comes first because currentItem() is used without a null test and relies on a selected
// link implying a current item.
void cmdTreeAddFavorite(CommandContext &ctx)
{
    TSkTree *tree = GetTree(ctx.engine, ctx.arg0);
    if (!tree || tree->SelectedLink().isEmpty())
        return;
    AddFavorite(ctx.engine, tree->currentItem()->text(0) + u'=' + tree->NodeCommand());
}

// Same title=text entry as for a content tree, but the text is the focused item's link itself, not
// a node command.
void cmdTreeExAddFavorite(CommandContext &ctx)
{
    TSkTreeEx *tree = GetTreeEx(ctx.engine, ctx.arg0);
    if (!tree || tree->FocusedLink().isEmpty())
        return;
    AddFavorite(ctx.engine, tree->currentItem()->text(0) + u'=' + tree->FocusedLink());
}

// Gives the tree the keyboard focus, then moves to the item whose link is ctx.arg1; tree_go does
// the same through node selection.
void cmdTreeExGo(CommandContext &ctx)
{
    if (TSkTreeEx *tree = GetTreeEx(ctx.engine, ctx.arg0)) {
        tree->setFocus();
        tree->FocusItem(tree->FindItemByLink(ctx.arg1));
    }
}

void cmdTreeGo(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0)) {
        tree->setFocus();
        tree->SelectNode(tree->FindNodeByLink(ctx.arg1));
    }
}

void cmdTreeExCheckAll(CommandContext &ctx)
{
    if (TSkTreeEx *tree = GetTreeEx(ctx.engine, ctx.arg0))
        tree->CheckAll();
}

void cmdTreeExUnCheckAll(CommandContext &ctx)
{
    if (TSkTreeEx *tree = GetTreeEx(ctx.engine, ctx.arg0))
        tree->UncheckAll();
}

void cmdTreeExShowOrHide(CommandContext &ctx)
{
    if (TSkTreeEx *tree = GetTreeEx(ctx.engine, ctx.arg0))
        tree->ShowOrHide();
}

void cmdTreeShowOrHide(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0))
        tree->ShowOrHide();
}

void cmdTreeExNext(CommandContext &ctx)
{
    if (TSkTreeEx *tree = GetTreeEx(ctx.engine, ctx.arg0))
        tree->FocusNext();
}

void cmdTreeExPrev(CommandContext &ctx)
{
    if (TSkTreeEx *tree = GetTreeEx(ctx.engine, ctx.arg0))
        tree->FocusPrev();
}

void cmdTreeNext(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0))
        tree->SelectNext();
}

void cmdTreePrev(CommandContext &ctx)
{
    if (TSkTree *tree = GetTree(ctx.engine, ctx.arg0))
        tree->SelectPrev();
}

// Expanding inserts rows above the current item and can push it out of view, so it is scrolled
// back once the tree has been restored. Without a current item there is nothing to scroll to.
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

// The prefix tells the kind of control: handlers under tree_ look the name up with GetTree, those
// under treeex_ with GetTreeEx. A new command has to keep this pairing, because the two classes
// offer different methods.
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
