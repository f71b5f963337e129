#pragma once
// Modules of the program's own that it opens when first needed instead of
// linking them: Qt Multimedia, which the sound output and the media player
// need, and the two dozen libraries it links (the sound server's client,
// codecs, Qt Network) would otherwise be loaded before main() runs.

#include <QString>
#include <QtGlobal>

namespace vedaris {

/// The entry \a entry of the module whose file is \a fileName, opened on
/// first use and kept for the life of the process. The module is looked for
/// in \a dirFromProgram relative to the program's directory (where it is
/// installed), then, for a program that runs from the build tree (the
/// program, tests and tools before installation), at \a builtPath where this
/// build made it. On failure returns
/// null and, when \a why is given, puts the loader's reasons there.
QFunctionPointer moduleEntry(const QString &dirFromProgram, const QString &builtPath, const char *entry,
                             QString *why = nullptr);

} // namespace vedaris
