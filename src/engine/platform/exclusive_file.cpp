/*
 * Replaces a file in one pass: create a uniquely named temporary file beside it, write, flush,
 * close, rename, then flush the directory. Up to the rename, each failure removes the temporary
 * file and leaves the target as it was. The order matters, since the rename may only expose data
 * that is already on disk.
 */
#include "engine/platform/exclusive_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/platform/web_storage.h"

namespace eng {

bool replaceFileExclusively(const std::string& path, const std::string& contents,
                            std::string& error) {
    std::filesystem::path target(path);
    std::filesystem::path directory = target.parent_path();
    if (directory.empty()) directory = ".";
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) {
        error = "cannot create " + directory.string() + ": " + ec.message();
        return false;
    }
    // mkostemp opens with O_CREAT | O_EXCL: a name that exists, a link included, is never used.
    std::string pattern = path + ".tmp-XXXXXX";
    // mkostemp writes the chosen name over the X's, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot create a temporary file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::string tmp(name.data());
    auto fail = [&](const std::string& what) {
        // The reason is read before unlink(), which may change errno. Callers that close the
        // descriptor first put errno back for the same reason.
        error = what + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    };
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        // A signal before any byte was written is no failure; the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return fail("cannot write " + tmp);
        }
        // A short write moves on by what was taken: 10 bytes with 4 written leave 6 for the next
        // turn.
        data += n;
        left -= std::size_t(n);
    }
    if (::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("cannot flush " + tmp);
    }
    if (::close(fd) != 0) return fail("cannot close " + tmp);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path);
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    persistWrittenFiles();
    return true;
}

}  // namespace eng
