// Keys of HTML views, content trees and extended trees. Object references
// (linked trees, the title label, buttons, menus) are looked up when the key
// is applied, so the referenced object must be created earlier in the script.

#include "engine/keys/controlKeyHelpers.h"

#include "controls/skForm.h"
#include "controls/skHtml.h"
#include "controls/skLabel.h"
#include "controls/skPopMenu.h"
#include "controls/skSpeedButton.h"
#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "engine/lookups.h"
#include "engine/skUseStract.h"
#include "script/values.h"


namespace vedaris {

namespace {

// Shared by the colour keys of both tree kinds, so they read colour text in the same way.
QColor colorOf(const QString &v)
{
    return scriptColorToQColor(StrToScriptColor(v));
}

// A page or content file that cannot be read is reported and the window is
// built on; a missing first page must not leave the course without a window.
template <class F> void reported(F body)
{
    // The specific handler has to stand first. A ConversionError passes on to the caller, while
    // other standard exceptions are reported here and the key then counts as done. With the order
    // reversed, a ConversionError derived from std::exception would end up in the general handler.
    try {
        body();
    } catch (const ConversionError &) {
        throw;
    } catch (const std::exception &e) {
        reportException(e);
    }
}

// html -------------------------------------------------------------------------

TSkHtml *html(KeyContext &ctx)
{
    // Gives null when the object is not an HTML view; the handlers below test for that and then
    // skip the key.
    return controlAs<TSkHtml>(ctx);
}

void kHtmlLoad(KeyContext &ctx, const QString &v)
{
    // Loading runs inside reported(), so a failed page does not stop the keys that follow. The
    // lambda may capture by reference because it is called before this handler returns.
    if (TSkHtml *h = html(ctx))
        reported([&] { h->LoadPage(v); });
}

void kHtmlMoveCursor(KeyContext &ctx, const QString &v)
{
    if (TSkHtml *h = html(ctx))
        h->SetDragScroll(StrToFlag(v, false));
}

void kHtmlMenu(KeyContext &ctx, const QString &v)
{
    // The menu is looked up only for a real view, and a name that finds nothing leaves the menu
    // set before.
    if (TSkHtml *h = html(ctx))
        if (TSkPopMenu *menu = GetPopMenu(ctx.engine, v))
            h->SetPopupMenu(menu);
}

void kHtmlLinkTree(KeyContext &ctx, const QString &v)
{
    // The same link can be made from the tree's side with `link_html`. Since the lookup needs an
    // existing object, the key belongs to whichever of the two is created later in the script.
    if (TSkHtml *h = html(ctx))
        if (TSkTree *tree = GetTree(ctx.engine, v))
            h->SetLinkTree(tree);
}

void kHtmlLinkTreeEx(KeyContext &ctx, const QString &v)
{
    // Counterpart of `link_tree` for extended trees; the view has a separate setter for them.
    if (TSkHtml *h = html(ctx))
        if (TSkTreeEx *tree = GetTreeEx(ctx.engine, v))
            h->SetLinkTreeEx(tree);
}

void kHtmlLabelTitle(KeyContext &ctx, const QString &v)
{
    if (TSkHtml *h = html(ctx))
        if (TSkLabel *label = GetLabel(ctx.engine, v))
            h->SetTitleLabel(label);
}

// The widget's font is the document's default font: set on the document
// alone, the next font change of the widget (a skin's sheet) would undo it.
void kHtmlFontName(KeyContext &ctx, const QString &v)
{
    if (TSkHtml *h = html(ctx)) {
        // Changing a copy of the current font keeps its size, so `font_name` and `font_size` can
        // come in either order.
        QFont f = h->font();
        f.setFamily(v);
        h->setFont(f);
    }
}

void kHtmlFontSize(KeyContext &ctx, const QString &v)
{
    if (TSkHtml *h = html(ctx)) {
        QFont f = h->font();
        // Qt needs a point size above zero, so 0 and negative values become 1; large values stop
        // at kMaxFontPointSize.
        f.setPointSize(qBound(1, StrToInt(v), kMaxFontPointSize));
        h->setFont(f);
    }
}

void kHtmlMinWidth(KeyContext &ctx, const QString &v)
{
    if (TSkHtml *h = html(ctx))
        h->MinWidth = StrToInt(v);
}

void kHtmlMinHeight(KeyContext &ctx, const QString &v)
{
    if (TSkHtml *h = html(ctx))
        h->MinHeight = StrToInt(v);
}

void kHtmlMove(KeyContext &ctx, const QString &v)
{
    // Presses on a page land on the browser's viewport.
    if (TSkHtml *h = html(ctx); h && StrToFlag(v, false))
        ctx.engine.Form->installDragHandler(h->viewport());
}

// tree --------------------------------------------------------------------------

TSkTree *tree(KeyContext &ctx)
{
    // Plays the same part for the `tree` type as html() does above: null means the key is skipped.
    return controlAs<TSkTree>(ctx);
}

void kTreeLoad(KeyContext &ctx, const QString &v)
{
    if (TSkTree *t = tree(ctx))
        reported([&] { t->LoadTree(v); });
}

void kTreeBorder(KeyContext &ctx, const QString &v)
{
    if (TSkTree *t = tree(ctx))
        t->SetBorder(StrToFlag(v, true));
}

void kTreeOpenBlock(KeyContext &ctx, const QString &v)
{
    if (TSkTree *t = tree(ctx))
        t->SetOpenBlock(StrToFlag(v, false));
}

void kTreeLinkHtml(KeyContext &ctx, const QString &v)
{
    // The call goes to the view, not the tree, so this key and the view's `link_tree` end in the
    // same setter and the last one applied wins.
    if (TSkTree *t = tree(ctx))
        if (TSkHtml *h = GetHtml(ctx.engine, v))
            h->SetLinkTree(t);
}

void kTreeColor(KeyContext &ctx, const QString &v)
{
    if (TSkTree *t = tree(ctx)) {
        // Only the Base role changes. The palette is copied first so that the text colour set by
        // `font` is kept.
        QPalette pal = t->palette();
        pal.setColor(QPalette::Base, colorOf(v));
        t->setPalette(pal);
    }
}

void kTreeColorSelect(KeyContext &ctx, const QString &v)
{
    // The selection colour goes through the tree's own setter and not through the palette, so it
    // is independent of `color` and `font`.
    if (TSkTree *t = tree(ctx))
        t->SetSelectColor(colorOf(v));
}

void kTreeButNext(KeyContext &ctx, const QString &v)
{
    // An unknown button name leaves the current button in place; `but_prev` follows the same rule.
    if (TSkTree *t = tree(ctx))
        if (TSkSpeedButton *b = GetSpButton(ctx.engine, v))
            t->SetNextButton(b);
}

void kTreeButPrev(KeyContext &ctx, const QString &v)
{
    if (TSkTree *t = tree(ctx))
        if (TSkSpeedButton *b = GetSpButton(ctx.engine, v))
            t->SetPrevButton(b);
}

void kTreeFont(KeyContext &ctx, const QString &v)
{
    if (TSkTree *t = tree(ctx)) {
        // The present font and text colour are the starting point, so parts the value does not
        // change are kept.
        ScriptFont f{t->font(), t->palette().color(QPalette::Text)};
        ApplyFontText(f, v);
        t->setFont(f.font);
        // The palette is read again after setFont and only its Text role is replaced, which leaves
        // the background from `color` alone.
        QPalette pal = t->palette();
        pal.setColor(QPalette::Text, f.color);
        t->setPalette(pal);
    }
}

// tree_ex -----------------------------------------------------------------------

TSkTreeEx *treeEx(KeyContext &ctx)
{
    return controlAs<TSkTreeEx>(ctx);
}

void kTreeExLoad(KeyContext &ctx, const QString &v)
{
    if (TSkTreeEx *t = treeEx(ctx))
        reported([&] { t->LoadTree(v); });
}

// The colour part is a template argument, so each instance is a plain function that fits the
// KeyHandler pointer. A lambda capturing the part could not be stored in the table. One body
// serves all six colour keys.
template <TSkTreeEx::ColorPart Part> void kTreeExColor(KeyContext &ctx, const QString &v)
{
    if (TSkTreeEx *t = treeEx(ctx))
        t->SetColor(Part, colorOf(v));
}

void kTreeExCheck(KeyContext &ctx, const QString &v)
{
    if (TSkTreeEx *t = treeEx(ctx))
        t->SetShowCheckBoxes(StrToFlag(v, true));
}

void kTreeExBorder(KeyContext &ctx, const QString &v)
{
    if (TSkTreeEx *t = treeEx(ctx))
        t->SetBorder(StrToFlag(v, true));
}

void kTreeExLinkHtml(KeyContext &ctx, const QString &v)
{
    // Mirror of the view's `link_tree_ex`, for scripts that create the view before the tree.
    if (TSkTreeEx *t = treeEx(ctx))
        if (TSkHtml *h = GetHtml(ctx.engine, v))
            h->SetLinkTreeEx(t);
}

// Lets a table list a key that is accepted but has no effect.
void kIgnored(KeyContext &, const QString &) {}

} // namespace

void addHtmlTreeKeys(QHash<QString, TypeKeys> &tables)
{
    const std::pair<QString, KeyHandler> anchor{QStringLiteral("anchor"), keyAnchor};
    const std::pair<QString, KeyHandler> action{QStringLiteral("action"), keyAction};
    // The minimum sizes use the view's own handlers here, while both tree types below use the
    // shared ones.
    tables.insert(QStringLiteral("html"),
                  table({anchor, action,
                         {QStringLiteral("load"), kHtmlLoad},
                         {QStringLiteral("move_cursor"), kHtmlMoveCursor},
                         {QStringLiteral("menu"), kHtmlMenu},
                         {QStringLiteral("link_tree"), kHtmlLinkTree},
                         {QStringLiteral("link_tree_ex"), kHtmlLinkTreeEx},
                         {QStringLiteral("label_title"), kHtmlLabelTitle},
                         {QStringLiteral("font_name"), kHtmlFontName},
                         {QStringLiteral("font_size"), kHtmlFontSize},
                         {QStringLiteral("min_width"), kHtmlMinWidth},
                         {QStringLiteral("min_height"), kHtmlMinHeight},
                         {QStringLiteral("move"), kHtmlMove}}));
    // Of the three types, only this one has maximum sizes and a `skin` key that takes effect.
    tables.insert(QStringLiteral("tree"),
                  table({anchor, action,
                         {QStringLiteral("skin"), keySkinTheme},
                         {QStringLiteral("min_width"), keyMinWidth},
                         {QStringLiteral("min_height"), keyMinHeight},
                         {QStringLiteral("max_width"), keyMaxWidth},
                         {QStringLiteral("max_height"), keyMaxHeight},
                         {QStringLiteral("load"), kTreeLoad},
                         {QStringLiteral("bordur"), kTreeBorder},
                         {QStringLiteral("open_block"), kTreeOpenBlock},
                         {QStringLiteral("link_html"), kTreeLinkHtml},
                         {QStringLiteral("color"), kTreeColor},
                         {QStringLiteral("color_select"), kTreeColorSelect},
                         {QStringLiteral("but_next"), kTreeButNext},
                         {QStringLiteral("but_prev"), kTreeButPrev},
                         {QStringLiteral("font"), kTreeFont}}));
    // Colours come from six separate keys instead of a theme, so `skin` is listed with the empty
    // handler.
    tables.insert(QStringLiteral("tree_ex"),
                  table({anchor, action,
                         {QStringLiteral("skin"), kIgnored},
                         {QStringLiteral("min_width"), keyMinWidth},
                         {QStringLiteral("min_height"), keyMinHeight},
                         {QStringLiteral("load"), kTreeExLoad},
                         {QStringLiteral("color_bg"), kTreeExColor<TSkTreeEx::Background>},
                         {QStringLiteral("color_bg_select"), kTreeExColor<TSkTreeEx::SelectedBackground>},
                         {QStringLiteral("color_text"), kTreeExColor<TSkTreeEx::Text>},
                         {QStringLiteral("color_text_select"), kTreeExColor<TSkTreeEx::SelectedText>},
                         {QStringLiteral("color_track"), kTreeExColor<TSkTreeEx::Track>},
                         {QStringLiteral("color_scroll"), kTreeExColor<TSkTreeEx::Scroll>},
                         {QStringLiteral("check"), kTreeExCheck},
                         {QStringLiteral("bordur"), kTreeExBorder},
                         {QStringLiteral("link_html"), kTreeExLinkHtml}}));
}

} // namespace vedaris
