/*
 * Shows the panel before a level and starts that level. createLayer() stores the level number,
 * then build() reads the level file, and playable() decides whether the panel gets a play button
 * and an illustration or a line saying what is wrong. What was read lives in LevelReadFromJson's
 * statics, so the goal text, the illustration and playGame() all depend on that read having come
 * first. Two ways lead out: playGame() replaces the scene and close() removes the page. Both hide
 * the level-start ad and resume the music that build() paused, while onExit() brings the banner
 * back.
 */
#include "screens/game_over_page.h"

#include <string>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/level.h"
#include "board/level_read_from_json.h"
#include "bridges/ads_handler.h"
#include "engine/actions/actions.h"
#include "engine/assets/animation_cache.h"
#include "engine/base/log.h"
#include "engine/input/event.h"
#include "engine/input/touch.h"
#include "engine/platform/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/button.h"
#include "play/level_scene_factory.h"
#include "screens/main_page.h"
#include "screens/popup_music.h"
#include "screens/screen_fit.h"
#include "screens/sprite_or_empty.h"

// Shared by all pages: creating another page overwrites it, and build() and playGame() read it.
int GameOverPage::levelNumber = 0;

namespace {

// The intro panel stands 200 above the centre over a shade: the level number near its top, the
// goal under the target icon, play hanging below the panel pulsing from 0.7 to 0.8 (an elastic
// ease of period 0.3), and the goal's picture.
constexpr eng::Color4B kShadeColour(0, 0, 0, 200);
constexpr int kPanelAboveCentre = 200;
constexpr int kLevelNumberRight = 70;
constexpr int kLevelNumberDown = 45;
constexpr int kGoalLeftOfIcon = 15;
constexpr float kProblemUp = 0.2f;
constexpr float kPlayScale = 0.7f;
constexpr float kPlayPulseScale = 0.8f;
constexpr float kPlayBelowPanel = 0.25f;
constexpr float kElasticPeriod = 0.3f;
constexpr int kAtomBelowIcon = 30;
constexpr float kPandaScale = 0.3f;
constexpr int kPandaZOrder = 5;

// The play button's pulse: still for 2 s, a springy swell to `big` and back to `rest`, forever.
eng::Action* pulse(float big, float rest) {
    // One round lasts 4 s. Both scales are absolute, so repeated rounds do not drift.
    return eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(2.0f),
        eng::EaseElasticIn::create(eng::ScaleTo::create(1.0f, big), kElasticPeriod),
        eng::EaseElasticOut::create(eng::ScaleTo::create(1.0f, rest), kElasticPeriod)));
}

}  // namespace

// Types without a text of their own get a single space, as does the 0 passed for a file that could
// not be read.
const char* GameOverPage::goalText(int levelType) {
    switch (levelType) {
        case Level::CLEAR_THE_TOP:
            return "Clear The Top";
        case Level::FREE_PANDA_CUBS:
            return "FreePandaCubs";
        default:
            return " ";
    }
}

GameOverPage* GameOverPage::createLayer(int level, int) {
    // Set before build(), which makes the file name from it: level 12 reads
    // levelData/levelData12.json.
    levelNumber = level;
    auto* page = new GameOverPage();
    return eng::keepIf(page, page->initWithColor(kShadeColour) && page->build());
}

bool GameOverPage::build() {
    AdsHandler::getInstance()->hideBanner();
    AdsHandler::getInstance()->showNativeAdsLevelStart();

    const std::string file = "levelData/levelData" + std::to_string(levelNumber) + ".json";
    levelRead_ = LevelReadFromJson::read_Json(file);
    if (!levelRead_)
        eng::log::warning("level intro: \"" + file + "\" cannot be read (" +
                          LevelReadFromJson::lastProblem + "); the level cannot start");

    pauseMusicForPopup();

    // On a frame shorter than the design the panel is laid out upright and shown scaled down.
    const AppVisibleGameFrame& frame = fittedFrame();
    content_ = addFittedRoot(this);
    eng::Sprite* panel = spriteOrEmpty("Panel/readybase.png");
    panel->setName("basePanel");
    panel->setPosition(frame.center.x, frame.center.y + kPanelAboveCentre);
    content_->addChild(panel);
    const eng::Vec2 iconAt = addLevelAndGoal(panel);
    if (playable()) {
        addPlayButton(panel);
        addIllustration(panel, iconAt);
    } else {
        addProblem(panel, iconAt);
    }
    return true;
}

