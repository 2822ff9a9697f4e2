/*
 * Builds the popup shown over a level and settles what its opening disturbed. Creation stores the
 * level number, pauses the music and fills a panel that slides in; entering the scene then swaps
 * the banner ad for the native one. The close button, the back key, home and restart each mark the
 * popup as answered, hide the native ad and give the music back. Leaving the scene shows the
 * banner again, and does that clean-up itself when nothing has answered. A new way out must set
 * the flag before the layer leaves, or the clean-up runs twice.
 */
#include "screens/pause_screen.h"

#include <string>

#include "bridges/ads_handler.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/input/event.h"
#include "engine/platform/java_bridge.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/ui/button.h"
#include "screens/custom_button.h"
#include "screens/level_page.h"
#include "screens/main_page.h"
#include "screens/popup_music.h"
#include "screens/promotion_tile.h"
#include "screens/screen_fit.h"
#include "screens/sprite_or_empty.h"

namespace {

// The popup's layout: a 480 x 400 panel (when its picture is missing) sliding in from the left
// to 150 above the centre, over a shade. Positions on the panel are shares of its size.
constexpr eng::Color4B kShadeColour(0, 0, 0, 200);
constexpr eng::Size kPanelSize(480, 400);
constexpr int kPanelAboveCentre = 150;
constexpr float kButtonScale = 0.8f;
constexpr int kButtonZOrder = 11;
constexpr float kCloseAt = 0.7f;
// Home and restart hang 20 below the panel, offset from its middle by shares of their width.
constexpr int kLeavingButtonsDrop = 20;
constexpr float kHomeOffset = -0.72f;
constexpr float kRestartOffset = 0.42f;
// The music and sound switches on a row at 0.3 of the panel's height.
constexpr float kSwitchesUp = 0.3f;
constexpr float kMusicSwitchAt = 0.3f;
constexpr float kSoundSwitchAt = 0.6f;
// "Level N" near the panel's top.
constexpr int kTitleFontSize = 30;
constexpr float kTitleUp = 0.86f;
constexpr int kLevelNumberRight = 30;
constexpr float kLevelWordAt = 0.33f;
// Leaving for level selection takes 0.2 s.
constexpr float kLeaveSeconds = 0.2f;

}  // namespace

// The number is stored before build runs because the title reads it there. It is static, so it
// outlives the popup and is overwritten by the next one.
PauseScreen* PauseScreen::createLayer(int level) {
    levelNumber = level;
    auto* layer = new PauseScreen();
    // The && keeps build, and with it the pausing of the music, from running when the shade layer
    // fails to initialise.
    layer = eng::keepIf(layer, layer->initWithColor(kShadeColour) && layer->build());
    if (!layer) eng::log::error("pause popup: could not be made");
    return layer;
}

bool PauseScreen::build() {
    // The music stops at build time, not on entering, so a popup that is created has to be shown
    // as well: the resuming calls all sit on its ways out.
    pauseMusicForPopup();
    const AppVisibleGameFrame& frame = fittedFrame();
    eng::Node* root = addFittedRoot(this);

    eng::Sprite* panel = spriteOrEmpty("pausepanel.png", kPanelSize, "pause popup");
    panel->setName(kPanelName);
    // Starts one visible width left of its resting place. With a frame 720 wide centred on 360,
    // the panel starts at -360 and the move of +720 brings it to 360, so the two distances must
    // stay equal.
    panel->setPosition(frame.center.x - frame.visibleWidth, frame.center.y + kPanelAboveCentre);
    root->addChild(panel);
    panel->runAction(
        eng::EaseBackInOut::create(eng::MoveBy::create(0.5f, eng::Vec2(frame.visibleWidth, 0))));
    addButtons(panel);
    addLevelTitle(panel);
    addPromotionTiles(root, frame);
    return true;
}

