/*
 * Finds controls of the window in two ways. The Get functions pair a control type with the name of
 * its registry list and leave the search to the engine's GetComponentAs. The two Find functions
 * walk a registry list themselves and compare the command in each control's action instead of its
 * name. They return the first match in list order, and a miss is an ordinary result for the caller
 * to test.
 */
#include "engine/lookups.h"

#include "controls/skButton.h"
#include "controls/skComboBox.h"
#include "controls/skEditBox.h"
#include "controls/skFlash.h"
#include "controls/skGrid.h"
#include "controls/skHtml.h"
#include "controls/skImage.h"
#include "controls/skLabel.h"
#include "controls/skMedia.h"
#include "controls/skPanel.h"
#include "controls/skParPanel.h"
#include "controls/skPopMenu.h"
#include "controls/skScrollBox.h"
#include "controls/skSpeedButton.h"
#include "controls/skSplitter.h"
#include "controls/skTrackBar.h"
#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "engine/skUseStract.h"

namespace vedaris {

// The type and the list name belong together here and in the lookups below. A new control type
// needs both, with the list spelled exactly as it is in the registry.
TSkButton *GetButton(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkButton>(name, QStringLiteral("Buttons"));
}

TSkSpeedButton *GetSpButton(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkSpeedButton>(name, QStringLiteral("SpButtons"));
}

TSkLabel *GetLabel(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkLabel>(name, QStringLiteral("Labels"));
}

TSkPanel *GetPanel(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkPanel>(name, QStringLiteral("Panels"));
}

TParentPanel *GetParentPanel(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TParentPanel>(name, QStringLiteral("ParentPanels"));
}

TSkSplitter *GetSplitter(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkSplitter>(name, QStringLiteral("Splitters"));
}

TSkScrollBox *GetScrollBox(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkScrollBox>(name, QStringLiteral("ScrollBoxes"));
}

TSkEditBox *GetEditBox(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkEditBox>(name, QStringLiteral("EditBoxes"));
}

TSkComboBox *GetComboBox(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkComboBox>(name, QStringLiteral("ComboBoxes"));
}

TSkTrackBar *GetTrackBar(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkTrackBar>(name, QStringLiteral("TrackBars"));
}

TSkPopMenu *GetPopMenu(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkPopMenu>(name, QStringLiteral("PopMenus"));
}

TSkHtml *GetHtml(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkHtml>(name, QStringLiteral("Htmls"));
}

TSkTree *GetTree(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkTree>(name, QStringLiteral("Trees"));
}

// TreeExs is a separate list from Trees, so a name is found only through the lookup for its own
// kind of tree.
TSkTreeEx *GetTreeEx(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkTreeEx>(name, QStringLiteral("TreeExs"));
}

TSkFlash *GetFlash(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkFlash>(name, QStringLiteral("Flashes"));
}

TSkMedia *GetMedia(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkMedia>(name, QStringLiteral("Medias"));
}

TSkImage *GetImage(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkImage>(name, QStringLiteral("Images"));
}

TSkGrid *GetGrid(TSkStract &engine, const QString &name)
{
    return engine.GetComponentAs<TSkGrid>(name, QStringLiteral("Grids"));
}

TSkComboBox *FindComboByCommand(TSkStract &engine, const QString &command)
{
    for (QObject *o : engine.registry().list(QStringLiteral("ComboBoxes"))) {
        auto *box = qobject_cast<TSkComboBox *>(o);
        // section() returns the text before the first star, or the whole action when there is
        // none: "go*5" and "go" both match the command "go".
        if (box && box->Action.section(QLatin1Char('*'), 0, 0).compare(command, Qt::CaseInsensitive) == 0)
            return box;
    }
    return nullptr;
}

TSkSpeedButton *FindSpButtonByCommand(TSkStract &engine, const QString &command, const QString &arguments)
{
    for (QObject *o : engine.registry().list(QStringLiteral("SpButtons"))) {
        auto *button = qobject_cast<TSkSpeedButton *>(o);
        if (!button)
            continue;
        // Splits at the first star only, so later stars stay in the arguments: "open*a*b" gives
        // the head "open" and the rest "a*b". Without a star the whole action is the head and the
        // rest is empty.
        const qsizetype star = button->Action.indexOf(QLatin1Char('*'));
        const QString head = star < 0 ? button->Action : button->Action.left(star);
        const QString rest = star < 0 ? QString() : button->Action.mid(star + 1);
        if (head.compare(command, Qt::CaseInsensitive) != 0)
            continue;
        // Empty arguments accept whatever follows the command, so the first button with that head
        // wins even if its action has arguments. A caller cannot ask for a button without
        // arguments this way.
        if (arguments.isEmpty() || rest.compare(arguments, Qt::CaseInsensitive) == 0)
            return button;
    }
    return nullptr;
}

} // namespace vedaris
