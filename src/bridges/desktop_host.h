#pragma once

#include <string>

// The desktop's stand-in for the phone app's Java side: registers on the engine's Java bridge the
// static methods the game calls on the ads manager, the app's activity and the host activity.
// Ads show nothing (they are logged at debug level); a rewarded video is a short overlay on the
// running scene, after which the reward entry point is called on the main thread.
class DesktopHost {
  public:
    // Registers every method (again, replacing earlier registrations).
    static void install();

    // Whether a rewarded video is ready ("isRewardVideoLoaded"); off unless a tool turns it on.
    static void setRewardVideoLoaded(bool loaded);
    static bool isRewardVideoLoaded();
    // How long the simulated video runs, in seconds.
    static constexpr float kVideoSeconds = 1.0f;
    // The node name of the video overlay.
    static constexpr const char* kVideoNodeName = "rewardVideo";

    // Whether `packageName` is in the store's comma-separated list "installedApps".
    static bool isAppInstalled(const std::string& packageName);

  private:
    static void showRewardVideo();
    static bool rewardVideoLoaded_;
};
