#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/remote_config.h"

namespace eng {
class UserDefault;
}

// The settings the game's maker serves: at launch the game fetches them in the background and
// copies "app_version" and "total_Levels" into the store, where the loading screen compares
// "app_version" with the installed version code on this or a later start. Nothing waits for the
// fetch; a failed or slow one leaves the stored values of an earlier launch.
class RemoteSettings {
  public:
    static constexpr std::int64_t kCacheSeconds = 1800;
    // The environment variable that overrides the build's address.
    static constexpr const char* kAddressVariable = "MARROWQUINTEL_REMOTE_SETTINGS";

    // The address to fetch from: --remote-settings, else $MARROWQUINTEL_REMOTE_SETTINGS, else
    // the build's (the CMake cache variable MQ_REMOTE_SETTINGS_URL). Empty: no fetch.
    static std::string chooseAddress(const std::optional<std::string>& option);
    // A fetched integer as the store keeps it (32 bits): out-of-range values saturate, so that a
    // version code above 2^31-1 still reads as newer than any installed one instead of turning
    // negative and hiding the update.
    static int storedInteger(std::int64_t value);

    explicit RemoteSettings(eng::RemoteConfig::Options options = {});

    // Registers the defaults ("app_version" 0, "crossPromo" "empty") and starts the fetch with
    // the cache lifetime of 1800 s; returns at once. The completion activates what was fetched
    // and, on success, stores the fetched values in `store` (the shared store when null).
    void start(const std::string& address, eng::UserDefault* store = nullptr);
    // At the end of a run: a headless one waits for a fetch in flight (within its timeouts) and
    // applies it, so a scripted run sees its result in the store; a windowed one abandons it.
    void finish(bool headless);

    eng::RemoteConfig& config() { return config_; }
    // How the last fetch ended: "" (stored), or why nothing was stored; unset while none has.
    const std::optional<std::string>& lastResult() const { return lastResult_; }

  private:
    void completed(const std::string& error, eng::UserDefault* store);

    eng::RemoteConfig config_;
    std::optional<std::string> lastResult_;
};
