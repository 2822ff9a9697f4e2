#include "engine/platform/user_default.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>

#include "engine/base/app_identity.h"
#include "engine/base/log.h"

namespace eng {

namespace {

constexpr const char* kFileName = "store.xml";
constexpr const char* kRootName = "store";

std::string chosenDirectory;
std::unique_ptr<UserDefault> sharedStore;
std::function<void(UserDefault::WriteStep)> writeStepHook;

std::function<int(UserDefault::FileOp)> faultHook;

// Zero lets the operation go ahead, which is also the answer while no hook is set.
int fault(UserDefault::FileOp op) {
    return faultHook ? faultHook(op) : 0;
}

// How long a save waits for another copy of the game to finish its own (a write takes
// milliseconds; a copy stopped while it holds the lock must not hang this one for ever): 3 s in
// steps of 10 ms, unless the program chose otherwise.
constexpr long kLockPauseNanoseconds = 10'000'000;
int lockTries = 300;

}  // namespace

// ---------------------------------------------------------------- the shared store

UserDefault* UserDefault::getInstance() {
    if (!sharedStore) sharedStore = std::make_unique<UserDefault>(dataDirectory());
    return sharedStore.get();
}

// The store's destructor flushes it. Pointers from getInstance() dangle after this, and the next
// getInstance() reads the file again from whatever directory is chosen by then.
void UserDefault::destroyInstance() {
    sharedStore.reset();
}

void UserDefault::setLockPatience(int milliseconds) {
    lockTries = std::max(1, milliseconds / 10);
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
    // Without a shared store this is true at once, so quitting early neither makes a directory nor
    // reads a file.
    return !sharedStore || sharedStore->flush();
}

// ---------------------------------------------------------------- loading

UserDefault::UserDefault(std::string directory)
    : directory_(std::move(directory)), path_(directory_ + "/" + kFileName) {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    // On failure load() is skipped and the store works in memory only: save() turns back as soon
    // as it sees writable_ is false.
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
    if (lockFd_ >= 0) ::close(lockFd_);
}

UserDefault::Stamp UserDefault::stampOf(const struct ::stat& st) {
    UserDefault::Stamp stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedSeconds = st.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

UserDefault::Stamp UserDefault::currentStamp() const {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return Stamp{};
    return stampOf(st);
}

UserDefault::ReadResult UserDefault::readFile(std::map<std::string, std::string>& into,
                                              std::string& why, Stamp& stamp) const {
    auto failed = [&](const std::string& what, int error) {
        why = what + ": " + errorText(error);
        return ReadResult::Unreadable;
    };
    stamp = Stamp{};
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
    stamp = stampOf(st);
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
    // One root element only: the entries of a second one would vanish at the next write.
    int elements = 0;
    for (pugi::xml_node node : doc.children())
        if (node.type() == pugi::node_element) ++elements;
    if (elements != 1) {
        why = "it has " + std::to_string(elements) + " root elements, not one <store>";
        return ReadResult::Unusable;
    }
    std::map<std::string, std::string> read;
    for (pugi::xml_node entry : root.children("entry")) {
        pugi::xml_attribute key = entry.attribute("key");
        if (!key) {
            log::warning("store: an entry without a key in " + path_ + " is skipped");
            continue;
        }
        read[key.value()] = entry.child_value();
    }
    into = std::move(read);
    return ReadResult::Read;
}

bool UserDefault::moveAside(const std::string& why) {
    std::error_code ec;
    // Keep the bad file: the first free "store.xml.corrupt-<n>".
    for (int n = 1; n < 10000; ++n) {
        std::string aside = path_ + ".corrupt-" + std::to_string(n);
        // A name that cannot be checked counts as taken. rename() would silently replace an
        // existing target, so it is tried only on a name found free.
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
    // Without this the next save() would rename its new file over the one that could not be kept.
    writable_ = false;
    return false;
}

void UserDefault::load() {
    // Reading needs no lock (a writer renames a whole file in); moving a bad file aside does, so
    // that it is never a file another copy has just written. Without the lock at once, a bad
    // file is left to the next save, which waits for it.
    const bool locked = lock(false);
    // What a killed writer left; no writer is at work while the lock is held.
    if (locked) removeLeftoverTemporaryFiles(path_);
    std::string why;
    switch (readFile(values_, why, stamp_)) {
        case ReadResult::Read:
        case ReadResult::Missing:
            break;
        case ReadResult::Unusable:
            values_.clear();
            if (locked) {
                moveAside(why);
                stamp_ = currentStamp();
            }
            break;
        case ReadResult::Unreadable:
            values_.clear();
            unread_ = true;
            log::error("store: " + why +
                       "; playing on with the values in memory. The file is left as it is and "
                       "nothing replaces it until it can be read");
            break;
    }
    if (locked) unlock();
}

void UserDefault::applyChanges(std::map<std::string, std::string>& stored, const Changes& changes) {
    for (const auto& [key, value] : changes) {
        if (value)
            stored[key] = *value;
        else
            stored.erase(key);
    }
}

void UserDefault::takeStored(std::map<std::string, std::string> stored, const Stamp& stamp) {
    applyChanges(stored, changes_);
    values_ = std::move(stored);
    stamp_ = stamp;
}

void UserDefault::refresh() {
    if (!writable_ || unread_) return;
    const Stamp now = currentStamp();
    if (now == stamp_) return;
    std::map<std::string, std::string> stored;
    std::string why;
    Stamp read;
    switch (readFile(stored, why, read)) {
        case ReadResult::Read:
            takeStored(std::move(stored), read);
            break;
        case ReadResult::Missing:
            takeStored({}, read);
            break;
        case ReadResult::Unusable:
        case ReadResult::Unreadable:
            // Left to the next save, which deals with it under the lock.
            break;
    }
}

// ---------------------------------------------------------------- the lock

bool UserDefault::lock(bool wait) {
    if (lockDepth_ > 0) {
        ++lockDepth_;
        return true;
    }
    const std::string lockPath = path_ + ".lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
        errno = EINVAL;
    }
    if (fd < 0) {
        // Something that is no lock file stands in its place (or the folder is read-only, when
        // the write fails anyway): the save goes on without the lock.
        // A folder that cannot be written to is said by the write itself.
        if (!lockWarned_ && errno != EACCES && errno != EROFS && errno != EPERM)
            log::warning("store: cannot use " + lockPath + " as the lock (" +
                         (errno == ELOOP || errno == EINVAL ? std::string("it is not a file")
                                                            : errorText(errno)) +
                         "); saving without it");
        lockWarned_ = true;
        lockFd_ = -1;
        lockDepth_ = 1;
        return true;
    }
    for (int attempt = 0;; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system without locks: on without it.
            ::close(fd);
            lockFd_ = -1;
            lockDepth_ = 1;
            return true;
        }
        if (!wait || attempt + 1 >= lockTries) {
            ::close(fd);
            if (!wait) return false;
            if (!lockBusySaid_)
                log::error("store: another copy of the game holds " + lockPath +
                           " for too long; the change is kept in memory and saved later");
            lockBusySaid_ = true;
            return false;
        }
        timespec pause{0, kLockPauseNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
    lockFd_ = fd;
    lockDepth_ = 1;
    lockBusySaid_ = false;
    return true;
}

void UserDefault::unlock() {
    if (lockDepth_ == 0 || --lockDepth_ > 0) return;
    if (lockFd_ >= 0) {
        ::flock(lockFd_, LOCK_UN);
        ::close(lockFd_);
    }
    lockFd_ = -1;
}

// ---------------------------------------------------------------- reading

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string& text = it->second;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number that fits an int. "12x" stops before the x, " 7" and "+7"
    // fail because from_chars skips no spaces and takes no plus sign, and "99999999999" is out of
    // range; each gives the default.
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
    // "1" and "0" are accepted too, so a key set with setIntegerForKey can be read as a boolean.
    // Case matters: "True" falls through to the default.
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

bool UserDefault::setIntegerForKey(const std::string& key, int value) {
    return set(key, std::to_string(value));
}

bool UserDefault::setBoolForKey(const std::string& key, bool value) {
    return set(key, value ? "true" : "false");
}

bool UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    return set(key, value);
}

bool UserDefault::set(const std::string& key, std::string value) {
    // Compared with the file as it is now: another copy may have changed the key since.
    if (openBatches_ == 0) refresh();
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value && changes_.empty()) return true;
    values_[key] = value;
    changes_[key] = value;
    if (openBatches_ == 0) save();
    it = values_.find(key);
    return it != values_.end() && it->second == value;
}

UserDefault::Batch::Batch(UserDefault* store) : store_(store) {
    if (!store_) return;
    if (store_->openBatches_++ > 0) return;
    // The batch reads and writes under one hold of the lock. A lock held too long by another
    // copy leaves the batch to its own save, which tries again.
    if (store_->writable_ && store_->lock(true)) {
        store_->refresh();
    }
}

UserDefault::Batch::~Batch() {
    if (!store_) return;
    if (--store_->openBatches_ > 0) return;
    if (!store_->changes_.empty()) {
        store_->savingBatch_ = true;
        store_->save();
        store_->savingBatch_ = false;
    }
    store_->unlock();
}

void UserDefault::deleteValueForKey(const std::string& key) {
    if (openBatches_ == 0) refresh();
    if (values_.erase(key) == 0) return;
    changes_[key] = std::nullopt;
    if (openBatches_ == 0) save();
}

std::vector<std::string> UserDefault::keys() const {
    std::vector<std::string> all;
    for (const auto& entry : values_) all.push_back(entry.first);
    return all;
}

bool UserDefault::flush() {
    if (changes_.empty()) return true;
    return save();
}

std::string UserDefault::serialize(const std::map<std::string, std::string>& values) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child(kRootName);
    for (const auto& [key, value] : values) {
        pugi::xml_node entry = root.append_child("entry");
        entry.append_attribute("key") = key.c_str();
        if (!value.empty()) entry.append_child(pugi::node_pcdata).set_value(value.c_str());
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

bool UserDefault::keepUnderTheCap(const std::map<std::string, std::string>& stored,
                                  std::map<std::string, std::string>& merged, std::string& text) {
    const std::size_t wanted = text.size();
    // First the changes that make the file larger (new keys, longer values); then, should a
    // change of the same length still be too many bytes once escaped, every change left. A
    // batch goes whole or not at all.
    std::vector<std::string> refused;
    for (int pass = 0; pass < 2 && text.size() > static_cast<std::size_t>(kMaxFileBytes); ++pass) {
        for (auto it = changes_.begin(); it != changes_.end();) {
            const auto old = stored.find(it->first);
            const bool grows =
                it->second && (old == stored.end() || it->second->size() > old->second.size());
            if (savingBatch_ || (it->second && (grows || pass == 1))) {
                refused.push_back(it->first);
                it = changes_.erase(it);
            } else {
                ++it;
            }
        }
        merged = stored;
        applyChanges(merged, changes_);
        text = serialize(merged);
    }
    std::string names;
    for (const std::string& key : refused) names += (names.empty() ? "\"" : ", \"") + key + "\"";
    if (names.empty()) names = "anything";
    const bool fits = text.size() <= static_cast<std::size_t>(kMaxFileBytes);
    log::error("store: not saving " + names + ": " + path_ + " would be " + std::to_string(wanted) +
               " bytes, more than the " + std::to_string(kMaxFileBytes) +
               " a store can be read back at; the store keeps what it had");
    return fits;
}

bool UserDefault::save() {
    if (!writable_) return false;
    if (!lock(true)) return false;
    struct Unlock {
        UserDefault* store;
        ~Unlock() { store->unlock(); }
    } unlockAtEnd{this};

    // What is on disk now, under the lock: the base this process's changes go over.
    std::map<std::string, std::string> stored;
    std::string why;
    Stamp read;
    switch (readFile(stored, why, read)) {
        case ReadResult::Read:
        case ReadResult::Missing:
            break;
        case ReadResult::Unusable:
            if (!moveAside(why)) return false;
            stored.clear();
            read = currentStamp();
            break;
        case ReadResult::Unreadable:
            // Never replaced unread: its values stand once it can be read.
            if (!unread_)
                log::error("store: " + why +
                           "; the change is kept in memory, and the file is left as it is and "
                           "not replaced until it can be read");
            unread_ = true;
            return false;
    }
    if (unread_) {
        // The file holds the player's saved progress; what was set since the failed read began
        // from defaults, so it must not write over a key the file already holds (a level
        // unlocked from default 1 would replace level 40). Keys the file lacks keep the
        // session's value.
        for (auto it = changes_.begin(); it != changes_.end();)
            it = stored.count(it->first) ? changes_.erase(it) : std::next(it);
        if (read.exists)
            log::info("store: " + path_ +
                      " can be read again; its values stand, and keys it lacks keep the values "
                      "set since");
        unread_ = false;
    }

    std::map<std::string, std::string> merged = stored;
    applyChanges(merged, changes_);
    std::string text = serialize(merged);
    if (text.size() > static_cast<std::size_t>(kMaxFileBytes) &&
        !keepUnderTheCap(stored, merged, text)) {
        changes_.clear();
        takeStored(std::move(stored), read);
        return false;
    }
    if (merged == stored && read.exists) {
        // Nothing to write: the file holds every change already.
        changes_.clear();
        takeStored(std::move(stored), read);
        return true;
    }

    AtomicWriteHooks hooks;
    if (writeStepHook) hooks.step = writeStepHook;
    if (faultHook) {
        hooks.fault = [](AtomicWriteOp op) {
            switch (op) {
                case AtomicWriteOp::CreateTemp:
                    return fault(FileOp::CreateTemp);
                case AtomicWriteOp::Write:
                    return fault(FileOp::Write);
                case AtomicWriteOp::Sync:
                    return fault(FileOp::Sync);
                case AtomicWriteOp::Rename:
                    return fault(FileOp::Rename);
            }
            return 0;
        };
    }
    std::string error;
    if (!writeFileAtomically(path_, text, error, hooks)) {
        if (!saveFailing_)
            log::error("store: progress could not be saved: " + error +
                       "; it is kept in memory and saved at the next change or when the game "
                       "ends");
        saveFailing_ = true;
        // The view still takes in what another copy saved.
        takeStored(std::move(stored), read);
        return false;
    }
    changes_.clear();
    values_ = std::move(merged);
    stamp_ = currentStamp();
    if (saveFailing_) log::info("store: progress is saved again in " + path_);
    saveFailing_ = false;
    return true;
}

}  // namespace eng
