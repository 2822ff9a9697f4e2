#pragma once

#include <string>

// The native side of the bridge to the host app: ads, installed-app checks. Every operation is a
// static method call on the host by class path, method name and signature; a method the host
// does not have is logged by the bridge and answers false.
class AdsHandler {
  public:
    static AdsHandler* getInstance();

    void showInterstial();
    void showBanner();
    void hideBanner();
    void showNativeAdsWinLoose();
    void hideNativeAdsWinLoose();
    void showNativeAdsLevelStart();
    void hideNativeAdsLevelStart();
    void showNativeAdsPause();
    void hideNativeAdsPause();
    void showRewardVideo();
    bool isRewardVideoLoaded();
    bool isAppInstalled(const std::string& packageName);

    static AdsHandler* ads;
    // How many interstitial requests are skipped before one is passed on.
    static int interStitialCap;
    static int shoWinterStitialCounter;

    static constexpr const char* kAdsManagerClass = "com/talvix/marrowquintel/AdsManager";
    static constexpr const char* kAppActivityClass = "com/talvix/marrowquintel/AppActivity";
    // The host activity's class path is a deployment setting; this is ours on the desktop.
    static constexpr const char* kHostActivityClass = "com/talvix/marrowquintel/HostActivity";

  private:
    AdsHandler() = default;
    static void callAdsManager(const char* method);
};

// The reward entry points the host calls when a rewarded video ends. They must be called on the
// main thread; they reach the game-play layer "scrollLayer" of the running scene, if any, so they
// are defined with the game-play scene (play/ads_rewards.cpp).
extern "C" {
void Java_com_talvix_marrowquintel_AdsManager_awardBonus(void* env, void* thiz);
void Java_com_talvix_marrowquintel_AppActivity_AdsManager_awardBonusFailed(void* env, void* thiz);
}
