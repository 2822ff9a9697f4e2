/*
 * Finds files by name and reads them whole. A relative name is tried under the search paths in
 * order, then under the asset root, and the place where it was found is remembered in found_.
 * Changing the root or the search paths clears that memory, because an old hit could hide a file
 * that now comes first. The reading methods resolve the name before they open anything, and log
 * when either step fails.
 */
#include "engine/assets/file_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/base/app_identity.h"
#include "engine/base/log.h"

namespace eng {

namespace {

std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

// stat follows symbolic links, so a link to a regular file counts too.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Adds a slash only where one is lacking: "a" and "a/" with "b" both give "a/b".
std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// "/usr/bin/game" gives "/usr/bin", "/game" gives "/" and a bare "game" gives ".".
std::string parentDirectory(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<FileUtils>();
    return slot.get();
}

void FileUtils::destroyInstance() {
    instanceSlot().reset();
}

// The folder beside the program wins over the installed one. For "/usr/bin/game" these are
// "/usr/bin/assets" and "/usr/bin/../share/<folderName>/assets". Empty when neither exists.
std::string FileUtils::findAssetRoot(const std::string& executablePath) {
    if (executablePath.empty()) return "";
    std::string dir = parentDirectory(executablePath);
    std::string beside = joinPath(dir, "assets");
    if (isDirectory(beside)) return beside;
    const std::string& folder = appIdentity().folderName;
    if (folder.empty()) return "";
    std::string installed = joinPath(dir, "../share/" + folder + "/assets");
    if (isDirectory(installed)) return installed;
    return "";
}

std::string FileUtils::executablePath() {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    // readlink writes no terminating zero, so the length has to come from its return value.
    return std::string(buffer, std::size_t(n));
}

void FileUtils::setAssetRoot(const std::string& dir) {
    found_.clear();
    root_ = dir;
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
    // Held as an absolute path: a path found under a relative root ("assets/x.png") would be
    // looked up under the root again ("assets/assets/x.png") when it is handed back.
    if (!root_.empty() && root_.front() != '/') {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(root_, ec);
        // Normalising can put a slash at the end again, as it does for "assets/..", so the strip
        // is repeated. If the absolute path cannot be worked out, the root stays relative.
        if (!ec) root_ = absolute.lexically_normal().string();
        while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
    }
    // This only warns; the root is kept, and lookups under it find nothing until the folder
    // exists.
    if (!root_.empty() && !isDirectory(root_)) {
        log::warning("assets: the asset folder '" + root_ + "' does not exist");
    }
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    found_.clear();
}

// With the paths a, b, c, asking for b at the front gives b, a, c, and asking for it at the back
// changes nothing.
void FileUtils::addSearchPath(const std::string& path, bool front) {
    const auto at = std::find(searchPaths_.begin(), searchPaths_.end(), path);
    if (at != searchPaths_.end()) {
        // A path already searched stays where it is, unless it is asked to the front.
        if (!front || at == searchPaths_.begin()) return;
        searchPaths_.erase(at);
    }
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), path);
    } else {
        searchPaths_.push_back(path);
    }
    found_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    // An absolute name bypasses the root, the search paths and found_.
    if (filename.front() == '/') return isRegularFile(filename) ? filename : "";
    // A name found before is looked at where it was found: one probe instead of one per search
    // path. If it has gone from there, the search runs again.
    if (const auto hit = found_.find(filename); hit != found_.end()) {
        if (isRegularFile(hit->second)) return hit->second;
        found_.erase(hit);
    }
    for (const std::string& search : searchPaths_) {
        // A relative search path lies under the root; an absolute one stands by itself.
        std::string base =
            (!search.empty() && search.front() == '/') ? search : joinPath(root_, search);
        std::string candidate = joinPath(base, filename);
        if (isRegularFile(candidate)) return found_[filename] = candidate;
    }
    std::string candidate = joinPath(root_.empty() ? std::string(".") : root_, filename);
    if (isRegularFile(candidate)) return found_[filename] = candidate;
    // Misses are not remembered, so a file that appears later is found by the next call.
    return "";
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::readPath(const std::string& path, std::string& out) {
    // Opened at the end, so that tellg gives the size in bytes.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    if (size < 0) return false;
    std::string data(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(data.data(), size)) return false;
    // Handed over only after a full read, so a failure leaves the caller's string as it was.
    out = std::move(data);
    return true;
}

bool FileUtils::readFile(const std::string& filename, std::string& out) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        log::warning("assets: file not found: '" + filename + "'");
        return false;
    }
    if (!readPath(path, out)) {
        log::warning("assets: cannot read '" + path + "'");
        return false;
    }
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string text;
    // An empty result can mean a failed read or an empty file; readFile tells the two apart.
    if (!readFile(filename, text)) return "";
    return text;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string text;
    if (!readFile(filename, text)) return {};
    return std::vector<unsigned char>(text.begin(), text.end());
}

}  // namespace eng
