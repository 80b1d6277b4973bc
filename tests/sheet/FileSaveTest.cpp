// Saving a whole file: what is replaced, what is refused and left as it was, and the system's
// reason when the save fails.
#include "sheet/FileSave.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"
#include "tests/support/ScratchFilesystem.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kBytes = "#,Time\r\n1,2026-12-24 21:05:09\r\n";

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// What a name is, for telling whether it was left as it was.
struct Identity {
    bool exists = false;
    ino_t inode = 0;
    mode_t mode = 0;
    dev_t device = 0;
    bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return {};
    }
    return {true, status.st_ino, status.st_mode, status.st_rdev};
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A bound socket, closed with the test; the name stays.
struct BoundSocket {
    int fd = -1;
    ~BoundSocket() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

class Scratch {
public:
    explicit Scratch(const std::string& folder) : m_folder(folder) {}
    const std::string& Folder() const { return m_folder; }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    // A file system of its own, full or read-only; empty when it cannot be had here.
    std::string Filesystem(ScratchFilesystem::Kind kind) {
        m_filesystem = std::make_unique<ScratchFilesystem>(kind);
        if (!m_filesystem->Mounted()) {
            m_skip = m_filesystem->Why();
            return {};
        }
        return m_filesystem->Path();
    }
    void Skip(std::string why) { m_skip = std::move(why); }
    // Whether the folder is the test's own, that nothing else changes meanwhile.
    bool Owns(const std::string& folder) const {
        return folder.starts_with(m_folder) ||
               (m_filesystem != nullptr && m_filesystem->Mounted() &&
                folder.starts_with(m_filesystem->Path()));
    }
    const std::string& SkipReason() const { return m_skip; }
    BoundSocket socket;

private:
    std::string m_folder;
    std::unique_ptr<ScratchFilesystem> m_filesystem;
    std::string m_skip;
};

struct SaveCase {
    const char* name;
    // The path to save to, made under the scratch folder; empty to skip the row here.
    std::function<std::string(Scratch&)> place;
    // Empty when it is saved.
    std::string reason;
    // Refused before anything is written, for what it is.
    bool refused = false;
    // What else holds afterwards.
    std::function<void(const std::string& path)> then = nullptr;
};

// A fresh folder under TMPDIR for each row, removed with everything in it.
template <class Row>
class InScratchFolder : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarvex-save-test-XXXXXX";
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        m_scratch = std::make_unique<Scratch>(folder);
    }
    void TearDown() override {
        const std::string folder = m_scratch->Folder();
        m_scratch.reset();
        std::error_code error;
        fs::remove_all(folder, error);
    }
    std::unique_ptr<Scratch> m_scratch;
};

class SaveFile : public InScratchFolder<SaveCase> {};

TEST_P(SaveFile, ReplacesOnlyAFileAndSaysWhyNot) {
    const SaveCase& row = GetParam();
    const std::string path = row.place(*m_scratch);
    if (path.empty()) {
        GTEST_SKIP() << m_scratch->SkipReason();
    }
    const std::string folder = fs::path(path).parent_path().string();
    const std::string name = fs::path(path).filename().string();
    std::set<std::string> before = Entries(folder);
    const Identity was = IdentityOf(path);
    EXPECT_EQ(SaveTargetRefusal(path), row.refused ? row.reason : std::string());

    const FileSaveResult result = SaveFileReplacing(path, kBytes);

    EXPECT_EQ(result.reason, row.reason);
    EXPECT_EQ(result.saved, row.reason.empty());
    if (result.saved) {
        EXPECT_EQ(ReadAll(path), kBytes);
    } else {
        EXPECT_EQ(IdentityOf(path), was) << "the target was not left as it was";
    }
    if (row.then) {
        row.then(path);
    }
    // Nothing but the file itself is new there: no temporary is left beside it.
    if (m_scratch->Owns(folder)) {
        std::set<std::string> after = Entries(folder);
        before.erase(name);
        after.erase(name);
        EXPECT_EQ(after, before);
    }
}

