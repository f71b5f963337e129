#pragma once
// Command strings: "name*arg*arg//name*arg". Commands are split at each "//",
// a command's name ends at its first "*", arguments are separated by "*".
// There is no quoting: no argument can hold "*" or "//". Nothing is trimmed,
// names are lower-cased, arguments keep their case, and empty pieces vanish
// (a command with an empty name, an empty argument).

#include <QList>
#include <QString>
#include <QStringList>

namespace vedaris {

/// One parsed command.
struct RCommand {
    QString Name;    ///< the command name, lower-cased
    QString ArgText; ///< raw text after the first "*", empty pieces included, case kept
    QStringList Args; ///< the non-empty arguments in order
    QString Tail;    ///< the rest of the command string after this command's "//"
};

/// A command string parsed at construction. The dispatcher walks it as a
/// plain record (Count, Commands); keep it const once built.
class TSkCommand {
public:
    explicit TSkCommand(const QString &commandString);

    /// Command \a index recomposed: its name, then "*" and each argument.
    /// Empty for an index out of range.
    QString GetText(int index) const;

    int Count = 0;            ///< number of commands
    QList<RCommand> Commands; ///< the commands in order
};

/// Argument \a index, or "" past the end. An argument "open_file(mask)" (any
/// case; also plain "open_file") is replaced by the file chosen in an
/// open-file dialog filtered with "*" + mask, lower-cased; "" on cancel.
QString GetArg(const QStringList &args, int index);

/// \a action with every "insert" (lower case only) replaced by \a value.
/// Without an "insert" and with \a append, \a value becomes one more
/// argument ("*" added unless the action ends in one); without \a append the
/// action is returned unchanged. An empty action gives "".
QString InsertValue(const QString &action, const QString &value, bool append);

} // namespace vedaris
