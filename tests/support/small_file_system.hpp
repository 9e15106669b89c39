// A real file system of its own for tests of full and read-only disks: a small tmpfs mounted on
// a temporary folder, which a filler file can fill to the last byte and which can be remounted
// read-only. Mounting needs the right to (root in a container here); tests skip without it.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace Tests {

class SmallFileSystem {
public:
    explicit SmallFileSystem(std::size_t kilobytes)
        : _options("size=" + std::to_string(kilobytes) + "k,mode=0755") {
        _mounted = ::mount("tmpfs", _folder.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           _options.c_str()) == 0;
        if (!_mounted) _why = std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (_mounted) ::umount2(_folder.Path().c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return _mounted; }
    // Why it could not be mounted, for the skip message.
    const std::string& Why() const { return _why; }
    const std::filesystem::path& Path() const { return _folder.Path(); }
    std::filesystem::path operator/(std::string_view name) const { return _folder / name; }

    // Writes a filler file until not one more byte fits. True when the disk is then full.
    bool Fill() {
        int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0) return false;
        std::vector<char> chunk(64 * 1024, 'f');
        for (std::size_t size = chunk.size(); size > 0; size /= 2)
            while (::write(fd, chunk.data(), size) == static_cast<ssize_t>(size)) {
            }
        bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    void Free() {
        std::error_code ignored;
        std::filesystem::remove(Filler(), ignored);
    }
    bool SetReadOnly(bool readOnly) {
        unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", _folder.Path().c_str(), "tmpfs", flags, _options.c_str()) == 0;
    }

private:
    std::filesystem::path Filler() const { return _folder / "filler"; }

    TempFolder _folder;
    std::string _options;
    bool _mounted = false;
    std::string _why;
};

}  // namespace Tests

// Skips the test when the file system could not be mounted here.
#define NR_REQUIRE_MOUNTED(fs)                                              \
    if (!(fs).Mounted())                                                    \
    GTEST_SKIP() << "cannot mount a small file system here (" << (fs).Why() \
                 << "); this test needs the right to mount"
