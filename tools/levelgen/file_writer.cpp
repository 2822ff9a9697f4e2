/*
 * Replaces a file in one step through a temporary sibling. Each stage that fails fills `error`
 * when it is not null, and once the temporary has been opened, a failure also removes it.
 */
#include "file_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool writeFileChecked(const std::string& path, const std::string& text, std::string* error) {
    const std::string tmp = path + ".tmp";
    std::FILE* file = std::fopen(tmp.c_str(), "wb");
    if (!file) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written =
        std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    // Saved before fclose, which may change errno.
    const int why = errno;
    if (std::fclose(file) != 0 || !written) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(written ? errno : why);
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot replace " + path + ": " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}
