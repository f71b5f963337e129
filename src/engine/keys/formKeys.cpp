// Keys of form sections: every form section of a script applies its keys to
// the same window, so a later one can override an earlier one.

#include "engine/keys/keyTable.h"

#include "archive/gPack.h"
#include "archive/gPackUtils.h"
#include "controls/skForm.h"
#include "controls/skSkin.h"
#include "controls/skinFrame.h"
#include "engine/formState.h"
#include "engine/skUseStract.h"
#include "script/values.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QToolTip>

namespace vedaris {

namespace {

// The window is taken from the engine, not from ctx.object, so the handlers below need no cast.
TSkForm *form(KeyContext &ctx)
{
    return ctx.engine.Form;
}

void kCaption(KeyContext &ctx, const QString &v) { form(ctx)->setWindowTitle(v); }
// Sets the name for the whole application; the window's own title is the `caption` key.
void kTitle(KeyContext &, const QString &v) { QApplication::setApplicationDisplayName(v); }
// The value is the command for the help button, not a flag: giving the key at all turns the button
// on.
void kButHelp(KeyContext &ctx, const QString &v)
{
    form(ctx)->SetHelpButton(true);
    form(ctx)->HelpAction = v;
}
void kSavePos(KeyContext &ctx, const QString &v) { ctx.engine.SavePos = StrToFlag(v, false); }
void kMinWidth(KeyContext &ctx, const QString &v) { form(ctx)->SkinForm->setMinWidth(StrToInt(v)); }
void kMinHeight(KeyContext &ctx, const QString &v) { form(ctx)->SkinForm->setMinHeight(StrToInt(v)); }
void kDialog(KeyContext &ctx, const QString &v) { form(ctx)->SetDialog(StrToFlag(v, false)); }
void kSplash(KeyContext &ctx, const QString &v) { ctx.engine.ShowSplash(v); }
void kAction(KeyContext &ctx, const QString &v) { form(ctx)->FormAction = v; }
void kRegDat(KeyContext &ctx, const QString &v) { ctx.engine.RegPath = v; }
// This key, `splash_close_auto` and `hide_caption` pass true to StrToFlag, while the other flag
// keys of the form pass false. Keep that difference when adding or copying a handler.
void kSize(KeyContext &ctx, const QString &v) { form(ctx)->SetSizeable(StrToFlag(v, true)); }
void kMoving(KeyContext &ctx, const QString &v) { form(ctx)->Moving = StrToFlag(v, false); }
void kEscClose(KeyContext &ctx, const QString &v) { form(ctx)->EscClose = StrToFlag(v, false); }
void kSplashCloseAuto(KeyContext &ctx, const QString &v) { ctx.engine.SplashCloseAuto = StrToFlag(v, true); }
void kHelpId(KeyContext &ctx, const QString &v) { ctx.engine.HelpId = v; }
void kEffect(KeyContext &ctx, const QString &v) { form(ctx)->Effect = v; }

void kHintColor(KeyContext &, const QString &v)
{
    // Tooltips share one palette in the whole application. Starting from the current one keeps the
    // text colour, so `hint_color` and `hint_font_color` work in either order.
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::ToolTipBase, scriptColorToQColor(StrToScriptColor(v)));
    QToolTip::setPalette(pal);
}

void kHintFontColor(KeyContext &, const QString &v)
{
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::ToolTipText, scriptColorToQColor(StrToScriptColor(v)));
    QToolTip::setPalette(pal);
}

void kMessageFont(KeyContext &ctx, const QString &v)
{
    // The font text is applied on top of the present font and colour, so whatever ApplyFontText
    // leaves alone survives. The two parts are kept separately on the form and both have to be
    // written back.
    ScriptFont f{form(ctx)->MessageFont, messageFontColor(form(ctx))};
    ApplyFontText(f, v);
    form(ctx)->MessageFont = f.font;
    setMessageFontColor(form(ctx), f.color);
}

void kButMax(KeyContext &ctx, const QString &v)
{
    // Both lists are appended to, not replaced, so repeated keys and later form sections add up.
    // Starting from empty lists, the fields a and b followed by c and d give "a;c;" and "b;d;". An
    // empty field still adds its semicolon.
    form(ctx)->MaxButtons += StarField(v, 1) + QLatin1Char(';');
    form(ctx)->NormalButtons += StarField(v, 2) + QLatin1Char(';');
}

void kHideCaption(KeyContext &ctx, const QString &v)
{
    // Works one way only: a false value does nothing, so a later form section cannot bring the
    // caption back with this key.
    if (StrToFlag(v, true))
        form(ctx)->SkinForm->setHideCaption(true);
}

void kIco(KeyContext &, const QString &v)
{
    const QString path = AppPath(v);
    // An empty path keeps the current icon. The icon is set for the application, so it is the
    // default for its windows and not just for this one.
    if (!path.isEmpty())
        QApplication::setWindowIcon(QIcon(nativePath(path)));
}

void kSkin(KeyContext &ctx, const QString &v)
{
    TSkStract &engine = ctx.engine;
    const QString file = StarField(v, 1);
    const QString theme = StarField(v, 2);
    // The engine keeps the file as the script wrote it, while the registry is given the resolved
    // path. The name is stored even when the registry refuses the file below.
    engine.SkinFile = file;
    const QString resolved = AppPath(file);
    if (engine.Skin->Add(resolved)) {
        // The window's skin becomes the style sheet of the whole window.
        form(ctx)->SkinForm->setThemeLink(engine.Skin->Find(resolved));
    }
    // The theme object does not depend on the file being accepted: a section may change the theme
    // while the sheet stays. It is set after the sheet, and an empty field leaves the old theme
    // object.
    if (!theme.isEmpty())
        form(ctx)->SkinForm->setThemeObject(theme);
}

} // namespace

void addFormKeys(QHash<QString, TypeKeys> &tables)
{
    // The Moving rule stays off here, since `moving` itself is a key of this table and the rule is
    // meant for controls.
    TypeKeys t;
    t.keys = {
        {QStringLiteral("caption"), kCaption},
        {QStringLiteral("title"), kTitle},
        {QStringLiteral("but_help"), kButHelp},
        {QStringLiteral("save_pos"), kSavePos},
        {QStringLiteral("min_width"), kMinWidth},
        {QStringLiteral("min_height"), kMinHeight},
        {QStringLiteral("dialog"), kDialog},
        {QStringLiteral("splash"), kSplash},
        {QStringLiteral("action"), kAction},
        {QStringLiteral("reg_dat"), kRegDat},
        {QStringLiteral("size"), kSize},
        {QStringLiteral("moving"), kMoving},
        {QStringLiteral("esc_close"), kEscClose},
        {QStringLiteral("splash_close_auto"), kSplashCloseAuto},
        {QStringLiteral("hint_color"), kHintColor},
        {QStringLiteral("hint_font_color"), kHintFontColor},
        {QStringLiteral("message_font"), kMessageFont},
        {QStringLiteral("help_id"), kHelpId},
        {QStringLiteral("effect"), kEffect},
        {QStringLiteral("but_max"), kButMax},
        {QStringLiteral("hide_caption"), kHideCaption},
        {QStringLiteral("ico"), kIco},
        {QStringLiteral("skin"), kSkin},
    };
    // top, left, width, height and visible are common keys; on a form they
    // were already applied by the common pass, so the type pass does not
    // repeat them.
    tables.insert(QStringLiteral("form"), t);
}

} // namespace vedaris
