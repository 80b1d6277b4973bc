/*
 * Checks where the sound module is searched for and what the player does when the module gives no
 * backend. The lookup test builds an install tree in a temporary folder, puts files or folders
 * named like the module where the row's masks say, and compares the path found with the one
 * expected. The refusal test hands a player a module path that yields nothing and counts its
 * signals. Both take the module's name from SoundBackendFileName, so the name written is the name
 * looked for.
 */
#include "shell/qt/sound/SoundBackend.h"
#include "shell/qt/sound/SoundPlayer.h"
#include "tests/support/RowName.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include "tests/sound/TestSounds.h"

namespace {

// Where a module of the player's file name lies, laid out as an installed program sees it: the
// working directory elsewhere, the executable in <prefix>/bin, the module below <prefix>/lib.
enum Place : unsigned { Work = 1, Bin = 2, Installed = 4, Nowhere = 0 };

// filesIn and folderIn are Place bits joined: Work | Bin | Installed is 7, and 7 & Bin is 2, so
// the executable's folder gets a file. One bit must not stand in both masks, as mkdir fails where
// a file already has the name.
struct BackendLookupRow {
    const char* name;
    unsigned filesIn;
    unsigned folderIn;
    Place expected;
};

class SoundBackendLookup : public ::testing::TestWithParam<BackendLookupRow> {};

TEST_P(SoundBackendLookup, FindsTheFirstPlaceThatHoldsTheModule) {
    const BackendLookupRow& row = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QMap<unsigned, QString> dirs{
        {Work, QDir(root.path()).filePath(QStringLiteral("work"))},
        {Bin, QDir(root.path()).filePath(QStringLiteral(TARVEX_TEST_INSTALL_BINDIR))},
        {Installed,
         QDir(root.path()).filePath(QStringLiteral(TARVEX_TEST_INSTALL_SOUND_BACKENDDIR))}};
    const QString name = SoundBackendFileName();
    for (auto place = dirs.begin(); place != dirs.end(); ++place) {
        ASSERT_TRUE(QDir().mkpath(place.value()));
        if ((row.filesIn & place.key()) != 0) {
            ASSERT_TRUE(WriteFile(QDir(place.value()).filePath(name), "module"));
        }
        if ((row.folderIn & place.key()) != 0) {
            ASSERT_TRUE(QDir(place.value()).mkdir(name));
        }
    }
    // Just the executable's folder is handed in, so the installed folder has to be worked out from
    // it, and a module in the working directory must stay unfound.
    const QString found = FindSoundFile(name, SoundBackendDirs(dirs.value(Bin)));
    if (row.expected == Nowhere) {
        EXPECT_TRUE(found.isEmpty()) << found.toStdString();
    } else {
        EXPECT_EQ(QDir::cleanPath(found),
                  QDir::cleanPath(QDir(dirs.value(row.expected)).filePath(name)));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Places, SoundBackendLookup, ::testing::Values(
    BackendLookupRow{"ExecutableFolderBeforeInstalled", Work | Bin | Installed, 0, Bin},
    BackendLookupRow{"InstalledFolderNext", Work | Installed, 0, Installed},
    BackendLookupRow{"WorkingDirectoryIsNeverTried", Work, 0, Nowhere},
    BackendLookupRow{"FolderOfThatNameIsPassedOver", Installed, Bin, Installed}),
    RowName<BackendLookupRow>);
// clang-format on

// A module that gives no backend: every sound, even one that is found and playable, is the alert.
struct RefusedModuleRow {
    const char* name;
    // Gives the module path to try; a row that needs a file of its own writes it into scratchDir.
    QString (*path)(const QString& scratchDir);
};

class SoundBackendRefused : public ::testing::TestWithParam<RefusedModuleRow> {};

TEST_P(SoundBackendRefused, EverySoundGivesTheAlert) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    SoundPlayer player;
    player.SetSearchDirs({QStringLiteral(TARVEX_TEST_SOUNDS_DIR)});
    player.SetBackendFile(GetParam().path(scratch.path()));
    QSignalSpy started(&player, &SoundPlayer::started);
    QSignalSpy alerted(&player, &SoundPlayer::alerted);
    player.Play(QStringLiteral("BOOM.wav"));
    player.Play(QStringLiteral("click.wav"));
    // No event loop runs before this, so both alerts have to come from within Play. The ASSERT
    // ends the test on a wrong count, as at(1) below needs two entries.
    ASSERT_EQ(alerted.count(), 2);
    EXPECT_EQ(alerted.at(0).at(0).toString(), QStringLiteral("BOOM.wav"));
    EXPECT_EQ(alerted.at(1).at(0).toString(), QStringLiteral("click.wav"));
    EXPECT_EQ(started.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, SoundBackendRefused,
    ::testing::Values(
        RefusedModuleRow{
            "NoFileAtThatPath",
            [](const QString& dir) { return QDir(dir).filePath(SoundBackendFileName()); }},
        RefusedModuleRow{"FileThatIsNoModule",
                         [](const QString& dir) {
                             // The literal is split after \x7F because a hex escape takes in the
                             // hex digits that follow it, and the E of ELF is one.
                             const QString path = QDir(dir).filePath(SoundBackendFileName());
                             return WriteFile(path,
                                              "\x7F"
                                              "ELF but no more\n")
                                        ? path
                                        : QString();
                         }},
        RefusedModuleRow{
            "ModuleWithoutTheFactory",
            [](const QString&) { return QStringLiteral(TARVEX_TEST_MODULE_WITHOUT_FACTORY); }},
        RefusedModuleRow{
            "FactoryThatGivesNone",
            [](const QString&) { return QStringLiteral(TARVEX_TEST_MODULE_FACTORY_GIVES_NONE); }},
        RefusedModuleRow{
            "ModuleOfAnotherVersion",
            [](const QString&) { return QStringLiteral(TARVEX_TEST_MODULE_OF_ANOTHER_VERSION); }}),
    RowName<RefusedModuleRow>);

}  // namespace
