/*
 * Turns requests for ads and host checks into static Java calls, each named by class, method and
 * signature. Requests that take and return nothing share callAdsManager, while the two questions
 * go to the bridge themselves because they need a boolean back. Interstitials alone keep state
 * here: a static counter decides whether a request reaches the host.
 */
#include "bridges/ads_handler.h"

#include "engine/platform/java_bridge.h"

AdsHandler* AdsHandler::ads = nullptr;
int AdsHandler::interStitialCap = 1;
int AdsHandler::shoWinterStitialCounter = 0;

AdsHandler* AdsHandler::getInstance() {
    if (!ads) ads = new AdsHandler();
    return ads;
}

void AdsHandler::callAdsManager(const char* method) {
    // The signature ()V means no arguments and no result, so a method of another shape cannot go
    // through this helper.
    eng::JavaBridge::getInstance().callStaticVoidMethod(kAdsManagerClass, method, "()V");
}

void AdsHandler::showInterstial() {
    // With the cap at 1, the first request raises the counter from 0 to 1 and stops; the second
    // finds 1 < 1 false, resets the counter and is passed on. A cap of 0 would pass on every
    // request.
    if (shoWinterStitialCounter < interStitialCap) {
        ++shoWinterStitialCounter;
        return;
    }
    shoWinterStitialCounter = 0;
    callAdsManager("showInterstitialAds");
}

void AdsHandler::showBanner() {
    callAdsManager("showBannerAds");
}
void AdsHandler::hideBanner() {
    callAdsManager("hideBannerAds");
}
void AdsHandler::showNativeAdsWinLoose() {
    callAdsManager("showNativeAdsWinLoose");
}
void AdsHandler::hideNativeAdsWinLoose() {
    callAdsManager("hideNativeAdsWinLoose");
}
void AdsHandler::showNativeAdsLevelStart() {
    callAdsManager("showNativeAdsLevelStart");
}
void AdsHandler::hideNativeAdsLevelStart() {
    callAdsManager("hideNativeAdsLevelStart");
}
void AdsHandler::showNativeAdsPause() {
    callAdsManager("showNativeAdsPause");
}
void AdsHandler::hideNativeAdsPause() {
    callAdsManager("hideNativeAdsPause");
}
void AdsHandler::showRewardVideo() {
    callAdsManager("showRewardVideo");
}

bool AdsHandler::isRewardVideoLoaded() {
    return eng::JavaBridge::getInstance().callStaticBooleanMethod(kAdsManagerClass,
                                                                  "isRewardVideoLoaded", "()Z");
}

bool AdsHandler::isAppInstalled(const std::string& packageName) {
    // This question goes to the activity class, not the ads manager, and its one argument must
    // stay a string to match the signature.
    return eng::JavaBridge::getInstance().callStaticBooleanMethod(
        kAppActivityClass, "isAppInstalled", "(Ljava/lang/String;)Z",
        {eng::JavaValue::ofString(packageName)});
}
