// Plays one recorded AVM1 case with vedaris-swf and compares its trace with the
// output Flash Player recorded: avm1_trace VEDARIS_SWF CASE_DIR.
//
// The case's test.toml gives the frames to run (the first runs on load), the
// root timeline loops as in the standalone player, and input.json, where present,
// is played as events. Trace lines come escaped (\n, \r, \t, \\); a carriage
// return ends a line, as in the recordings.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

namespace {

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString unescape(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s.at(++i);
            out += n == QLatin1Char('n') ? QChar('\n') : n == QLatin1Char('r') ? QChar('\r') : n == QLatin1Char('t') ? QChar('\t') : n;
        } else {
            out += s.at(i);
        }
    }
    return out;
}

// The recordings end a line at every carriage return, so a traced "a\r" followed by the
// next trace spans an empty line too; only the recorded file's own CRLF endings fold.
QStringList lines(QString text, bool recorded)
{
    if (recorded)
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: avm1_trace VEDARIS_SWF CASE_DIR\n");
        return 2;
    }
    const QDir dir(args[2]);
    const QString toml = readText(dir.filePath("test.toml"));
    QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^num_ticks\\s*=\\s*(\\d+)"), QRegularExpression::MultilineOption).match(toml);
    if (!m.hasMatch())
        m = QRegularExpression(QStringLiteral("^num_frames\\s*=\\s*(\\d+)"), QRegularExpression::MultilineOption).match(toml);
    const int frames = m.hasMatch() ? m.captured(1).toInt() : 1;
    QStringList toolArgs{dir.filePath("test.swf"), "--ticks", QString::number(std::max(0, frames - 1)), "--loop"};
    if (dir.exists("input.json"))
        toolArgs << "--events" << dir.filePath("input.json");
    QProcess tool;
    tool.start(args[1], toolArgs);
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        std::fprintf(stderr, "vedaris-swf failed: %s\n", tool.readAllStandardError().constData());
        return 1;
    }
    QStringList traces;
    for (const QString &l : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("trace\t")))
            traces << unescape(l.mid(6));
    const QStringList got = lines(traces.join(QLatin1Char('\n')), false);
    const QStringList want = lines(readText(dir.filePath("output.txt")), true);
    for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i) {
        const QString g = got.value(i, QStringLiteral("(nothing)")), w = want.value(i, QStringLiteral("(nothing)"));
        if (g != w) {
            std::fprintf(stderr, "line %lld: got '%s', want '%s'\n", (long long)i + 1, qPrintable(g), qPrintable(w));
            return 1;
        }
    }
    return 0;
}
