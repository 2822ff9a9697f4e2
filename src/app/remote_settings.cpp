#include "app/remote_settings.h"

#include <cstdlib>
#include <limits>
#include <map>

#include "engine/base/log.h"
#include "engine/platform/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"

#ifndef MQ_REMOTE_SETTINGS_URL
#define MQ_REMOTE_SETTINGS_URL ""
#endif

namespace {

// The defaults, built on the first start of the process only.
const std::map<std::string, eng::RemoteConfig::Value>& defaults() {
    static const std::map<std::string, eng::RemoteConfig::Value> list = {
        {"app_version", std::int64_t(0)},
        {"crossPromo", std::string("empty")},
    };
    return list;
}

}  // namespace

std::string RemoteSettings::chooseAddress(const std::optional<std::string>& option) {
    if (option) return *option;
    if (const char* fromEnvironment = std::getenv(kAddressVariable)) return fromEnvironment;
    return MQ_REMOTE_SETTINGS_URL;
}

int RemoteSettings::storedInteger(std::int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

RemoteSettings::RemoteSettings(eng::RemoteConfig::Options options) : config_(std::move(options)) {}

void RemoteSettings::start(const std::string& address, eng::UserDefault* store) {
    config_.setDefaults(defaults());
    config_.fetch(address, kCacheSeconds,
                  [this, store](const std::string& error) { completed(error, store); });
}

void RemoteSettings::completed(const std::string& error, eng::UserDefault* store) {
    // Activation comes first, whether or not the fetch succeeded.
    config_.activate();
    lastResult_ = error;
    if (!error.empty()) return;
    if (!store) store = eng::UserDefault::getInstance();
    // Only what the fetch itself gave is stored: a key it lacks, or holds as something other
    // than a whole number, leaves the stored value as it was.
    for (const char* key : {"app_version", "total_Levels"}) {
        eng::RemoteConfig::Int64 fetched = config_.getInt64(key);
        if (fetched.source != eng::RemoteConfig::Source::Remote) {
            eng::log::warning(std::string("remote settings: no whole number for \"") + key +
                              "\" in the answer; the stored value stands");
            continue;
        }
        store->setIntegerForKey(key, storedInteger(fetched.value));
    }
}

void RemoteSettings::finish(bool headless) {
    if (config_.isFetching() && !headless) {
        eng::log::info("remote settings: leaving during the fetch; it is abandoned");
        config_.cancel();
        return;
    }
    config_.waitForFetch();
    // A completion already posted but not yet run (the run ended first) is applied now.
    eng::Director::getInstance()->getScheduler()->runFunctionsInMainThread();
}
