/*
 * Shows captions in a list box and keeps a hidden value for each in m_records, which runs parallel
 * to the rows. Lines loaded from an archive entry are cut into caption and value, stored as one
 * record, and cut again when ValueAt is asked. A second part handles items too wide for the box:
 * viewportEvent answers a tooltip request with a separate hint window laid over the row, and hides
 * it once the pointer leaves that row, or on a press, a wheel turn or hiding the box.
 */
#include "controls/skListBox.h"

#include "archive/gPack.h"
#include "archive/gPackUtils.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QToolTip>

namespace vedaris {

namespace {
const QString kSeparator = QStringLiteral("#;#");
} // namespace

TSkListBox::TSkListBox(QWidget *parent)
    : QListWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Items wider than the box are read through the long-item hint, not by
    // scrolling sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The long-item hint follows the pointer leaving its row without a button held.
    viewport()->setMouseTracking(true);
}

void TSkListBox::describe(QJsonObject &out) const
{
    QJsonArray items;
    for (int i = 0; i < count(); ++i) {
        QJsonObject entry;
        entry[QStringLiteral("text")] = item(i)->text();
        entry[QStringLiteral("value")] = ValueAt(i);
        items.append(entry);
    }
    out[QStringLiteral("action")] = Action;
    out[QStringLiteral("hint")] = toolTip();
    out[QStringLiteral("items")] = items;
    out[QStringLiteral("index")] = currentRow();
}

void TSkListBox::Clear()
{
    // With updates off, the box does not repaint between the removals.
    setUpdatesEnabled(false);
    clear();
    setUpdatesEnabled(true);
    m_records.clear();
}

void TSkListBox::AddItem(const QString &caption, const QString &value)
{
    addItem(caption);
    // Item and record are appended together, because ValueAt finds the record by row number. Code
    // that adds, removes or reorders items must do the same to m_records.
    m_records.append(caption + kSeparator + value);
}

void TSkListBox::LoadLines(const QStringList &lines)
{
    Clear();
    // This must follow Clear, which switches updates back on when it ends.
    setUpdatesEnabled(false);
    for (const QString &line : lines) {
        QString value = line;
        // CutToken returns the part before the separator and leaves the rest in its argument:
        // "Red#;#12" gives the caption "Red" and the value "12".
        const QString caption = CutToken(value, kSeparator);
        AddItem(caption, value);
    }
    setUpdatesEnabled(true);
}

void TSkListBox::Load(const QString &entry)
{
    const QStringList lines = LoadStrings(entry);
    if (!lines.isEmpty())
        LoadLines(lines);
}

QString TSkListBox::ValueAt(int i) const
{
    if (i < 0 || i >= m_records.size())
        return QString();
    QString value = m_records.at(i);
    // The returned caption is dropped; the call is made for what it leaves in value.
    CutToken(value, kSeparator);
    return value;
}

void TSkListBox::SetMultiSelect(bool multiSelect)
{
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                 : QAbstractItemView::SingleSelection);
}

int TSkListBox::itemAtPos(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? index.row() : -1;
}

std::optional<TSkListBox::LongItemHint> TSkListBox::longItemHint(const QPoint &viewportPos) const
{
    const int row = itemAtPos(viewportPos);
    if (row < 0)
        return std::nullopt;
    const QString text = item(row)->text();
    // Measured in the default font, not the box's own: that is the font the
    // hint window shows the text in.
    const int textWidth = QFontMetrics(QFont()).horizontalAdvance(text);
    // A box 200 wide shows no hint for text up to 175 pixels and shows one from 176.
    if (width() - 25 >= textWidth)
        return std::nullopt;
    const QRect itemRect = visualItemRect(item(row));
    LongItemHint hint;
    hint.text = text;
    // The rectangle spans the whole viewport width, so moving sideways within the row keeps the
    // hint up.
    hint.cursorRect = QRect(0, itemRect.top(), viewport()->width(), itemRect.height());
    hint.globalPos = viewport()->mapToGlobal(QPoint(0, itemRect.top())) - QPoint(2, 1);
    return hint;
}

bool TSkListBox::viewportEvent(QEvent *event)
{
    // Tooltip events are settled here: a long item consumes the event, and otherwise any hint
    // still showing is hidden before the box's own may appear.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (const auto hint = longItemHint(help->pos())) {
            showLongHint(*hint);
            return true;
        }
        hideLongHint();
        // Not accepted: the event goes on to the box, which shows its own hint.
        event->ignore();
        return false;
    }
    // These events only hide the hint and still go on to the base class, so pressing and scrolling
    // work as usual.
    if (m_longHint && m_longHint->isVisible()) {
        switch (event->type()) {
        case QEvent::MouseMove:
            if (!m_longHintRect.contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                hideLongHint();
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            hideLongHint();
            break;
        default:
            break;
        }
    }
    return QListWidget::viewportEvent(event);
}

void TSkListBox::showLongHint(const LongItemHint &hint)
{
    // The window is built once and reused. The box is its parent and so deletes it.
    if (!m_longHint) {
        m_longHint = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                                          | Qt::WindowDoesNotAcceptFocus);
        m_longHint->setObjectName(QStringLiteral("vedarisLongItemHint"));
        m_longHint->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_longHint->setAttribute(Qt::WA_ShowWithoutActivating);
        m_longHint->setTextFormat(Qt::PlainText);
        m_longHint->setPalette(QToolTip::palette());
        m_longHint->setFont(QToolTip::font());
        m_longHint->setForegroundRole(QPalette::ToolTipText);
        m_longHint->setBackgroundRole(QPalette::ToolTipBase);
        m_longHint->setAutoFillBackground(true);
        m_longHint->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_longHint->setMargin(1);
    }
    // Hides a standard tooltip that may still be up, so the two do not overlap.
    QToolTip::hideText();
    m_longHintRect = hint.cursorRect;
    m_longHint->setText(hint.text);
    // The size is adjusted after the text is set, since a reused window still has the size of the
    // previous item's text.
    m_longHint->adjustSize();
    m_longHint->move(hint.globalPos);
    m_longHint->show();
}

void TSkListBox::hideLongHint()
{
    if (m_longHint)
        m_longHint->hide();
}

void TSkListBox::hideEvent(QHideEvent *event)
{
    // The hint is a window of its own and would otherwise stay on screen after the box is hidden.
    hideLongHint();
    QListWidget::hideEvent(event);
}

void TSkListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class handles the double click first, so the signal goes out after the box's own
    // processing.
    QListWidget::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

} // namespace vedaris
