#pragma once

#include <QString>
#include <QStringList>

// Where a module loaded on first use is looked for: beside the executable, as in the build tree,
// then `installedFromBin` (relative to the executable's folder), where the installed program
// keeps its modules.
QStringList ModuleDirs(const QString& executableDir, const QString& installedFromBin);

// The path of `fileName` in the first of `dirs` that holds it as a file; empty when none does.
QString FindFileInDirs(const QString& fileName, const QStringList& dirs);
