/*
 * Replaces a file by writing a temporary one beside it, flushing that and renaming it over the
 * target. Hooks let a test watch each stage or make chosen operations fail as if the system had
 * refused them. A separate function clears temporary files left by a writer that was killed; both
 * use the same suffix, so a change to the name pattern must be made in both.
 */
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/platform/web_storage.h"

namespace eng {

namespace {

constexpr const char* kTempSuffix = ".tmp-";

}  // namespace

std::string errorText(int error) {
    std::string text = std::strerror(error);
    // Only a capital followed by a small letter is lowered: "No space" becomes "no space", while a
    // text starting with two capitals keeps them.
    if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
        std::islower(static_cast<unsigned char>(text[1])))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

bool writeFileAtomically(const std::string& path, const std::string& contents, std::string& error,
                         const AtomicWriteHooks& hooks) {
    auto step = [&hooks](AtomicWriteStep s) {
        if (hooks.step) hooks.step(s);
    };
    // Sets errno as the real call would, so the ordinary failure branches report an injected fault
    // with no code of their own. At each use it comes before the real call, which is then skipped.
    auto faulted = [&hooks](AtomicWriteOp op) {
        const int e = hooks.fault ? hooks.fault(op) : 0;
        if (e) errno = e;
        return e != 0;
    };

    std::filesystem::path target(path);
    std::filesystem::path directory = target.parent_path();
    if (directory.empty()) directory = ".";
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) {
        error = "cannot create " + directory.string() + ": " + errorText(ec.value());
        return false;
    }

    // mkostemp opens with O_CREAT | O_EXCL: a name that exists, even as a dangling link, is
    // never opened, and the file is the writer's own.
    std::string tmp = path + kTempSuffix + "XXXXXX";
    int fd = faulted(AtomicWriteOp::CreateTemp) ? -1 : ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot create a temporary file beside " + path + ": " + errorText(errno);
        return false;
    }
    // `open` is false once close() has been called, because the descriptor must not be closed a
    // second time.
    auto fail = [&](const std::string& what, bool open) {
        // Saved first, since close() and unlink() may change errno.
        const int e = errno;
        if (open) ::close(fd);
        ::unlink(tmp.c_str());
        error = what + ": " + errorText(e);
        return false;
    };
    step(AtomicWriteStep::TempOpened);

    auto writeAll = [&](const char* data, std::size_t size) {
        while (size > 0) {
            if (faulted(AtomicWriteOp::Write)) return false;
            ssize_t n = ::write(fd, data, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            // write() may take fewer bytes than asked, so the loop goes on from where it stopped.
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    };
    // Split so that a test can stop with a partly filled file: 5 bytes go as 2, then 3. Empty
    // contents write nothing and still replace the target.
    const std::size_t half = contents.size() / 2;
    if (!writeAll(contents.data(), half)) return fail("cannot write " + tmp, true);
    step(AtomicWriteStep::HalfWritten);
    if (!writeAll(contents.data() + half, contents.size() - half))
        return fail("cannot write " + tmp, true);
    step(AtomicWriteStep::Written);
    // The flush must come before the rename, or a crash could leave the final name on incomplete
    // data.
    if (faulted(AtomicWriteOp::Sync) || ::fsync(fd) != 0) return fail("cannot flush " + tmp, true);
    step(AtomicWriteStep::Synced);
    if (::close(fd) != 0) return fail("cannot close " + tmp, false);
    if (faulted(AtomicWriteOp::Rename) || ::rename(tmp.c_str(), path.c_str()) != 0)
        return fail("cannot replace " + path, false);
    step(AtomicWriteStep::Renamed);

    // The rename itself is on disk only once the directory is.
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    step(AtomicWriteStep::DirectorySynced);
    persistWrittenFiles();
    return true;
}

void removeLeftoverTemporaryFiles(const std::string& path) {
    std::filesystem::path target(path);
    std::filesystem::path directory = target.parent_path();
    if (directory.empty()) directory = ".";
    const std::string prefix = target.filename().string() + kTempSuffix;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        const std::string name = entry.path().filename().string();
        // The 6 is the length of the XXXXXX part: for "save", "save.tmp-Ab12Cd" matches and
        // "save.tmp-old" does not.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // lstat looks at the entry itself, so a link to a regular file is left alone.
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(entry.path().c_str());
    }
}

}  // namespace eng
