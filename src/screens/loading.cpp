#include "screens/loading.h"

#include <cstdint>
#include <string>

#include "bridges/ads_handler.h"
#include "bridges/web_pages.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/ui/button.h"
#include "screens/level_start.h"
#include "screens/main_page.h"
#include "screens/screen_fit.h"

namespace {

// The title's starry backdrop behind a short frame, faded.
constexpr std::uint8_t kBackdropOpacity = 150;
// The update prompt starts 200 above the frame and drops to its middle; its buttons stand 50
// up on it.
constexpr int kPromptAboveTop = 200;
constexpr int kButtonsY = 50;
constexpr int kUpdateButtonX = 280;
constexpr int kLaterButtonX = 100;
// Loading starts a moment after the screen is up, so that it is drawn first.
constexpr float kLoadDelaySeconds = 0.02f;

}  // namespace

eng::Scene* Loading::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (Loading* layer = create()) scene->addChild(layer);
    return scene;
}

Loading* Loading::create() {
    auto* layer = new Loading();
    layer = eng::keepIf(layer, layer->init());
    if (!layer) eng::log::error("loading screen: could not be made");
    return layer;
}

bool Loading::init() {
    if (!eng::Layer::init()) return false;
    // The background, as wide as the frame. A frame shorter than the design shows it whole in
    // the fitted frame, over the title's starry backdrop.
    if (fittedScale() < 1) {
        if (eng::Sprite* backdrop = eng::Sprite::create("bg.jpg")) {
            backdrop->setPosition(g_visibleframeRect.center);
            backdrop->setOpacity(kBackdropOpacity);
            addChild(backdrop);
        }
    }
    const AppVisibleGameFrame& frame = fittedFrame();
    eng::Node* root = addFittedRoot(this);
    if (eng::Sprite* bg = eng::Sprite::create("res/planetpagebg.png")) {
        const float width = bg->getContentSize().width;
        if (width > 0) bg->setScale(frame.visibleWidth / width);
        bg->setPosition(frame.center);
        root->addChild(bg);
    }
    const int installed = eng::JavaBridge::getInstance().callStaticIntMethod(
        AdsHandler::kAppActivityClass, "getAppVersionCode", "()I");
    const int newest = eng::UserDefault::getInstance()->getIntegerForKey("app_version", 0);
    if (newest > installed) {
        eng::log::info("loading: version " + std::to_string(newest) + " is out, this is " +
                       std::to_string(installed) + "; offering the update");
        showUpdatePrompt();
    } else {
        loadAssets();
    }
    return true;
}

void Loading::showUpdatePrompt() {
    const AppVisibleGameFrame& frame = fittedFrame();
    eng::Node* root = addFittedRoot(this, 1);
    eng::Sprite* prompt = eng::Sprite::create("Panel/updateBg.png");
    if (!prompt) {
        // Nothing to show the offer on: go on loading.
        eng::log::warning("loading: \"Panel/updateBg.png\" is missing; no update prompt");
        loadAssets();
        return;
    }
    prompt->setName(kPromptName);
    // The keyboard's focus is on the prompt's buttons while it is up.
    prompt->setFocusScope(true);
    prompt->setPosition(frame.topCenter.x, frame.topCenter.y + kPromptAboveTop);
    root->addChild(prompt);
    prompt->runAction(eng::Sequence::create(
        eng::DelayTime::create(1.0f),
        eng::EaseBackOut::create(
            eng::MoveBy::create(1.0f, eng::Vec2(0, -frame.visibleHeight / 2 - kPromptAboveTop)))));

    auto button = [&](const char* picture, float x, const char* name) {
        eng::Button* b = eng::Button::create(picture, picture, picture);
        if (!b) return b;
        b->setName(name);
        b->setPressedActionEnabled(true);
        b->setPosition(x, kButtonsY);
        prompt->addChild(b);
        return b;
    };
    // The update button opens the store page; a build with none offers only "later".
    const bool hasStorePage = !webpages::address(webpages::Page::AppStore).empty();
    if (eng::Button* update =
            hasStorePage ? button("Panel/updateBtn.png", kUpdateButtonX, "updateBtn") : nullptr) {
        update->setFocusFirst(true);
        // The prompt stays: the player comes back from the store page to the same offer.
        update->addClickEventListener([](eng::Ref*) {
            MainPage::soundManager.playSound(Sound::Button);
            webpages::open(webpages::Page::AppStore);
        });
    }
    if (eng::Button* later = button("Panel/laterdull.png", kLaterButtonX, "laterBtn")) {
        later->addClickEventListener([this, prompt](eng::Ref*) {
            MainPage::soundManager.playSound(Sound::Button);
            prompt->removeFromParent();
            loadAssets();
        });
    }
}

void Loading::loadAssets() {
    if (loadScheduled_) return;
    loadScheduled_ = true;
    scheduleOnce([this](float) { loadAll(); }, kLoadDelaySeconds, kTaskName);
}

void Loading::loadAll() {
    // The sprite sheets, the animations and the sound effects, all at once.
    loadGameArt();
    // The stay begins only after loadGameArt has returned, so it is added to the loading time. The
    // title scene is created when the wait is over, not when the action is set up.
    runAction(eng::Sequence::create(eng::DelayTime::create(kStaySeconds), eng::CallFunc::create([] {
                                        eng::Director::getInstance()->replaceScene(
                                            eng::TransitionFade::create(kFadeSeconds,
                                                                        MainPage::createScene()));
                                    })));
}
