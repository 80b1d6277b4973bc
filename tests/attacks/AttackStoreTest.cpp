// The program's attacks file: kept after each change, and never written over when it cannot be
// read as attacks; a newer file is read only; a full disk or a read-only folder loses nothing.
#include "attacks/AttackStore.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchFilesystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Writes the bytes as they are, in binary. The folders are made first because an ofstream does not
// make them, and its failure would go unnoticed here. The stream is a temporary, so the file is
// closed before the store under test opens it.
void WriteAll(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives an equal list for an equal name, so a test can save one call's result and compare what is
// read back with another's.
std::vector<Character> OneCharacter(const std::string& name) {
    Attack punch;
    punch.name = "Punch";
    punch.dice = 4;
    return {{name, "", {punch}}};
}

// Gives a test its own folder, named by process id and test name, so that tests run side by side
// do not meet. The file's path lies one folder deeper, in "tarvex", which SetUp leaves unmade: a
// test makes it, or the store has to.
class Store : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        folder = fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") /
                 ("tarvex-store-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed before TearDown may have left a folder under the same process id.
        fs::remove_all(folder);
        path = folder / "tarvex" / "attacks.json";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    fs::path path;
};

TEST_F(Store, StartsEmptyMakesItsFolderAndReadsBackAfterARestart) {
    AttackStore store(path.string());
    const AttackStore::Opened opened = store.Open();
    EXPECT_TRUE(opened.characters.empty());
    EXPECT_EQ(opened.message, "");
    EXPECT_FALSE(fs::exists(path));  // nothing written before a change
    ASSERT_TRUE(store.Save(OneCharacter("Thug")).saved);

    // A second store on the same path stands for the restart: it gets nothing from the first but
    // the file.
    AttackStore restarted(path.string());
    const AttackStore::Opened again = restarted.Open();
    EXPECT_EQ(again.characters, OneCharacter("Thug"));
    EXPECT_EQ(again.message, "");
    EXPECT_EQ(restarted.SavePath(), path.string());
}

TEST_F(Store, KeepsADamagedFileByteForByteAndSavesBesideIt) {
    // The format and version are right, but the text breaks off inside a key and ends in 0xFF, a
    // byte that no UTF-8 text holds.
    const std::string damaged = "{\"format\":\"tarvex-attacks\",\"version\":1,\"charac\xFF";
    WriteAll(path, damaged);
    AttackStore store(path.string());
    const AttackStore::Opened opened = store.Open();
    EXPECT_TRUE(opened.characters.empty());
    // The text looked for stops inside the parentheses, so the parser's own detail after "not
    // JSON" may vary.
    EXPECT_NE(opened.message.find("'" + path.string() + "' cannot be read as attacks (not JSON"),
              std::string::npos)
        << opened.message;
    // Open already names this file in its message, but it comes into being with the first Save,
    // which SavePath then reports.
    const fs::path beside = folder / "tarvex" / "attacks-2.json";
    EXPECT_NE(opened.message.find(beside.string()), std::string::npos) << opened.message;
    EXPECT_FALSE(fs::exists(beside));  // only after a change

    ASSERT_TRUE(store.Save(OneCharacter("Thug")).saved);
    EXPECT_EQ(ReadAll(path), damaged);
    EXPECT_EQ(store.SavePath(), beside.string());

    // The next start reads the list saved beside, and still tells of the damaged one.
    AttackStore restarted(path.string());
    // The restarted store is given the damaged file's path again and has to find attacks-2.json by
    // itself.
    const AttackStore::Opened again = restarted.Open();
    EXPECT_EQ(again.characters, OneCharacter("Thug"));
    EXPECT_NE(again.message.find("cannot be read as attacks"), std::string::npos);
    EXPECT_EQ(ReadAll(path), damaged);
}

TEST_F(Store, KeepsAFileItMayNotReadAndAFolderInItsPlace) {
    fs::create_directories(path);  // a folder where the file would be
    AttackStore store(path.string());
    const AttackStore::Opened opened = store.Open();
    EXPECT_NE(opened.message.find("it is a folder"), std::string::npos) << opened.message;
    // The save succeeds although its first choice of place is taken, and the folder there is
    // neither removed nor replaced.
    ASSERT_TRUE(store.Save(OneCharacter("Thug")).saved);
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(Store, OpensANewerFileReadOnlyAndNeverWritesIt) {
    // Version 7 comes with an extra member, "glow", in the attack. The attack is still read, with
    // its 4 dice, while Writable turns false.
    const std::string newer =
        R"({"format":"tarvex-attacks","version":7,"characters":[{"name":"Thug","attacks":[{"name":"Punch","dice":4,"glow":1}]}]})";
    WriteAll(path, newer);
    AttackStore store(path.string());
    const AttackStore::Opened opened = store.Open();
    EXPECT_FALSE(store.Writable());
    EXPECT_NE(opened.message.find("newer Tarvex (format version 7)"), std::string::npos)
        << opened.message;
    // An assertion, since the next line indexes the first character and must not run on an empty
    // list.
    ASSERT_EQ(opened.characters.size(), 1u);
    EXPECT_EQ(opened.characters[0].attacks.at(0).dice, 4);
    // The list saved has another name than the file's, so a write that happened in spite of the
    // refusal would show in the bytes.
    const FileSaveResult save = store.Save(OneCharacter("Other"));
    EXPECT_FALSE(save.saved);
    EXPECT_EQ(ReadAll(path), newer);
}

TEST(StoreOnASmallFilesystem, AFullDiskIsReportedAndLosesNothingSaved) {
    ScratchFilesystem disk(ScratchFilesystem::Kind::Full);
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.Why();
    }
    // What was saved before the disk filled up: written in the file's place by hand.
    const fs::path path = fs::path(disk.Path()) / "attacks.json";
    // Without the filler there is room for the first save. It is written anew below, once that
    // save is in place.
    fs::remove(fs::path(disk.Path()) / "filler");
    AttackStore store(path.string());
    store.Open();
    ASSERT_TRUE(store.Save(OneCharacter("Thug")).saved);
    const std::string saved = ReadAll(path);
    {
        std::ofstream filler(fs::path(disk.Path()) / "filler", std::ios::binary);
        const std::string page(4096, 'x');
        // Adds pages of 4096 bytes until one fails. The flush belongs in the condition: a write
        // may go no further than the stream's buffer, and a full disk would then be noticed too
        // late.
        while (filler.write(page.data(), static_cast<std::streamsize>(page.size())) &&
               filler.flush()) {
        }
    }
    std::vector<Character> bigger = OneCharacter("Thug");
    // A note of kMaxNoteBytes makes this list larger than the saved one, so it needs room that the
    // disk no longer has.
    bigger[0].note = std::string(kMaxNoteBytes, 'n');
    const FileSaveResult save = store.Save(bigger);
    EXPECT_FALSE(save.saved);
    EXPECT_NE(save.reason, "");
    EXPECT_EQ(ReadAll(path), saved);
}

TEST(StoreOnASmallFilesystem, AReadOnlyFolderIsReported) {
    ScratchFilesystem disk(ScratchFilesystem::Kind::ReadOnly);
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.Why();
    }
    // The "tarvex" folder is not there either, so the save meets the read-only file system before
    // there is any file to write.
    AttackStore store((fs::path(disk.Path()) / "tarvex" / "attacks.json").string());
    store.Open();
    const FileSaveResult save = store.Save(OneCharacter("Thug"));
    EXPECT_FALSE(save.saved);
    EXPECT_NE(save.reason.find("Read-only file system"), std::string::npos) << save.reason;
}

TEST(StorePath, FollowsTheConfigurationHome) {
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // Copied, because the setenv calls below may change or free what getenv pointed to. From there
    // on the pointer is tested for null and no longer read, which tells an unset variable from an
    // empty one.
    const std::string kept = before != nullptr ? before : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg/home", 1);
    EXPECT_EQ(DefaultAttacksPath(), "/cfg/home/tarvex/attacks.json");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    ::setenv("HOME", "/home/u", 1);
    // A relative XDG_CONFIG_HOME is passed over, and the path is built from HOME and ".config"
    // instead.
    EXPECT_EQ(DefaultAttacksPath(), "/home/u/.config/tarvex/attacks.json");
    if (before != nullptr) {
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

TEST(AttacksFile, RefusesAPipeWithoutWaitingOnIt) {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path pipe = fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") /
                          ("tarvex-attacks-pipe-" + std::to_string(::getpid()));
    // Opening a pipe for reading normally blocks until somebody opens it for writing. Nobody does
    // here, so a read that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const AttacksRead read = ReadAttacksFile(pipe.string());
    fs::remove(pipe);
    EXPECT_EQ(read.error, "it is not a regular file");
}

}  // namespace
