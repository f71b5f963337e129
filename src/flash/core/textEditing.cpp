// Text field edits shared by scripts (replaceSel) and typing.

#include "flash/core/textEditing.h"

#include "flash/core/builtins/textFormat.h"
#include "flash/core/focusManager.h"
#include "flash/core/player.h"
#include "flash/core/textMetrics.h"

namespace vedaris::flash::core {

TextStyle insertionStyle(const EditTextInstance *t, int at)
{
    if (t->content.size() == 0)
        return t->newFormat;
    return t->content.styleAt(at > 0 ? at - 1 : 0, t->newFormat);
}

void replaceText(EditTextInstance *t, int from, int to, const QString &s)
{
    t->content.replace(from, to, s, insertionStyle(t, from));
    t->content.normalizeParagraphs();
}

bool restrictAllows(const QString &restrict, QChar c)
{
    if (restrict.isNull())
        return true;
    // The last rule naming the character decides. A pattern that starts by excluding lets
    // through what it does not name. A dash after a single character makes a range from it;
    // anywhere else a range from the first code point; a dash with nothing after it is dropped.
    const char16_t u = c.unicode();
    bool include = true;
    bool allowed = !restrict.isEmpty() && restrict.at(0) == u'^';
    int pending = -1; // the single character a dash would start a range from
    auto rule = [&](char16_t lo, char16_t hi) {
        if (u >= lo && u <= hi)
            allowed = include;
    };
    const qsizetype n = restrict.size();
    for (qsizetype i = 0; i < n;) {
        char16_t ch = restrict.at(i).unicode();
        if (ch == u'^') {
            include = !include;
            pending = -1;
            ++i;
            continue;
        }
        if (ch == u'-') {
            qsizetype j = i;
            while (j < n && restrict.at(j) == u'-')
                ++j;
            if (j < n && restrict.at(j) == u'\\')
                ++j;
            if (j >= n)
                break;
            const char16_t hi = restrict.at(j).unicode();
            const char16_t lo = pending >= 0 ? char16_t(pending) : 0;
            if (lo <= hi)
                rule(lo, hi);
            pending = -1;
            i = j + 1;
            continue;
        }
        if (ch == u'\\') {
            if (i + 1 >= n)
                break;
            ch = restrict.at(i + 1).unicode();
            ++i;
        }
        ++i;
        rule(ch, ch);
        pending = ch;
    }
    return allowed;
}

QString acceptedInput(const EditTextInstance *t, const QString &typed, int replacing)
{
    QString out;
    for (QChar c : typed) {
        if (c == u'\r' || c == u'\n') {
            if (!t->props.multiline)
                continue;
            c = u'\r';
        } else if (!restrictAllows(t->props.restrict, c)) {
            // The player tried the other case of a letter the pattern does not take.
            // (ASCII letters only).
            const char16_t u = c.unicode();
            const QChar other = u >= 'a' && u <= 'z' ? QChar(u - 32) : u >= 'A' && u <= 'Z' ? QChar(u + 32) : c;
            if (other == c || !restrictAllows(t->props.restrict, other))
                continue;
            c = other;
        }
        out += c;
    }
    if (t->props.maxChars > 0) {
        const int room = std::max(0, t->props.maxChars - (t->content.size() - replacing));
        out.truncate(room);
    }
    return out;
}

namespace {

// The focused field and its selection; null when no text field has the focus.
EditTextInstance *focusedField(Player &p, int &from, int &to)
{
    DisplayObject *d = p.focus().focused();
    if (!d || d->type() != DisplayObject::Type::EditText)
        return nullptr;
    auto *t = static_cast<EditTextInstance *>(d);
    const int len = t->content.size();
    const int caret = p.focus().caretIndex();
    from = caret < 0 ? len : std::clamp(p.focus().beginIndex(), 0, len);
    to = caret < 0 ? len : std::clamp(p.focus().endIndex(), from, len);
    return t;
}

// Replaces the selection with what the field accepts of `s`; onChanged follows a change.
void replaceSelection(Player &p, EditTextInstance *t, int from, int to, const QString &s)
{
    const QString accepted = acceptedInput(t, s, to - from);
    if (accepted.isEmpty() && from == to)
        return;
    replaceText(t, from, to, accepted);
    const int caret = from + int(accepted.size());
    p.focus().setSelection(caret, caret);
    avm1::Vm &vm = p.vm();
    avm1::writeTextThrough(vm, t);
    avm1::MovieClipObject *face = t->scriptObject();
    vm.callMethodFromHost(face, QStringLiteral("onChanged"), {avm1::Value(face)});
    if (face->display && !face->get(vm, QStringLiteral("broadcastMessage")).isUndefined())
        vm.callMethodFromHost(face, QStringLiteral("broadcastMessage"), {avm1::Value("onChanged"), avm1::Value(face)});
}

// The field's view follows the caret, as typing and moving it scroll the field.
void showCaret(Player &p, EditTextInstance *t)
{
    // Handlers of onChanged may have taken the focus away or removed the field.
    if (p.focus().focused() != t || p.focus().caretIndex() < 0)
        return;
    scrollToIndex(t, layoutField(t), p.focus().caretIndex());
}

} // namespace

void typeText(Player &p, const QString &s)
{
    int from = 0, to = 0;
    EditTextInstance *t = focusedField(p, from, to);
    if (t && t->props.input) {
        replaceSelection(p, t, from, to, s);
        showCaret(p, t);
    }
}

void editText(Player &p, TextEdit action)
{
    int from = 0, to = 0;
    EditTextInstance *t = focusedField(p, from, to);
    if (!t)
        return;
    const int len = t->content.size();
    const int caret = p.focus().caretIndex() < 0 ? len : p.focus().caretIndex();
    const bool input = t->props.input;
    // With shift held, a move extends the selection from its anchor; otherwise it collapses it.
    const bool extend = p.isKeyDown(16) && p.focus().anchorIndex() >= 0;
    auto moveTo = [&](int at) { p.focus().setSelection(extend ? p.focus().anchorIndex() : at, at); };
    switch (action) {
    case TextEdit::Enter:
        if (input)
            replaceSelection(p, t, from, to, QStringLiteral("\r"));
        break;
    case TextEdit::Backspace:
    case TextEdit::Delete:
        if (!input)
            break;
        if (from == to) {
            if (action == TextEdit::Backspace && from > 0)
                --from;
            else if (action == TextEdit::Delete && to < len)
                ++to;
        }
        if (from < to)
            replaceSelection(p, t, from, to, QString());
        break;
    case TextEdit::MoveLeft:
        moveTo(from < to && !extend ? from : caret - 1);
        break;
    case TextEdit::MoveRight:
        moveTo(from < to && !extend ? to : caret + 1);
        break;
    case TextEdit::MoveLeftLine:
        moveTo(t->content.paragraphAt(caret).first);
        break;
    case TextEdit::MoveRightLine:
        moveTo(t->content.paragraphAt(caret).second);
        break;
    case TextEdit::MoveUp:
    case TextEdit::MoveDown: {
        const TextLayout l = layoutField(t);
        const int k = lineOfIndex(l, caret);
        const int line = std::clamp(k + (action == TextEdit::MoveUp ? -1 : 1), 0, int(l.lines.size()) - 1);
        if (line != k)
            moveTo(indexOnLine(t, l.lines[size_t(line)], xOfIndex(t, l, caret)));
        break;
    }
    case TextEdit::SelectAll:
        p.focus().setSelection(0, len);
        break;
    case TextEdit::Copy:
    case TextEdit::Cut:
        // A password field gives nothing away.
        if (from < to && !t->props.password) {
            p.clipboard = t->plainText().mid(from, to - from);
            if (action == TextEdit::Cut && input)
                replaceSelection(p, t, from, to, QString());
        }
        break;
    case TextEdit::Paste:
        if (input)
            replaceSelection(p, t, from, to, p.clipboard);
        break;
    }
    if (action != TextEdit::Copy)
        showCaret(p, t);
}

} // namespace vedaris::flash::core
