/*
 * Translates shortcuts between script text, Qt key events, key sequences and one integer, which
 * holds a virtual-key code in its low byte and modifier bits above it. The named-key table serves
 * every direction, so the order of its rows decides which name or code wins. Text and key events
 * are turned into the integer; menu text and QKeySequence are derived from it. A key that cannot
 * be translated makes the whole result 0 or empty, modifiers included.
 */
#include "controls/shortcut.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace vedaris {

namespace {

struct NamedKey {
    int vk;
    const char *name; // the name menus show and scripts write
    Qt::Key qtKey;
    // Separates rows that share a Qt key: Key_0 with the keypad flag gives 0x60, while the plain
    // digit gives 0x30.
    bool keypad = false;
};

// Keys other than letters, digits and F-keys. The first name of a key is the
// one menus show; the later rows with the same code are the longer names
// that a system would give the key, accepted when scripts write them.
const NamedKey kNamedKeys[] = {
    {0x08, "BkSp", Qt::Key_Backspace},
    {0x09, "Tab", Qt::Key_Tab},
    {0x0D, "Enter", Qt::Key_Return},
    {0x1B, "Esc", Qt::Key_Escape},
    {0x20, "Space", Qt::Key_Space},
    {0x21, "PgUp", Qt::Key_PageUp},
    {0x22, "PgDn", Qt::Key_PageDown},
    {0x23, "End", Qt::Key_End},
    {0x24, "Home", Qt::Key_Home},
    {0x25, "Left", Qt::Key_Left},
    {0x26, "Up", Qt::Key_Up},
    {0x27, "Right", Qt::Key_Right},
    {0x28, "Down", Qt::Key_Down},
    {0x2D, "Ins", Qt::Key_Insert},
    {0x2E, "Del", Qt::Key_Delete},
    {0x08, "Backspace", Qt::Key_Backspace},
    {0x0D, "Return", Qt::Key_Return},
    {0x1B, "Escape", Qt::Key_Escape},
    {0x21, "Page Up", Qt::Key_PageUp},
    {0x22, "Page Down", Qt::Key_PageDown},
    {0x2D, "Insert", Qt::Key_Insert},
    {0x2E, "Delete", Qt::Key_Delete},
    {0x13, "Pause", Qt::Key_Pause},
    {0x14, "Caps Lock", Qt::Key_CapsLock},
    {0x2C, "Print Screen", Qt::Key_Print},
    {0x90, "Num Lock", Qt::Key_NumLock},
    {0x91, "Scroll Lock", Qt::Key_ScrollLock},
    {0x60, "Num 0", Qt::Key_0, true},
    {0x61, "Num 1", Qt::Key_1, true},
    {0x62, "Num 2", Qt::Key_2, true},
    {0x63, "Num 3", Qt::Key_3, true},
    {0x64, "Num 4", Qt::Key_4, true},
    {0x65, "Num 5", Qt::Key_5, true},
    {0x66, "Num 6", Qt::Key_6, true},
    {0x67, "Num 7", Qt::Key_7, true},
    {0x68, "Num 8", Qt::Key_8, true},
    {0x69, "Num 9", Qt::Key_9, true},
    {0x6A, "Num *", Qt::Key_Asterisk, true},
    {0x6B, "Num +", Qt::Key_Plus, true},
    {0x6D, "Num -", Qt::Key_Minus, true},
    {0x6E, "Num Del", Qt::Key_Period, true},
    {0x6F, "Num /", Qt::Key_Slash, true},
    {0xBA, ";", Qt::Key_Semicolon},
    {0xBB, "=", Qt::Key_Equal},
    {0xBC, ",", Qt::Key_Comma},
    {0xBD, "-", Qt::Key_Minus},
    {0xBE, ".", Qt::Key_Period},
    {0xBF, "/", Qt::Key_Slash},
    {0xC0, "`", Qt::Key_QuoteLeft},
    {0xDB, "[", Qt::Key_BracketLeft},
    {0xDC, "\\", Qt::Key_Backslash},
    {0xDD, "]", Qt::Key_BracketRight},
    {0xDE, "'", Qt::Key_Apostrophe},
};

// Qt reports the character a key produces; the course format names the key
// itself. These are the characters that Shift (US layout) makes of the keys.
struct KeyAlias {
    Qt::Key qtKey;
    int vk;
};
// Searched only after the named keys. The last entries are no shifted characters: Backtab is what
// Qt reports for Shift+Tab, Enter is the keypad's Enter, and the modifier keys have codes but no
// name.
const KeyAlias kShiftedKeys[] = {
    {Qt::Key_Exclam, '1'},      {Qt::Key_At, '2'},          {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},      {Qt::Key_Percent, '5'},     {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},   {Qt::Key_Asterisk, '8'},    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},  {Qt::Key_Colon, 0xBA},      {Qt::Key_Plus, 0xBB},
    {Qt::Key_Less, 0xBC},       {Qt::Key_Underscore, 0xBD}, {Qt::Key_Greater, 0xBE},
    {Qt::Key_Question, 0xBF},   {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Bar, 0xDC},        {Qt::Key_BraceRight, 0xDD}, {Qt::Key_QuoteDbl, 0xDE},
    {Qt::Key_Backtab, 0x09},    {Qt::Key_Enter, 0x0D},      {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},    {Qt::Key_Alt, 0x12},
};