std::string Refused(const char* what) {
    return std::string("It is ") + what + ", not a file; it was left as it was.";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Targets, SaveFile, ::testing::Values(
    SaveCase{"NewFile", [](Scratch& s) { return s.Path("new.csv"); }, ""},
    SaveCase{"FileKeepsItsPermissions", [](Scratch& s) { Write(s.Path("old.csv"), std::string(100000, 'x')); ::chmod(s.Path("old.csv").c_str(), 0640); return s.Path("old.csv"); }, "", false, [](const std::string& path) { struct stat status {}; ASSERT_EQ(::stat(path.c_str(), &status), 0); EXPECT_EQ(status.st_mode & 07777, 0640u); }},
    SaveCase{"LinkToAFileStaysALink", [](Scratch& s) { Write(s.Path("real.csv"), "old"); EXPECT_EQ(::symlink("real.csv", s.Path("link.csv").c_str()), 0); return s.Path("link.csv"); }, "", false, [](const std::string& path) { EXPECT_TRUE(fs::is_symlink(path)); EXPECT_EQ(ReadAll(fs::path(path).parent_path() / "real.csv"), kBytes); }},
    SaveCase{"NamedPipe", [](Scratch& s) { ::mkfifo(s.Path("pipe").c_str(), 0600); return s.Path("pipe"); }, Refused("a named pipe"), true},
    SaveCase{"Socket", [](Scratch& s) { sockaddr_un address{}; address.sun_family = AF_UNIX; const std::string path = s.Path("socket"); if (path.size() >= sizeof address.sun_path) { s.Skip("the folder's name is too long for a socket"); return std::string(); } std::strcpy(address.sun_path, path.c_str()); s.socket.fd = ::socket(AF_UNIX, SOCK_STREAM, 0); ::bind(s.socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address); return path; }, Refused("a socket"), true},
    SaveCase{"DevNull", [](Scratch&) { return std::string("/dev/null"); }, Refused("a device"), true},
    SaveCase{"Folder", [](Scratch& s) { fs::create_directory(s.Path("folder")); return s.Path("folder"); }, Refused("a folder"), true},
    SaveCase{"LinkToNothing", [](Scratch& s) { EXPECT_EQ(::symlink("gone.csv", s.Path("dangling.csv").c_str()), 0); return s.Path("dangling.csv"); }, "It is a link that leads to no file; it was left as it was.", true},
    SaveCase{"PathThroughAFile", [](Scratch& s) { Write(s.Path("plain"), "x"); return s.Path("plain") + "/session.csv"; }, "Not a directory"},
    SaveCase{"FullFilesystem", [](Scratch& s) { const std::string mounted = s.Filesystem(ScratchFilesystem::Kind::Full); return mounted.empty() ? mounted : mounted + "/session.csv"; }, "No space left on device"},
    SaveCase{"ReadOnlyFilesystem", [](Scratch& s) { const std::string mounted = s.Filesystem(ScratchFilesystem::Kind::ReadOnly); return mounted.empty() ? mounted : mounted + "/session.csv"; }, "Read-only file system"}
), RowName<SaveCase>);
// clang-format on

// The step that puts the new file in place, with the target turned into something else after it
// was first looked at: what is there is never replaced unless it is a file, and the new file is
// gone when it is not put in place.
struct PlaceCase {
    const char* name;
    // Makes what is at the target's name by then, or nothing.
    std::function<void(const std::string& path)> make;
    std::string reason;
};

class MoveIntoPlaceRow : public InScratchFolder<PlaceCase> {};

TEST_P(MoveIntoPlaceRow, NeverReplacesAnythingButAFile) {
    const PlaceCase& row = GetParam();
    const std::string target = m_scratch->Path("session.csv");
    const std::string written = m_scratch->Path(".written");
    Write(written, kBytes);
    if (row.make) {
        row.make(target);
    }
    const Identity was = IdentityOf(target);
    const int folder = ::open(m_scratch->Folder().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);

    EXPECT_EQ(MoveIntoPlace(folder, ".written", "session.csv"), row.reason);
    ::close(folder);

    EXPECT_FALSE(fs::exists(fs::symlink_status(written)));
    if (row.reason.empty()) {
        EXPECT_EQ(ReadAll(target), kBytes);
    } else {
        EXPECT_EQ(IdentityOf(target), was);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Targets, MoveIntoPlaceRow, ::testing::Values(
    PlaceCase{"Nothing", nullptr, ""},
    PlaceCase{"File", [](const std::string& path) { Write(path, "old"); }, ""},
    PlaceCase{"NamedPipe", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }, Refused("a named pipe")},
    PlaceCase{"Folder", [](const std::string& path) { fs::create_directory(path); Write(path + "/inside", "x"); }, Refused("a folder")},
    PlaceCase{"LinkToAFile", [](const std::string& path) { Write(path + ".real", "old"); EXPECT_EQ(::symlink("session.csv.real", path.c_str()), 0); }, Refused("a link")}
), RowName<PlaceCase>);
// clang-format on

}  // namespace
