// Keys of combo boxes and list boxes.

#include "engine/keys/controlKeyHelpers.h"

#include "controls/skComboBox.h"
#include "controls/skListBox.h"
#include "script/values.h"

namespace vedaris {

namespace {

// The number is passed on as parsed, without a clamp here.
void kCountLine(KeyContext &ctx, const QString &v) { controlAs<TSkComboBox>(ctx)->SetDropDownCount(StrToInt(v)); }

void kComboLoad(KeyContext &ctx, const QString &v)
{
    auto *c = controlAs<TSkComboBox>(ctx);
    // The items have to be loaded before one can be selected. Put `action` after `load` in a
    // section if the command should not run while the window is being built.
    c->Load(v);
    // Selecting the first item raises the change event, so an `action` key
    // earlier in the section runs here already.
    c->SetItemIndex(0);
}

void kReadOnly(KeyContext &ctx, const QString &v) { controlAs<TSkComboBox>(ctx)->SetReadOnly(StrToFlag(v, false)); }

// Unlike the combo box handler, this one selects nothing after loading.
void kListLoad(KeyContext &ctx, const QString &v) { controlAs<TSkListBox>(ctx)->Load(v); }
void kMultiSelect(KeyContext &ctx, const QString &v) { controlAs<TSkListBox>(ctx)->SetMultiSelect(StrToFlag(v, false)); }

} // namespace

void addListKeys(QHash<QString, TypeKeys> &tables)
{
    // The combo box takes the skin handler that also accepts a file, so it can get a style sheet
    // of its own.
    TypeKeys combo;
    combo.keys = {
        {QStringLiteral("count_line"), kCountLine},
        {QStringLiteral("load"), kComboLoad},
        {QStringLiteral("read_only"), kReadOnly},
        {QStringLiteral("action"), keyAction},
        {QStringLiteral("anchor"), keyAnchor},
        {QStringLiteral("skin"), keySkinThemeAndFile},
    };
    tables.insert(QStringLiteral("combo_box"), combo);

    // The list box takes a theme object only. Its `load` shares the key name with the combo box
    // but not the handler, which works because tables are looked up by type first.
    TypeKeys list;
    list.keys = {
        {QStringLiteral("load"), kListLoad},
        {QStringLiteral("multiselect"), kMultiSelect},
        {QStringLiteral("action"), keyAction},
        {QStringLiteral("anchor"), keyAnchor},
        {QStringLiteral("skin"), keySkinTheme},
    };
    tables.insert(QStringLiteral("list_box"), list);
}

} // namespace vedaris
