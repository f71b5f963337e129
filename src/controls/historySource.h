#pragma once
// What a history menu needs from the control whose history it lists: the
// HTML view (pages it showed) and the content tree (nodes it selected). Both
// count from the newest entry, index 0. The engine finds the interface on a
// registered object with dynamic_cast, so a control only has to inherit it.

#include <QString>
#include <QStringList>

namespace vedaris {

class HistorySource {
public:
    virtual ~HistorySource() = default;

    /// The entry shown now (the HTML view's history index, the tree's history
    /// position); -1 when there is none.
    virtual int historyIndex() const = 0;
    /// One string per entry, newest first: the page file names of an HTML
    /// view, the recorded node commands of a tree (empty for an entry that
    /// recorded nothing).
    virtual QStringList historyFiles() const = 0;
    /// The caption of each entry, parallel to historyFiles().
    virtual QStringList historyTitles() const = 0;
    /// The entry the control shows right now, compared with historyFiles() to
    /// mark it in a full history menu (a tree's selected node command).
    virtual QString currentHistoryEntry() const { return QString(); }
};

} // namespace vedaris
