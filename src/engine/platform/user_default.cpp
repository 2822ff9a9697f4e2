#include "engine/platform/user_default.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>

#include "engine/base/log.h"

namespace eng {

namespace {

constexpr const char* kFileName = "store.xml";
constexpr const char* kRootName = "store";

std::string chosenDirectory;
std::unique_ptr<UserDefault> sharedStore;
std::function<void(UserDefault::WriteStep)> writeStepHook;

void step(UserDefault::WriteStep s) {
    if (writeStepHook) writeStepHook(s);
}

std::string errnoText() {
    return std::strerror(errno);
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- the shared store

UserDefault* UserDefault::getInstance() {
    if (!sharedStore) sharedStore = std::make_unique<UserDefault>(dataDirectory());
    return sharedStore.get();
}

void UserDefault::destroyInstance() {
    sharedStore.reset();
}

void UserDefault::setDataDirectory(const std::string& directory) {
    chosenDirectory = directory;
}

std::string UserDefault::dataDirectory() {
    if (!chosenDirectory.empty()) return chosenDirectory;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/marrowquintel";
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) {
        log::warning("store: no home directory; keeping the store in the current directory");
        homeDir = ".";
    }
    return homeDir + "/.local/share/marrowquintel";
}

void UserDefault::setWriteStepHook(std::function<void(WriteStep)> hook) {
    writeStepHook = std::move(hook);
}

// ---------------------------------------------------------------- loading

UserDefault::UserDefault(std::string directory)
    : directory_(std::move(directory)), path_(directory_ + "/" + kFileName) {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec || !std::filesystem::is_directory(directory_, ec)) {
        log::error("store: cannot create the data directory " + directory_ +
                   "; progress will not be saved");
        writable_ = false;
        return;
    }
    load();
}

void UserDefault::load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;

    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_file(path_.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
    pugi::xml_node root = doc.child(kRootName);
    if (parsed && root) {
        for (pugi::xml_node entry : root.children("entry")) {
            pugi::xml_attribute key = entry.attribute("key");
            if (!key) {
                log::warning("store: an entry without a key in " + path_ + " is skipped");
                continue;
            }
            values_[key.value()] = entry.child_value();
        }
        return;
    }

    std::string why = parsed ? "no <store> element" : parsed.description();
    // Keep the bad file: the first free "store.xml.corrupt-<n>".
    for (int n = 1; n < 10000; ++n) {
        std::string aside = path_ + ".corrupt-" + std::to_string(n);
        if (std::filesystem::exists(aside, ec)) continue;
        if (::rename(path_.c_str(), aside.c_str()) == 0) {
            log::warning("store: " + path_ + " cannot be read (" + why + "); kept as " + aside +
                         ", starting with an empty store");
            return;
        }
        break;
    }
    log::error("store: " + path_ + " cannot be read (" + why +
               ") nor moved aside; it is left as it is and nothing will be saved");
    writable_ = false;
}

// ---------------------------------------------------------------- reading

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string& text = it->second;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        log::warning("store: \"" + key + "\" holds \"" + text + "\", not an integer; using " +
                     std::to_string(defaultValue));
        return defaultValue;
    }
    return value;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    log::warning("store: \"" + key + "\" holds \"" + it->second + "\", not a boolean; using " +
                 (defaultValue ? "true" : "false"));
    return defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key,
                                         const std::string& defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

// ---------------------------------------------------------------- writing

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, std::to_string(value));
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, value ? "true" : "false");
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, value);
}

void UserDefault::set(const std::string& key, std::string value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value && !dirty_) return;
    values_[key] = std::move(value);
    dirty_ = true;
    save();
}

bool UserDefault::flush() {
    if (!dirty_) return true;
    return save();
}

bool UserDefault::save() {
    if (!writable_) return false;

    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child(kRootName);
    for (const auto& [key, value] : values_) {
        pugi::xml_node entry = root.append_child("entry");
        entry.append_attribute("key") = key.c_str();
        if (!value.empty()) entry.append_child(pugi::node_pcdata).set_value(value.c_str());
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    const std::string text = out.str();

    const std::string tmp = path_ + ".tmp";
    auto fail = [&](const std::string& what) {
        log::error("store: " + what + ": " + errnoText() + "; the change is kept in memory");
        ::unlink(tmp.c_str());
        return false;
    };

    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create " + tmp);
    step(WriteStep::TempOpened);
    const std::size_t half = text.size() / 2;
    bool ok = writeAll(fd, text.data(), half);
    if (ok) step(WriteStep::HalfWritten);
    ok = ok && writeAll(fd, text.data() + half, text.size() - half);
    if (!ok) {
        ::close(fd);
        return fail("cannot write " + tmp);
    }
    step(WriteStep::Written);
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot flush " + tmp);
    }
    step(WriteStep::Synced);
    if (::close(fd) != 0) return fail("cannot close " + tmp);
    if (::rename(tmp.c_str(), path_.c_str()) != 0) return fail("cannot replace " + path_);
    step(WriteStep::Renamed);
    dirty_ = false;

    int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        if (::fsync(dirFd) != 0)
            log::warning("store: cannot flush the directory " + directory_ + ": " + errnoText());
        ::close(dirFd);
    }
    step(WriteStep::DirectorySynced);
    return true;
}

}  // namespace eng
