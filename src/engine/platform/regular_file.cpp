/*
 * Reads a whole file into memory under a size cap, refusing whatever is not a regular file. The
 * type and size checks use the open descriptor rather than the path, so they describe the very
 * file that is then read. The caller's contents are replaced only on success.
 */
#include "engine/platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& contents,
                     std::string& error, bool* missing) {
    if (missing) *missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT counts as missing; a denied permission, for instance, is a refusal.
        if (missing) *missing = errno == ENOENT;
        error = errno == ELOOP ? "is a symbolic link" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        ::close(fd);
        return false;
    }
    if (st.st_size < 0 || std::uint64_t(st.st_size) > maxBytes) {
        error = "is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return false;
    }
    // The size said is only a hint (the file may grow while it is read): one byte past the cap
    // tells a file that grew too large.
    std::string data(maxBytes + 1, '\0');
    std::size_t got = 0;
    // Stops at the end of the file or when the buffer is full. With a cap of 100 the buffer holds
    // 101 bytes, so a count of 101 means too large and exactly 100 is accepted.
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    if (got > maxBytes) {
        error = "is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    data.resize(got);
    contents = std::move(data);
    return true;
}

}  // namespace eng
