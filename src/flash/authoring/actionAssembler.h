#pragma once
// A tiny assembler for AVM1 action bytes, so test scripts read like the
// action listings of the public SWF file format reference:
//
//   "push 'a', 2; setVariable; push 'a'; getVariable; trace"
//
// Statements are separated by ';' or new lines. Operands:
//   push V, V...        numbers (integers become type 7, others doubles), 'text', true, false,
//                       null, undefined, r:N (register), c:N (constant pool entry)
//   pool 'a', 'b'       ConstantPool
//   NAME:               a label;  jump NAME / if NAME branch to it
//   gotoFrame N | gotoLabel 'x' | setTarget 'x' | getUrl 'url' 'target' | store N
//   getUrl2 FLAGS | gotoFrame2 FLAGS [BIAS] | waitForFrame N SKIP | waitForFrame2 SKIP | call
//   with END            a With block that ends at label END
//   function NAME a b >END            DefineFunction, body up to label END ('-' for no name)
//   function2 NAME REGS FLAGS a=1 b=0 >END   DefineFunction2 (param=register)
//   try CATCH FINALLY END [e | r:N]   Try with blocks starting at the labels ('-' = none)
// Any other word is a no-operand action by its name in the SWF file format.

#include "flash/swf/actionCode.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace vedaris::flash::test {

class ActionAssembler {
public:
    static QByteArray assemble(const QString &source, bool terminate = true)
    {
        ActionAssembler a;
        a.run(source);
        QByteArray out = a.m_out;
        if (terminate)
            out.append('\0');
        return out;
    }

private:
    struct Fixup {
        int at;      // where the 16-bit value goes
        int base;    // offsets count from here
        QString label;
    };

    QByteArray m_out;
    QHash<QString, int> m_labels;
    std::vector<Fixup> m_fixups;

    // An action without operands, by its name in the SWF file format (any case); -1 otherwise.
    static int simpleOp(const QString &name)
    {
        const QByteArray n = name.toLatin1();
        const int code = swf::actionByName(std::string_view(n.constData(), size_t(n.size())));
        return code >= 0 && !swf::hasPayload(uint8_t(code)) ? code : -1;
    }

    using A = swf::ActionCode;
    void u8(A v) { u8(int(v)); }
    void u8(int v) { m_out.append(char(v & 0xFF)); }
    void u16(int v) { u8(v); u8(v >> 8); }
    void str(const QString &s) { m_out.append(s.toUtf8()); u8(0); }

