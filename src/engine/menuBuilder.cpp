/*
 * Builds popup menus from ini sections and refills history menus. BuildMenu first applies the
 * section's options to the menu, then connects its signals, and adds the items last, because they
 * use the options as defaults. A menu with a history key is also connected to FillHistoryMenu,
 * which clears it and lists the target's history each time it is about to show. Items carry their
 * command as text, and a click passes the item to the engine's ObjectClick.
 */
#include "engine/menuBuilder.h"

#include "archive/gPackUtils.h"
#include "controls/historySource.h"
#include "controls/skForm.h"
#include "controls/skPopMenu.h"
#include "controls/skinFrame.h"
#include "engine/lookups.h"
#include "engine/skUseStract.h"
#include "platform/platform.h"
#include "script/skCommand.h"
#include "script/values.h"

namespace vedaris {

namespace {

bool hasKey(const QStringList &keys, const QString &key)
{
    return keys.contains(key, Qt::CaseInsensitive);
}

// Expects the key in lower case, as BuildMenu passes it. Keys not named here, such as caption and
// action, fall through without effect and are read later.
void applyMenuKey(TSkStract &engine, TSkPopMenu *menu, const QString &section, const QString &key,
                  const QString &value)
{
    if (key == QLatin1String("glob_action")) {
        menu->GlobAction = value;
    } else if (key == QLatin1String("check")) {
        menu->CheckIndex = StrToInt(value);
    } else if (key == QLatin1String("length")) {
        menu->MaxCaption = StrToInt(value);
    } else if (key == QLatin1String("menu_system")) {
        // A cleared flag does not leave things as they are: it gives the frame the form's own
        // system menu again.
        engine.Form->SkinForm->setSystemMenu(StrToFlag(value, false) ? menu : engine.Form->SystemMenu);
    } else if (key == QLatin1String("favorite")) {
        // Collects section names separated by semicolons: "a" followed by "b" becomes "a;b".
        if (StrToFlag(value, false))
            engine.FavoriteMenus += (engine.FavoriteMenus.isEmpty() ? QString() : QStringLiteral(";")) + section;
    } else if (key == QLatin1String("history_back")) {
        // The history keys share one target, so with several of them the one applied last decides
        // it, while their flags add up.
        menu->HistoryTarget = value;
        menu->HistoryBack = true;
    } else if (key == QLatin1String("history_prev")) {
        menu->HistoryTarget = value;
        menu->HistoryPrev = true;
    } else if (key == QLatin1String("history_full")) {
        menu->HistoryTarget = value;
        menu->HistoryFull = true;
    }
}

/// One block of items from three parallel ";"-lists; returns how many it made.
int addItemBlock(TSkStract &engine, TSkPopMenu *menu, QString captions, QString actions, QString keys)
{
    const QString sep = QStringLiteral(";");
    int count = 0;
    // The captions decide how many items there are; surplus actions and keys are ignored. With
    // captions "A;B;C", actions "x;;z" and the global action "g", the items run x, g and z.
    while (!captions.isEmpty()) {
        const QString caption = CutToken(captions, sep);
        QString action = CutToken(actions, sep);
        const QString key = CutToken(keys, sep);
        // Must come before both uses below, so that the item and its hot key run the same command.
        if (action.isEmpty())
            action = menu->GlobAction;
        menu->AddItem(caption, action, key);
        if (!key.isEmpty())
            engine.Form->AddHotKey(key + QLatin1Char('*') + action);
        ++count;
    }
    return count;
}

void addHistoryItem(TSkPopMenu *menu, const QString &caption, const QString &action, bool checked = false)
{
    TSkItem *item = menu->AddItem(caption, action, QString());
    if (checked)
        item->SetChecked(true);
}

void fillFromHtml(TSkPopMenu *menu, const HistorySource &view)
{
    const QStringList files = view.historyFiles();
    const QStringList titles = view.historyTitles();
    const int current = view.historyIndex();
    // The number in the command is the position in the view's history, not in the menu. For target
    // "v" and entry 3 it starts "html_go_history*v*3//", followed by the global action with the
    // file inserted. value() gives an empty text if there are fewer titles than files.
    auto add = [&](int n) {
        const QString action = QStringLiteral("html_go_history*") + menu->HistoryTarget + QLatin1Char('*')
                               + QString::number(n) + QStringLiteral("//")
                               + InsertValue(menu->GlobAction, files.value(n), true);
        addHistoryItem(menu, titles.value(n), action);
    };
    // The current page is in neither list: with five files and index 2, HistoryBack adds 3 and 4
    // and HistoryPrev adds 0 and 1. With index -1 the first adds all of them and the second none.
    if (menu->HistoryBack)
        for (int n = qMax(current + 1, 0); n < files.size(); ++n)
            add(n);
    if (menu->HistoryPrev)
        for (int n = 0; n < qMin(current, int(files.size())); ++n)
            add(n);
}

void fillFromTree(TSkPopMenu *menu, const HistorySource &tree)
{
    const QStringList entries = tree.historyFiles();
    const QStringList captions = tree.historyTitles();
    const int current = tree.historyIndex();
    auto add = [&](int n, bool checked) {
        // Empty entries are skipped but still counted, so the numbers in the commands keep
        // matching the tree's history.
        if (entries.value(n).isEmpty())
            return;
        addHistoryItem(menu, captions.value(n),
                       QStringLiteral("tree_go_history*") + menu->HistoryTarget + QLatin1Char('*') + QString::number(n),
                       checked);
    };
    if (menu->HistoryBack)
        for (int n = qMax(current + 1, 0); n < entries.size(); ++n)
            add(n, false);
    if (menu->HistoryPrev)
        for (int n = 0; n < qMin(current, int(entries.size())); ++n)
            add(n, false);
    // Compares texts, not positions, so an entry that occurs twice in the history is checked in
    // both places.
    if (menu->HistoryFull) {
        const QString selected = tree.currentHistoryEntry();
        for (int n = 0; n < entries.size(); ++n)
            add(n, entries.at(n) == selected);
    }
}

} // namespace

// Call it once per menu: each call adds further connections and items, and a second one would make
// every click run twice.
void BuildMenu(TSkStract &engine, TSkPopMenu *menu, const QString &section)
{
    const QStringList keys = engine.Ini.keys(section);
    if (keys.isEmpty())
        return;
    // A global action alone is enough; without it both caption and action are required. The check
    // comes before any option is applied, so a rejected section leaves the menu untouched.
    if (!hasKey(keys, QStringLiteral("glob_action"))
        && (!hasKey(keys, QStringLiteral("caption")) || !hasKey(keys, QStringLiteral("action")))) {
        Platform::instance().showMessage(MessageKind::Plain,
                                         QStringLiteral("Для меню ") + section
                                             + QStringLiteral(" надо указать все параметры:") + QStringLiteral("\r\n")
                                             + QStringLiteral("Caption, Action и можно Key"));
        return;
    }
    for (const QString &key : keys)
        applyMenuKey(engine, menu, section, key.toLower(), engine.Ini.readString(section, key));

    // Favorites and history entries come and go later; one connection serves
    // every item the menu will ever hold.
    QObject::connect(menu, &TSkPopMenu::itemClicked, &engine, [&engine](TSkItem *item) { engine.ObjectClick(item); });

    // A history menu opened from a button's drop-down arrow gets no menu_show:
    // it is rebuilt each time it is about to show, wherever it opens from.
    if (menu->HistoryBack || menu->HistoryPrev || menu->HistoryFull)
        QObject::connect(menu, &QMenu::aboutToShow, &engine, [&engine, menu] { FillHistoryMenu(engine, menu); });

    auto read = [&](const char *key) { return engine.Ini.readString(section, QLatin1String(key)); };
    // The two blocks are counted separately. Both need the global action, which the loop over the
    // keys has set by now.
    menu->ItemCount = addItemBlock(engine, menu, read("caption"), read("action"), read("key"));
    menu->LastCount = addItemBlock(engine, menu, read("last_caption"), read("last_action"), read("last_key"));
    // Waits until both blocks exist, since the index refers to finished items; -1 means that no
    // item is to be checked.
    if (menu->CheckIndex != -1)
        if (TSkItem *item = menu->ItemAt(menu->CheckIndex))
            item->SetChecked(true);
}

bool FillHistoryMenu(TSkStract &engine, TSkPopMenu *menu)
{
    if (!menu->HistoryBack && !menu->HistoryPrev && !menu->HistoryFull)
        return false;
    menu->ClearItems();
    // The target is either kind; the lookup that misses stays silent.
    const auto [html, tree] = withoutReports(engine, [&] {
        // Both lists are searched, and an HTML view wins if both have the name. A missing object
        // stays null through dynamic_cast, so the menu is then left cleared.
        return std::pair{engine.GetComponent(menu->HistoryTarget, QStringLiteral("Htmls")),
                         engine.GetComponent(menu->HistoryTarget, QStringLiteral("Trees"))};
    });
    if (auto *view = dynamic_cast<HistorySource *>(html))
        fillFromHtml(menu, *view);
    else if (auto *source = dynamic_cast<HistorySource *>(tree))
        fillFromTree(menu, *source);
    // True means that this is a history menu, even if the target was not found or had no entries.
    return true;
}

} // namespace vedaris
