#include "engine/platform/remote_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "support/harness.h"
#include "support/http_test_server.h"

using eng::RemoteConfig;
using mqtest::HttpTestServer;
using Source = RemoteConfig::Source;

namespace {

const std::string kGood =
    R"({"app_version": 14, "total_Levels": 360, "crossPromo": "glimmer", "big": 3000000000,
        "ratio": 1.5, "flag": true, "list": [1], "huge": 18446744073709551615})";

// A headless director (for the scheduler's main-thread queue), a cache directory of its own, a
// calendar clock the test sets, and the log's warnings.
class RemoteConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cacheDir = (std::filesystem::temp_directory_path() /
                    ("mq-remote-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                       .string();
        std::filesystem::remove_all(cacheDir);
        eng::setCalendarClock([this] { return now; });
        eng::log::setSink([this](eng::LogLevel level, const std::string& line) {
            if (level >= eng::LogLevel::Warning) warnings.push_back(line);
        });
    }
    void TearDown() override {
        eng::setCalendarClock({});
        eng::log::setSink({});
        std::filesystem::remove_all(cacheDir);
    }

    RemoteConfig::Options options() const {
        RemoteConfig::Options o;
        o.cacheDirectory = cacheDir;
        // Long enough for a loaded machine (ctest -j beside other runs) to answer from loopback;
        // only the held request waits it out.
        o.totalTimeoutMs = 3000;
        return o;
    }

    // One launch's fetch, waited for and delivered: the completion's error, activated.
    std::string fetchOnce(RemoteConfig& config, const std::string& url, std::int64_t lifetime) {
        std::string result = "(no completion)";
        config.fetch(url, lifetime, [&](const std::string& error) {
            config.activate();
            result = error;
        });
        config.waitForFetch();
        harness.step();
        return result;
    }

    mqtest::Harness harness;
    std::string cacheDir;
    std::int64_t now = 1'800'000'000;
    std::vector<std::string> warnings;
};

}  // namespace

// Defaults before the fetch, the fetched values only after activation; a value of another type
// than the one asked for, or none that fits 64 bits, reads as absent (the default, else zero).
TEST_F(RemoteConfigTest, ActivationMakesTheFetchedValuesTheOnesRead) {
    HttpTestServer server;
    server.respond("/settings.json", 200, kGood);
    RemoteConfig config(options());
    config.setDefaults({{"app_version", std::int64_t(0)}, {"crossPromo", std::string("empty")}});
    std::string result = "(none)";
    config.fetch(server.url("/settings.json"), 1800,
                 [&](const std::string& error) { result = error; });
    config.waitForFetch();
    EXPECT_EQ(result, "(none)");  // the completion waits for the main thread
    harness.step();
    EXPECT_EQ(result, "");
    EXPECT_EQ(config.getInt64("app_version").source, Source::Default);
    ASSERT_TRUE(config.activate());
    EXPECT_FALSE(config.activate());  // nothing new since

    struct Case {
        const char* key;
        std::int64_t number;
        Source numberSource;
        const char* text;
        Source textSource;
    } cases[] = {
        {"app_version", 14, Source::Remote, "", Source::Static},
        {"total_Levels", 360, Source::Remote, "", Source::Static},
        {"big", 3000000000, Source::Remote, "", Source::Static},
        {"crossPromo", 0, Source::Static, "glimmer", Source::Remote},
        {"ratio", 0, Source::Static, "", Source::Static},
        {"flag", 0, Source::Static, "", Source::Static},
        {"list", 0, Source::Static, "", Source::Static},
        {"huge", 0, Source::Static, "", Source::Static},
        {"missing", 0, Source::Static, "", Source::Static},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config.getInt64(c.key).value, c.number) << c.key;
        EXPECT_EQ(config.getInt64(c.key).source, c.numberSource) << c.key;
        EXPECT_EQ(config.getString(c.key).value, c.text) << c.key;
        EXPECT_EQ(config.getString(c.key).source, c.textSource) << c.key;
    }
    EXPECT_TRUE(warnings.empty());
}