bool GameOverPage::playable() const {
    // The type is static and survives a failed read, so the range test alone could pass on the
    // previous level's type; levelRead_ rules that out. The range relies on the playable types
    // standing next to each other in the enum.
    const int type = LevelReadFromJson::levelType;
    return levelRead_ && type >= Level::CLEAR_THE_TOP && type <= Level::ROTATING;
}

void GameOverPage::addProblem(eng::Sprite* panel, const eng::Vec2& iconAt) {
    // Said on the panel where the goal would stand, instead of a play button that could only
    // do nothing; the player closes the panel as always (a touch beside it, the back key).
    const char* text = levelRead_ ? "This level cannot be played" : "This level cannot be read";
    if (auto* problem = eng::Label::createWithBMFont("Panel/newFont/simpleAlphabet.fnt", text,
                                                     eng::TextHAlignment::CENTER)) {
        problem->setName("levelProblem");
        problem->setPosition(iconAt.x, kProblemUp * panel->getContentSize().height);
        // Text wider than 85% of the panel is scaled down to that width: on a 400-wide panel the
        // room is 340, so a 425-wide line gets the scale 0.8. Narrower text keeps its size.
        const float room = 0.85f * panel->getContentSize().width;
        const float width = problem->getContentSize().width;
        if (width > room) problem->setScale(room / width);
        panel->addChild(problem, 4);
    }
}

eng::Vec2 GameOverPage::addLevelAndGoal(eng::Sprite* panel) {
    const float pw = panel->getContentSize().width;
    const float ph = panel->getContentSize().height;
    if (auto* number =
            eng::Label::createWithBMFont("Panel/newFont/simpleNum.fnt", std::to_string(levelNumber),
                                         eng::TextHAlignment::CENTER)) {
        number->setName("levelLable");
        number->setPosition(pw / 2 + kLevelNumberRight, ph - kLevelNumberDown);
        panel->addChild(number, 4);
    }

    eng::Sprite* icon = spriteOrEmpty("Panel/target.png");
    // On a panel 300 high with an icon 60 high, the icon is placed at 120 and the goal below it at
    // 60, one icon height lower.
    icon->setPosition(pw / 2, ph / 2 - icon->getContentSize().height / 2);
    panel->addChild(icon);
    const eng::Vec2 iconAt = icon->getPosition();
    const float iconHeight = icon->getContentSize().height;

    // A file that cannot be read shows no goal (the reader still holds the previous level).
    const int type = levelRead_ ? LevelReadFromJson::levelType : 0;
    if (auto* goal = eng::Label::createWithBMFont("Panel/newFont/simpleAlphabet.fnt",
                                                  goalText(type), eng::TextHAlignment::CENTER)) {
        goal->setName("goalLable");
        goal->setPosition(iconAt.x - kGoalLeftOfIcon, iconAt.y - iconHeight);
        panel->addChild(goal, 4);
    }
    return iconAt;
}

void GameOverPage::addPlayButton(eng::Sprite* panel) {
    const float pw = panel->getContentSize().width;
    if (auto* play = eng::Button::create("Panel/play.png", "Panel/play.png", "Panel/play.png")) {
        play->setName("playBtn");
        play->setScale(kPlayScale);
        play->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        // Hung by its top edge a quarter of its unscaled height below the panel: a button 100 high
        // has its top at -25 and, at scale 0.7, its foot at -95.
        play->setPosition(pw / 2, -kPlayBelowPanel * play->getContentSize().height);
        play->setPressedActionEnabled(true);
        // The pulse rests at the scale set above, so the button comes back to the size it started
        // at.
        play->runAction(pulse(kPlayPulseScale, kPlayScale));
        play->addClickEventListener([this](eng::Ref* sender) { playGame(sender); });
        panel->addChild(play);
        setDefaultButton(play);
    }
}

