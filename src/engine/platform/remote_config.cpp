/*
 * Fetches settings over HTTP and answers lookups from them, with the caller's defaults behind.
 * fetch() checks the address and starts a worker (the browser build runs the job in place), which
 * tries the cache file, then downloads, parses and caches. The outcome is posted to the main
 * thread and waits in Shared until activate() puts it in use. Shared is owned jointly, so a posted
 * outcome may outlive the RemoteConfig; the destructor joins the worker and clears `alive`, and
 * the outcome is then dropped.
 */
#include "engine/platform/remote_config.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/base/app_identity.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/regular_file.h"
#include "engine/platform/remote_settings_document.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"

namespace eng {

using Values = std::map<std::string, RemoteConfig::Value>;

// What the worker and the main thread share. `fetched` and `alive` belong to the main thread;
// the rest is guarded by `mutex` or atomic.
struct RemoteConfig::Shared {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> running{false};
    std::mutex mutex;
#ifndef __EMSCRIPTEN__
    CURLM* multi = nullptr;  // the transfer in progress, for cancel() to wake
#endif
    bool alive = true;
    bool hasFetched = false;
    Values fetched;
};

namespace {

constexpr const char* kCacheFile = "remote_settings.json";

// The address as the log shows it: no user name or password, no query or fragment (where a
// service's key would sit).
std::string addressForLog(const std::string& url) {
    std::string shown = url;
    auto scheme = shown.find("://");
    std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    auto at = shown.find('@', hostStart);
    auto slash = shown.find('/', hostStart);
    // An '@' counts as the end of a user name only before the first slash: "me:pw@host/a?k=1" is
    // shown as "host/a?...", while the '@' in "host/a@b" stays.
    if (at != std::string::npos && (slash == std::string::npos || at < slash))
        shown.erase(hostStart, at + 1 - hostStart);
    auto cut = shown.find_first_of("?#");
    if (cut != std::string::npos) shown = shown.substr(0, cut) + "?...";
    return shown;
}

// Only the web is asked: a file:// (or any other) address would let a setting read the user's
// own files, a FIFO among them, which no timeout covers.
std::string schemeOf(const std::string& url) {
    const std::size_t end = url.find("://");
    // Without "://" the scheme is empty, which isWebAddress refuses. Lowering the letters makes
    // "HTTPS" count as https, here and in the redirect rule of download().
    if (end == std::string::npos) return std::string();
    std::string scheme = url.substr(0, end);
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

bool isWebAddress(const std::string& url) {
    const std::string scheme = schemeOf(url);
    return scheme == "http" || scheme == "https";
}

// Copied whole into the job, so the worker never reads the RemoteConfig's own members.
struct Request {
    std::string url;
    std::int64_t cacheSeconds = 0;
    std::int64_t now = 0;
    std::string cachePath;
    RemoteConfig::Options options;
};

// An empty `error` means success. `cacheError` can stand beside good values, because failing to
// keep an answer does not fail the fetch.
struct Outcome {
    std::string error;
    Values values;
    bool fromCache = false;
    std::string cacheError;  // a good answer that could not be kept
};

// The cached answer for `request`, when there is one from the same address within its lifetime.
// Only a regular file no larger than an answer may be is read: anything else in its place is
// as good as no cache, and the fetch replaces it.
bool readCache(const Request& request, Values& values) {
    std::string text, error;
    // The settings themselves are at most maxBytes; the address and the time add a few dozen.
    if (!readRegularFile(request.cachePath, request.options.maxBytes + 256, text, error))
        return false;
    return remote_document::readCache(text, request.url, request.now, request.cacheSeconds, values);
}

// Keeps a good answer; "" or why it could not.
std::string writeCache(const Request& request, const remote_document::Answer& answer) {
    std::string error;
    if (!writeFileAtomically(request.cachePath,
                             remote_document::cacheText(request.url, request.now, answer), error))
        return error;
    return std::string();
}

#ifdef __EMSCRIPTEN__
// The browser build has no transfer library: every fetch that the cache does not answer fails
// at once, and the stored settings stand.
Outcome download(const Request&, RemoteConfig::Shared&, std::string&) {
    Outcome outcome;
    outcome.error = "the browser build has no network";
    return outcome;
}
#else
struct Body {
    std::string bytes;
    std::size_t max = 0;
    bool tooBig = false;
};

// Curl's write callback, called for each piece of the body. With a max of 10 and 8 bytes held, a
// piece of 2 fits and a piece of 3 is refused whole. Returning a count other than the one offered
// makes curl end the transfer with a write error; `tooBig` lets download() name the real cause.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    std::size_t n = size * count;
    if (body->bytes.size() + n > body->max) {
        body->tooBig = true;
        return 0;  // stops the transfer
    }
    body->bytes.append(data, n);
    return n;
}

// One transfer through curl's multi interface, so that cancel() can wake it at once.
Outcome download(const Request& request, RemoteConfig::Shared& shared, std::string& body) {
    Outcome outcome;
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        outcome.error = "the transfer library cannot start";
        return outcome;
    }
    Body collected;
    collected.max = request.options.maxBytes;
    // Curl writes its message here during the transfer, so the buffer must live as long as the
    // easy handle. It may stay empty, hence the fallback to curl_easy_strerror below.
    char errorText[CURL_ERROR_SIZE] = {0};
    const bool https = schemeOf(request.url) == "https";
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A fetch begun over https may not be redirected to plain http; one begun over http may move
    // to either.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // The "more than 3 redirects" message below repeats this number, so change both together.
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request.options.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.options.totalTimeoutMs);
    // Keeps curl from using signals for its timeouts, which is unsuited to a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // This stops early when the server announces a size over the limit. When no size is announced,
    // collect() does the counting.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.options.maxBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &collected);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, appIdentity().userAgent.c_str());
    curl_multi_add_handle(multi, easy);
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        // Published under the mutex so that cancel() can wake the poll. If cancel() came before
        // this, there was nothing to wake, but the loop below sees `cancelled` before its first
        // turn.
        shared.multi = multi;
    }
    int running = 1;
    while (running > 0 && !shared.cancelled) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        // Waits for network activity, a wakeup or at most 1000 ms, then looks at `cancelled`
        // again.
        if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        // Must be cleared before curl_multi_cleanup: cancel() uses the pointer under the same
        // mutex, so it can never wake a handle already freed.
        shared.multi = nullptr;
    }
    CURLcode code = CURLE_OK;
    // Stays false when the loop ended before curl reported a result; `code` is then still CURLE_OK
    // and must not be taken for success.
    bool finished = false;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            code = message->data.result;
            finished = true;
        }
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);

    auto bytes = std::to_string(request.options.maxBytes);
    // The order of these tests decides the message. `tooBig` comes before the general code test,
    // which would otherwise report collect()'s refusal as a plain write error.
    if (shared.cancelled) {
        outcome.error = "abandoned";
    } else if (!finished) {
        outcome.error = "the transfer stopped";
    } else if (collected.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
        outcome.error = "the answer is larger than " + bytes + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        outcome.error = "no answer within " + std::to_string(request.options.totalTimeoutMs) +
                        " ms (" + (errorText[0] ? errorText : curl_easy_strerror(code)) + ")";
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
        outcome.error = "more than 3 redirects";
    } else if (code != CURLE_OK) {
        outcome.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (status != 0 && (status < 200 || status > 299)) {
        outcome.error =
            "HTTP " + std::to_string(status) +
            (status >= 300 && status < 400 ? " (a redirect that cannot be followed)" : "");
    } else {
        body = std::move(collected.bytes);
    }
    return outcome;
}
#endif

