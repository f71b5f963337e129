#include "controls/skPopMenu.h"

#include "archive/uUtils.h"
#include "controls/shortcut.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vedaris {

// TSkItem ------------------------------------------------------------------

TSkItem::TSkItem(QObject *parent)
    : QAction(parent)
{
    // QAction toggles a checkable action before it reports the trigger; the
    // check mark here is set by the program only (history, check index), so
    // the toggle is undone before anyone sees the click.
    connect(this, &QAction::triggered, this, [this] {
        if (isChecked() != m_checked)
            setChecked(m_checked);
    });
}

void TSkItem::SetCaption(const QString &caption)
{
    m_caption = caption;
    setSeparator(caption == QLatin1String("-"));
    updateText();
}

void TSkItem::SetShortCut(int code)
{
    m_shortCut = code;
    updateText();
}

void TSkItem::SetChecked(bool checked)
{
    m_checked = checked;
    // Only a checked item is checkable: styles draw an empty box beside
    // checkable items, and menu items without a mark show none.
    setCheckable(checked);
    setChecked(checked);
}

void TSkItem::updateText()
{
    // The text after a tab is drawn right-aligned in the shortcut column.
    const QString keys = ShortCutToText(m_shortCut);
    setText(keys.isEmpty() ? m_caption : m_caption + QLatin1Char('\t') + keys);
}

// TSkPopMenu ---------------------------------------------------------------

TSkPopMenu::TSkPopMenu(QWidget *owner)
    : QMenu(owner)
{
    connect(this, &QMenu::triggered, this, [this](QAction *action) {
        if (auto *item = qobject_cast<TSkItem *>(action))
            emit itemClicked(item);
    });
}

void TSkPopMenu::describe(QJsonObject &out) const
{
    QJsonArray items;
    for (const TSkItem *item : m_items) {
        QJsonObject entry;
        entry[QStringLiteral("caption")] = item->Caption();
        entry[QStringLiteral("action")] = item->Action;
        entry[QStringLiteral("shortcut")] = ShortCutToText(item->ShortCut());
        entry[QStringLiteral("checked")] = item->Checked();
        entry[QStringLiteral("favorite_key")] = item->FavoriteKey;
        items.append(entry);
    }
    out[QStringLiteral("menu_items")] = items;
}

TSkItem *TSkPopMenu::makeItem(const QString &caption, const QString &action,
                              const QString &shortcutText)
{
    auto *item = new TSkItem(this);
    item->Action = action;
    item->SetCaption(ShortenText(caption, MaxCaption));
    item->SetShortCut(TextToShortCut(shortcutText));
    return item;
}

TSkItem *TSkPopMenu::AddItem(const QString &caption, const QString &action,
                             const QString &shortcutText)
{
    TSkItem *item = makeItem(caption, action, shortcutText);
    m_items.append(item);
    addAction(item);
    return item;
}

TSkItem *TSkPopMenu::InsertItem(int index, const QString &caption, const QString &shortcutText,
                                const QString &action)
{
    if (m_items.isEmpty())
        return AddItem(caption, action, shortcutText);
    // Favorites are inserted at the end of the first block, whose size the
    // builder counted; an index past the end appends rather than corrupting
    // the parallel lists.
    index = qBound(0, index, int(m_items.size()));
    TSkItem *item = makeItem(caption, action, shortcutText);
    insertAction(index < m_items.size() ? m_items.at(index) : nullptr, item);
    m_items.insert(index, item);
    return item;
}

TSkItem *TSkPopMenu::ItemAt(int i) const
{
    if (i < 0 || i >= m_items.size())
        return nullptr;
    return m_items.at(i);
}

void TSkPopMenu::takeAt(int i)
{
    TSkItem *item = m_items.takeAt(i);
    removeAction(item);
    // The item may be the one whose click is running right now (a favorite
    // that deletes itself): it goes when control is back in the event loop.
    item->deleteLater();
}

void TSkPopMenu::RemoveAt(int i)
{
    if (i >= 0 && i < m_items.size())
        takeAt(i);
}

int TSkPopMenu::RemoveByAction(const QString &text)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->Action.compare(text, Qt::CaseInsensitive) == 0) {
            takeAt(i);
            return i;
        }
    }
    return -1;
}

int TSkPopMenu::RemoveByKey(const QString &text)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->FavoriteKey.compare(text, Qt::CaseInsensitive) == 0) {
            takeAt(i);
            return i;
        }
    }
    return -1;
}

void TSkPopMenu::ClearItems()
{
    while (!m_items.isEmpty())
        takeAt(int(m_items.size()) - 1);
}

void TSkPopMenu::Popup(int x, int y)
{
    popup(QPoint(x, y));
}

} // namespace vedaris
