#include "engine/files/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Engine {
namespace {

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         Replace replace, std::string* error, Durability durability) {
    // Appended piece by piece: the one-expression form trips a false -Wrestrict of g++ 12 at -O3.
    std::string leaf = ".";
    leaf += path.filename().string();
    leaf += ".XXXXXX";
    std::string temp = (path.parent_path() / leaf).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return Fail(error, std::string("cannot create a file there: ") + std::strerror(errno));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const int writeErrno = errno;
    const bool flushed = durability == Durability::Cache || ::fsync(fd) == 0;
    const bool complete = written == bytes.size() && flushed;
    const int syncErrno = errno;
    ::close(fd);
    if (!complete) {
        ::unlink(temp.c_str());
        return Fail(error, std::string("cannot write: ") +
                               std::strerror(written == bytes.size() ? syncErrno : writeErrno));
    }
    ::chmod(temp.c_str(), 0644);
    // A cache file is removed before the new one takes its name: renaming over a file makes
    // ext4 write the new one out at once, a wait of milliseconds the frame need not have.
    std::error_code ignored;
    if (replace == Replace::Never) {
        // link() refuses an existing name, where rename() would replace it.
        const int rc = ::link(temp.c_str(), path.c_str());
        const int linkErrno = errno;
        ::unlink(temp.c_str());
        if (rc != 0)
            return Fail(error, linkErrno == EEXIST ? std::string("exists")
                                                   : std::string("cannot name the file: ") +
                                                         std::strerror(linkErrno));
    } else if (durability == Durability::Cache && !std::filesystem::remove(path, ignored) &&
               ignored) {  // false without an error: there was no file
        ::unlink(temp.c_str());
        return Fail(error, "cannot replace the file: " + ignored.message());
    } else if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(temp.c_str());
        return Fail(error, std::string("cannot name the file: ") + std::strerror(renameErrno));
    }
    if (durability == Durability::Cache) return true;
    // The new name is durable once its folder is.
    const int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace Engine