Outcome runFetch(const Request& request, RemoteConfig::Shared& shared) {
    Outcome outcome;
    if (readCache(request, outcome.values)) {
        outcome.fromCache = true;
        return outcome;
    }
    std::string body;
    // Replaces the whole outcome, so nothing from the cache attempt is carried over.
    outcome = download(request, shared, body);
    if (!outcome.error.empty()) return outcome;
    remote_document::Answer answer;
    if (!remote_document::parseAnswer(body, answer, outcome.error)) return outcome;
    outcome.values = answer.values;
    // Only an answer that parsed is cached, so a bad one never displaces a good one. A fetch
    // cancelled by now leaves the cache alone.
    if (!shared.cancelled) outcome.cacheError = writeCache(request, answer);
    return outcome;
}

#ifndef __EMSCRIPTEN__
std::once_flag curlStarted;
#endif

}  // namespace

std::string RemoteConfig::defaultCacheDirectory() {
    // A program that has not said who it is keeps its cache where it runs.
    const std::string& folder = appIdentity().folderName;
    if (folder.empty()) return ".";
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored. For the folder "game", "/var/c" gives "/var/c/game",
    // and otherwise a home of "/home/u" gives "/home/u/.cache/game".
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + folder;
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] ? home : "";
    if (homeDir.empty()) {
        // The account's entry is asked only when HOME is unset or empty.
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) homeDir = ".";
    return homeDir + "/.cache/" + folder;
}

RemoteConfig::RemoteConfig(Options options)
    : options_(std::move(options)), shared_(std::make_shared<Shared>()) {
    if (options_.cacheDirectory.empty()) options_.cacheDirectory = defaultCacheDirectory();
}

RemoteConfig::~RemoteConfig() {
    cancel();
    // Cleared after cancel() has joined the worker, for an outcome posted before the cancel took
    // effect.
    shared_->alive = false;
}

void RemoteConfig::setDefaults(const std::map<std::string, Value>& defaults) {
    // Replaces the earlier defaults as a whole; keys missing from the new map are gone.
    defaults_ = defaults;
}