// With a Russian layout active Qt reports Cyrillic letters, while a virtual
// key is the physical key: map the standard layout back onto its keys, so
// that Ctrl+F works whichever layout the learner has switched to.
int virtualKeyFromCyrillic(int qtKey)
{
    static const char16_t letters[] = u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ";
    // Runs parallel to the letters above, so both must keep the same length and order. А is at
    // index 15 in the letters, and the entry at 15 here is 'F'.
    static const int keys[] = {'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 0xDB, 0xDD,
                               'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', 0xBA, 0xDE,
                               'Z', 'X', 'C', 'V', 'B', 'N', 'M', 0xBC, 0xBE, 0xC0};
    // The table holds capitals only, so small letters are raised first.
    const QChar upper = QChar(char16_t(qtKey)).toUpper();
    for (int i = 0; letters[i]; ++i) {
        if (upper == QChar(letters[i]))
            return keys[i];
    }
    return 0;
}

QString keyName(int vk)
{
    // Virtual-key codes of letters and digits equal their ASCII codes, so the code is the
    // character itself.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return QString(QChar(vk));
    // F1 to F24 are consecutive from 0x70: 0x74 gives 0x74 - 0x70 + 1, which is "F5".
    if (vk >= 0x70 && vk <= 0x87)
        return QStringLiteral("F%1").arg(vk - 0x70 + 1);
    // The first row with the code wins, so 0x08 gives "BkSp" and never "Backspace". New synonyms
    // belong below the menu names.
    for (const NamedKey &k : kNamedKeys) {
        if (k.vk == vk)
            return QString::fromLatin1(k.name);
    }
    return QString();
}

int keyFromName(const QString &name)
{
    if (name.size() == 1) {
        const QChar c = name.at(0).toUpper();
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            return c.unicode();
    }
    // A lone "F" has already been returned as the letter. Names such as "Foo" fail the number
    // parse and go on to the table.
    if (name.size() >= 2 && name.at(0).toUpper() == u'F') {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        // Comparing with the number written back refuses spellings that toInt() accepts, such as
        // "F05".
        if (ok && n >= 1 && n <= 24 && name.mid(1) == QString::number(n))
            return 0x70 + n - 1;
    }
    for (const NamedKey &k : kNamedKeys) {
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.vk;
    }
    return 0;
}

} // namespace

// Strips prefixes one at a time until none matches, then looks up the rest as a single key name.
// "shift+alt+F5" collects 0x2000 and 0x8000, and F5 is 0x74, giving 0xA074. Repeated prefixes do
// no harm because the bits are ORed. Only the outer ends are trimmed, so "Ctrl + F" names no key
// and gives 0.
int TextToShortCut(const QString &text)
{
    QStringView rest = QStringView(text).trimmed();
    int modifiers = 0;
    for (;;) {
        if (rest.startsWith(u"Shift+", Qt::CaseInsensitive)) {
            modifiers |= shortcut::Shift;
            rest = rest.mid(6);
        } else if (rest.startsWith(u"Ctrl+", Qt::CaseInsensitive)) {
            modifiers |= shortcut::Ctrl;
            rest = rest.mid(5);
        } else if (rest.startsWith(u"^")) {
            modifiers |= shortcut::Ctrl;
            rest = rest.mid(1);
        } else if (rest.startsWith(u"Alt+", Qt::CaseInsensitive)) {
            modifiers |= shortcut::Alt;
            rest = rest.mid(4);
        } else {
            break;
        }
    }
    const int vk = keyFromName(rest.toString());
    // Modifiers without a key are dropped, so "Ctrl+" alone gives 0 rather than a bare modifier
    // bit.
    return vk ? (vk | modifiers) : 0;
}

