/*
 * Turns AVM1 action bytes into a readable listing and decodes the strings inside them.
 * disassembleActions() makes a Lister for one call, and its list() walks the bytes record by
 * record: readAction() finds the bounds, a switch turns the payload into operand text, and the
 * finished line joins the shared result. When an action announces a body behind its record, list()
 * calls itself on that range and then goes on after it. str() moves the position it is given, so
 * operands have to be read in the order they are stored.
 */
#include "flash/swf/actionDecoder.h"

#include <QStringDecoder>

#include <cstring>
#include <vector>

namespace vedaris::flash::swf {

QString decodeActionString(const char *bytes, int length, int swfVersion)
{
    if (swfVersion >= 6)
        return QString::fromUtf8(bytes, length);
    // Qt has this encoding only in some builds, hence the validity test. Latin-1 gives a character
    // for any byte, so the fallback still yields text, with ASCII unchanged.
    QStringDecoder dec("windows-1251");
    return dec.isValid() ? dec(QByteArrayView(bytes, length)) : QString::fromLatin1(bytes, length);
}

namespace {

class Lister {
public:
    Lister(const QByteArray &code, int version) : c(code), v(version) {}

    QStringList run()
    {
        list(0, int(c.size()), 0);
        return out;
    }

private:
    // Only a reference: the caller's bytes must outlive the Lister. The result also gathers in a
    // member, so one object serves one run().
    const QByteArray &c;
    int v;
    QStringList out;
    int guard = 0;

    // Gives 0 past the end of the buffer, so list() can read fixed operands without testing the
    // length before each one.
    int u8(int p) const { return p < c.size() ? quint8(c[p]) : 0; }
    int u16(int p) const { return u8(p) | (u8(p + 1) << 8); }
    // Reads up to a zero byte or `limit`, whichever comes first, and leaves `p` behind the
    // terminator, so repeated calls walk through consecutive strings. At `limit` it returns an
    // empty string and `p` stays put.
    QString str(int &p, int limit) const
    {
        const int s = p;
        while (p < limit && c[p] != 0)
            ++p;
        const QString r = decodeActionString(c.constData() + s, p - s, v);
        if (p < limit)
            ++p;
        return r;
    }
    static QString quoted(const QString &s)
    {
        QString e = s;
        // Backslashes go first; done later, this step would double the ones the other replacements
        // add. Escaping line breaks keeps each action on one line of the listing.
        e.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        e.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r"));
        return QLatin1Char('\'') + e + QLatin1Char('\'');
    }

    // The payload is a run of values, each a type byte followed by its data, until the record
    // ends. The bytes 08 03 07 02 00 00 00 give "c:3, 2": constant 3, then the integer 2.
    QString pushOperands(const ActionRecord &a) const
    {
        QStringList ops;
        int p = a.data;
        const int end = a.next();
        while (p < end) {
            const int type = u8(p++);
            switch (type) {
            case 0: ops << quoted(str(p, end)); break;
            case 1: {
                // memcpy has no bounds check of its own, so the four bytes must lie inside the
                // record. What was read before the cut is still shown.
                if (p + 4 > end) return ops.join(QLatin1String(", ")) + QLatin1String(" <truncated>");
                float f;
                std::memcpy(&f, c.constData() + p, 4);
                p += 4;
                // Nine significant digits are enough to tell any two floats apart; the doubles
                // below need 17.
                ops << QString::number(double(f), 'g', 9);
                break;
            }
            case 2: ops << QStringLiteral("null"); break;
            case 3: ops << QStringLiteral("undefined"); break;
            case 4: ops << QStringLiteral("r:%1").arg(u8(p)); ++p; break;
            case 5: ops << (u8(p) ? QStringLiteral("true") : QStringLiteral("false")); ++p; break;
            case 6: {
                if (p + 8 > end) return ops.join(QLatin1String(", ")) + QLatin1String(" <truncated>");
                char b[8];
                // A double is stored with its high 32-bit word first, each word little-endian, so
                // the halves are swapped before the copy. 1.0 is stored as 00 00 F0 3F 00 00 00 00
                // and becomes 00 00 00 00 00 00 F0 3F.
                std::memcpy(b, c.constData() + p + 4, 4);
                std::memcpy(b + 4, c.constData() + p, 4);
                double d;
                std::memcpy(&d, b, 8);
                p += 8;
                ops << QString::number(d, 'g', 17);
                break;
            }
            case 7: {
                if (p + 4 > end) return ops.join(QLatin1String(", ")) + QLatin1String(" <truncated>");
                qint32 i;
                std::memcpy(&i, c.constData() + p, 4);
                p += 4;
                ops << QString::number(i);
                break;
            }
            // Types 8 and 9 both hold an index into the constant pool, in one byte or two. The
            // ConstantPool line prints its strings with the same indices, so the two can be
            // matched by eye.
            case 8: ops << QStringLiteral("c:%1").arg(u8(p)); ++p; break;
            case 9: ops << QStringLiteral("c:%1").arg(u16(p)); p += 2; break;
            // The size of an unknown type's data is not known, so the next value cannot be found
            // and the rest of the record is given up.
            default: ops << QStringLiteral("<type %1>").arg(type); p = end; break;
            }
        }
        return ops.join(QLatin1String(", "));
    }

