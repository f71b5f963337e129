// ObjectClick, ObjectKey and TreeExSelect: what a click, a key or a
// selection on a control turns into. Each public entry is an event handler:
// it reports an exception instead of letting it into the event loop. The
// click_but and click_spbut commands use clickObject(), which lets a
// conversion error end the command string that asked for the click.

#include "engine/skUseStract.h"

#include "archive/gPackUtils.h"
#include "controls/skButton.h"
#include "controls/skCheckBox.h"
#include "controls/skComboBox.h"
#include "controls/skEditBox.h"
#include "controls/skImage.h"
#include "controls/skListBox.h"
#include "controls/skPanel.h"
#include "controls/skPopMenu.h"
#include "controls/skSpeedButton.h"
#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "engine/commands/commandTable.h"
#include "script/skCommand.h"

namespace vedaris {

namespace {

constexpr int kVkReturn = 13;

template <class F> void guarded(F body)
{
    try {
        body();
    } catch (const std::exception &e) {
        reportException(e);
    }
}

RHelpAction plainAction(const QString &commands)
{
    RHelpAction a;
    a.Action = commands;
    return a;
}

// Linked controls follow the box before its command runs. A popup menu is
// no control that could be switched.
void switchLinkedControls(TSkStract &engine, TSkCheckBox *box)
{
    for (const QString &name : box->LinkedNames()) {
        QObject *o = engine.GetControl(name);
        auto *w = qobject_cast<QWidget *>(o);
        if (w && !qobject_cast<TSkPopMenu *>(w))
            w->setEnabled(box->isChecked());
        else
            engine.ReportError(QStringLiteral("Проверте параметр enable_control для чекьокса ") + box->Name);
    }
}

// A tree runs its action with the clicked node's link added.
RHelpAction treeClickAction(TSkTree *tree)
{
    const QString link = tree->SelectedLink();
    return link.isEmpty() ? RHelpAction{} : plainAction(InsertValue(tree->Action, link, true));
}

RHelpAction treeExClickAction(TSkTreeEx *tree)
{
    const QString link = tree->FocusedLink();
    return link.isEmpty() ? RHelpAction{} : plainAction(InsertValue(tree->Action, link, true));
}

// Space inverts the check box of the focused item, where it shows one.
void treeExKey(TSkTreeEx *tree, int key)
{
    constexpr int kVkSpace = 32;
    if (key == kVkSpace)
        tree->ToggleFocusedCheck();
}

/// The command a click on \a sender produces; Action empty when nothing runs.
RHelpAction clickAction(TSkStract &engine, QObject *sender)
{
    if (auto *box = qobject_cast<TSkComboBox *>(sender)) {
        if (box->ItemIndex() < 0)
            return {};
        return plainAction(InsertValue(box->Action, box->CurrentValue(), false));
    }
    if (auto *list = qobject_cast<TSkListBox *>(sender)) {
        const int i = list->ItemIndex();
        if (i < 0 || i >= list->count())
            return {};
        const QString value = list->ValueAt(i);
        if (value.isEmpty())
            return {};
        return plainAction(InsertValue(list->Action, value, true));
    }
    if (auto *button = qobject_cast<TSkButton *>(sender))
        return button->helpAction();
    if (auto *button = qobject_cast<TSkSpeedButton *>(sender))
        return button->helpAction();
    if (auto *item = qobject_cast<TSkItem *>(sender))
        return plainAction(item->Action);
    if (auto *panel = qobject_cast<TSkPanel *>(sender))
        return plainAction(panel->Action);
    if (auto *box = qobject_cast<TSkCheckBox *>(sender)) {
        const QString command = InsertValue(box->Action, FlagToStr(box->isChecked()), true);
        switchLinkedControls(engine, box);
        return plainAction(command);
    }
    if (auto *image = qobject_cast<TSkImage *>(sender))
        return plainAction(image->Action);
    if (auto *tree = qobject_cast<TSkTree *>(sender))
        return treeClickAction(tree);
    if (auto *tree = qobject_cast<TSkTreeEx *>(sender))
        return treeExClickAction(tree);
    return {};
}

} // namespace

void clickObject(TSkStract &engine, QObject *sender)
{
    if (!sender)
        return;
    const RHelpAction action = clickAction(engine, sender);
    if (!action.Action.isEmpty())
        engine.DoAction(action);
}

void TSkStract::ObjectClick(QObject *sender)
{
    guarded([&] { clickObject(*this, sender); });
}

void TSkStract::ObjectKey(QObject *sender, int key, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(shift);
    guarded([&] {
        if (auto *edit = qobject_cast<TSkEditBox *>(sender)) {
            if (key != kVkReturn && !edit->Action.isEmpty())
                DoAction(plainAction(edit->Action));
            return;
        }
        if (auto *tree = qobject_cast<TSkTreeEx *>(sender))
            treeExKey(tree, key);
    });
}

void TSkStract::TreeExSelect(QObject *sender, bool selected)
{
    if (selected)
        ObjectClick(sender);
}

} // namespace vedaris