// Writes the modifiers in a fixed order whatever order was parsed: 0x6046 gives "Shift+Ctrl+F",
// and "^S" comes back as "Ctrl+S".
QString ShortCutToText(int code)
{
    const QString name = keyName(code & shortcut::KeyMask);
    if (name.isEmpty())
        return QString();
    QString text;
    if (code & shortcut::Shift)
        text += QLatin1String("Shift+");
    if (code & shortcut::Ctrl)
        text += QLatin1String("Ctrl+");
    if (code & shortcut::Alt)
        text += QLatin1String("Alt+");
    return text + name;
}

// The order of the lookups matters, since one Qt key can stand for several physical keys.
// Key_Asterisk is 0x6A on the keypad but the shifted '8' elsewhere.
int virtualKeyFromQtKey(int qtKey, bool keypad)
{
    // Must precede the digit test, which would return the main-row code for keypad digits. Keypad
    // keys without a row of their own, such as the arrows, fall through to the ordinary lookups.
    if (keypad) {
        for (const NamedKey &k : kNamedKeys) {
            if (k.keypad && k.qtKey == qtKey)
                return k.vk;
        }
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    for (const NamedKey &k : kNamedKeys) {
        // Skipping keypad rows keeps a plain Key_Plus from becoming "Num +"; the shifted-key table
        // then gives 0xBB, the "=" key.
        if (!k.keypad && k.qtKey == qtKey)
            return k.vk;
    }
    for (const KeyAlias &a : kShiftedKeys) {
        if (a.qtKey == qtKey)
            return a.vk;
    }
    // Qt key codes of Cyrillic letters are their Unicode values, so this range selects them and
    // fits char16_t.
    if (qtKey >= 0x0400 && qtKey <= 0x04FF)
        return virtualKeyFromCyrillic(qtKey);
    return 0;
}

// Shift is kept although the key is mapped back to its unshifted form: Shift+1 arrives as
// Key_Exclam and gives 0x31 | 0x2000 = 0x2031. Modifiers other than Shift, Ctrl and Alt leave no
// trace in the code.
int shortcutFromKeyEvent(const QKeyEvent *event)
{
    if (!event)
        return 0;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int vk = virtualKeyFromQtKey(event->key(), mods.testFlag(Qt::KeypadModifier));
    if (!vk)
        return 0;
    int code = vk;
    if (mods & Qt::ShiftModifier)
        code |= shortcut::Shift;
    if (mods & Qt::ControlModifier)
        code |= shortcut::Ctrl;
    if (mods & Qt::AltModifier)
        code |= shortcut::Alt;
    return code;
}

QKeySequence shortcutToKeySequence(int code)
{
    const int vk = code & shortcut::KeyMask;
    int key = 0;
    Qt::KeyboardModifiers mods;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        key = vk;
    } else if (vk >= 0x70 && vk <= 0x87) {
        key = Qt::Key_F1 + (vk - 0x70);
    } else {
        for (const NamedKey &k : kNamedKeys) {
            // Rows sharing a code also share their Qt key, so the first match is enough.
            if (k.vk == vk) {
                key = k.qtKey;
                // Without this flag "Num 0" would become the same sequence as the main-row 0.
                if (k.keypad)
                    mods |= Qt::KeypadModifier;
                break;
            }
        }
    }
    if (!key)
        return QKeySequence();
    if (code & shortcut::Shift)
        mods |= Qt::ShiftModifier;
    if (code & shortcut::Ctrl)
        mods |= Qt::ControlModifier;
    if (code & shortcut::Alt)
        mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

} // namespace vedaris
