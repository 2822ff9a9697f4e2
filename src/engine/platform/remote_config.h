#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <variant>

namespace eng {

class Scheduler;

// Settings set by the game's maker, served as one small JSON object over HTTP or HTTPS (no other
// kind of address is fetched): defaults, a fetch with a cache lifetime, activation, typed reads by
// key.
//
// A fetch runs on one worker thread and never blocks a frame. Its completion is posted to the
// main thread through the scheduler's main-thread queue. A good answer is kept in the cache file
// (remote_settings.json in the cache directory, written crash-safely through a fresh temporary
// file, with the time it was fetched and a hash of its address; read only when it is a regular
// file of a settings answer's size), so that a fetch from the same address within the cache
// lifetime asks no one. What comes from outside is bounded: a connect and a total timeout, a size
// cap, HTTP errors and redirects (at most three, never from HTTPS to anything else), TLS
// verification on. A body that is not a JSON object fails the fetch; a value that is neither a
// whole number nor a string reads as absent. Each failed fetch is one warning line in the log.
class RemoteConfig {
  public:
    struct Options {
        std::string cacheDirectory;  // empty: defaultCacheDirectory()
        long connectTimeoutMs = 3000;
        long totalTimeoutMs = 5000;
        std::size_t maxBytes = 64 * 1024;
    };
    using Value = std::variant<std::int64_t, std::string>;
    // "" when the fetch succeeded, else why it did not.
    using Completion = std::function<void(const std::string& error)>;
    // Where a value read comes from: nowhere (the type's zero), the defaults, or the fetch.
    enum class Source { Static, Default, Remote };
    struct Int64 {
        std::int64_t value = 0;
        Source source = Source::Static;
    };
    struct Text {
        std::string value;
        Source source = Source::Static;
    };

    // $XDG_CACHE_HOME/<folder>, else ~/.cache/<folder>, the folder being the program's
    // (appIdentity()); "." for a program that has not named one.
    static std::string defaultCacheDirectory();

    explicit RemoteConfig(Options options);
    RemoteConfig() : RemoteConfig(Options{}) {}
    // Abandons a fetch in flight (see cancel()).
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    void setDefaults(const std::map<std::string, Value>& defaults);

    // Starts a fetch from `url` and returns at once; `done` runs on the main thread (through the
    // director's scheduler, which must outlive the fetch). Within `cacheSeconds` of the cached
    // answer from the same address, by the calendar clock, the cache is the answer and nothing
    // is asked. An empty `url`, or a fetch while another is in flight, fails (posted like any
    // other failure).
    void fetch(const std::string& url, std::int64_t cacheSeconds, Completion done);
    // Makes the values of the last good fetch the ones reads see; false when no fetch has
    // succeeded since the last activation (the values read stay as they were).
    bool activate();

    Int64 getInt64(const std::string& key) const;
    Text getString(const std::string& key) const;

    bool isFetching() const;
    // Waits for a fetch in flight to end (bounded by its timeouts); its completion is then in
    // the scheduler's queue, to run with the next frame or Scheduler::runFunctionsInMainThread.
    void waitForFetch();
    // Abandons a fetch in flight at once: the transfer stops, nothing is posted and the cache
    // is left as it was.
    void cancel();

    struct Shared;

  private:
    Options options_;
    std::map<std::string, Value> defaults_;
    std::map<std::string, Value> active_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace eng
