/*
 * Finds a shared library in a list of folders and loads it, handing out its factory only after a
 * version check. An empty path from FindFileInDirs can go straight to LoadModule, which reports it
 * as NoFile. Each refusal returns with a null factory.
 */
#include "shell/qt/ModuleFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

QStringList ModuleDirs(const QString& executableDir, const QString& installedFromBin) {
    // With "/opt/app/bin" and "../lib/app" the second folder is "/opt/app/lib/app"; cleanPath
    // folds the "..".
    return {executableDir, QDir::cleanPath(QDir(executableDir).filePath(installedFromBin))};
}

QString FindFileInDirs(const QString& fileName, const QStringList& dirs) {
    for (const QString& dir : dirs) {
        const QString path = QDir(dir).filePath(fileName);
        // A folder of the same name is passed over and the search goes on.
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}

LoadedModule LoadModule(const QString& path, const ModuleInterface& interface) {
    using Refusal = LoadedModule::Refusal;
    LoadedModule loaded;
    if (path.isEmpty()) {
        loaded.refusal = Refusal::NoFile;
        return loaded;
    }
    QLibrary module(path);
    if (!module.load()) {
        loaded.refusal = Refusal::NotLoaded;
        loaded.error = module.errorString();
        return loaded;
    }
    // Nothing else of a module of another version is trusted: its classes may be laid out
    // otherwise.
    const auto version = reinterpret_cast<int (*)()>(module.resolve(interface.version));
    // A module that lacks the version function is refused just like one that returns another
    // number.
    if (version == nullptr || version() != interface.expected) {
        loaded.refusal = Refusal::OtherVersion;
        module.unload();
        return loaded;
    }
    loaded.factory = module.resolve(interface.factory);
    if (loaded.factory == nullptr) {
        loaded.refusal = Refusal::NoFactory;
        loaded.error = module.errorString();
        module.unload();
    }
    // QLibrary leaves a loaded library loaded when it goes.
    return loaded;
}
