#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// The persistent key-value store: integers, booleans and strings by key, with the caller's
// default when a key is absent or its value cannot be read as the asked type. It is one small XML
// file, "store.xml", in the data directory, and every change is written through at once,
// crash-safely: the new contents go to "store.xml.tmp", are flushed to disk and renamed over the
// old file, and the directory is flushed too, so after a crash the file is either the old or the
// new one, whole. A file that was read but does not parse, or one too large to be a store, is
// moved aside to "store.xml.corrupt-<n>" (kept, never deleted) and the store starts empty. A file
// that exists but cannot be read (no permission, an I/O error, a directory) is neither moved nor
// overwritten: the store plays on with the values in memory and each later save first tries to
// read it again, so its values stand (keys it lacks keep the session's) before anything replaces
// it. A write that fails is
// kept in memory and retried on the next change and by flush().
class UserDefault {
  public:
    // The shared store, in dataDirectory(); made on first use.
    static UserDefault* getInstance();
    static void destroyInstance();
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
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    // Removes a key (written through at once, like a change); nothing for an absent key.
    void deleteValueForKey(const std::string& key);
    // Every key, in order.
    std::vector<std::string> keys() const;
    // Writes any change a failed write left unsaved; true when the file is up to date.
    bool flush();

    // Changes made while a batch is open are written together when the last open batch closes,
    // in one crash-safe write: after a crash the file holds all of them or none.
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
    enum class WriteStep { TempOpened, HalfWritten, Written, Synced, Renamed, DirectorySynced };
    static void setWriteStepHook(std::function<void(WriteStep)> hook);
    // -- test hook: asked before each file operation; a nonzero errno makes that operation fail
    // with it, as a full disk or a denied permission would.
    enum class FileOp { OpenForRead, Read, CreateTemp, Write, Sync, Rename };
    static void setFaultHook(std::function<int(FileOp)> hook);

    ~UserDefault();

  private:
    enum class ReadResult { Read, Missing, Unreadable, Unusable };
    // Reads and parses the file into `into`; `why` says what went wrong otherwise.
    ReadResult readFile(std::map<std::string, std::string>& into, std::string& why) const;
    void load();
    // After a failed read: tries again and, if the file can now be read, merges its values under
    // the ones set since. False while it still cannot be read.
    bool retryUnreadFile();
    bool moveAside(const std::string& why);
    void set(const std::string& key, std::string value);
    bool save();

    std::string directory_;
    std::string path_;
    std::map<std::string, std::string> values_;
    bool writable_ = true;
    bool dirty_ = false;
    bool unread_ = false;       // the file exists but could not be read yet
    bool saveFailing_ = false;  // the last write failed (said once in the log)
    int openBatches_ = 0;       // changes wait for the last batch to close
};

}  // namespace eng
