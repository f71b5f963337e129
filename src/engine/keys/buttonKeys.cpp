// Keys of buttons, speed buttons, labels, check boxes and radio buttons.

#include "engine/keys/controlKeyHelpers.h"

#include "controls/skButton.h"
#include "controls/skCheckBox.h"
#include "controls/skHtml.h"
#include "controls/skLabel.h"
#include "controls/skPopMenu.h"
#include "controls/skRButton.h"
#include "controls/skSpeedButton.h"
#include "controls/skTreeView.h"
#include "engine/skUseStract.h"
#include "script/values.h"

namespace vedaris {

namespace {

// Captions, hints and fonts are the same operation on every class of the
// family; each class has its own, so one template serves them all.
template <class T> void kCaption(KeyContext &ctx, const QString &v)
{
    // A null control means the key is ignored, here and in the other templates.
    if (auto *c = controlAs<T>(ctx))
        c->SetCaption(v);
}

// The text is applied to the font the control has now, not to a blank one, so ApplyFontText has
// the present values to work from. The result is then set as a whole.
template <class T> void kFont(KeyContext &ctx, const QString &v)
{
    if (auto *c = controlAs<T>(ctx)) {
        ScriptFont f = c->scriptFont();
        c->SetScriptFont(ApplyFontText(f, v));
    }
}

// Used for buttons and labels. Listing it for another class needs a SetTextAlign there, or the
// template does not compile.
template <class T> void kTextAlign(KeyContext &ctx, const QString &v)
{
    if (auto *c = controlAs<T>(ctx))
        c->SetTextAlign(StrToTextAlignment(v));
}

template <class T> void kWordWrap(KeyContext &ctx, const QString &v)
{
    if (auto *c = controlAs<T>(ctx))
        c->SetWordWrap(StrToFlag(v, false));
}

// Passes true as the second argument of StrToFlag, where word_wrap and check pass false; keep the
// difference when copying a handler.
template <class T> void kTransparent(KeyContext &ctx, const QString &v)
{
    if (auto *c = controlAs<T>(ctx))
        c->SetTransparent(StrToFlag(v, true));
}

// Shared by check boxes and radio buttons, which both offer SetChecked.
template <class T> void kCheck(KeyContext &ctx, const QString &v)
{
    if (auto *c = controlAs<T>(ctx))
        c->SetChecked(StrToFlag(v, false));
}

// Speed buttons -----------------------------------------------------------------

void kHintDown(KeyContext &ctx, const QString &v) { controlAs<TSkSpeedButton>(ctx)->SetHintDown(v); }
// The one-line handlers for speed buttons use the control without testing for null. They rely on
// being listed only in the "sp_button" table, so listing one under another type would need a test
// first.
void kHintUp(KeyContext &ctx, const QString &v) { controlAs<TSkSpeedButton>(ctx)->SetHintUp(v); }
void kGroup(KeyContext &ctx, const QString &v) { controlAs<TSkSpeedButton>(ctx)->SetGroupIndex(StrToInt(v)); }
void kDown(KeyContext &ctx, const QString &v) { controlAs<TSkSpeedButton>(ctx)->SetDown(StrToFlag(v, false)); }

// The value names a popup menu, which is looked up among "PopMenus" at the moment the key is
// applied. When the lookup fails, no menu is set and nothing here tries again later.
void kMenu(KeyContext &ctx, const QString &v)
{
    auto *b = controlAs<TSkSpeedButton>(ctx);
    // The arrow shows even when the menu is not found.
    b->SetDropDownArrow(true);
    if (auto *menu = ctx.engine.GetComponentAs<TSkPopMenu>(v, QStringLiteral("PopMenus")))
        b->SetMenu(menu);
}

// The link is stored the other way round from how the script writes it: the key stands on the
// button and names a tree, and the tree is told which button is its "next". An unknown tree name
// leaves everything as it was.
void kButNextTree(KeyContext &ctx, const QString &v)
{
    if (auto *tree = ctx.engine.GetComponentAs<TSkTree>(v, QStringLiteral("Trees")))
        tree->SetNextButton(controlAs<TSkSpeedButton>(ctx));
}

// Mirror of kButNextTree for the tree's "previous" button; both look the tree up in the "Trees"
// list.
void kButPrevTree(KeyContext &ctx, const QString &v)
{
    if (auto *tree = ctx.engine.GetComponentAs<TSkTree>(v, QStringLiteral("Trees")))
        tree->SetPrevButton(controlAs<TSkSpeedButton>(ctx));
}

// Labels -------------------------------------------------------------------------

void kUrl(KeyContext &ctx, const QString &v) { controlAs<TSkLabel>(ctx)->SetLinkLook(StrToFlag(v, false)); }
// Like kUrl, this relies on being listed only for labels, as the control is not tested for null.
void kAutoSize(KeyContext &ctx, const QString &v) { controlAs<TSkLabel>(ctx)->SetAutoSize(StrToFlag(v, false)); }

// Here too the key names the other side: the value is an HTML view, and that view receives this
// label as its title label. Nothing happens when the view is not found.
void kHtmlTitle(KeyContext &ctx, const QString &v)
{
    if (auto *html = ctx.engine.GetComponentAs<TSkHtml>(v, QStringLiteral("Htmls")))
        html->SetTitleLabel(controlAs<TSkLabel>(ctx));
}

// Check boxes --------------------------------------------------------------------

void kEnableControl(KeyContext &ctx, const QString &v) { controlAs<TSkCheckBox>(ctx)->AddLinkedNames(v); }

} // namespace

// Adds one table per script type name to the caller's hash. Inserting replaces an entry that has
// the same name, so a type has to get its whole table in one place. A new key needs both a handler
// above and a line in the table of each type that should accept it.
void addButtonKeys(QHash<QString, TypeKeys> &tables)
{
    // The only type of the five whose "skin" goes to keySkinThemeAndFile; speed buttons and labels
    // use keySkinTheme.
    tables.insert(QStringLiteral("button"),
                  table({
                      {QStringLiteral("text_align"), kTextAlign<TSkButton>},
                      {QStringLiteral("transparent"), kTransparent<TSkButton>},
                      {QStringLiteral("word_wrap"), kWordWrap<TSkButton>},
                      {QStringLiteral("action"), keyAction},
                      {QStringLiteral("caption"), kCaption<TSkButton>},
                      {QStringLiteral("hint"), keyHint},
                      {QStringLiteral("font"), kFont<TSkButton>},
                      {QStringLiteral("anchor"), keyAnchor},
                      {QStringLiteral("skin"), keySkinThemeAndFile},
                  }));
    // Three hint keys live side by side: "hint" goes to the shared keyHint, while "hint_down" and
    // "hint_up" go to setters of the speed button itself. There is no entry for "text_align" or
    // "word_wrap" here.
    tables.insert(QStringLiteral("sp_button"),
                  table({
                      {QStringLiteral("transparent"), kTransparent<TSkSpeedButton>},
                      {QStringLiteral("hint_down"), kHintDown},
                      {QStringLiteral("hint_up"), kHintUp},
                      {QStringLiteral("action"), keyAction},
                      {QStringLiteral("group"), kGroup},
                      {QStringLiteral("but_next_tree"), kButNextTree},
                      {QStringLiteral("but_prev_tree"), kButPrevTree},
                      {QStringLiteral("down"), kDown},
                      {QStringLiteral("menu"), kMenu},
                      {QStringLiteral("caption"), kCaption<TSkSpeedButton>},
                      {QStringLiteral("hint"), keyHint},
                      {QStringLiteral("font"), kFont<TSkSpeedButton>},
                      {QStringLiteral("anchor"), keyAnchor},
                      {QStringLiteral("skin"), keySkinTheme},
                  }));
    // The only table of the five built with true as the second argument of table(), so keep that
    // argument when editing the list.
    tables.insert(QStringLiteral("label"),
                  table(
                      {
                          {QStringLiteral("url"), kUrl},
                          {QStringLiteral("text_align"), kTextAlign<TSkLabel>},
                          {QStringLiteral("html_title"), kHtmlTitle},
                          {QStringLiteral("word_wrap"), kWordWrap<TSkLabel>},
                          {QStringLiteral("auto_size"), kAutoSize},
                          {QStringLiteral("action"), keyAction},
                          {QStringLiteral("caption"), kCaption<TSkLabel>},
                          {QStringLiteral("hint"), keyHint},
                          {QStringLiteral("font"), kFont<TSkLabel>},
                          {QStringLiteral("anchor"), keyAnchor},
                          {QStringLiteral("skin"), keySkinTheme},
                      },
                      true));
    // No "font" or "skin" entry is listed for check boxes, nor for the radio buttons below.
    tables.insert(QStringLiteral("check_box"),
                  table({
                      {QStringLiteral("check"), kCheck<TSkCheckBox>},
                      {QStringLiteral("enable_control"), kEnableControl},
                      {QStringLiteral("action"), keyAction},
                      {QStringLiteral("caption"), kCaption<TSkCheckBox>},
                      {QStringLiteral("hint"), keyHint},
                      {QStringLiteral("anchor"), keyAnchor},
                  }));
    // The same keys as a check box except "enable_control", whose handler works on TSkCheckBox
    // alone.
    tables.insert(QStringLiteral("r_button"),
                  table({
                      {QStringLiteral("check"), kCheck<TSkRadioButton>},
                      {QStringLiteral("action"), keyAction},
                      {QStringLiteral("caption"), kCaption<TSkRadioButton>},
                      {QStringLiteral("hint"), keyHint},
                      {QStringLiteral("anchor"), keyAnchor},
                  }));
}

} // namespace vedaris
