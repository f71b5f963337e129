#pragma once
// The content file of a tree: one node per line, each leading tab or space
// one level deeper. The reader is a pure function of the lines, so the
// placement rules can be tested and fuzzed without a widget.

#include <QList>
#include <QString>
#include <QStringList>

namespace vedaris {

enum class TreeLineFormat {
    Tree,   ///< caption;link;picture (link trimmed, picture the rest)
    TreeEx, ///< caption;link (link all the rest, untrimmed)
};

struct TreeFileNode {
    QString caption;
    QString link;
    QString picture;  ///< Tree only; empty for none
    int level = 0;    ///< depth in the tree, 0 = top level
    int parent = -1;  ///< index of the parent node, -1 at the top level
};

struct TreeFileLine {
    /// Index into TreeFile::nodes of the node this line made, or of the node
    /// it was attached to (attached is then true).
    int node = -1;
    /// A line deeper than one level below the node before it makes no node:
    /// its link (and picture) go to the node made before it.
    bool attached = false;
    QString link;    ///< attached lines only: a placed line's link is its node's
    QString picture; ///< attached lines only
};

struct TreeFile {
    QList<TreeFileNode> nodes;
    QList<TreeFileLine> lines; ///< one per input line, in order
};

/// Splits one line into depth, caption, link and picture.
TreeFileNode parseTreeLine(const QString &line, TreeLineFormat format, int *depth);

/// Places every line (the first at the top level whatever its depth).
TreeFile readTreeFile(const QStringList &lines, TreeLineFormat format);

} // namespace vedaris
