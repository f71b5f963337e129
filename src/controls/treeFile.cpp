/*
 * Turns indented text lines into a flat list of nodes linked by parent indexes. parseTreeLine
 * splits a line, TreeFilePlacer decides from the lines before it whether it makes a node or
 * attaches to the last one, and readTreeFile stores the outcome. Lines must be placed in file
 * order, as the placer keeps running state.
 */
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

TreeFileNode parseTreeLine(QStringView line, TreeLineFormat format, int *depth)
{
    qsizetype d = 0;
    while (d < line.size() && (line.at(d) == u'\t' || line.at(d) == u' '))
        ++d;
    *depth = int(qMin<qsizetype>(d, 1 << 30));
    const QStringView rest = line.mid(d);
    TreeFileNode node;
    const qsizetype first = rest.indexOf(u';');
    if (first < 0) {
        node.caption = rest.toString();
        return node;
    }
    node.caption = rest.left(first).toString();
    const QStringView tail = rest.mid(first + 1);
    // The two formats part here: for "a; b ;c;d" Tree gives the link "b" and the picture "c;d",
    // TreeEx the link " b ;c;d".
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

TreeFilePlacer::Place TreeFilePlacer::place(TreeFileNode &node, int depth)
{
    // With depths 0, 1, 3, 1 the third line attaches to node 1 and leaves m_previousLevel at 1, so
    // the fourth becomes node 2 under node 0.
    if (m_count == 0)
        depth = 0;
    else if (depth > m_previousLevel + 1)
        return {m_count - 1, true};
    node.level = depth;
    node.parent = depth == 0 ? -1 : m_lastAtLevel.at(depth - 1);
    // Drops the entries of deeper levels, whose branch has ended; a later line must not find its
    // parent there.
    m_lastAtLevel.resize(depth + 1);
    m_lastAtLevel[depth] = m_count;
    m_previousLevel = depth;
    return {m_count++, false};
}

TreeFile readTreeFile(const QStringList &lines, TreeLineFormat format)
{
    TreeFile out;
    out.nodes.reserve(lines.size());
    out.lines.reserve(lines.size());
    TreeFilePlacer placer;
    for (const QString &line : lines) {
        int depth = 0;
        TreeFileNode node = parseTreeLine(line, format, &depth);
        const TreeFilePlacer::Place at = placer.place(node, depth);
        TreeFileLine placed;
        placed.node = at.node;
        placed.attached = at.attached;
        // An attached line's caption is dropped. Appending in the other case keeps the list in
        // step with the placer's count.
        if (at.attached) {
            placed.link = std::move(node.link);
            placed.picture = std::move(node.picture);
        } else {
            out.nodes.append(std::move(node));
        }
        out.lines.append(placed);
    }
    return out;
}

} // namespace vedaris
