// The one loader of the modules loaded on first use, on the sound module and the modules the
// player must refuse: what it refuses, and which modules it leaves loaded.
#include "shell/qt/ModuleFiles.h"
#include "shell/qt/sound/SoundBackend.h"
#include "shell/qt/sound/SoundPlayer.h"
#include "tests/support/RowName.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/sound/TestSounds.h"

namespace {

using Refusal = LoadedModule::Refusal;

// The path is made at run time by a lambda without captures: some rows name a module built
// beforehand, and one writes its file into the scratch folder first.
struct LoaderRow {
    const char* name;
    QString (*path)(const QString& scratchDir);
    Refusal refusal;
    bool staysLoaded;  // its factory was handed out
};

class ModuleLoader : public ::testing::TestWithParam<LoaderRow> {};

// The loader is only asked for the factory and the test never calls it, so a module whose factory
// returns null still counts as Refusal::None and stays loaded.
TEST_P(ModuleLoader, RefusesWhatItCannotTrustAndKeepsWhatItHandedOut) {
    const LoaderRow& row = GetParam();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString path = row.path(scratch.path());
    const LoadedModule module = LoadModule(path, kSoundBackendInterface);
    EXPECT_EQ(module.refusal, row.refusal);
    // A factory comes with Refusal::None and with no other result, so a caller may test either
    // one.
    EXPECT_EQ(module.factory != nullptr, row.refusal == Refusal::None);
    // The path is empty in the NoPath row, which has no library to ask about. It is also empty
    // when FileThatIsNoModule cannot write its file; that row expects NotLoaded rather than the
    // NoFile of an empty path, so a failed write does not pass unnoticed.
    if (!path.isEmpty()) {
        EXPECT_EQ(QLibrary(path).isLoaded(), row.staysLoaded);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modules, ModuleLoader, ::testing::Values(
    LoaderRow{"NoPath", [](const QString&) { return QString(); }, Refusal::NoFile, false},
    LoaderRow{"FileThatIsNoModule", [](const QString& dir) { const QString path = QDir(dir).filePath(SoundBackendFileName()); return WriteFile(path, "\x7F" "ELF but no more\n") ? path : QString(); }, Refusal::NotLoaded, false},
    LoaderRow{"ModuleOfAnotherVersion", [](const QString&) { return QStringLiteral(TARVEX_TEST_MODULE_OF_ANOTHER_VERSION); }, Refusal::OtherVersion, false},
    LoaderRow{"ModuleWithoutTheFactory", [](const QString&) { return QStringLiteral(TARVEX_TEST_MODULE_WITHOUT_FACTORY); }, Refusal::NoFactory, false},
    LoaderRow{"FactoryThatGivesNone", [](const QString&) { return QStringLiteral(TARVEX_TEST_MODULE_FACTORY_GIVES_NONE); }, Refusal::None, true},
    LoaderRow{"TheSoundModule", [](const QString&) { return QDir(QCoreApplication::applicationDirPath()).filePath(SoundBackendFileName()); }, Refusal::None, true}),
    RowName<LoaderRow>);
// clang-format on

}  // namespace
