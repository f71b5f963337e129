#include "controls/treeFile.h"

namespace vedaris {

namespace {

// Trimming removes blanks and control characters, as the course format's
// Trim does (everything up to the space character).
QStringView trimControls(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

} // namespace

TreeFileNode parseTreeLine(const QString &line, TreeLineFormat format, int *depth)
{
    qsizetype d = 0;
    while (d < line.size() && (line.at(d) == u'\t' || line.at(d) == u' '))
        ++d;
    *depth = int(qMin<qsizetype>(d, 1 << 30));
    const QStringView rest = QStringView(line).mid(d);
    TreeFileNode node;
    const qsizetype first = rest.indexOf(u';');
    if (first < 0) {
        node.caption = rest.toString();
        return node;
    }
    node.caption = rest.left(first).toString();
    const QStringView tail = rest.mid(first + 1);
    if (format == TreeLineFormat::TreeEx) {
        node.link = tail.toString();
        return node;
    }
    const qsizetype second = tail.indexOf(u';');
    node.link = trimControls(second < 0 ? tail : tail.left(second)).toString();
    if (second >= 0)
        node.picture = tail.mid(second + 1).toString();
    return node;
}

TreeFile readTreeFile(const QStringList &lines, TreeLineFormat format)
{
    TreeFile out;
    out.nodes.reserve(lines.size());
    out.lines.reserve(lines.size());
    // lastAtLevel[l]: the most recent node of level l.
    QList<int> lastAtLevel;
    for (const QString &line : lines) {
        int depth = 0;
        TreeFileNode node = parseTreeLine(line, format, &depth);
        TreeFileLine placed;
        const int previousLevel = out.nodes.isEmpty() ? -1 : out.nodes.constLast().level;
        if (out.nodes.isEmpty()) {
            depth = 0;
        } else if (depth > previousLevel + 1) {
            placed.node = int(out.nodes.size()) - 1;
            placed.attached = true;
            placed.link = std::move(node.link);
            placed.picture = std::move(node.picture);
            out.lines.append(placed);
            continue;
        }
        node.level = depth;
        node.parent = depth == 0 ? -1 : lastAtLevel.at(depth - 1);
        lastAtLevel.resize(depth + 1);
        lastAtLevel[depth] = int(out.nodes.size());
        placed.node = int(out.nodes.size());
        out.nodes.append(std::move(node));
        out.lines.append(placed);
    }
    return out;
}

} // namespace vedaris