void PauseScreen::addButtons(eng::Sprite* panel) {
    const eng::Size ps = panel->getContentSize();
    if (CustomButton* close = CustomButton::create()) {
        close->setName("closeBtn");
        close->loadTexture("cancel.png", "cancel.png", "cancel.png", 1.0f, CustomButton::kLocal);
        close->setScale(kButtonScale);
        close->setPosition(kCloseAt * ps.width, ps.height);
        // The local button hides the method of the same name, hence the explicit this.
        close->setOnTouchEnded([this] { this->close(); });
        panel->addChild(close);
        // The keyboard's focus starts on the close button: Enter resumes.
        setDefaultButton(close);
    }
    // Home and restart differ only in pictures, offset and the method they call, which is passed
    // as a member pointer and invoked on this popup.
    auto leaving = [&](const char* normal, const char* disabled, float offset, const char* name,
                       void (PauseScreen::*act)(eng::Ref*)) {
        eng::Button* b = eng::Button::create(normal, normal, disabled);
        if (!b) return;
        b->setName(name);
        b->setPressedActionEnabled(true);
        // Anchored at the top middle, so the drop below the panel is measured to the button's
        // upper edge whatever its height.
        b->setAnchorPoint(eng::Vec2(0.5f, 1));
        // For a button 100 wide on a panel 480 wide, home is centred at 240 - 72 = 168 and restart
        // at 240 + 42 = 282.
        b->setPosition(ps.width / 2 + offset * b->getContentSize().width, -kLeavingButtonsDrop);
        b->addClickEventListener([this, act](eng::Ref* sender) { (this->*act)(sender); });
        panel->addChild(b, kButtonZOrder);
    };
    leaving("Panel/home.png", "Panel/home.png", kHomeOffset, "homeBtn", &PauseScreen::goHome);
    leaving("Panel/reload.png", "Panel/button/reload.png", kRestartOffset, "restartBtn",
            &PauseScreen::restartGame);

    // Uses the title screen's toggle functions and icons, so both screens act on the same sound
    // manager and show the same state.
    auto switchButton = [&](const char* picture, const char* off, const char* icon, float x,
                            const char* name, void (*toggle)(CustomButton*)) {
        CustomButton* b = CustomButton::create();
        if (!b) return;
        b->setName(name);
        b->setScale(kButtonScale);
        b->loadTexture(picture, picture, off, 1.0f, CustomButton::kLocal);
        b->loadSpriteOnButton(icon, MainPage::kSwitchIconScale, CustomButton::kLocal);
        b->setPosition(x * ps.width, kSwitchesUp * ps.height);
        // The button is captured by plain pointer so that the toggle can change its icon; the
        // callback is held by that same button.
        b->setOnTouchEnded([b, toggle] { toggle(b); });
        panel->addChild(b, kButtonZOrder);
    };
    switchButton("music.png", "offmusic.png", musicIcon(), kMusicSwitchAt, MainPage::kMusicName,
                 &toggleMusic);
    switchButton("sound.png", "offsound.png", soundIcon(), kSoundSwitchAt, MainPage::kSoundName,
                 &toggleSounds);
}

// Number and word are separate labels because they use different bitmap fonts. On a 480 x 400
// panel the word is placed at x 158.4 and the number at 270, both at height 344.
void PauseScreen::addLevelTitle(eng::Sprite* panel) {
    const eng::Size ps = panel->getContentSize();
    if (eng::Label* number =
            eng::Label::createWithBMFont("Panel/newFont/simpleNum.fnt", std::to_string(levelNumber),
                                         eng::TextHAlignment::CENTER)) {
        number->setName("levelNumber");
        number->setBMFontSize(kTitleFontSize);
        number->setPosition(ps.width / 2 + kLevelNumberRight, kTitleUp * ps.height);
        panel->addChild(number, 4);
    }
    if (eng::Label* word = eng::Label::createWithBMFont("Panel/newFont/simpleAlphabet.fnt", "Level",
                                                        eng::TextHAlignment::LEFT)) {
        word->setBMFontSize(kTitleFontSize);
        word->setPosition(kLevelWordAt * ps.width, kTitleUp * ps.height);
        panel->addChild(word);
    }
}

