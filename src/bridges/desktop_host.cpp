/*
 * Answers the game's host calls inside the process by registering a function for each class,
 * method and signature on the engine's Java bridge. The plain ad calls only log their name, while
 * the video, installed-app and version calls do real work or return a value. A video request puts
 * a veil on the running scene, waits, then posts the reward to the main thread. The loaded flag is
 * static and is read at each call, so it can change after install.
 */
#include "bridges/desktop_host.h"

#include <sstream>

#include "bridges/ads_handler.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"

bool DesktopHost::rewardVideoLoaded_ = false;

namespace {

// Strips spaces and tabs from both ends but keeps inner ones; text made only of blanks gives an
// empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The simulated video: a dark veil over everything else on the running scene.
constexpr std::uint8_t kVideoVeilOpacity = 220;
// The order only has to exceed that of the scene's other children to keep the veil on top.
constexpr int kVideoZOrder = 1000;

}  // namespace

void DesktopHost::setRewardVideoLoaded(bool loaded) {
    rewardVideoLoaded_ = loaded;
}

bool DesktopHost::isRewardVideoLoaded() {
    return rewardVideoLoaded_;
}

bool DesktopHost::isAppInstalled(const std::string& packageName) {
    // An empty name would otherwise match a blank entry, as in "a,,b".
    if (packageName.empty()) return false;
    const std::string list = eng::UserDefault::getInstance()->getStringForKey("installedApps", "");
    std::stringstream in(list);
    std::string entry;
    // Entries are compared whole after trimming: "app.one, app.two" contains app.two but not app.
    while (std::getline(in, entry, ','))
        if (trimmed(entry) == packageName) return true;
    return false;
}

void DesktopHost::showRewardVideo() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Posted through the scheduler rather than called directly, so the reward does not run inside
    // the veil's own action. The game layer is looked up when the posted call runs, not when the
    // video starts.
    auto award = [] {
        eng::Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [] { Java_com_talvix_marrowquintel_AdsManager_awardBonus(nullptr, nullptr); });
    };
    // With no scene to hold the veil there is nothing to wait for, so the reward is posted at
    // once.
    if (!scene) {
        award();
        return;
    }
    eng::LayerColor* video = eng::LayerColor::create(eng::Color4B(0, 0, 0, kVideoVeilOpacity));
    video->setName(kVideoNodeName);
    // The steps run in order: the wait, the posting of the reward, then removal, which must come
    // last because it takes away the node running the sequence.
    video->runAction(eng::Sequence::create(eng::DelayTime::create(kVideoSeconds),
                                           eng::CallFunc::create(award),
                                           eng::RemoveSelf::create()));
    scene->addChild(video, kVideoZOrder);
}

void DesktopHost::install() {
    auto& bridge = eng::JavaBridge::getInstance();
    const std::string ads = AdsHandler::kAdsManagerClass;
    for (const char* method :
         {"showInterstitialAds", "showBannerAds", "hideBannerAds", "showNativeAdsWinLoose",
          "hideNativeAdsWinLoose", "showNativeAdsLevelStart", "hideNativeAdsLevelStart",
          "showNativeAdsPause", "hideNativeAdsPause"}) {
        const std::string name = method;
        // The name is captured by value because the handler outlives this pass of the loop.
        bridge.registerStaticMethod(ads, name, "()V", [name](const std::vector<eng::JavaValue>&) {
            eng::log::debug("ads: " + name);
            return eng::JavaValue();
        });
    }
    bridge.registerStaticMethod(ads, "isRewardVideoLoaded", "()Z",
                                [](const std::vector<eng::JavaValue>&) {
                                    return eng::JavaValue::ofBool(rewardVideoLoaded_);
                                });
    bridge.registerStaticMethod(ads, "showRewardVideo", "()V",
                                [](const std::vector<eng::JavaValue>&) {
                                    eng::log::debug("ads: showRewardVideo");
                                    showRewardVideo();
                                    return eng::JavaValue();
                                });
    bridge.registerStaticMethod(
        AdsHandler::kAppActivityClass, "isAppInstalled", "(Ljava/lang/String;)Z",
        [](const std::vector<eng::JavaValue>& args) {
            // The count is tested before args[0] is read; a missing or non-string argument answers
            // false.
            const bool installed = !args.empty() && args[0].type == eng::JavaValue::Type::String &&
                                   isAppInstalled(args[0].s);
            return eng::JavaValue::ofBool(installed);
        });
    // The version code is a macro, so it is fixed when the program is built.
    bridge.registerStaticMethod(
        AdsHandler::kAppActivityClass, "getAppVersionCode", "()I",
        [](const std::vector<eng::JavaValue>&) { return eng::JavaValue::ofInt(MQ_VERSION_CODE); });
    bridge.registerStaticMethod(AdsHandler::kHostActivityClass, "fullPageAd", "()V",
                                [](const std::vector<eng::JavaValue>&) {
                                    eng::log::debug("host: fullPageAd");
                                    return eng::JavaValue();
                                });
}
