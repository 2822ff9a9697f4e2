/*
 * Replaces a file so that readers see either the old contents or the complete new ones. The data
 * goes to a temporary file, is flushed, and is then renamed over the target; failures up to the
 * rename remove the temporary and fill error.
 */
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/platform/web_storage.h"

namespace eng {

bool writeFileAtomically(const std::string& path, const std::string& contents, std::string& error) {
    std::filesystem::path target(path);
    std::filesystem::path directory = target.parent_path();
    if (directory.empty()) directory = ".";
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) {
        error = "cannot create " + directory.string() + ": " + ec.message();
        return false;
    }
    // Placed beside the target because rename cannot cross file systems.
    const std::string tmp = path + ".tmp";
    auto fail = [&](const std::string& what) {
        error = what + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    };
    // O_TRUNC lets a leftover temporary be reused.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create " + tmp);
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return fail("cannot write " + tmp);
        }
        // write may accept fewer bytes than asked, so the loop continues from where it stopped.
        data += n;
        left -= std::size_t(n);
    }
    // Flushed before the rename, so the new name cannot point to data that never reached the disk.
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot flush " + tmp);
    }
    if (::close(fd) != 0) return fail("cannot close " + tmp);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path);
    // Syncing the directory makes the rename itself durable; failure here is ignored.
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    persistWrittenFiles();
    return true;
}

}  // namespace eng
