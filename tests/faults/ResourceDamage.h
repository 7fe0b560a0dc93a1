#pragma once

#include <QString>
#include <QStringList>

// Copies of the built resources that a test may damage at will, one file at a time.
namespace resourcedamage {

enum class Damage { removed, truncated, corrupted };

const char* name(Damage damage);

// The build's resources folder (what the program finds beside its binary).
QString builtRoot();

// Copies every file under `from` into `to`, keeping the folders. False when a copy fails.
bool copyTree(const QString& from, const QString& to);

// Damages the file at `path`:
// - removed: the file is gone;
// - truncated: documents and images keep their first half; sounds keep only the start of their
//   header (audio is made to survive losing its tail, so a cut further on still plays);
// - corrupted: every byte replaced by seeded garbage, the length kept.
// False when the file could not be damaged.
bool damage(const QString& path, Damage damage);

} // namespace resourcedamage
