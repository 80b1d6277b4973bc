/*
 * Finds, reads and saves the file of attacks. ReadBytes fetches a file's bytes and tells a missing
 * file from one that exists but cannot be read; ReadAttacksText then judges the content. Open
 * tries the numbered names in turn and settles both the path for saving and whether saving is
 * allowed, so it has to run before Save, which refuses while no path is set.
 */
#include "attacks/AttackStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kMostNames = 99;

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// "attacks.json", "attacks-2.json", ...
std::string NameAt(const std::string& path, int number) {
    if (number == 1) {
        return path;
    }
    // Only the file name changes and the folder stays: "a/attacks.json" with 2 gives
    // "a/attacks-2.json".
    const std::filesystem::path file(path);
    std::filesystem::path other = file;
    other.replace_filename(file.stem().string() + "-" + std::to_string(number) +
                           file.extension().string());
    return other.string();
}

struct FileBytes {
    bool exists = true;
    std::string bytes;
    std::string error;
};

FileBytes ReadBytes(const std::string& path) {
    FileBytes file;
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The kind of file is checked only after this.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Only ENOENT means the name is free. A file that may not be opened, for example, still
        // exists, so Open passes over it and does not save there.
        file.exists = errno != ENOENT;
        file.error = SystemReason(errno);
        return file;
    }
    struct stat status {};
    // Asks about the open descriptor, not the path, so the file checked is the one that is read.
    if (::fstat(fd, &status) != 0) {
        file.error = SystemReason(errno);
    } else if (!S_ISREG(status.st_mode)) {
        file.error = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
    } else {
        char buffer[65536];
        // Stops once the limit is passed, at most one buffer beyond it. The excess is kept on
        // purpose: it makes ReadAttacksText refuse the file as too large.
        while (file.bytes.size() <= kMaxAttacksFileBytes) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                file.error = SystemReason(errno);
                break;
            }
            if (got == 0) {
                break;
            }
            file.bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return file;
}

}  // namespace

std::string DefaultAttacksPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path home;
    if (config != nullptr && config[0] == '/') {
        home = config;
    } else {
        const char* user = std::getenv("HOME");
        home = std::filesystem::path(user != nullptr ? user : "") / ".config";
    }
    return (home / "tarvex" / "attacks.json").string();
}

AttacksRead ReadAttacksFile(const std::string& path) {
    FileBytes file = ReadBytes(path);
    if (!file.error.empty()) {
        AttacksRead read;
        read.error = std::move(file.error);
        return read;
    }
    return ReadAttacksText(file.bytes);
}

AttackStore::Opened AttackStore::Open() {
    Opened opened;
    m_writable = true;
    // With a damaged "attacks.json" and no "attacks-2.json", the first pass adds to the message
    // and the second makes "attacks-2.json" the save path. The first free name ends the search, so
    // files numbered after a gap are not looked at.
    for (int number = 1; number <= kMostNames; ++number) {
        const std::string name = NameAt(m_path, number);
        FileBytes file = ReadBytes(name);
        if (!file.exists) {
            m_savePath = name;
            if (!opened.message.empty()) {
                opened.message += " Changes are saved to " + Quoted(name) + ".";
            }
            return opened;
        }
        AttacksRead read;
        if (file.error.empty()) {
            read = ReadAttacksText(file.bytes);
        } else {
            read.error = std::move(file.error);
        }
        // Tested before Read(), so a newer file that failed to read also ends the search, read
        // only and with an empty list, and is not passed over as damaged.
        if (read.Newer()) {
            // Read only: what a newer program wrote stays as it wrote it.
            m_writable = false;
            m_savePath = name;
            opened.characters = std::move(read.characters);
            opened.message += Quoted(name) + " was written by a newer Tarvex (format version " +
                              std::to_string(read.version) + "); it is open read only" +
                              (read.Read() ? "." : ", and could not be read: " + read.error + ".");
            return opened;
        }
        if (read.Read()) {
            m_savePath = name;
            opened.characters = std::move(read.characters);
            if (!opened.message.empty()) {
                opened.message += " The attacks are read from " + Quoted(name) + ".";
            }
            return opened;
        }
        opened.message += (opened.message.empty() ? "" : " ") + Quoted(name) +
                          " cannot be read as attacks (" + read.error + "); it is kept as it is.";
    }
    // All 99 names are taken by files that could not be read.
    m_writable = false;
    opened.message += " No free name is left for the attacks; nothing will be saved.";
    return opened;
}

FileSaveResult AttackStore::Save(std::span<const Character> characters) {
    if (!m_writable || m_savePath.empty()) {
        return {false, "the attacks file is open read only"};
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(m_savePath).parent_path();
    // A bare file name has no folder to make. For a folder that already exists, create_directories
    // reports no error.
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            return {false, error.message()};
        }
    }
    return SaveFileReplacing(m_savePath, AttacksFileText(characters));
}
