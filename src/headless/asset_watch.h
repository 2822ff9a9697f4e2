#pragma once

#include <string>

#include "engine/base/log.h"

// Watches the engine's log while a tool sets up and plays a level for a sign that an asset the
// game's logic depends on is missing or broken: a sprite sheet or picture (their sizes place the
// cannon, the stand, the buckets and size the shot's body), the shape file of the portal's
// body, a font that sizes the head-up display, an animation, a skeleton or a particle file.
// With any of them the tool's result would silently differ from the game's. Sound is not
// watched: it changes nothing a tool reports. Every line still goes where it went before (stderr
// at or above the log's threshold, or the sink that was in place), and that sink is back when
// the watch ends with its scope.
class AssetWatch {
  public:
    AssetWatch();
    ~AssetWatch();
    AssetWatch(const AssetWatch&) = delete;
    AssetWatch& operator=(const AssetWatch&) = delete;

    bool faulty() const { return !fault_.empty(); }
    // The first asset problem seen, as the log said it; "" when there was none.
    const std::string& fault() const { return fault_; }

    // Whether a log line is one of the asset readers' or caches' complaints.
    static bool isAssetFault(const std::string& line);

  private:
    eng::log::Sink previous_;
    std::string fault_;
};

// The exit status of a tool whose result cannot be trusted.
constexpr int kUntrustedStatus = 3;

// The message a tool prints on stderr for an asset fault.
std::string untrustedMessage(const std::string& tool, const std::string& fault);
