#include "shell/qt/ModuleFiles.h"

#include <QDir>
#include <QFileInfo>

QStringList ModuleDirs(const QString& executableDir, const QString& installedFromBin) {
    return {executableDir, QDir::cleanPath(QDir(executableDir).filePath(installedFromBin))};
}

QString FindFileInDirs(const QString& fileName, const QStringList& dirs) {
    for (const QString& dir : dirs) {
        const QString path = QDir(dir).filePath(fileName);
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}
