// Keys of edit boxes, spin edits, track bars and progress bars.

#include "engine/keys/controlKeyHelpers.h"

#include "controls/skEditBox.h"
#include "controls/skSpinEdit.h"
#include "engine/skUseStract.h"
#include "script/values.h"

namespace vedaris {

namespace {

void kOnlyNumber(KeyContext &ctx, const QString &v)
{
    // The switch works both ways: a later false value takes the restriction off again.
    controlAs<TSkEditBox>(ctx)->SetNumberOnly(StrToFlag(v, false));
}

void kMinLink(KeyContext &ctx, const QString &v)
{
    // The name is looked up among the edit boxes when the key is applied, so the linked box has to
    // exist by then. If none is found, the present link stays.
    if (auto *box = ctx.engine.GetComponentAs<TSkEditBox>(v, QStringLiteral("EditBoxes")))
        controlAs<TSkEditBox>(ctx)->SetMinLink(box);
}

// Each limit is set by itself, in the order the section's keys are applied.
void kMax(KeyContext &ctx, const QString &v) { controlAs<TSkSpinEdit>(ctx)->SetMaximum(StrToInt(v)); }
void kMin(KeyContext &ctx, const QString &v) { controlAs<TSkSpinEdit>(ctx)->SetMinimum(StrToInt(v)); }

} // namespace

void addInputKeys(QHash<QString, TypeKeys> &tables)
{
    // The tables in this function leave movingRule at its default of false, so presses on these
    // inputs are not handed to the window's drag handler.
    TypeKeys edit;
    edit.keys = {
        {QStringLiteral("action"), keyAction},
        {QStringLiteral("only_number"), kOnlyNumber},
        {QStringLiteral("min_link"), kMinLink},
        {QStringLiteral("hint"), keyHint},
        {QStringLiteral("anchor"), keyAnchor},
    };
    tables.insert(QStringLiteral("edit_box"), edit);

    TypeKeys spin;
    spin.keys = {
        {QStringLiteral("max"), kMax},
        {QStringLiteral("min"), kMin},
        {QStringLiteral("hint"), keyHint},
        {QStringLiteral("anchor"), keyAnchor},
    };
    tables.insert(QStringLiteral("spin_edit"), spin);

    // The only type here with a `skin` key; it takes a theme object but no style sheet file.
    TypeKeys track;
    track.keys = {
        {QStringLiteral("action"), keyAction},
        {QStringLiteral("hint"), keyHint},
        {QStringLiteral("anchor"), keyAnchor},
        {QStringLiteral("skin"), keySkinTheme},
    };
    tables.insert(QStringLiteral("track_bar"), track);

    // Shows a value only, so there is no `action` key.
    TypeKeys progress;
    progress.keys = {
        {QStringLiteral("anchor"), keyAnchor},
        {QStringLiteral("hint"), keyHint},
    };
    tables.insert(QStringLiteral("progress_bar"), progress);
}

} // namespace vedaris