void PauseScreen::addPromotionTiles(eng::Node* root, const AppVisibleGameFrame& frame) {
    // The maker's games the player does not have, near the two upper corners.
    const float tileScale = 0.7f * frame.scaleFactor;
    const float tileY = frame.visibleOrigin.y + 0.95f * frame.visibleHeight;
    const float tileX[2] = {frame.visibleOrigin.x + 100,
                            frame.visibleOrigin.x + frame.visibleWidth - 100};
    // Each game keeps its own corner: when the first is installed, the second still stands on the
    // right and the left stays empty.
    for (int i = 0; i < 2; ++i) {
        const PromotedGame& game = promotedGame(i);
        if (AdsHandler::getInstance()->isAppInstalled(game.packageName)) continue;
        if (eng::Sprite* tile = createPromotionTile(game)) {
            tile->setScale(tileScale);
            tile->setPosition(tileX[i], tileY);
            root->addChild(tile);
        }
    }
}

void PauseScreen::onEnter() {
    CustomLayerColor::onEnter();
    AdsHandler::getInstance()->hideBanner();
    AdsHandler::getInstance()->showNativeAdsPause();
}

void PauseScreen::onExit() {
    CustomLayerColor::onExit();
    // Gone unanswered, with the level under it (the level ended while it was open and the
    // result above it left): its native ad is hidden and the music given back, as closing does.
    if (!answered_) {
        answered_ = true;
        AdsHandler::getInstance()->hideNativeAdsPause();
        resumeMusicAfterPopup();
    }
    // Runs on every exit, answered or not, to undo the hiding done in onEnter.
    AdsHandler::getInstance()->showBanner();
}

void PauseScreen::close() {
    // Set before the removal, because leaving the scene runs onExit, which would otherwise repeat
    // the clean-up.
    answered_ = true;
    // The parent may hold the last reference, so this one keeps the layer alive until the method
    // has finished.
    retain();
    removeFromParent();
    AdsHandler::getInstance()->hideNativeAdsPause();
    resumeMusicAfterPopup();
    release();
}

void PauseScreen::goHome(eng::Ref*) {
    // The counter is shared with restartGame, so a press on one button also blocks the other while
    // the transition runs.
    if (tapCount++ > 0) return;
    answered_ = true;
    AdsHandler::getInstance()->hideNativeAdsPause();
    MainPage::soundManager.playSound(Sound::Button);
    eng::Director::getInstance()->replaceScene(
        eng::TransitionFade::create(kLeaveSeconds, LevelPage::createScene()));
    resumeMusicAfterPopup();
}

void PauseScreen::restartGame(eng::Ref*) {
    if (tapCount++ > 0) return;
    answered_ = true;
    MainPage::soundManager.playSound(Sound::Button);
    AdsHandler::getInstance()->hideNativeAdsPause();
    resumeMusicAfterPopup();
    // Tests the lowest bit: level 12 asks for the ad, level 13 does not.
    if ((levelNumber & 1) == 0)
        eng::JavaBridge::getInstance().callStaticVoidMethod(AdsHandler::kHostActivityClass,
                                                            "fullPageAd", "()V");
    eng::Director::getInstance()->replaceScene(
        eng::TransitionMoveInR::create(kLeaveSeconds, LevelPage::createScene()));
}

void PauseScreen::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) {
    if (!eng::EventKeyboard::isBackKey(key)) return;
    AdsHandler::getInstance()->hideNativeAdsPause();
    // Keeps the same key press from reaching listeners behind the popup, which could act on it
    // too.
    if (event) event->stopPropagation();
    resumeMusicAfterPopup();
    // As in close, the flag comes before the removal and the layer is retained across it.
    answered_ = true;
    retain();
    removeFromParent();
    release();
}
