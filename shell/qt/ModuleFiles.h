#pragma once

#include <QString>
#include <QStringList>

// A module loaded on first use: a shared library of its own, so that the program starts without
// the libraries only the module links (the sound server's client, Qt Charts, Qt TextToSpeech).
// Each exports two C functions: its factory, and `int <version>()`, the version of the interface
// it was built with.
struct ModuleInterface {
    const char* factory;  // the factory's exported name
    const char* version;  // the exported name of the function that gives the module's version
    int expected;         // this build's version, raised whenever the interface changes
};

// Where a module loaded on first use is looked for: beside the executable, as in the build tree,
// then `installedFromBin` (relative to the executable's folder), where the installed program
// keeps its modules.
QStringList ModuleDirs(const QString& executableDir, const QString& installedFromBin);

// The path of `fileName` in the first of `dirs` that holds it as a file; empty when none does.
QString FindFileInDirs(const QString& fileName, const QStringList& dirs);

// What LoadModule found.
struct LoadedModule {
    enum class Refusal { None, NoFile, NotLoaded, OtherVersion, NoFactory };
    Refusal refusal = Refusal::None;
    // The factory, to be cast to the interface's own type; nullptr when refused.
    QFunctionPointer factory = nullptr;
    // The loader's own words for NotLoaded and NoFactory.
    QString error;

    template <typename Factory>
    Factory As() const {
        return reinterpret_cast<Factory>(factory);
    }
};

// The one loader of every module: loads the module at `path` (none when empty), checks that it
// was built for the version of `interface` this build expects, and finds its factory. A module
// whose factory is handed out stays loaded for the rest of the run: its objects, threads and the
// state of the libraries it links outlive whoever called. One refused before that is unloaded.
LoadedModule LoadModule(const QString& path, const ModuleInterface& interface);
