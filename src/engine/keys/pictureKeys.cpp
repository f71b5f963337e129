// Keys of pictures, the picture strip, grids, HTML tables and diagrams.

#include "engine/keys/controlKeyHelpers.h"

#include "archive/gPack.h"
#include "controls/skButton.h"
#include "controls/skDiagram.h"
#include "controls/skForm.h"
#include "controls/skGif.h"
#include "controls/skGrid.h"
#include "controls/skHtmlGrid.h"
#include "controls/skImage.h"
#include "controls/skListImg.h"
#include "controls/skPopMenu.h"
#include "engine/skUseStract.h"
#include "script/values.h"

#include "archive/gPackUtils.h"

namespace vedaris {

namespace {

// Converts in two steps, key text to script colour and script colour to QColor. The grid, diagram
// and picture strip keys go through here; the HTML table keys don't, because that table keeps its
// colours as text.
QColor colourOf(const QString &v)
{
    return scriptColorToQColor(StrToScriptColor(v));
}

// Font keys apply a description on top of the font the control has.
template <class T, ScriptFont (T::*Get)() const, void (T::*Set)(const ScriptFont &)>
void kFontOf(KeyContext &ctx, const QString &v)
{
    // Getter and setter are template arguments, so each use in the key tables is a plain function
    // with the handler signature and carries no state. Nothing happens when controlAs gives no
    // control.
    if (auto *c = controlAs<T>(ctx)) {
        // Works on a copy of the current font and hands the result to the setter, so repeated font
        // keys build on each other: a second description is applied to the font the first one left
        // behind.
        ScriptFont f = (c->*Get)();
        (c->*Set)(ApplyFontText(f, v));
    }
}

// Image -------------------------------------------------------------------------

void kImgLoad(KeyContext &ctx, const QString &v) { controlAs<TSkImage>(ctx)->LoadImage(v); }
// The key "scale" is a flag that ends in SetFit, not a factor. The numeric limits come from
// min_scale and max_scale.
void kImgScale(KeyContext &ctx, const QString &v) { controlAs<TSkImage>(ctx)->SetFit(StrToFlag(v, false)); }
void kImgMinScale(KeyContext &ctx, const QString &v) { controlAs<TSkImage>(ctx)->SetMinScale(StrToPercentScale(v)); }
void kImgMaxScale(KeyContext &ctx, const QString &v) { controlAs<TSkImage>(ctx)->SetMaxScale(StrToPercentScale(v)); }
void kImgCenter(KeyContext &ctx, const QString &v) { controlAs<TSkImage>(ctx)->SetCenter(StrToFlag(v, false)); }

// The value names a popup menu, which must already be in the PopMenus list when this key is
// applied. If the lookup gives null, the image keeps the menu it had.
void kImgMenu(KeyContext &ctx, const QString &v)
{
    if (auto *menu = ctx.engine.GetComponentAs<TSkPopMenu>(v, QStringLiteral("PopMenus")))
        controlAs<TSkImage>(ctx)->SetPopupMenu(menu);
}

// Only a set flag has an effect. A cleared one installs nothing and also leaves a handler from an
// earlier call in place, so the key cannot switch dragging off again.
void kImgMove(KeyContext &ctx, const QString &v)
{
    // The window's drag handler acts only while the window's Moving is set.
    if (StrToFlag(v, false))
        ctx.engine.Form->installDragHandler(controlAs<TSkImage>(ctx));
}

void kGifLoad(KeyContext &ctx, const QString &v) { controlAs<TSkGif>(ctx)->LoadGif(v); }

// Grid --------------------------------------------------------------------------

void kGridOdd(KeyContext &ctx, const QString &v) { controlAs<TSkGrid>(ctx)->SetOddColor(colourOf(v)); }
void kGridEven(KeyContext &ctx, const QString &v) { controlAs<TSkGrid>(ctx)->SetEvenColor(colourOf(v)); }
void kGridFix(KeyContext &ctx, const QString &v) { controlAs<TSkGrid>(ctx)->SetFixedColor(colourOf(v)); }
// The key is called draw_line, but its flag goes to SetByRows. The HTML table's color_line key
// sets the matching ByRows field.
void kGridDrawLine(KeyContext &ctx, const QString &v) { controlAs<TSkGrid>(ctx)->SetByRows(StrToFlag(v, false)); }
// The number goes from StrToInt straight to the setter, so a zero or a negative value reaches the
// grid as it is. The same holds for print_column and width_cell.
void kGridWidthFix(KeyContext &ctx, const QString &v) { controlAs<TSkGrid>(ctx)->SetFixedWidth(StrToInt(v)); }
void kGridPrintColumn(KeyContext &ctx, const QString &v) { controlAs<TSkGrid>(ctx)->SetPrintColumns(StrToInt(v)); }
void kGridWidthCell(KeyContext &ctx, const QString &v) { controlAs<TSkGrid>(ctx)->SetCellWidth(StrToInt(v)); }

// HTML grid -----------------------------------------------------------------------

TGridHtml &tableOf(KeyContext &ctx)
{
    // Gives a reference to the control's own table, not a copy, so the handlers below can assign
    // its fields directly. Only center and load go through the control itself.
    return controlAs<TskHtmlGrid>(ctx)->Table();
}

void kHgWidthTable(KeyContext &ctx, const QString &v) { tableOf(ctx).TableWidth = StrToInt(v); }
void kHgHeightTable(KeyContext &ctx, const QString &v) { tableOf(ctx).TableHeight = StrToInt(v); }
void kHgCenter(KeyContext &ctx, const QString &v) { controlAs<TskHtmlGrid>(ctx)->SetCentred(StrToFlag(v, false)); }
void kHgLine(KeyContext &ctx, const QString &v) { tableOf(ctx).SetRowCount(StrToInt(v)); }
void kHgRow(KeyContext &ctx, const QString &v) { tableOf(ctx).SetColCount(StrToInt(v)); }
// The three colour keys of the HTML table store the text unchanged, without colourOf, so the value
// must already be in the form the table expects.
void kHgBorderColor(KeyContext &ctx, const QString &v) { tableOf(ctx).BorderColor = v; }
void kHgEven(KeyContext &ctx, const QString &v) { tableOf(ctx).EvenColor = v; }
void kHgOdd(KeyContext &ctx, const QString &v) { tableOf(ctx).OddColor = v; }
// Passes true as the second argument of StrToFlag, where the other flag keys of this group of
// controls pass false.
void kHgColorLine(KeyContext &ctx, const QString &v) { tableOf(ctx).ByRows = StrToFlag(v, true); }
// Despite the key name size_bordur, the number becomes the spacing between cells; no border width
// is set here.
void kHgSizeBorder(KeyContext &ctx, const QString &v) { tableOf(ctx).CellSpacing = StrToInt(v); }
// Here too "row" means column: width_one_row sets the width of the first cell and width_row sets
// the general cell width.
void kHgWidthOneRow(KeyContext &ctx, const QString &v) { tableOf(ctx).FirstCellWidth = StrToInt(v); }
void kHgWidthRow(KeyContext &ctx, const QString &v) { tableOf(ctx).CellWidth = StrToInt(v); }

void kHgLoad(KeyContext &ctx, const QString &v)
{
    // The table is read from the bytes of a pack opened on the value. The pack is a local
    // variable, so it outlives the LoadGrid call but not this handler.
    TPack pack(v);
    controlAs<TskHtmlGrid>(ctx)->LoadGrid(pack.bytes());
}

// Diagram -----------------------------------------------------------------------

void kDgMax(KeyContext &ctx, const QString &v) { controlAs<TskDiagram>(ctx)->SetMax(StrToInt(v)); }
void kDgHeightLine(KeyContext &ctx, const QString &v) { controlAs<TskDiagram>(ctx)->SetLineHeight(StrToInt(v)); }
void kDgSeparatorColor(KeyContext &ctx, const QString &v) { controlAs<TskDiagram>(ctx)->SetSeparatorColor(colourOf(v)); }
void kDgBarColor(KeyContext &ctx, const QString &v) { controlAs<TskDiagram>(ctx)->SetBarColor(colourOf(v)); }
void kDgMargin(KeyContext &ctx, const QString &v) { controlAs<TskDiagram>(ctx)->SetMargin(StrToInt(v)); }
// Takes a number, not a flag: the height of the separator. Its colour has a key of its own,
// color_separat.
void kDgSeparate(KeyContext &ctx, const QString &v) { controlAs<TskDiagram>(ctx)->SetSeparatorHeight(StrToInt(v)); }
void kDgLoad(KeyContext &ctx, const QString &v) { controlAs<TskDiagram>(ctx)->LoadDiagram(v); }

// Picture strip -------------------------------------------------------------------

void kLiColor(KeyContext &ctx, const QString &v) { controlAs<TListImg>(ctx)->SetBackground(colourOf(v)); }
void kLiCenter(KeyContext &ctx, const QString &v) { controlAs<TListImg>(ctx)->SetCentred(StrToFlag(v, false)); }
void kLiScroll(KeyContext &ctx, const QString &v) { controlAs<TListImg>(ctx)->SetScroll(StrToFlag(v, false)); }
void kLiLoad(KeyContext &ctx, const QString &v) { controlAs<TListImg>(ctx)->LoadStrip(v); }

void kLiNextButton(KeyContext &ctx, const QString &v)
{
    // The lookup result is passed on unchecked, so a name that is not found sets the next button
    // to null. This differs from the image's menu key, which leaves the old menu alone in that
    // case.
    controlAs<TListImg>(ctx)->SetNextButton(ctx.engine.GetComponentAs<TSkButton>(v, QStringLiteral("Buttons")));
}

void kLiPrevButton(KeyContext &ctx, const QString &v)
{
    controlAs<TListImg>(ctx)->SetPrevButton(ctx.engine.GetComponentAs<TSkButton>(v, QStringLiteral("Buttons")));
}

void kLiNextGif(KeyContext &ctx, const QString &v)
{
    // One value carries two pictures for the button, taken from its fields 1 and 2. The previous
    // button's key splits its value the same way.
    controlAs<TListImg>(ctx)->SetNextPictures(StarField(v, 1), StarField(v, 2));
}

void kLiPrevGif(KeyContext &ctx, const QString &v)
{
    controlAs<TListImg>(ctx)->SetPrevPictures(StarField(v, 1), StarField(v, 2));
}

} // namespace

// Adds one table per control type, keyed by the type's name; inserting a name that is already
// there replaces its table. The "html" entry must be in the hash before this runs, since html_grid
// borrows handlers from it.
void addPictureKeys(QHash<QString, TypeKeys> &tables)
{
    // These shared pairs are built once and listed in several tables. Every type here takes
    // anchor; action goes to image, grid and list_img, and skin to pic and grid.
    const std::pair<QString, KeyHandler> anchor{QStringLiteral("anchor"), keyAnchor};
    const std::pair<QString, KeyHandler> action{QStringLiteral("action"), keyAction};
    const std::pair<QString, KeyHandler> skin{QStringLiteral("skin"), keySkinTheme};

    tables.insert(QStringLiteral("image"), table({anchor, action,
                                                  {QStringLiteral("load"), kImgLoad},
                                                  {QStringLiteral("scale"), kImgScale},
                                                  {QStringLiteral("min_scale"), kImgMinScale},
                                                  {QStringLiteral("max_scale"), kImgMaxScale},
                                                  {QStringLiteral("center"), kImgCenter},
                                                  {QStringLiteral("menu"), kImgMenu},
                                                  {QStringLiteral("move"), kImgMove}}));
    // gif and pic pass true as the second argument of table(); the other types registered here
    // leave it at its default. Keep it when adding keys to these two.
    tables.insert(QStringLiteral("gif"), table({anchor, {QStringLiteral("load"), kGifLoad}}, true));
    tables.insert(QStringLiteral("pic"), table({anchor, skin}, true));
    // Both font keys use the same template and differ only in the getter and setter pair, so a
    // mismatched pair would copy one font of the grid over the other.
    tables.insert(QStringLiteral("grid"),
                  table({anchor, action, skin,
                         {QStringLiteral("font_fix"), kFontOf<TSkGrid, &TSkGrid::FixedFont, &TSkGrid::SetFixedFont>},
                         {QStringLiteral("font_cell"), kFontOf<TSkGrid, &TSkGrid::CellFont, &TSkGrid::SetCellFont>},
                         {QStringLiteral("color_noteven"), kGridOdd},
                         {QStringLiteral("color_even"), kGridEven},
                         {QStringLiteral("color_fix"), kGridFix},
                         {QStringLiteral("draw_line"), kGridDrawLine},
                         {QStringLiteral("width_fix"), kGridWidthFix},
                         {QStringLiteral("print_column"), kGridPrintColumn},
                         {QStringLiteral("width_cell"), kGridWidthCell}}));
    // An HTML table is an HTML view: its default font keys are the view's.
    const KeyList &htmlKeys = tables.value(QStringLiteral("html")).keys;
    // Kept in a variable instead of being inserted at once, because the font keys are still to be
    // added. The reference above stays valid although value() returns a temporary: binding it to a
    // const reference extends its life to the end of the function.
    TypeKeys htmlGrid = table({anchor,
                                                      {QStringLiteral("width_table"), kHgWidthTable},
                                                      {QStringLiteral("height_table"), kHgHeightTable},
                                                      {QStringLiteral("center"), kHgCenter},
                                                      {QStringLiteral("load"), kHgLoad},
                                                      {QStringLiteral("line"), kHgLine},
                                                      {QStringLiteral("row"), kHgRow},
                                                      {QStringLiteral("color_bordur"), kHgBorderColor},
                                                      {QStringLiteral("color_even"), kHgEven},
                                                      {QStringLiteral("color_noteven"), kHgOdd},
                                                      {QStringLiteral("color_line"), kHgColorLine},
                                                      {QStringLiteral("size_bordur"), kHgSizeBorder},
                                                      {QStringLiteral("width_one_row"), kHgWidthOneRow},
                                                      {QStringLiteral("width_row"), kHgWidthRow}});
    // Copies the handlers registered for "html". If that type or one of the keys is absent,
    // value() gives an empty handler and the key is left out of html_grid without a message.
    for (const char *key : {"font_name", "font_size"})
        if (KeyHandler h = htmlKeys.value(QLatin1String(key)))
            htmlGrid.keys.insert(QLatin1String(key), h);
    // The hash stores a copy, so changes made to htmlGrid after this line would not reach the
    // registered table.
    tables.insert(QStringLiteral("html_grid"), htmlGrid);
    tables.insert(QStringLiteral("diagram"),
                  table({anchor, {QStringLiteral("hint"), keyHint},
                         {QStringLiteral("max"), kDgMax},
                         {QStringLiteral("height_line"), kDgHeightLine},
                         {QStringLiteral("color_separat"), kDgSeparatorColor},
                         {QStringLiteral("color_polosa"), kDgBarColor},
                         {QStringLiteral("font_caption"), kFontOf<TskDiagram, &TskDiagram::CaptionFont, &TskDiagram::SetCaptionFont>},
                         {QStringLiteral("font_number"), kFontOf<TskDiagram, &TskDiagram::NumberFont, &TskDiagram::SetNumberFont>},
                         {QStringLiteral("margin"), kDgMargin},
                         {QStringLiteral("separate"), kDgSeparate},
                         {QStringLiteral("load"), kDgLoad}}));
    // The button keys take the name of a button in the window, while the gif keys take the
    // pictures, so a strip can be given either or both.
    tables.insert(QStringLiteral("list_img"), table({anchor, action,
                                                     {QStringLiteral("color"), kLiColor},
                                                     {QStringLiteral("center"), kLiCenter},
                                                     {QStringLiteral("scroll"), kLiScroll},
                                                     {QStringLiteral("load"), kLiLoad},
                                                     {QStringLiteral("next_button"), kLiNextButton},
                                                     {QStringLiteral("prev_button"), kLiPrevButton},
                                                     {QStringLiteral("next_gif"), kLiNextGif},
                                                     {QStringLiteral("prev_gif"), kLiPrevGif}}));
}

} // namespace vedaris
