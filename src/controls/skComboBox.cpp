#include "controls/skComboBox.h"

#include "archive/gPack.h"
#include "archive/gPackUtils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QWheelEvent>

namespace vedaris {

TSkComboBox::TSkComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentIndexChanged, this, &TSkComboBox::onIndexChanged);
}

void TSkComboBox::describe(QJsonObject &out) const
{
    QJsonArray items;
    for (int i = 0; i < count(); ++i) {
        QJsonObject item;
        item[QStringLiteral("text")] = itemText(i);
        item[QStringLiteral("value")] = m_values.value(i);
        items.append(item);
    }
    out[QStringLiteral("action")] = Action;
    out[QStringLiteral("hint")] = toolTip();
    out[QStringLiteral("items")] = items;
    out[QStringLiteral("index")] = currentIndex();
}

void TSkComboBox::Clear()
{
    m_filling = true;
    clear();
    m_values.clear();
    m_filling = false;
}

void TSkComboBox::AddItem(const QString &caption, const QString &value)
{
    if (caption.isEmpty())
        return;
    // Qt selects the first item added to an empty box; the course format's
    // box stays without a selection until someone picks one.
    const int before = currentIndex();
    m_filling = true;
    m_values.append(value);
    addItem(caption);
    if (currentIndex() != before)
        setCurrentIndex(before);
    m_filling = false;
}

void TSkComboBox::LoadLines(const QStringList &lines)
{
    for (const QString &line : lines) {
        QString value = line;
        const QString caption = CutToken(value, QStringLiteral(";"));
        AddItem(caption, value);
    }
}

void TSkComboBox::Load(const QString &entry)
{
    Clear();
    const QStringList lines = LoadStrings(entry);
    if (!lines.isEmpty())
        LoadLines(lines);
}

QString TSkComboBox::CurrentValue() const
{
    const int i = currentIndex();
    if (i < 0 || i >= m_values.size())
        return QString();
    return m_values.at(i);
}

void TSkComboBox::SetReadOnly(bool readOnly)
{
    m_editable = !readOnly;
    // The line edit of an editable box (with its completer) is by far the
    // costliest part of building a window, so a box that has not been
    // polished yet gets it when it is first polished, just before it shows.
    if (testAttribute(Qt::WA_WState_Polished))
        applyEditable();
}

void TSkComboBox::applyEditable()
{
    if (isEditable() == m_editable)
        return;
    if (m_editable) {
        // What setEditable(true) does, less building the drop-down list
        // (a list view with its frame, scrollers and layout) that Qt would
        // make at once for every box: the list is made when it first drops
        // down, with the delegate and margins of an editable box.
        auto *edit = new QLineEdit(this);
        edit->setPalette(palette());
        setLineEdit(edit);
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
    } else {
        setEditable(false);
    }
    setInsertPolicy(QComboBox::NoInsert);
}

bool TSkComboBox::event(QEvent *e)
{
    if (e->type() == QEvent::Polish)
        applyEditable();
    return QComboBox::event(e);
}

void TSkComboBox::SetDropDownCount(int count)
{
    if (count > 0)
        setMaxVisibleItems(count);
}

void TSkComboBox::SetQuiet(bool quiet)
{
    if (quiet == m_quiet)
        return;
    if (quiet) {
        m_savedAttached = m_changeAttached;
        m_savedIndex = currentIndex();
        m_changeAttached = false;
        m_quiet = true;
    } else {
        // An index beyond a list refilled while quiet selects nothing.
        setCurrentIndex(m_savedIndex);
        m_changeAttached = m_savedAttached;
        m_quiet = false;
    }
}

void TSkComboBox::wheelEvent(QWheelEvent *event)
{
    // The wheel never changes the selection, and it does not scroll the
    // page under the box either.
    event->accept();
}

void TSkComboBox::onIndexChanged()
{
    if (m_filling || !m_changeAttached)
        return;
    emit changed();
}

} // namespace vedaris
