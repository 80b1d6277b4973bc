#include "sheet/FileSave.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <system_error>

std::string SystemReason(int error) {
    return std::system_category().message(error);
}

namespace {

// What a file of this type is, for the user; empty for a regular file.
std::string NotAFile(mode_t mode) {
    const char* what = nullptr;
    if (S_ISREG(mode)) {
        return {};
    }
    if (S_ISDIR(mode)) {
        what = "a folder";
    } else if (S_ISFIFO(mode)) {
        what = "a named pipe";
    } else if (S_ISCHR(mode) || S_ISBLK(mode)) {
        what = "a device";
    } else if (S_ISSOCK(mode)) {
        what = "a socket";
    } else if (S_ISLNK(mode)) {
        what = "a link";
    } else {
        what = "something other than a file";
    }
    return std::string("It is ") + what + ", not a file; it was left as it was.";
}

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            Close();
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }
    int get() const { return m_fd; }
    // The error of the close itself, which some file systems report only there.
    int Close() {
        int error = 0;
        if (m_fd >= 0 && ::close(m_fd) != 0) {
            error = errno;
        }
        m_fd = -1;
        return error;
    }

private:
    int m_fd;
};

// Where the bytes really go: a link is followed to its file, so that the link stays a link.
struct Target {
    std::string folder;
    std::string name;
    std::optional<struct stat> existing;  // as it was before the save
};

std::optional<Target> Resolve(const std::string& path, std::string& reason) {
    std::string resolved = path;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
        if (real == nullptr) {
            reason = errno == ENOENT ? "It is a link that leads to no file; it was left as it was."
                                     : SystemReason(errno);
            return std::nullopt;
        }
        resolved = real.get();
    }
    Target target;
    const auto slash = resolved.find_last_of('/');
    target.folder = slash == std::string::npos ? "." : resolved.substr(0, slash + 1);
    target.name = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
    if (target.name.empty() || target.name == "." || target.name == "..") {
        reason = NotAFile(S_IFDIR);
        return std::nullopt;
    }
    if (::lstat(resolved.c_str(), &status) == 0) {
        reason = NotAFile(status.st_mode);
        if (!reason.empty()) {
            return std::nullopt;
        }
        target.existing = status;
    }
    return target;
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string TemporaryName() {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = ".tarvex-save-";
    for (int i = 0; i < 12; ++i) {
        name += kDigits[random() % (sizeof kDigits - 1)];
    }
    return name;
}

// A new file in the folder, written and flushed, with a name of its own; nullopt and the error
// otherwise. Where the file system can, the file has no name until it is complete, so that a
// crash on the way leaves nothing behind.
std::optional<std::string> WriteTemporary(int folder, const Target& target, std::string_view bytes,
                                          int& error) {
    constexpr mode_t kMode = 0666;  // less the umask, as for any new file
    Fd file(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kMode));
    const bool unnamed = file.get() >= 0;
    std::string name;
    if (!unnamed) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error = errno;
            return std::nullopt;
        }
        for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
            name = TemporaryName();
            file =
                Fd(::openat(folder, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, kMode));
            if (file.get() < 0 && errno != EEXIST) {
                break;
            }
        }
        if (file.get() < 0) {
            error = errno;
            return std::nullopt;
        }
    }
    const auto fail = [&](int cause) -> std::optional<std::string> {
        error = cause;
        if (!unnamed) {
            ::unlinkat(folder, name.c_str(), 0);
        }
        return std::nullopt;
    };
    if (target.existing) {
        // The new file keeps the old one's permissions, as far as this user may set them.
        ::fchmod(file.get(), target.existing->st_mode & 07777);
    }
    int written = 0;
    if (!WriteAll(file.get(), bytes, written)) {
        return fail(written);
    }
    if (::fdatasync(file.get()) != 0) {
        return fail(errno);
    }
    if (unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(file.get());
        bool linked = false;
        for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
            name = TemporaryName();
            linked = ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
            if (!linked && errno != EEXIST) {
                return fail(errno);
            }
        }
        if (!linked) {
            return fail(EEXIST);
        }
    }
    if (const int closed = file.Close(); closed != 0) {
        ::unlinkat(folder, name.c_str(), 0);
        error = closed;
        return std::nullopt;
    }
    return name;
}

}  // namespace

std::string SaveTargetRefusal(const std::string& path) {
    std::string reason;
    Resolve(path, reason);
    return reason;
}

FileSaveResult SaveFileReplacing(const std::string& path, std::string_view bytes) {
    FileSaveResult result;
    const std::optional<Target> target = Resolve(path, result.reason);
    if (!target) {
        return result;
    }
    Fd folder(::open(target->folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        result.reason = SystemReason(errno);
        return result;
    }
    int error = 0;
    const std::optional<std::string> temporary =
        WriteTemporary(folder.get(), *target, bytes, error);
    if (!temporary) {
        result.reason = SystemReason(error);
        return result;
    }
    result.reason = MoveIntoPlace(folder.get(), *temporary, target->name);
    result.saved = result.reason.empty();
    return result;
}

std::string MoveIntoPlace(int folder, const std::string& from, const std::string& to) {
    const auto discard = [&](std::string reason) {
        ::unlinkat(folder, from.c_str(), 0);
        return reason;
    };
    // Nothing there yet: the new name, never over something that came meanwhile.
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) {
        return discard(SystemReason(errno));
    }
    // Something there: exchanged with the new file in one step, so that what was there is looked
    // at where nothing replaces it any more, and given its name back unless it is a file.
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_EXCHANGE) == 0) {
        struct stat old {};
        const std::string refusal = ::fstatat(folder, from.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0
                                        ? NotAFile(old.st_mode)
                                        : SystemReason(errno);
        if (refusal.empty()) {
            ::unlinkat(folder, from.c_str(), 0);
            return {};
        }
        if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_EXCHANGE) != 0) {
            // Both are kept: the new file under the target's name, the old one beside it.
            return SystemReason(errno) + "; what was there is now named " + from;
        }
        return discard(refusal);
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return discard(SystemReason(errno));
    }
    // A file system that only renames plainly: looked at once more just before.
    struct stat now {};
    if (::fstatat(folder, to.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0) {
        if (std::string refusal = NotAFile(now.st_mode); !refusal.empty()) {
            return discard(std::move(refusal));
        }
    }
    if (::renameat(folder, from.c_str(), folder, to.c_str()) != 0) {
        return discard(SystemReason(errno));
    }
    return {};
}
