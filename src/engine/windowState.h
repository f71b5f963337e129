#pragma once
// Per-window values in the user's settings store under the script's
// `reg_dat` key: the saved window bounds ("pos_" + window name) and the
// favorites, which share the string reader and writer.

#include <QString>

namespace vedaris {

class TSkStract;

/// Writes a string value under the engine's RegPath; reports when no reg_dat is set.
void WriteReg(TSkStract &engine, const QString &name, const QString &text);
/// Reads a string value under RegPath; empty when missing (reports when no reg_dat is set).
QString ReadReg(TSkStract &engine, const QString &name);
/// The settings-store key of value \a name under \a regPath ("Software\\A" → "Software/A/name").
QString regKey(const QString &regPath, const QString &name);

/// Stores "top;left;width;height;maximized" under "pos_" + the window's class name.
void SavePosition(TSkStract &engine);
/// Applies the stored bounds, if all four are there.
void RestorePosition(TSkStract &engine);

} // namespace vedaris