    // Lists [pc, end); returns where it stopped. Nested bodies recurse (bounded).
    void list(int pc, int end, int level)
    {
        if (++guard > 64)
            return;
        const QString indent(level * 2, QLatin1Char(' '));
        ActionRecord a;
        while (pc < end) {
            // The limit is the end of this body, not of the buffer, so a record that would cross
            // it counts as truncated. Only this level stops; the caller goes on after the body.
            if (!readAction(c.constData(), end, pc, a)) {
                out << QStringLiteral("%1%2 <truncated action 0x%3>").arg(indent).arg(pc, 4, 10, QLatin1Char('0')).arg(u8(pc), 2, 16, QLatin1Char('0'));
                break;
            }
            const std::string_view n = actionName(a.code);
            QString name = n.empty() ? QStringLiteral("Unknown0x%1").arg(a.code, 2, 16, QLatin1Char('0')) : QString::fromLatin1(n.data(), qsizetype(n.size()));
            QString ops;
            int bodyLength = 0;
            int p = a.data;
            const int dEnd = a.next();
            switch (a.action()) {
            case ActionCode::Push: ops = pushOperands(a); break;
            case ActionCode::GotoFrame: ops = QString::number(u16(p)); break;
            // The first string is read in a statement of its own because both calls move `p`, and
            // the operands of + have no fixed order of evaluation.
            case ActionCode::GetUrl: { const QString url = str(p, dEnd); ops = quoted(url) + QLatin1String(", ") + quoted(str(p, dEnd)); break; }
            case ActionCode::StoreRegister: ops = QString::number(u8(p)); break;
            case ActionCode::ConstantPool: {
                QStringList items;
                const int count = u16(p);
                p += 2;
                // The count is only an upper bound: the loop also ends when the payload does.
                for (int i = 0; i < count && p < dEnd; ++i)
                    items << QStringLiteral("%1:%2").arg(i).arg(quoted(str(p, dEnd)));
                ops = items.join(QLatin1String(", "));
                break;
            }
            case ActionCode::WaitForFrame: ops = QStringLiteral("%1 skip %2").arg(u16(p)).arg(u8(p + 2)); break;
            case ActionCode::SetTarget: case ActionCode::GotoLabel: ops = quoted(str(p, dEnd)); break;
            case ActionCode::WaitForFrame2: ops = QStringLiteral("skip %1").arg(u8(p)); break;
            // The offset is signed and counts from the end of this record. For a Jump at 10 the
            // record ends at 15, so the stored 0xFFF6, which is -10, shows as "-> 5".
            case ActionCode::Jump: case ActionCode::If: ops = QStringLiteral("-> %1").arg(dEnd + qint16(u16(p))); break;
            case ActionCode::GetUrl2: ops = QStringLiteral("flags 0x%1").arg(u8(p), 2, 16, QLatin1Char('0')); break;
            // The bias word is there only when bit 2 of the flags is set.
            case ActionCode::GotoFrame2: ops = QStringLiteral("flags %1").arg(u8(p)) + ((u8(p) & 2) ? QStringLiteral(" bias %1").arg(u16(p + 1)) : QString()); break;
            case ActionCode::With: bodyLength = u16(p); ops = QStringLiteral("size %1").arg(bodyLength); break;
            case ActionCode::Try: ops = QStringLiteral("flags %1 try %2 catch %3 finally %4").arg(u8(p)).arg(u16(p + 1)).arg(u16(p + 3)).arg(u16(p + 5)); break;
            case ActionCode::DefineFunction: case ActionCode::DefineFunction2: {
                const bool v2 = a.action() == ActionCode::DefineFunction2;
                const QString fname = str(p, dEnd);
                const int np = u16(p);
                p += 2;
                QStringList params;
                int regs = 0, flags = 0;
                // DefineFunction2 puts a register count and flags before the parameters, and a
                // register byte before each name. Skipping any of these would misplace all that
                // follows, including the body size.
                if (v2) {
                    regs = u8(p);
                    flags = u16(p + 1);
                    p += 3;
                }
                for (int i = 0; i < np && p < dEnd; ++i) {
                    int reg = 0;
                    if (v2)
                        reg = u8(p++);
                    const QString pn = str(p, dEnd);
                    // Register 0 means that the parameter is not kept in a register, so its name
                    // stands alone.
                    params << (reg ? QStringLiteral("%1=r:%2").arg(pn).arg(reg) : pn);
                }
                bodyLength = u16(p);
                ops = (fname.isEmpty() ? QStringLiteral("-") : fname) + QLatin1String(" (") + params.join(QLatin1String(", ")) + QLatin1Char(')');
                if (v2)
                    ops += QStringLiteral(" regs %1 flags 0x%2").arg(regs).arg(flags, 4, 16, QLatin1Char('0'));
                ops += QStringLiteral(" size %1").arg(bodyLength);
                break;
            }
            default:
                if (a.length)
                    ops = QStringLiteral("<%1 bytes>").arg(a.length);
                break;
            }
            out << QStringLiteral("%1%2 %3%4").arg(indent).arg(pc, 4, 10, QLatin1Char('0')).arg(name, ops.isEmpty() ? QString() : QLatin1Char(' ') + ops);
            pc = a.next();
            // The body's bytes are not part of the record's length; they follow it. A With at 20
            // has a two-byte payload and ends at 25, so size 12 makes 25 to 37 the body, and this
            // level resumes at 37.
            if (bodyLength > 0) {
                const int bodyEnd = std::min(pc + bodyLength, end);
                list(pc, bodyEnd, level + 1);
                pc = bodyEnd;
            }
            // An End action closes the current range even if bytes remain in it. In a nested body
            // the caller still continues at the body's computed end.
            if (a.code == 0)
                break;
        }
    }
};

} // namespace

QStringList disassembleActions(const QByteArray &code, int swfVersion)
{
    return Lister(code, swfVersion).run();
}

} // namespace vedaris::flash::swf
