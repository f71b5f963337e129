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
TreeFileNode parseTreeLine(QStringView line, TreeLineFormat format, int *depth);

/// The placement rules, one line at a time, for readers that build as they go.
class TreeFilePlacer {
public:
    struct Place {
        int node = -1;         ///< index of the node made, or of the node attached to
        bool attached = false; ///< the line made no node
    };
    /// Places \a node, read at \a depth: sets its level and parent when it
    /// makes a node (the first line is a top-level node whatever its depth).
    Place place(TreeFileNode &node, int depth);

private:
    QList<int> m_lastAtLevel; ///< [l]: the most recent node of level l
    int m_count = 0;
    int m_previousLevel = -1;
};

/// Places every line (the first at the top level whatever its depth).
TreeFile readTreeFile(const QStringList &lines, TreeLineFormat format);

} // namespace vedaris
