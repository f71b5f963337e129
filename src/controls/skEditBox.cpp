#include "controls/skEditBox.h"

#include "controls/shortcut.h"
#include "script/values.h"

#include <QJsonObject>
#include <QKeyEvent>

namespace vedaris {

namespace {

// The character a key press types, as the course format's key-press filter
// sees it: Backspace, Enter, Escape and Ctrl+letter are control characters
// (the Ctrl ones are how the edit's clipboard and undo keys arrive), cursor
// and Delete keys type nothing.
QChar typedCharacter(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace: return QChar(0x08);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(0x0D);
    case Qt::Key_Escape: return QChar(0x1B);
    case Qt::Key_Delete: return QChar();
    default: break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)
        && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return QChar(event->key() - Qt::Key_A + 1);
    const QString text = event->text();
    return text.isEmpty() ? QChar() : text.at(0);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

TSkEditBox::TSkEditBox(QWidget *parent)
    : QLineEdit(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void TSkEditBox::describe(QJsonObject &out) const
{
    out[QStringLiteral("action")] = Action;
    out[QStringLiteral("hint")] = toolTip();
    // A free-text box has no numeric value; its text is reported by the engine.
    if (m_numberOnly) {
        out[QStringLiteral("value")] = Value();
        out[QStringLiteral("min")] = m_minimum;
    }
}

int TSkEditBox::Value() const
{
    if (!m_numberOnly || text().isEmpty())
        return 0;
    return tryStrToInt(text()).value_or(0);
}

void TSkEditBox::SetValue(int n)
{
    if (!m_numberOnly)
        return;
    setText(QString::number(n));
    PropagateMin();
}

void TSkEditBox::SetMinimum(int n)
{
    m_minimum = n;
    if (Value() < n)
        SetValue(n);
}

void TSkEditBox::SetMinLink(TSkEditBox *box)
{
    m_minLink = (box && box->NumberOnly()) ? box : nullptr;
}

void TSkEditBox::PropagateMin()
{
    // A chain of links that loops back ends by itself: a box only takes a
    // minimum that raises its value, and the value it then passes on is
    // that same minimum.
    if (m_minLink)
        m_minLink->SetMinimum(Value());
}

void TSkEditBox::keyPressEvent(QKeyEvent *event)
{
    if (m_numberOnly) {
        const QChar c = typedCharacter(event);
        if (!c.isNull() && !isDigit(c)) {
            // Enter and Escape still belong to the window (default button,
            // closing a dialog); everything else is swallowed here.
            if (c == QChar(0x0D) || c == QChar(0x1B))
                event->ignore();
            else
                event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TSkEditBox::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    if (event->isAutoRepeat())
        return;
    // The box's own minimum chain runs first, so that the action the engine
    // runs on the release sees the corrected value.
    if (m_numberOnly) {
        if (Value() < m_minimum)
            SetValue(m_minimum);
        else
            PropagateMin();
    }
    emit keyReleased(virtualKeyFromQtKey(event->key(), event->modifiers() & Qt::KeypadModifier),
                     event->modifiers());
}

} // namespace vedaris
