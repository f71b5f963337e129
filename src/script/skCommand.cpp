/*
 * Turns command strings into records and back: the constructor cuts the text at "//" and then at
 * "*", and GetText rebuilds one command from its record. GetArg resolves a single argument and may
 * open a file dialog to do so. InsertValue works on unparsed text, so a "*" or "//" inside the
 * inserted value acts as a separator when the result is parsed.
 */
#include "script/skCommand.h"

#include "archive/gPackUtils.h"
#include "archive/uUtils.h"

namespace vedaris {

namespace {

const QString kCommandSeparator = QStringLiteral("//");
const QString kArgSeparator = QStringLiteral("*");

} // namespace

TSkCommand::TSkCommand(const QString &commandString)
{
    QString rest = commandString;
    while (!rest.isEmpty()) {
        QString piece = CutToken(rest, kCommandSeparator);
        const QString name = CutToken(piece, kArgSeparator);
        if (name.isEmpty())
            continue;
        RCommand cmd;
        cmd.Name = name.toLower();
        // Taken before the loop below uses piece up. "Open*a**b//Exit" gives Name "open", ArgText
        // "a**b", Args a and b, and Tail "Exit".
        cmd.ArgText = piece;
        cmd.Tail = rest;
        while (!piece.isEmpty()) {
            const QString arg = CutToken(piece, kArgSeparator);
            if (!arg.isEmpty())
                cmd.Args.append(arg);
        }
        Commands.append(std::move(cmd));
        ++Count;
    }
}

QString TSkCommand::GetText(int index) const
{
    if (index < 0 || index >= Commands.size())
        return QString();
    const RCommand &cmd = Commands[index];
    QString text = cmd.Name;
    for (const QString &arg : cmd.Args)
        text += kArgSeparator + arg;
    return text;
}

QString GetArg(const QStringList &args, int index)
{
    if (index < 0 || index >= args.size())
        return QString();
    const QString &arg = args[index];
    QString rest = arg.toLower();
    if (CutToken(rest, QStringLiteral("(")) != QLatin1String("open_file"))
        return arg;
    const QString mask = CutToken(rest, QStringLiteral(")"));
    return OpenFileDialog(QLatin1Char('*') + mask);
}

QString InsertValue(const QString &action, const QString &value, bool append)
{
    if (action.isEmpty())
        return QString();
    static const QString word = QStringLiteral("insert");
    // A placeholder wins over append: the value goes in its place and is not added again at the
    // end.
    if (action.contains(word))
        return QString(action).replace(word, value);
    if (!append)
        return action;
    return action.endsWith(kArgSeparator) ? action + value : action + kArgSeparator + value;
}

} // namespace vedaris