    // Tokens: quoted strings keep their spaces and commas.
    static QStringList tokens(const QString &line)
    {
        QStringList out;
        QString cur;
        bool quoted = false;
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (quoted) {
                if (c == QLatin1Char('\\') && i + 1 < line.size()) {
                    cur += line.at(++i);
                } else if (c == QLatin1Char('\'')) {
                    out << cur;
                    cur.clear();
                    quoted = false;
                } else {
                    cur += c;
                }
            } else if (c == QLatin1Char('\'')) {
                cur = QStringLiteral("\x01"); // marks a string token
                quoted = true;
            } else if (c.isSpace() || c == QLatin1Char(',')) {
                if (!cur.isEmpty())
                    out << cur;
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (quoted)
            throw std::runtime_error("unterminated string");
        if (!cur.isEmpty())
            out << cur;
        return out;
    }

    static bool isString(const QString &t) { return t.startsWith(QChar(1)); }
    static QString text(const QString &t) { return isString(t) ? t.mid(1) : t; }

    // Splits at ';' and new lines outside quotes.
    static QStringList statements(const QString &src)
    {
        QStringList out;
        QString cur;
        bool quoted = false;
        for (int i = 0; i < src.size(); ++i) {
            const QChar c = src.at(i);
            if (c == QLatin1Char('\\') && quoted && i + 1 < src.size()) {
                cur += c;
                cur += src.at(++i);
                continue;
            }
            if (c == QLatin1Char('\''))
                quoted = !quoted;
            if (!quoted && (c == QLatin1Char(';') || c == QLatin1Char('\n'))) {
                out << cur.trimmed();
                cur.clear();
            } else {
                cur += c;
            }
        }
        out << cur.trimmed();
        out.removeAll(QString());
        return out;
    }

    void pushValue(const QString &t)
    {
        if (isString(t)) {
            u8(0);
            str(text(t));
        } else if (t == QLatin1String("null")) {
            u8(2);
        } else if (t == QLatin1String("undefined")) {
            u8(3);
        } else if (t == QLatin1String("true") || t == QLatin1String("false")) {
            u8(5);
            u8(t == QLatin1String("true"));
        } else if (t.startsWith(QLatin1String("r:"))) {
            u8(4);
            u8(t.mid(2).toInt());
        } else if (t.startsWith(QLatin1String("c:"))) {
            const int n = t.mid(2).toInt();
            if (n < 256) {
                u8(8);
                u8(n);
            } else {
                u8(9);
                u16(n);
            }
        } else {
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (!ok)
                throw std::runtime_error(("bad push operand " + t).toStdString());
            if (d == double(qint32(d)) && !t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e'))) {
                u8(7);
                const qint32 i = qint32(d);
                char b[4];
                std::memcpy(b, &i, 4);
                m_out.append(b, 4);
            } else {
                u8(6);
                char b[8];
                std::memcpy(b, &d, 8);
                // Stored with its two 32-bit halves swapped.
                m_out.append(b + 4, 4);
                m_out.append(b, 4);
            }
        }
    }

    // Starts an action with data; returns where its length goes.
    int begin(A code)
    {
        u8(code);
        const int at = int(m_out.size());
        u16(0);
        return at;
    }
    void finish(int at)
    {
        const int len = int(m_out.size()) - at - 2;
        m_out[at] = char(len & 0xFF);
        m_out[at + 1] = char(len >> 8);
    }
    void fixup(int at, int base, const QString &label) { m_fixups.push_back({at, base, label}); }

    void run(const QString &source)
    {
        for (const QString &s : statements(source))
            statement(s);
        for (const Fixup &f : m_fixups) {
            if (!m_labels.contains(f.label))
                throw std::runtime_error(("unknown label " + f.label).toStdString());
            const int v = m_labels.value(f.label) - f.base;
            m_out[f.at] = char(v & 0xFF);
            m_out[f.at + 1] = char((v >> 8) & 0xFF);
        }
    }

    void statement(const QString &s)
    {
        if (s.endsWith(QLatin1Char(':')) && !s.contains(QLatin1Char(' '))) {
            m_labels.insert(s.chopped(1), int(m_out.size()));
            return;
        }
        const QStringList t = tokens(s);
        const QString op = t.value(0).toLower();
        auto arg = [&](int i) { return text(t.value(i)); };
        if (const int code = simpleOp(op); code >= 0) {
            u8(code);
        } else if (op == QLatin1String("push")) {
            const int at = begin(A::Push);
            for (int i = 1; i < t.size(); ++i)
                pushValue(t[i]);
            finish(at);
        } else if (op == QLatin1String("call")) {
            u8(A::Call); // Call has the long form with an empty body
            u16(0);
        } else if (op == QLatin1String("pool")) {
            const int at = begin(A::ConstantPool);
            u16(int(t.size()) - 1);
            for (int i = 1; i < t.size(); ++i)
                str(arg(i));
            finish(at);
        } else if (op == QLatin1String("jump") || op == QLatin1String("if")) {
            u8(op == QLatin1String("jump") ? A::Jump : A::If);
            u16(2);
            const int at = int(m_out.size());
            u16(0);
            fixup(at, at + 2, arg(1));
        } else if (op == QLatin1String("gotoframe")) {
            const int at = begin(A::GotoFrame);
            u16(arg(1).toInt());
            finish(at);
        } else if (op == QLatin1String("gotolabel") || op == QLatin1String("settarget")) {
            const int at = begin(op == QLatin1String("gotolabel") ? A::GotoLabel : A::SetTarget);
            str(arg(1));
            finish(at);
        } else if (op == QLatin1String("geturl")) {
            const int at = begin(A::GetUrl);
            str(arg(1));
            str(arg(2));
            finish(at);
        } else if (op == QLatin1String("store")) {
            const int at = begin(A::StoreRegister);
            u8(arg(1).toInt());
            finish(at);
        } else if (op == QLatin1String("geturl2")) {
            const int at = begin(A::GetUrl2);
            u8(arg(1).toInt());
            finish(at);
        } else if (op == QLatin1String("gotoframe2")) {
            const int at = begin(A::GotoFrame2);
            const int flags = arg(1).toInt();
            u8(flags);
            if (flags & 2)
                u16(arg(2).toInt());
            finish(at);
        } else if (op == QLatin1String("waitforframe")) {
            const int at = begin(A::WaitForFrame);
            u16(arg(1).toInt());
            u8(arg(2).toInt());
            finish(at);
        } else if (op == QLatin1String("waitforframe2")) {
            const int at = begin(A::WaitForFrame2);
            u8(arg(1).toInt());
            finish(at);
        } else if (op == QLatin1String("with")) {
            const int at = begin(A::With);
            const int sizeAt = int(m_out.size());
            u16(0);
            finish(at);
            fixup(sizeAt, int(m_out.size()), arg(1));
        } else if (op == QLatin1String("function") || op == QLatin1String("function2")) {
            const bool v2 = op == QLatin1String("function2");
            const int at = begin(v2 ? A::DefineFunction2 : A::DefineFunction);
            const QString name = arg(1) == QLatin1String("-") ? QString() : arg(1);
            str(name);
            int i = v2 ? 4 : 2;
            QStringList params;
            QString endLabel;
            for (int k = i; k < t.size(); ++k) {
                if (t[k].startsWith(QLatin1Char('>')))
                    endLabel = t[k].mid(1);
                else
                    params << arg(k);
            }
            u16(int(params.size()));
            if (v2) {
                u8(arg(2).toInt());
                const int flags = arg(3).toInt(nullptr, 0);
                u8(flags & 0xFF);
                u8(flags >> 8);
            }
            for (const QString &p : params) {
                if (v2) {
                    const int eq = p.indexOf(QLatin1Char('='));
                    u8(eq > 0 ? p.mid(eq + 1).toInt() : 0);
                    str(eq > 0 ? p.left(eq) : p);
                } else {
                    str(p);
                }
            }
            const int sizeAt = int(m_out.size());
            u16(0);
            finish(at);
            fixup(sizeAt, int(m_out.size()), endLabel);
        } else if (op == QLatin1String("try")) {
            // try CATCH FINALLY END [name | r:N]
            const QString catchL = arg(1), finallyL = arg(2), endL = arg(3);
            const QString var = t.size() > 4 ? arg(4) : QStringLiteral("e");
            const bool hasCatch = catchL != QLatin1String("-"), hasFinally = finallyL != QLatin1String("-");
            const bool inReg = var.startsWith(QLatin1String("r:"));
            const int at = begin(A::Try);
            u8((hasCatch ? 1 : 0) | (hasFinally ? 2 : 0) | (inReg ? 4 : 0));
            const int trySizeAt = int(m_out.size());
            u16(0);
            const int catchSizeAt = int(m_out.size());
            u16(0);
            const int finallySizeAt = int(m_out.size());
            u16(0);
            if (inReg)
                u8(var.mid(2).toInt());
            else
                str(var);
            finish(at);
            const int bodyStart = int(m_out.size());
            // Sizes are differences between labels; resolved with two fixups each.
            m_pendingTry.push_back({trySizeAt, catchSizeAt, finallySizeAt, bodyStart, catchL, finallyL, endL});
        } else {
            throw std::runtime_error(("unknown action " + op).toStdString());
        }
    }

    struct PendingTry {
        int trySizeAt, catchSizeAt, finallySizeAt, bodyStart;
        QString catchL, finallyL, endL;
    };
    std::vector<PendingTry> m_pendingTry;

public:
    // Try sizes need all labels; resolved after the pass.
    static QByteArray assembleWithTry(const QString &source, bool terminate = true)
    {
        ActionAssembler a;
        a.run(source);
        for (const PendingTry &p : a.m_pendingTry) {
            auto pos = [&](const QString &l, int fallback) { return l == QLatin1String("-") ? fallback : a.m_labels.value(l); };
            const int end = a.m_labels.value(p.endL);
            const int finallyStart = pos(p.finallyL, end);
            const int catchStart = pos(p.catchL, finallyStart);
            auto put = [&](int at, int v) {
                a.m_out[at] = char(v & 0xFF);
                a.m_out[at + 1] = char(v >> 8);
            };
            put(p.trySizeAt, catchStart - p.bodyStart);
            put(p.catchSizeAt, finallyStart - catchStart);
            put(p.finallySizeAt, end - finallyStart);
        }
        QByteArray out = a.m_out;
        if (terminate)
            out.append('\0');
        return out;
    }
};

// Assembles any source, Try blocks included.
inline QByteArray actions(const QString &source)
{
    return ActionAssembler::assembleWithTry(source);
}

} // namespace vedaris::flash::test
