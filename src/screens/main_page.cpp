#include "screens/main_page.h"

#include <cstdint>

#include "bridges/ads_handler.h"
#include "bridges/web_pages.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/input/event.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/platform/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/ui/button.h"
#include "screens/custom_button.h"
#include "screens/exit_screen.h"
#include "screens/level_page.h"
#include "screens/screen_fit.h"

// Reads the switch at the moment of the call, so after a flip it has to be called again to get the
// new picture.
const char* musicIcon() {
    return MainPage::soundManager.isBgMusicPlaying() ? "music.png" : "offmusic.png";
}

const char* soundIcon() {
    return MainPage::soundManager.isPlayingSounds() ? "sound.png" : "offsound.png";
}

void toggleMusic(CustomButton* button) {
    SoundManager& sound = MainPage::soundManager;
    sound.playSound(Sound::Button);
    sound.playBgmusic(!sound.isBgMusicPlaying());
    if (button)
        button->loadSpriteOnButton(musicIcon(), MainPage::kSwitchIconScale, CustomButton::kLocal);
}

void toggleSounds(CustomButton* button) {
    SoundManager& sound = MainPage::soundManager;
    // The click is heard when the sounds go off, not when they come on.
    sound.playSound(Sound::Button);
    sound.setPlaySound(!sound.isPlayingSounds());
    if (button)
        button->loadSpriteOnButton(soundIcon(), MainPage::kSwitchIconScale, CustomButton::kLocal);
}

eng::Scene* MainPage::createScene() {
    eng::Scene* scene = eng::Scene::create();
    // If the layer cannot be made, the scene is still returned, just without a title screen in it.
    if (MainPage* layer = create()) scene->addChild(layer);
    return scene;
}

MainPage* MainPage::create() {
    auto* page = new MainPage();
    page = eng::keepIf(page, page->init());
    if (!page) eng::log::error("title screen: could not be made");
    return page;
}

namespace {

// A picture button with one picture for its three states and the press zoom on.
eng::Button* pictureButton(const char* picture) {
    eng::Button* button = eng::Button::create(picture, picture, picture);
    if (button) button->setPressedActionEnabled(true);
    return button;
}

// The title screen's layout, from the centre of the fitted frame: the title 300 above, play
// at the centre pulsing from 0.8 to 0.9 (an elastic ease of period 0.3), the privacy button
// under it, and the row of buttons: the switches 0.6 of a button either side of the middle,
// more games and rate 1.8 out.
constexpr std::uint8_t kBackgroundOpacity = 150;
constexpr int kTitleAboveCentre = 300;
constexpr float kPlayScale = 0.8f;
constexpr float kPlayPulseScale = 0.9f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kPrivacyBelowPlay = 0.9f;
constexpr float kRowButtonScale = 0.7f;
constexpr float kSwitchesApart = 0.6f;
constexpr float kOuterButtonsApart = 1.8f;
constexpr int kRowZOrder = 11;
constexpr int kExitZOrder = 20;

// A switch button of the title and pause screens, showing `icon` on `picture`.
CustomButton* switchButton(const char* picture, const char* off, const char* icon) {
    CustomButton* button = CustomButton::create();
    if (!button) return nullptr;
    button->loadTexture(picture, picture, off, 1.0f, CustomButton::kLocal);
    button->loadSpriteOnButton(icon, MainPage::kSwitchIconScale, CustomButton::kLocal);
    return button;
}

}  // namespace

bool MainPage::init() {
    if (!eng::Layer::init()) return false;
    // The title's buttons have the keyboard's focus, which starts on play.
    setFocusScope(true);
    // 1. The switches as the player left them.
    const eng::UserDefault* store = eng::UserDefault::getInstance();
    soundManager.loadSwitches(store->getBoolForKey("Sounds", true),
                              store->getBoolForKey("BgMusic", true));

    const AppVisibleGameFrame& frame = fittedFrame();
    const eng::Vec2 centre = frame.center;
    // 2. The background covers the whole window; the rest stands in the fitted frame.
    if (eng::Sprite* bg = eng::Sprite::create("bg.jpg")) {
        bg->setPosition(g_visibleframeRect.center);
        bg->setOpacity(kBackgroundOpacity);
        addChild(bg);
    }
    eng::Node* root = addFittedRoot(this);
    addTitleAndPlay(root, frame);
    addButtonRow(root, centre);
    listenForBackKey();
    return true;
}

