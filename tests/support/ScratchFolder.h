/*
 * Ties a temporary directory to an object's lifetime, so a test's files last as long as the object
 * whose Path names them.
 */
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A fresh folder of a test's own under TMPDIR, removed with everything in it at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix) {
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp replaces the six X's in place, so it needs this writable copy.
        std::string folder =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
        EXPECT_NE(::mkdtemp(folder.data()), nullptr);
        m_folder = folder;
    }
    ~ScratchFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Folder() const { return m_folder; }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

private:
    std::string m_folder;
};
