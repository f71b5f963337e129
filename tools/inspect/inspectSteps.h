#pragma once
// The steps vedaris-inspect runs against a loaded window, in order.

#include <QString>
#include <QStringList>
#include <QList>

namespace vedaris {

class TSkStract;
class RecordingPlatform;

struct InspectStep {
    QString kind;  ///< do, click, dblclick, key, select, resize, wait, answer
    QStringList args;
};

/// Runs one step; returns an error text (empty on success).
QString runStep(TSkStract &engine, RecordingPlatform &platform, const InspectStep &step);

/// Parses the steps of the command line; \a error names the first bad argument.
QList<InspectStep> parseSteps(const QStringList &args, QString &error);

} // namespace vedaris
