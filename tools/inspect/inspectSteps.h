#pragma once
// The steps vedaris-inspect runs against a loaded window, in order.

#include <QString>
#include <QStringList>
#include <QList>

namespace vedaris {

class TSkStract;
class RecordingPlatform;

struct InspectStep {
    QString kind;  ///< do, click, dblclick, key, select, resize, wait, answer, menu
    QStringList args;
};

/// Runs one step; returns an error text (empty on success). An exception a
/// command raises is shown as the program shows it (a message box).
QString runStep(TSkStract &engine, RecordingPlatform &platform, const InspectStep &step);

/// Parses the steps of the whole command line (\a args[0] is the program),
/// skipping the options with values; \a error names the first argument that
/// is neither (an unknown option or step, a stray word) or lacks its values.
QList<InspectStep> parseSteps(const QStringList &args, QString &error);

} // namespace vedaris