// The cache answers for 1800 s after a good fetch, for the same address only; at 1800 s, from
// another address, or dated in the future it is asked again, and a damaged cache is replaced.
TEST_F(RemoteConfigTest, TheCacheSparesTheNetworkWithinItsLifetime) {
    HttpTestServer server;
    server.respond("/settings.json", 200, R"({"app_version": 14})");
    server.respond("/other.json", 200, R"({"app_version": 15})");
    const std::string url = server.url("/settings.json");
    const std::int64_t start = now;
    struct Launch {
        std::int64_t at;
        std::string path;
        int requestsAfter;
        std::int64_t version;
    } launches[] = {
        {start, "/settings.json", 1, 14},        {start + 1799, "/settings.json", 1, 14},
        {start + 1800, "/settings.json", 2, 14}, {start + 1801, "/other.json", 3, 15},
        {start + 1802, "/other.json", 3, 15},    {start - 5, "/other.json", 4, 15},
    };
    for (const Launch& launch : launches) {
        now = launch.at;
        RemoteConfig config(options());
        EXPECT_EQ(fetchOnce(config, server.url(launch.path), 1800), "");
        EXPECT_EQ(server.requests(), launch.requestsAfter) << "at " << launch.at - start;
        EXPECT_EQ(config.getInt64("app_version").value, launch.version);
    }
    std::ofstream(cacheDir + "/remote_settings.json") << "{\"address\": ";
    RemoteConfig config(options());
    EXPECT_EQ(fetchOnce(config, url, 1800), "");
    EXPECT_EQ(server.requests(), 5);
    EXPECT_EQ(config.getInt64("app_version").value, 14);
    for (const auto& entry : std::filesystem::directory_iterator(cacheDir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    EXPECT_TRUE(warnings.empty());
}

// Every way a fetch fails: one warning naming the fault, the error in the completion, the
// values read and the cache as they were before.
TEST_F(RemoteConfigTest, AFailedFetchChangesNothing) {
    HttpTestServer server;
    server.respond("/good.json", 200, R"({"app_version": 14})");
    server.respond("/500.json", 500, R"({"app_version": 99})");
    server.hold("/held.json");
    server.respond("/big.json", 200, "{\"a\": \"" + std::string(70 * 1024, 'x') + "\"}");
    HttpTestServer::Response unsized;
    unsized.body = "{\"a\": \"" + std::string(70 * 1024, 'x') + "\"}";
    unsized.noLength = true;
    server.respond("/big-unsized.json", unsized);
    server.respond("/text.json", 200, "<html>maintenance</html>");
    server.respond("/array.json", 200, "[14]");
    server.respond("/empty.json", 200, "");
    server.respond("/nul.json", 200, std::string("{\"app_version\": 99}\0{\"x\": 1}", 28));
    server.respond("/loop.json", 302, "", "Location: /loop.json\r\n");
    server.respond("/to-file.json", 302, "", "Location: file:///etc/hostname\r\n");
    server.respond("/moved.json", 301, "", "Location: /good.json\r\n");

    RemoteConfig config(options());
    ASSERT_EQ(fetchOnce(config, server.url("/good.json"), 0), "");
    ASSERT_EQ(config.getInt64("app_version").value, 14);
    const std::string cacheFile = cacheDir + "/remote_settings.json";
    std::ifstream in(cacheFile);
    std::string cached((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    struct Case {
        std::string url;
        std::string error;
    } cases[] = {
        {HttpTestServer::refusingUrl(), "Couldn't connect"},
        {server.url("/500.json"), "HTTP 500"},
        {server.url("/missing.json"), "HTTP 404"},
        {server.url("/held.json"), "no answer within 3000 ms"},
        {server.url("/big.json"), "larger than 65536 bytes"},
        {server.url("/big-unsized.json"), "larger than 65536 bytes"},
        {server.url("/text.json"), "not JSON"},
        {server.url("/array.json"), "JSON but not an object"},
        {server.url("/empty.json"), "not JSON"},
        {server.url("/nul.json"), "not JSON"},
        {server.url("/loop.json"), "more than 3 redirects"},
        {server.url("/to-file.json"), "file"},
        {"", "no address is set"},
    };
    for (const Case& c : cases) {
        warnings.clear();
        std::string error = fetchOnce(config, c.url, 0);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.url << ": " << error;
        EXPECT_EQ(config.getInt64("app_version").value, 14) << c.url;
        if (!c.url.empty()) {
            ASSERT_EQ(warnings.size(), 1u) << c.url;
            EXPECT_NE(warnings[0].find(c.error), std::string::npos) << warnings[0];
        }
        std::ifstream again(cacheFile);
        EXPECT_EQ(
            std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
            cached)
            << c.url;
    }
    // A redirect within the same server is followed.
    EXPECT_EQ(fetchOnce(config, server.url("/moved.json"), 0), "");
}

// The address a fetch came from shows in the log without its user, password or query.
TEST_F(RemoteConfigTest, TheLogKeepsSecretsOutOfTheAddress) {
    std::string url = HttpTestServer::refusingUrl();
    url.insert(7, "user:secret@");
    url += "?key=secret";
    RemoteConfig config(options());
    EXPECT_NE(fetchOnce(config, url, 0), "");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].find("secret"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("settings.json?..."), std::string::npos) << warnings[0];
}

// Only the web is asked: a file:// address (of a readable settings file) or any other kind is
// refused at once with one warning, and what was read stays.
TEST_F(RemoteConfigTest, OnlyHttpAndHttpsAddressesAreFetched) {
    std::filesystem::create_directories(cacheDir);
    const std::string file = cacheDir + "/served.json";
    std::ofstream(file) << R"({"app_version": 21})";
    for (const std::string& url : std::vector<std::string>{"file://" + file, "FILE://" + file,
                                                           "ftp://127.0.0.1/s.json", file, "x"}) {
        warnings.clear();
        RemoteConfig config(options());
        EXPECT_EQ(fetchOnce(config, url, 1800), "only http:// and https:// addresses are fetched");
        EXPECT_EQ(config.getInt64("app_version").value, 0) << url;
        EXPECT_EQ(warnings.size(), 1u) << url;
    }
}

// What the cache holds in place of a cache file written by the game: none of it is read (nothing
// hangs on a FIFO, nothing follows a link, nothing reads /dev/zero without end, nothing reads a
// file of any size) and none of it answers for the network, whatever its time says; the fetch then
// puts a regular file there, leaving a link's target as it was.
TEST_F(RemoteConfigTest, OnlyARegularCacheFileOfItsOwnIsRead) {
    HttpTestServer server;
    server.respond("/settings.json", 200, R"({"app_version": 14})");
    const std::string url = server.url("/settings.json");
    const std::string cacheFile = cacheDir + "/remote_settings.json";
    {
        RemoteConfig config(options());
        ASSERT_EQ(fetchOnce(config, url, 1800), "");
    }
    std::ifstream in(cacheFile);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string victim = cacheDir + "/victim.json";
    auto withTime = [&good](const std::string& time) {
        const std::size_t at = good.find("\"fetchedAt\":") + 12;
        return good.substr(0, at) + time + good.substr(good.find(',', at));
    };
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(cacheFile.c_str(), 0600), 0); }},
        {"a link to a good cache",
         [&] {
             std::ofstream(victim) << good;
             std::filesystem::create_symlink(victim, cacheFile);
         }},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", cacheFile); }},
        {"a file over the cap",
         [&] { std::ofstream(cacheFile) << good << std::string(70 * 1024, ' '); }},
        {"fetched at INT64_MIN",
         [&] { std::ofstream(cacheFile) << withTime("-9223372036854775808"); }},
        {"fetched at INT64_MAX",
         [&] { std::ofstream(cacheFile) << withTime("9223372036854775807"); }},
        {"a NUL and garbage after the cache",
         [&] {
             std::ofstream(cacheFile)
                 << good.substr(0, good.size() - 1) << std::string(1, '\0') << "}}";
         }},
    };
    int requests = server.requests();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(cacheFile);
        c.make();
        RemoteConfig config(options());
        EXPECT_EQ(fetchOnce(config, url, 1800), "");
        EXPECT_EQ(server.requests(), ++requests);
        EXPECT_EQ(config.getInt64("app_version").value, 14);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(cacheFile)));
    }
    std::ifstream victimIn(victim);
    EXPECT_EQ(
        std::string((std::istreambuf_iterator<char>(victimIn)), std::istreambuf_iterator<char>()),
        good);
    EXPECT_TRUE(warnings.empty());
}

