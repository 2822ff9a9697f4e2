// The game's remote settings: what a fetch at launch leaves in the store, against a real HTTP
// server on 127.0.0.1.
#include "app/remote_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

#include "engine/base/clock.h"
#include "engine/platform/user_default.h"
#include "support/harness.h"
#include "support/http_test_server.h"

using mqtest::HttpTestServer;

namespace {

class RemoteSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("mq-remote-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        eng::setCalendarClock([] { return std::int64_t(1'800'000'000); });
        store = std::make_unique<eng::UserDefault>((dir / "data").string());
    }
    void TearDown() override {
        store.reset();
        eng::setCalendarClock({});
        std::filesystem::remove_all(dir);
    }

    // One launch: the fetch started, the run's frames, and the headless end of the run.
    std::optional<std::string> launch(const std::string& url) {
        eng::RemoteConfig::Options options;
        options.cacheDirectory = (dir / "cache").string();
        options.totalTimeoutMs = 3000;  // loopback answers in time on a loaded machine too
        RemoteSettings remote(options);
        remote.start(url, store.get());
        harness.step(3);
        remote.finish(true);
        return remote.lastResult();
    }

    mqtest::Harness harness;
    std::filesystem::path dir;
    std::unique_ptr<eng::UserDefault> store;
};

}  // namespace

// A good answer lands in the store as integers; a version code beyond 32 bits is kept as the
// largest one (still newer than any installed build), not wrapped to a negative number.
TEST_F(RemoteSettingsTest, AGoodAnswerIsStored) {
    HttpTestServer server;
    server.respond("/settings.json", 200,
                   R"({"app_version": 14, "total_Levels": 360, "crossPromo": "tandrel"})");
    server.respond("/huge.json", 200,
                   R"({"app_version": 4294967310, "total_Levels": -5000000000})");
    EXPECT_EQ(launch(server.url("/settings.json")), "");
    EXPECT_EQ(store->getIntegerForKey("app_version"), 14);
    EXPECT_EQ(store->getIntegerForKey("total_Levels"), 360);
    EXPECT_FALSE(store->hasKey("crossPromo"));

    EXPECT_EQ(launch(server.url("/huge.json")), "");
    EXPECT_EQ(store->getIntegerForKey("app_version"), std::numeric_limits<int>::max());
    EXPECT_EQ(store->getIntegerForKey("total_Levels"), std::numeric_limits<int>::min());
    EXPECT_EQ(server.requests(), 2);
}

// Whatever goes wrong, the store keeps what an earlier launch stored: a refused connection, a
// server error, a server that never answers, an answer too big or not JSON, a value of the wrong
// type (only that key keeps its old value), and no address at all.
TEST_F(RemoteSettingsTest, TheStoreKeepsItsValuesWhenTheFetchFails) {
    HttpTestServer server;
    server.respond("/500.json", 500, R"({"app_version": 99})");
    server.hold("/held.json");
    server.respond("/big.json", 200,
                   "{\"app_version\": 99, \"pad\": \"" + std::string(65 * 1024, ' ') + "\"}");
    server.respond("/text.json", 200, "app_version=99");
    server.respond("/string.json", 200, R"({"app_version": "99", "total_Levels": 400})");
    server.respond("/float.json", 200, R"({"app_version": 99.5})");
    struct Case {
        std::string url;
        bool fails;
        int totalLevelsAfter;
    } cases[] = {
        {HttpTestServer::refusingUrl(), true, 360}, {server.url("/500.json"), true, 360},
        {server.url("/held.json"), true, 360},      {server.url("/big.json"), true, 360},
        {server.url("/text.json"), true, 360},      {server.url("/float.json"), false, 360},
        {server.url("/string.json"), false, 400},   {"", true, 400},
    };
    store->setIntegerForKey("app_version", 7);
    store->setIntegerForKey("total_Levels", 360);
    for (const Case& c : cases) {
        auto result = launch(c.url);
        ASSERT_TRUE(result.has_value()) << c.url;
        EXPECT_EQ(!result->empty(), c.fails) << c.url << ": " << *result;
        EXPECT_EQ(store->getIntegerForKey("app_version"), 7) << c.url;
        EXPECT_EQ(store->getIntegerForKey("total_Levels"), c.totalLevelsAfter) << c.url;
    }
    // What is on disk is what the store says.
    eng::UserDefault reread((dir / "data").string());
    EXPECT_EQ(reread.getIntegerForKey("app_version"), 7);
}

// The address: --remote-settings over the environment over the build's (empty here).
TEST(RemoteSettingsAddress, TheCommandLineComesFirst) {
    ::unsetenv(RemoteSettings::kAddressVariable);
    EXPECT_EQ(RemoteSettings::chooseAddress(std::nullopt), "");
    ::setenv(RemoteSettings::kAddressVariable, "http://127.0.0.1:9/env.json", 1);
    EXPECT_EQ(RemoteSettings::chooseAddress(std::nullopt), "http://127.0.0.1:9/env.json");
    EXPECT_EQ(RemoteSettings::chooseAddress(std::string("file:///tmp/s.json")),
              "file:///tmp/s.json");
    EXPECT_EQ(RemoteSettings::chooseAddress(std::string("")), "");
    ::unsetenv(RemoteSettings::kAddressVariable);
}

// A headless run that ends with the fetch still waiting for its answer waits for it and stores
// it: the scripted run sees the result without another frame.
TEST_F(RemoteSettingsTest, AHeadlessRunWaitsForTheFetchInFlight) {
    HttpTestServer server;
    HttpTestServer::Response late;
    late.body = R"({"app_version": 23})";
    late.answerOnRelease = true;
    server.respond("/late.json", late);
    eng::RemoteConfig::Options options;
    options.cacheDirectory = (dir / "cache").string();
    RemoteSettings remote(options);
    remote.start(server.url("/late.json"), store.get());
    ASSERT_TRUE(server.waitForRequests(1));
    harness.step(10);
    EXPECT_TRUE(remote.config().isFetching());
    EXPECT_FALSE(remote.lastResult().has_value());
    std::thread answer([&] { server.release(); });
    remote.finish(true);
    answer.join();
    EXPECT_EQ(remote.lastResult(), "");
    EXPECT_EQ(store->getIntegerForKey("app_version"), 23);
}
