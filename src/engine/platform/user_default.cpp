#include "engine/platform/user_default.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>

#include "engine/base/app_identity.h"
#include "engine/base/log.h"
#include "engine/platform/web_storage.h"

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

std::function<int(UserDefault::FileOp)> faultHook;

int fault(UserDefault::FileOp op) {
    return faultHook ? faultHook(op) : 0;
}

// "permission denied", as a sentence goes on after a colon.
std::string errorText(int error) {
    std::string text = std::strerror(error);
    if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
        std::islower(static_cast<unsigned char>(text[1])))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        if (int e = fault(UserDefault::FileOp::Write)) {
            errno = e;
            return false;
        }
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
    // A program that has not said who it is keeps its store where it runs.
    const std::string& folder = appIdentity().folderName;
    if (folder.empty()) return ".";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + folder;
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) {
        log::warning("store: no home directory; keeping the store in the current directory");
        homeDir = ".";
    }
    return homeDir + "/.local/share/" + folder;
}

void UserDefault::setWriteStepHook(std::function<void(WriteStep)> hook) {
    writeStepHook = std::move(hook);
}

void UserDefault::setFaultHook(std::function<int(FileOp)> hook) {
    faultHook = std::move(hook);
}

bool UserDefault::flushInstance() {
    return !sharedStore || sharedStore->flush();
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

UserDefault::~UserDefault() {
    flush();
}

UserDefault::ReadResult UserDefault::readFile(std::map<std::string, std::string>& into,
                                              std::string& why) const {
    auto failed = [&](const std::string& what, int error) {
        why = what + ": " + errorText(error);
        return ReadResult::Unreadable;
    };
    // Not blocking on a pipe or a device put in the file's place.
    int fd = -1;
    if (int e = fault(FileOp::OpenForRead)) {
        errno = e;
    } else {
        do {
            fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        } while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        return failed("cannot read " + path_, errno);
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0) return failed("cannot read " + path_, errno);
    if (S_ISDIR(st.st_mode)) {
        why = "cannot read " + path_ + ": it is a directory, not a file";
        return ReadResult::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "cannot read " + path_ + ": it is not a regular file";
        return ReadResult::Unreadable;
    }
    if (st.st_size > kMaxFileBytes) {
        why = "it is " + std::to_string(st.st_size) + " bytes, more than the " +
              std::to_string(kMaxFileBytes) + " a store can be";
        return ReadResult::Unusable;
    }

    // At most one byte past the limit: a file growing while it is read is caught too.
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    char probe[4096];
    for (;;) {
        char* into_ = got < text.size() ? text.data() + got : probe;
        std::size_t room = got < text.size() ? text.size() - got : sizeof probe;
        ssize_t n = -1;
        if (int e = fault(FileOp::Read)) {
            errno = e;
        } else {
            n = ::read(fd, into_, room);
        }
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return failed("cannot read " + path_, errno);
        }
        if (n == 0) break;
        if (into_ == probe) text.append(probe, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
        if (got > static_cast<std::size_t>(kMaxFileBytes)) {
            why = "it grew past the " + std::to_string(kMaxFileBytes) +
                  " bytes a store can be while it was read";
            return ReadResult::Unusable;
        }
    }
    text.resize(got);

    // No line-end translation: a carriage return in a value comes back as one.
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(
        text.data(), text.size(), pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata,
        pugi::encoding_utf8);
    pugi::xml_node root = doc.child(kRootName);
    if (!parsed || !root) {
        why = parsed ? "no <store> element" : parsed.description();
        return ReadResult::Unusable;
    }
    for (pugi::xml_node entry : root.children("entry")) {
        pugi::xml_attribute key = entry.attribute("key");
        if (!key) {
            log::warning("store: an entry without a key in " + path_ + " is skipped");
            continue;
        }
        into[key.value()] = entry.child_value();
    }
    return ReadResult::Read;
}

bool UserDefault::moveAside(const std::string& why) {
    std::error_code ec;
    // Keep the bad file: the first free "store.xml.corrupt-<n>".
    for (int n = 1; n < 10000; ++n) {
        std::string aside = path_ + ".corrupt-" + std::to_string(n);
        if (std::filesystem::exists(aside, ec) || ec) continue;
        if (::rename(path_.c_str(), aside.c_str()) == 0) {
            log::warning("store: " + path_ + " cannot be used (" + why + "); kept as " + aside +
                         ", starting with an empty store");
            return true;
        }
        break;
    }
    log::error("store: " + path_ + " cannot be used (" + why + ") nor moved aside (" +
               errorText(errno) + "); it is left as it is and nothing will be saved");
    writable_ = false;
    return false;
}

void UserDefault::load() {
    std::string why;
    switch (readFile(values_, why)) {
        case ReadResult::Read:
        case ReadResult::Missing:
            return;
        case ReadResult::Unusable:
            values_.clear();
            moveAside(why);
            return;
        case ReadResult::Unreadable:
            values_.clear();
            unread_ = true;
            log::error("store: " + why +
                       "; playing on with the values in memory. The file is left as it is and "
                       "nothing replaces it until it can be read");
            return;
    }
}

bool UserDefault::retryUnreadFile() {
    std::map<std::string, std::string> stored;
    std::string why;
    switch (readFile(stored, why)) {
        case ReadResult::Unreadable:
            return false;
        case ReadResult::Unusable:
            if (!moveAside(why)) return false;
            break;
        case ReadResult::Read:
            // The file holds the player's saved progress; what was set since the failed read
            // began from defaults, so it must not write over a key the file already holds (a
            // level unlocked from default 1 would replace level 40). Keys the file lacks keep
            // the session's value.
            for (auto& [key, value] : values_) stored.try_emplace(key, std::move(value));
            values_ = std::move(stored);
            log::info("store: " + path_ +
                      " can be read again; its values stand, and keys it lacks keep the values "
                      "set since");
            break;
        case ReadResult::Missing:
            break;
    }
    unread_ = false;
    return true;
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
    if (openBatches_ == 0) save();
}

UserDefault::Batch::Batch(UserDefault* store) : store_(store) {
    if (store_) ++store_->openBatches_;
}

UserDefault::Batch::~Batch() {
    if (!store_) return;
    if (--store_->openBatches_ == 0 && store_->dirty_) store_->save();
}

void UserDefault::deleteValueForKey(const std::string& key) {
    if (values_.erase(key) == 0) return;
    dirty_ = true;
    if (openBatches_ == 0) save();
}

std::vector<std::string> UserDefault::keys() const {
    std::vector<std::string> all;
    for (const auto& entry : values_) all.push_back(entry.first);
    return all;
}

bool UserDefault::flush() {
    if (!dirty_) return true;
    return save();
}

bool UserDefault::save() {
    if (!writable_) return false;
    if (unread_ && !retryUnreadFile()) return false;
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
        const int error = errno;
        if (!saveFailing_)
            log::error("store: progress could not be saved: " + what + ": " + errorText(error) +
                       "; it is kept in memory and saved at the next change or when the game "
                       "ends");
        saveFailing_ = true;
        ::unlink(tmp.c_str());
        return false;
    };
    auto faulted = [](FileOp op) {
        int e = fault(op);
        if (e) errno = e;
        return e != 0;
    };

    int fd = faulted(FileOp::CreateTemp)
                 ? -1
                 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create " + tmp);
    step(WriteStep::TempOpened);
    const std::size_t half = text.size() / 2;
    bool ok = writeAll(fd, text.data(), half);
    if (ok) step(WriteStep::HalfWritten);
    ok = ok && writeAll(fd, text.data() + half, text.size() - half);
    if (!ok) {
        int error = errno;
        ::close(fd);
        errno = error;
        return fail("cannot write " + tmp);
    }
    step(WriteStep::Written);
    if (faulted(FileOp::Sync) || ::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        errno = error;
        return fail("cannot flush " + tmp);
    }
    step(WriteStep::Synced);
    if (::close(fd) != 0) return fail("cannot close " + tmp);
    if (faulted(FileOp::Rename) || ::rename(tmp.c_str(), path_.c_str()) != 0)
        return fail("cannot replace " + path_);
    step(WriteStep::Renamed);
    dirty_ = false;
    if (saveFailing_) log::info("store: progress is saved again in " + path_);
    saveFailing_ = false;

    int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        if (::fsync(dirFd) != 0)
            log::warning("store: cannot flush the directory " + directory_ + ": " +
                         errorText(errno));
        ::close(dirFd);
    }
    step(WriteStep::DirectorySynced);
    persistWrittenFiles();
    return true;
}

}  // namespace eng
