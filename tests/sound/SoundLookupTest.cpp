/*
 * Checks the search that turns a sound's name into a path. For bare names the fixture lays out
 * three folders under a temporary root, each row fills them with files or folders called
 * click.wav, and the first place in search order that holds a real file must win. The plain tests
 * at the end cover names that skip this search: an empty one and absolute paths.
 */
#include "shell/qt/sound/SoundPlayer.h"
#include "tests/support/RowName.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include "tests/sound/TestSounds.h"

namespace {

// The three places a bare name is looked for, laid out as an installed program sees them: the
// working directory elsewhere, the executable in <prefix>/bin, the sounds below <prefix>/share.
enum Place : unsigned { Work = 1, Bin = 2, Installed = 4, Nowhere = 0 };

struct LookupRow {
    const char* name;
    unsigned filesIn;   // where a file of that name lies
    unsigned folderIn;  // where a folder of that name lies
    Place expected;
};

class SoundLookup : public ::testing::TestWithParam<LookupRow> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        const QDir root(m_root.path());
        m_dirs[Work] = root.filePath(QStringLiteral("work"));
        m_dirs[Bin] = root.filePath(QStringLiteral(TARVEX_TEST_INSTALL_BINDIR));
        m_dirs[Installed] = root.filePath(QStringLiteral(TARVEX_TEST_INSTALL_SOUNDSDIR));
        for (const QString& dir : m_dirs) {
            ASSERT_TRUE(QDir().mkpath(dir));
        }
    }
    // A place without an entry, Nowhere included, gives an empty string, which QDir takes as the
    // current directory. The test therefore deals with Nowhere before it calls this.
    QString Dir(unsigned place) const { return m_dirs.value(place); }

    QTemporaryDir m_root;
    QMap<unsigned, QString> m_dirs;
};

TEST_P(SoundLookup, FindsTheFirstPlaceThatHoldsTheFile) {
    const LookupRow& row = GetParam();
    const QString name = QStringLiteral("click.wav");
    for (unsigned place : {Work, Bin, Installed}) {
        if ((row.filesIn & place) != 0) {
            ASSERT_TRUE(WriteFile(QDir(Dir(place)).filePath(name), SilentWave()));
        }
        // In FolderOfThatNameIsPassedOver the masks are 2 for files and 1 for folders: the working
        // directory holds a folder click.wav, and the search must go on to the file beside the
        // executable.
        if ((row.folderIn & place) != 0) {
            ASSERT_TRUE(QDir(Dir(place)).mkdir(name));
        }
    }
    // The installed folder is not passed, so it has to follow from the executable's folder.
    const QString found = FindSoundFile(name, SoundSearchDirs(Dir(Work), Dir(Bin)));
    if (row.expected == Nowhere) {
        EXPECT_TRUE(found.isEmpty()) << found.toStdString();
    } else {
        EXPECT_EQ(QDir::cleanPath(found), QDir::cleanPath(QDir(Dir(row.expected)).filePath(name)));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Places, SoundLookup, ::testing::Values(
    LookupRow{"WorkingDirectoryBeforeAll", Work | Bin | Installed, 0, Work},
    LookupRow{"ExecutableFolderBeforeInstalled", Bin | Installed, 0, Bin},
    LookupRow{"InstalledFolderLast", Installed, 0, Installed},
    LookupRow{"WorkingDirectoryAlone", Work, 0, Work},
    LookupRow{"NowhereIsNotFound", 0, 0, Nowhere},
    LookupRow{"FolderOfThatNameIsPassedOver", Bin, Work, Bin},
    LookupRow{"OnlyFoldersIsNotFound", 0, Work | Bin | Installed, Nowhere}),
    RowName<LookupRow>);
// clang-format on

TEST(SoundLookupNames, EmptyNameIsNotFoundEvenWhereFoldersExist) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An empty name joined to a folder gives the folder itself, which exists, so a test for
    // existence alone would report a hit.
    EXPECT_TRUE(FindSoundFile(QString(), {dir.path()}).isEmpty());
}

TEST(SoundLookupNames, AbsoluteNameIsTakenAsItStands) {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("BOOM.wav"));
    ASSERT_TRUE(WriteFile(path, SilentWave()));
    // A file of the same name in the search folder shows that the absolute path wins over the
    // search.
    ASSERT_TRUE(
        WriteFile(QDir(elsewhere.path()).filePath(QStringLiteral("BOOM.wav")), SilentWave()));
    EXPECT_EQ(FindSoundFile(path, {elsewhere.path()}), path);
    EXPECT_TRUE(
        FindSoundFile(QDir(dir.path()).filePath(QStringLiteral("gone.wav")), {elsewhere.path()})
            .isEmpty());
}

}  // namespace