void MainPage::addTitleAndPlay(eng::Node* root, const AppVisibleGameFrame& frame) {
    const float s = frame.scaleFactor;
    const eng::Vec2 centre = frame.center;
    // 3. The title.
    if (eng::Sprite* title = eng::Sprite::create("titlename.png")) {
        title->setScale(s);
        title->setPosition(centre.x, centre.y + kTitleAboveCentre);
        root->addChild(title);
    }

    // 4. Play, pulsing.
    float playHeight = 0;
    if (eng::Button* play = pictureButton("Panel/play.png")) {
        play->setName(kPlayName);
        play->setFocusFirst(true);
        play->setScale(kPlayScale);
        play->setPosition(centre);
        play->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::DelayTime::create(2.0f),
                                   eng::EaseElasticIn::create(
                                       eng::ScaleTo::create(1.0f, kPlayPulseScale), kElasticPeriod),
                                   eng::EaseElasticOut::create(
                                       eng::ScaleTo::create(1.0f, kPlayScale), kElasticPeriod)})));
        play->addClickEventListener([this](eng::Ref* sender) { goToLevelPage(sender); });
        root->addChild(play);
        playHeight = play->getBoundingBox().size.height;
    }

    // 5. The privacy page (a button only where there is a page to open).
    if (eng::Button* privacy = webpages::address(webpages::Page::Privacy).empty()
                                   ? nullptr
                                   : pictureButton("pause/pp.png")) {
        privacy->setName("privacyBtn");
        privacy->setPosition(centre.x, centre.y - kPrivacyBelowPlay * playHeight);
        privacy->addClickEventListener([](eng::Ref*) { webpages::open(webpages::Page::Privacy); });
        root->addChild(privacy);
    }
}

void MainPage::addButtonRow(eng::Node* root, const eng::Vec2& centre) {
    // 6.-9. One row at a quarter of the screen's height: more games, music, sound, rate.
    const float rowY = 0.25f * getContentSize().height;
    if (CustomButton* music = switchButton("music.png", "offmusic.png", musicIcon())) {
        music->setName(kMusicName);
        music->setScale(kRowButtonScale);
        if (soundManager.isBgMusicPlaying()) soundManager.playBgmusic(true);
        music->setPosition(centre.x - kSwitchesApart * music->getBoundingBox().size.width, rowY);
        music->setOnTouchEnded([music] { toggleMusic(music); });
        root->addChild(music, kRowZOrder);
    }
    if (CustomButton* sound = switchButton("sound.png", "offsound.png", soundIcon())) {
        sound->setName(kSoundName);
        sound->setScale(kRowButtonScale);
        sound->setPosition(centre.x + kSwitchesApart * sound->getBoundingBox().size.width, rowY);
        sound->setOnTouchEnded([sound] { toggleSounds(sound); });
        root->addChild(sound, kRowZOrder);
    }
    // More games and rate open the homepage and the store page: no button where this build
    // has no address for them.
    const bool hasDeveloperPage = !webpages::address(webpages::Page::Developer).empty();
    const bool hasStorePage = !webpages::address(webpages::Page::AppStore).empty();
    if (eng::Button* more = hasDeveloperPage ? pictureButton("pause/moregames.png") : nullptr) {
        more->setName("moreGamesBtn");
        more->setScale(kRowButtonScale);
        more->setPosition(centre.x - kOuterButtonsApart * more->getBoundingBox().size.width, rowY);
        more->addClickEventListener([](eng::Ref*) { webpages::open(webpages::Page::Developer); });
        root->addChild(more, kRowZOrder);
    }
    if (eng::Button* rate = hasStorePage ? pictureButton("pause/rate.png") : nullptr) {
        rate->setName("rateBtn");
        rate->setScale(kRowButtonScale);
        rate->setPosition(centre.x + kOuterButtonsApart * rate->getBoundingBox().size.width, rowY);
        rate->addClickEventListener([](eng::Ref*) { webpages::open(webpages::Page::AppStore); });
        root->addChild(rate, kRowZOrder);
    }
}

void MainPage::listenForBackKey() {
    // 10. The back key.
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode key, eng::Event* event) {
        onKeyReleased(key, event);
    };
    // The listener is tied to this layer's place in the scene graph, so it needs no removal of its
    // own when the page goes.
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, this);
}

void MainPage::onEnter() {
    eng::Layer::onEnter();
    AdsHandler::getInstance()->showBanner();
}

void MainPage::goToLevelPage(eng::Ref*) {
    // The count is compared before it grows: the first press sees 0 and passes, the next sees 1
    // and stops. Without this, a press during the half-second fade would build a second level
    // page.
    if (tapCount++ > 0) return;
    soundManager.playSound(Sound::Button);
    eng::Director::getInstance()->replaceScene(
        eng::TransitionFade::create(0.5f, LevelPage::createScene()));
}

void MainPage::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) {
    if (!eng::EventKeyboard::isBackKey(key)) return;
    if (event) event->stopPropagation();
    if (ExitScreen* exit = ExitScreen::createLayer()) addChild(exit, kExitZOrder, kExitName);
}