void GameOverPage::addIllustration(eng::Sprite* panel, const eng::Vec2& iconAt) {
    const float pw = panel->getContentSize().width;
    const float ph = panel->getContentSize().height;
    // CLEAR_THE_TOP gets the atom; every other type that was read gets the panda, not only
    // FREE_PANDA_CUBS.
    const int type = levelRead_ ? LevelReadFromJson::levelType : 0;
    if (type == Level::CLEAR_THE_TOP) {
        if (eng::Sprite* atom = eng::Sprite::createWithSpriteFrameName("atomic0.png")) {
            atom->setName("targeticon");
            atom->setScale(2.0f);
            // The illustration stands on the layer, at the point below the icon in panel terms.
            atom->setPosition(iconAt.x,
                              iconAt.y - (atom->getContentSize().height + kAtomBelowIcon));
            content_->addChild(atom);
            if (eng::Animation* a = eng::AnimationCache::getInstance()->getAnimation("atomic"))
                atom->runAction(eng::RepeatForever::create(eng::Animate::create(a)));
        }
    } else if (!levelRead_) {
        // A goal that cannot be read has nothing to picture: the panel stays bare.
    } else if (auto* panda = eng::SkeletonAnimation::createWithJsonFile(
                   "Small-panda/small-panda.json", "Small-panda/small-panda.atlas", 1.0f)) {
        panda->setName("targeticon");
        panda->setPosition(pw / 2, ph / 2);
        panda->setAnimation(0, "baby-panda-cry", true);
        panda->setScale(kPandaScale);
        panel->addChild(panda, kPandaZOrder);
    }
}

void GameOverPage::playGame(eng::Ref*) {
    // A second tap during the 0.5 s fade would otherwise build and start the level again.
    if (tapCount++ > 0) return;
    MainPage::soundManager.playSound(Sound::Button);

    eng::UserDefault* store = eng::UserDefault::getInstance();
    // Counts presses of play until userRated is set; a missing key reads as 0, so the first press
    // stores 1.
    if (store->getIntegerForKey("userRated", 0) == 0)
        store->setIntegerForKey("rateUs", store->getIntegerForKey("rateUs", 0) + 1);

    // Comes before the scene is made, so the reset cannot wipe what the new level sets up.
    Bubble::resetStaticElements();
    const int type = LevelReadFromJson::levelType;
    eng::Scene* scene = nullptr;
    if (playable()) scene = createLoadedLevelScene(levelNumber);
    if (!scene) {
        // Nothing to start: the player stays on the panel and can close it.
        eng::log::error("level " + std::to_string(levelNumber) + " cannot start (level type " +
                        std::to_string(type) + ")");
        return;
    }
    // Reached only once there is a scene: after a failure the page stays open, with its ad showing
    // and the music paused.
    AdsHandler::getInstance()->hideNativeAdsLevelStart();
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(0.5f, scene));
    resumeMusicAfterPopup();
}

void GameOverPage::close() {
    AdsHandler::getInstance()->hideNativeAdsLevelStart();
    resumeMusicAfterPopup();
    // Last, because the removal may destroy the page.
    removeFromParentAndCleanup(true);
}

void GameOverPage::onTouchEnded(eng::Touch* touch, eng::Event* event) {
    // The touch is turned into content_'s coordinates because the panel's box is measured in its
    // parent's space and content_ may be scaled. A release inside the box does nothing; if the
    // panel cannot be found, each release closes the page.
    eng::Node* panel = content_ ? content_->getChildByName("basePanel") : nullptr;
    if (panel &&
        panel->getBoundingBox().containsPoint(content_->convertToNodeSpace(touch->getLocation())))
        return;
    event->stopPropagation();
    close();
}

void GameOverPage::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) {
    if (!eng::EventKeyboard::isBackKey(key)) return;
    MainPage::soundManager.playSound(Sound::Button);
    // The event is stopped before close(), so nothing is used after the page may be gone.
    event->stopPropagation();
    close();
}

void GameOverPage::onExit() {
    // Runs whether the page was closed or its scene replaced, so neither path has to restore the
    // banner itself.
    CustomLayerColor::onExit();
    AdsHandler::getInstance()->showBanner();
}
