#pragma once
// Popup menus of interface scripts (type `pop_menu`). The engine fills a
// menu from its section, and later adds and removes favorites and history
// entries through the operations below; every item carries the command it
// runs when clicked.

#include "controls/skControl.h"

#include <QAction>
#include <QList>
#include <QMenu>

namespace vedaris {

/// One menu item: a caption, an optional shortcut shown beside it, an
/// optional check mark, and the command it runs.
class TSkItem : public QAction {
    Q_OBJECT
public:
    explicit TSkItem(QObject *parent = nullptr);

    /// For favorites: the favorite's command text, by which the favorite is
    /// found again for deletion.
    QString FavoriteKey;
    /// The command string the item runs when clicked.
    QString Action;

    /// The caption as shown (already shortened by the menu). A caption of
    /// "-" makes the item a separator line.
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);

    /// Shortcut code (shortcut.h); 0 for none. The shortcut is shown beside
    /// the caption only: the window's hot-key table is what reacts to the
    /// keys, so the item never triggers on a key press of its own.
    int ShortCut() const { return m_shortCut; }
    void SetShortCut(int code);

    bool Checked() const { return m_checked; }
    /// Shows or removes the check mark. Clicking an item never changes it.
    void SetChecked(bool checked);

private:
    void updateText();

    QString m_caption;
    int m_shortCut = 0;
    bool m_checked = false;
};

class TSkPopMenu : public QMenu, public SkControl {
    Q_OBJECT
public:
    /// \a owner is the window; the menu is a popup of its own, not a child
    /// control of any page.
    explicit TSkPopMenu(QWidget *owner = nullptr);

    QWidget *widget() override { return this; }
    void describe(QJsonObject &out) const override;

    /// Name of the HTML view or content tree whose history the menu lists.
    QString HistoryTarget;
    bool HistoryBack = false; ///< the menu lists the backward history
    bool HistoryPrev = false; ///< the menu lists the forward history
    bool HistoryFull = false; ///< the menu lists the whole history
    /// Item that carries the check mark after building; -1 for none.
    int CheckIndex = -1;
    /// Command of items without their own, and the pattern for favorites.
    QString GlobAction;
    int ItemCount = 0; ///< items built from `caption`/`action`/`key`
    int LastCount = 0; ///< items built from `last_caption`/`last_action`/`last_key`
    /// Longest caption shown, in characters; 0 for no limit. Applies to
    /// items added from then on.
    int MaxCaption = 0;

    /// The items in menu order.
    const QList<TSkItem *> &MenuItems() const { return m_items; }

    /// Appends an item: caption shortened to MaxCaption, the shortcut parsed
    /// from \a shortcutText ("Ctrl+O"; text naming no key gives none).
    TSkItem *AddItem(const QString &caption, const QString &action, const QString &shortcutText);
    /// Inserts an item at \a index (held within 0 .. ItemTotal()); into a
    /// menu without items it goes first whatever the index.
    TSkItem *InsertItem(int index, const QString &caption, const QString &shortcutText,
                        const QString &action);
    /// Item \a i, nullptr when out of range.
    TSkItem *ItemAt(int i) const;
    int ItemTotal() const { return int(m_items.size()); }
    /// Removes item \a i; an index out of range changes nothing.
    void RemoveAt(int i);
    /// Removes the first item whose action equals \a text (case ignored) and
    /// returns its former index; -1 when there is none.
    int RemoveByAction(const QString &text);
    /// The same, matching the favorite key.
    int RemoveByKey(const QString &text);
    /// Removes every item.
    void ClearItems();
    /// Opens the menu with its top-left at the screen point (x, y).
    void Popup(int x, int y);

signals:
    /// An item was clicked. Each item's own QAction::triggered fires as
    /// well; connect one of the two.
    void itemClicked(vedaris::TSkItem *item);

private:
    TSkItem *makeItem(const QString &caption, const QString &action, const QString &shortcutText);
    void takeAt(int i);

    QList<TSkItem *> m_items;
};

} // namespace vedaris