// The temporary file the cache is written through is a fresh one: a FIFO or a link already at
// "remote_settings.json.tmp" is neither opened nor followed, and the answer is kept all the same.
TEST_F(RemoteConfigTest, TheCacheIsWrittenThroughAFreshTemporaryFile) {
    HttpTestServer server;
    server.respond("/settings.json", 200, R"({"app_version": 14})");
    std::filesystem::create_directories(cacheDir);
    const std::string tmp = cacheDir + "/remote_settings.json.tmp";
    const std::string victim = cacheDir + "/victim.txt";
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link");
        std::filesystem::remove(cacheDir + "/remote_settings.json");
        std::filesystem::remove(tmp);
        std::ofstream(victim) << "the player's own file";
        if (fifo)
            ASSERT_EQ(::mkfifo(tmp.c_str(), 0600), 0);
        else
            std::filesystem::create_symlink(victim, tmp);
        RemoteConfig config(options());
        EXPECT_EQ(fetchOnce(config, server.url("/settings.json"), 1800), "");
        EXPECT_TRUE(warnings.empty()) << warnings[0];
        EXPECT_TRUE(std::filesystem::is_regular_file(
            std::filesystem::symlink_status(cacheDir + "/remote_settings.json")));
        EXPECT_EQ(std::filesystem::symlink_status(tmp).type(),
                  fifo ? std::filesystem::file_type::fifo : std::filesystem::file_type::symlink);
        std::ifstream in(victim);
        EXPECT_EQ(
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            "the player's own file");
    }
    // Nothing is left under a temporary name but what was put there.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cacheDir)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 3);  // the cache, the link, the victim
}

// While the server holds the connection the frames keep coming and nothing is delivered;
// abandoning the fetch closes the connection at once (the server sees the client go long before
// any timeout), posts nothing and writes no cache.
TEST_F(RemoteConfigTest, FramesGoOnDuringAFetchAndQuittingAbandonsIt) {
    HttpTestServer server;
    server.hold("/held.json");
    RemoteConfig::Options slow = options();
    slow.totalTimeoutMs = 60000;
    bool completed = false;
    {
        RemoteConfig config(slow);
        config.fetch(server.url("/held.json"), 1800, [&](const std::string&) { completed = true; });
        unsigned long long before = harness.frames();
        ASSERT_TRUE(server.waitForRequests(1));
        harness.step(30);
        EXPECT_GE(harness.frames(), before + 30);
        EXPECT_TRUE(config.isFetching());
        EXPECT_FALSE(completed);
        config.cancel();
        EXPECT_FALSE(config.isFetching());
        EXPECT_TRUE(server.waitForClientToLeave());
    }
    harness.step(2);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(std::filesystem::exists(cacheDir + "/remote_settings.json"));
    EXPECT_TRUE(warnings.empty());
}