void RemoteConfig::fetch(const std::string& url, std::int64_t cacheSeconds, Completion done) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    std::shared_ptr<Shared> shared = shared_;
    // Posts the refusal instead of calling `done` here, so callers get early errors by the same
    // path as a worker's outcome. It captures `shared`, not `this`, which may be gone by then.
    auto fail = [&](const std::string& error) {
        scheduler->performFunctionInMainThread([shared, done, error] {
            if (shared->alive && done) done(error);
        });
    };
    if (url.empty()) {
        log::info("remote settings: no address is set; the stored settings stand");
        fail("no address is set");
        return;
    }
    if (!isWebAddress(url)) {
        log::warning("remote settings: " + addressForLog(url) +
                     " is not an http:// or https:// address; only those are fetched, and the "
                     "stored settings stand");
        fail("only http:// and https:// addresses are fetched");
        return;
    }
    if (shared_->running) {
        log::warning("remote settings: a fetch is already running; this one is dropped");
        fail("a fetch is already running");
        return;
    }
    // The previous worker is past its last step, so this is short. It is needed because assigning
    // to a std::thread that is still joinable ends the program.
    if (worker_.joinable()) worker_.join();
#ifndef __EMSCRIPTEN__
    // curl_global_init is needed once per process, however many RemoteConfig objects there are.
    std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
#endif

    Request request;
    request.url = url;
    request.cacheSeconds = cacheSeconds;
    // One reading of the clock serves both the cache's age test and the stamp on a new answer, so
    // an answer's age counts from the start of its fetch.
    request.now = calendarSeconds();
    // One file serves all addresses, so caching an answer from one replaces what was kept from
    // another.
    request.cachePath = options_.cacheDirectory + "/" + kCacheFile;
    request.options = options_;
    shared_->cancelled = false;
    // Set before the thread starts, so a second fetch() made straight away is refused.
    shared_->running = true;
    auto job = [request, shared, scheduler, done] {
        Outcome outcome = runFetch(request, *shared);
        // Once cancelled, the job posts nothing, so `done` is not called for it.
        if (!shared->cancelled) {
            scheduler->performFunctionInMainThread([shared, done, outcome, request] {
                if (!shared->alive) return;
                // The log is written on the main thread, like everything the game hears.
                if (!outcome.error.empty()) {
                    log::warning("remote settings: fetch from " + addressForLog(request.url) +
                                 " failed: " + outcome.error + "; the stored settings stand");
                } else {
                    log::info(outcome.fromCache
                                  ? "remote settings: the cached answer is younger than " +
                                        std::to_string(request.cacheSeconds) + " s; no fetch"
                                  : "remote settings: fetched " + addressForLog(request.url));
                    if (!outcome.cacheError.empty())
                        log::warning("remote settings: cannot keep the answer in the cache: " +
                                     outcome.cacheError);
                    // Reached only on success: a failed fetch leaves an earlier answer that still
                    // waits for activate().
                    shared->fetched = outcome.values;
                    shared->hasFetched = true;
                }
                if (done) done(outcome.error);
            });
        }
        shared->running = false;
    };
#ifdef __EMSCRIPTEN__
    // No threads in the page: the fetch (which fails at once) runs here; its completion is
    // posted all the same.
    job();
#else
    worker_ = std::thread(job);
#endif
}

bool RemoteConfig::activate() {
    // True once per fetched answer; a second call returns false until another fetch succeeds.
    if (!shared_->hasFetched) return false;
    // The new set replaces the old one entirely, so a key the answer no longer holds falls back to
    // its default.
    active_ = shared_->fetched;
    shared_->hasFetched = false;
    return true;
}

RemoteConfig::Int64 RemoteConfig::getInt64(const std::string& key) const {
    // A remote value of the wrong type is passed over as if absent: a key fetched as text still
    // gives its integer default here.
    if (auto it = active_.find(key); it != active_.end())
        if (auto* v = std::get_if<std::int64_t>(&it->second)) return {*v, Source::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end())
        if (auto* v = std::get_if<std::int64_t>(&it->second)) return {*v, Source::Default};
    return {};
}

RemoteConfig::Text RemoteConfig::getString(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end())
        if (auto* v = std::get_if<std::string>(&it->second)) return {*v, Source::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end())
        if (auto* v = std::get_if<std::string>(&it->second)) return {*v, Source::Default};
    return {};
}

bool RemoteConfig::isFetching() const {
    // False means the worker is done, not that its posted outcome has been handled.
    return shared_->running;
}

void RemoteConfig::waitForFetch() {
    // Waits for the worker only. The values arrive with the posted function, so activate() may
    // still return false right after this.
    if (worker_.joinable()) worker_.join();
}

void RemoteConfig::cancel() {
    // Set before the lock is taken, so that a worker woken below, or one that has not yet
    // published its handle, finds the flag raised. The next fetch() lowers it again.
    shared_->cancelled = true;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
#ifndef __EMSCRIPTEN__
        if (shared_->multi) curl_multi_wakeup(shared_->multi);
#endif
    }
    if (worker_.joinable()) worker_.join();
}

}  // namespace eng
