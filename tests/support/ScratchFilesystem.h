#pragma once

// A small file system of a test's own, on a fresh folder under TMPDIR: full, or read-only,
// whatever the rights of the user who writes to it (the superuser's included, which a folder's
// permissions do not stop). Mounting one needs the superuser, as CI runs; another user's test
// skips with Why().

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

class ScratchFilesystem {
public:
    enum class Kind { Full, ReadOnly };

    explicit ScratchFilesystem(Kind kind) {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarvex-scratch-XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr) {
            m_why = "no folder to mount on: " + std::system_category().message(errno);
            return;
        }
        m_folder = folder;
        // A few pages: the smallest size the kernel keeps, filled at once.
        const unsigned long flags =
            MS_NOSUID | MS_NODEV | MS_NOEXEC | (kind == Kind::ReadOnly ? MS_RDONLY : 0);
        if (::mount("tmpfs", m_folder.c_str(), "tmpfs", flags, "size=16k,mode=0777") != 0) {
            m_why = "mounting a small file system needs the superuser (" +
                    std::system_category().message(errno) + ")";
            return;
        }
        m_mounted = true;
        if (kind == Kind::Full) {
            Fill();
        }
    }
    ~ScratchFilesystem() {
        if (m_mounted) {
            ::umount2(m_folder.c_str(), MNT_DETACH);
        }
        if (!m_folder.empty()) {
            ::rmdir(m_folder.c_str());
        }
    }
    ScratchFilesystem(const ScratchFilesystem&) = delete;
    ScratchFilesystem& operator=(const ScratchFilesystem&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Path() const { return m_folder; }
    // Why there is none.
    const std::string& Why() const { return m_why; }

private:
    void Fill() {
        const std::string filler = m_folder + "/filler";
        FILE* file = std::fopen(filler.c_str(), "wb");
        if (file == nullptr) {
            return;
        }
        const std::string page(4096, 'x');
        while (std::fwrite(page.data(), 1, page.size(), file) == page.size() &&
               std::fflush(file) == 0) {
        }
        std::fclose(file);
    }

    std::string m_folder;
    std::string m_why;
    bool m_mounted = false;
};
