#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/atomic_file.h"

struct stat;

namespace eng {

// The persistent key-value store: integers, booleans and strings by key, with the caller's
// default when a key is absent or its value cannot be read as the asked type. It is one small XML
// file, "store.xml", in the data directory, and every change is written through at once.
//
// Two copies of the game (or the store command beside a game) may share the file. A save takes
// an advisory lock ("store.xml.lock", an flock beside the file), reads the file again, applies
// the keys this process changed or removed since its last save over what it found, writes the
// result crash-safely (an exclusive temporary file of its own, flushed to disk, renamed over the
// old file, the directory flushed) and lets the lock go; so a save never undoes another copy's
// keys, and after a crash the file is the old or the new one, whole. What was read becomes this
// process's view, and a change of the file by another copy is read again before the next change
// and by refresh(), so another copy's win shows here too.
//
// A file that was read but does not parse (a second root element included), or one too large to
// be a store, is moved aside to "store.xml.corrupt-<n>" (kept, never deleted) and the store
// starts empty. A file that exists but cannot be read (no permission, an I/O error, a directory)
// is neither moved nor overwritten: the store plays on with the values in memory and each later
// save first tries to read it again, so its values stand (keys it lacks keep the session's)
// before anything replaces it. A write that fails is kept in memory and retried on the next
// change and by flush(). A change that would make the file larger than a store is read
// (kMaxFileBytes) is refused: it is said in the log, and the key keeps the value it had.
class UserDefault {
  public:
    // The shared store, in dataDirectory(); made on first use.
    static UserDefault* getInstance();
    static void destroyInstance();
    // How long a save waits for the lock another copy holds before it gives up and keeps the
    // change in memory (3 s by default: the game must not stall; a tool may wait longer).
    static void setLockPatience(int milliseconds);
    // Chooses the shared store's directory (--data-dir); takes effect for the next instance.
    static void setDataDirectory(const std::string& directory);
    // The chosen directory, else $XDG_DATA_HOME/<folder>, else ~/.local/share/<folder>, the
    // folder being the program's (appIdentity()); "." for a program that has not named one.
    static std::string dataDirectory();

    // A store in `directory` (created if missing), loaded at once.
    explicit UserDefault(std::string directory);
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    std::string getStringForKey(const std::string& key,
                                const std::string& defaultValue = std::string()) const;
    // True when the store holds the value now (written, or kept for a later write after a
    // failed one or until a batch closes); false when the change was refused as too large.
    bool setIntegerForKey(const std::string& key, int value);
    bool setBoolForKey(const std::string& key, bool value);
    bool setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    // Removes a key (written through at once, like a change); nothing for an absent key.
    void deleteValueForKey(const std::string& key);
    // Every key, in order.
    std::vector<std::string> keys() const;
    // Writes any change a failed write left unsaved; true when the file is up to date.
    bool flush();
    // Reads the file again if another process replaced it since this one last read or wrote it;
    // the changes this process has not saved yet stay over what it holds.
    void refresh();

    // What this process changed since its last save: a key's new value, or nothing for a key
    // it removed.
    using Changes = std::map<std::string, std::optional<std::string>>;
    // The merge every save makes: `changes` applied over the values `stored` now holds.
    static void applyChanges(std::map<std::string, std::string>& stored, const Changes& changes);

    // Changes made while a batch is open are written together when the last open batch closes,
    // in one crash-safe write: after a crash the file holds all of them or none. The first batch
    // to open takes the lock and reads the file again, so what is read in a batch is what is on
    // disk, and no other copy writes between that read and the batch's write.
    class Batch {
      public:
        explicit Batch(UserDefault* store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        UserDefault* store_;
    };
    // The one call for every way the game ends (window closed, Ctrl+Q, the exit popup, a quit
    // signal): flushes the shared store if one was made. True when nothing is left unsaved.
    static bool flushInstance();
    // Stores larger than this are not read: they are kept aside as unusable.
    static constexpr long long kMaxFileBytes = 1 << 20;

    const std::string& getFilePath() const { return path_; }
    // False when the store can only live in memory (the directory cannot be made, or a bad file
    // could not be moved aside and must not be overwritten).
    bool isWritable() const { return writable_; }

    // -- test hook: called after each step of a write, so a test can stop the writer there.
    using WriteStep = AtomicWriteStep;
    static void setWriteStepHook(std::function<void(WriteStep)> hook);
    // -- test hook: asked before each file operation; a nonzero errno makes that operation fail
    // with it, as a full disk or a denied permission would.
    enum class FileOp { OpenForRead, Read, CreateTemp, Write, Sync, Rename };
    static void setFaultHook(std::function<int(FileOp)> hook);

    ~UserDefault();

  private:
    enum class ReadResult { Read, Missing, Unreadable, Unusable };
    // What identifies one version of the file: a writer's rename gives it a new inode.
    struct Stamp {
        bool exists = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    // The stamp of the file that `st` describes.
    static Stamp stampOf(const struct ::stat& st);
    // Reads and parses the file into `into`; `why` says what went wrong otherwise, `stamp`
    // which version was read.
    ReadResult readFile(std::map<std::string, std::string>& into, std::string& why,
                        Stamp& stamp) const;
    Stamp currentStamp() const;
    void load();
    bool moveAside(const std::string& why);
    // The view after a read of the file: what it holds, this process's changes over it.
    void takeStored(std::map<std::string, std::string> stored, const Stamp& stamp);
    // The lock beside the file, held from lock() to unlock(); nested calls count. False when
    // another process holds it: at once unless `wait`, else after a few seconds (a save then
    // fails and is tried again later).
    bool lock(bool wait);
    void unlock();
    bool set(const std::string& key, std::string value);
    bool save();
    // The file's text for `values`.
    static std::string serialize(const std::map<std::string, std::string>& values);
    // Takes back the changes that would make the file too large (all of a batch's); false when
    // even the file without them would be.
    bool keepUnderTheCap(const std::map<std::string, std::string>& stored,
                         std::map<std::string, std::string>& merged, std::string& text);

    std::string directory_;
    std::string path_;
    std::map<std::string, std::string> values_;
    Changes changes_;  // not yet written
    Stamp stamp_;      // the version of the file the view was last read from or written
    bool writable_ = true;
    bool unread_ = false;        // the file exists but could not be read yet
    bool saveFailing_ = false;   // the last write failed (said once in the log)
    bool lockWarned_ = false;    // a lock that could not be made was said once
    bool lockBusySaid_ = false;  // a lock held too long by another copy was said once
    int openBatches_ = 0;        // changes wait for the last batch to close
    bool savingBatch_ = false;   // the save writes a batch: all of it or nothing
    int lockFd_ = -1;
    int lockDepth_ = 0;
};

}  // namespace eng
