/*
 * Builds and runs the popup that ends a level. createLayer stores the result in static members,
 * and build and its steps read it from there while they put the panel together: a win is saved
 * first, then come the buttons, title, score and stars. The score count and the star reveals then
 * run as actions. Opening pauses the music and swaps the banner for the native ads; restartGame
 * and goHome undo the pause and hide those ads, and onExit does so only if neither ran, which it
 * tells by tapCount.
 */
#include "screens/win_loose.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board/app_visible_game_frame.h"
#include "bridges/ads_handler.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/input/event.h"
#include "engine/platform/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/ui/button.h"
#include "screens/level_page.h"
#include "screens/main_page.h"
#include "screens/popup_music.h"
#include "screens/promotion_tile.h"
#include "screens/screen_fit.h"
#include "screens/sprite_or_empty.h"

// The latest result, one set for the whole class: the next accepted createLayer call overwrites
// it.
int WinLoose::levelNumber = 0;
int WinLoose::currentScore = 0;
int WinLoose::gameState = 0;
int WinLoose::currentlevelStar = 0;

namespace {

// The popup over a shade and a faint copy of the background; the panel stands 120 above the
// centre with its buttons hanging at its foot, 0.62 of a button either side of the middle.
constexpr eng::Color4B kShadeColour(0, 0, 0, 150);
constexpr std::uint8_t kBackgroundOpacity = 100;
constexpr int kBackgroundZOrder = -5000;
constexpr int kPanelAboveCentre = 120;
constexpr float kLeaveButtonScale = 1.2f;
constexpr float kButtonsUp = 0.1f;
constexpr float kButtonsApart = 0.62f;
constexpr int kButtonZOrder = 11;
constexpr float kTileScale = 0.6f;
// The level number 45 in from the panel's top corner; the score 25 below its box's middle,
// counted up one point a step.
constexpr int kLevelNumberIn = 45;
constexpr int kScoreDrop = 25;
constexpr float kScoreCountStepSeconds = 0.0001f;
// Each earned star waits 0.3 s, then springs up in 0.3 s.
constexpr float kStarRevealSeconds = 0.3f;
// The pulse swells the leading button from its 1.2 to 1.3; an elastic ease of period 0.3.
constexpr float kPulseScale = 1.3f;
constexpr float kElasticPeriod = 0.3f;
// Leaving for level selection takes 0.2 s.
constexpr float kLeaveSeconds = 0.2f;

// The pulse of the button that leads on: still for 2 s, a springy swell to 1.3 and back, forever.
eng::Action* pulse() {
    // One round lasts 2 + 1 + 1 = 4 s. Both scalings go to absolute values and the last one ends
    // at the scale leaveButton set, so rounds repeat without drift.
    return eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(2.0f),
        eng::EaseElasticIn::create(eng::ScaleTo::create(1.0f, kPulseScale), kElasticPeriod),
        eng::EaseElasticOut::create(eng::ScaleTo::create(1.0f, kLeaveButtonScale),
                                    kElasticPeriod)));
}

// A button that leaves the result: hanging from its top, zoomed a little, the press zoom on.
eng::Button* leaveButton(const std::string& normal, const std::string& disabled, const char* name) {
    // One picture serves the normal and the pressed state, so the press shows by the zoom alone.
    // With the anchor at the top centre, the pulse grows the button sideways and downwards while
    // its top edge stays put. Null if no button could be made, which callers must check.
    eng::Button* button = eng::Button::create(normal, normal, disabled);
    if (!button) return nullptr;
    button->setName(name);
    button->setPressedActionEnabled(true);
    button->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    button->setScale(kLeaveButtonScale);
    return button;
}

}  // namespace

WinLoose* WinLoose::createLayer(int level, int score, int state, int stars) {
    // Levels count from 1, and addStars indexes levelStars with level - 1, so level 0 would reach
    // before the table. A refused call leaves the static values as they were.
    if (level < 1 || level > LevelPage::total_levels) {
        eng::log::error("result: level " + std::to_string(level) + " is not one of the " +
                        std::to_string(LevelPage::total_levels) + " levels; no result shown");
        return nullptr;
    }
    // These must be set before build runs, since build takes no arguments and reads them.
    levelNumber = level;
    currentScore = score;
    gameState = state;
    currentlevelStar = stars;
    auto* popup = new WinLoose();
    return eng::keepIf(popup, popup->initWithColor(kShadeColour) && popup->build());
}

bool WinLoose::build() {
    pauseMusicForPopup();
    if (eng::Sprite* bg = eng::Sprite::create("bg.jpg")) {
        // The background is a child of the layer itself, not of the fitted content below, so it is
        // not shrunk with the panel.
        bg->setPosition(g_visibleframeRect.center);
        bg->setOpacity(kBackgroundOpacity);
        addChild(bg, kBackgroundZOrder);
    }
    // On a frame shorter than the design the panel is laid out upright and shown scaled down.
    const AppVisibleGameFrame& frame = fittedFrame();
    eng::Node* content = addFittedRoot(this);

    eng::Sprite* panel = spriteOrEmpty("Panel/readybase.png");
    panel->setName("basePanel");
    panel->setPosition(frame.center.x, frame.center.y + kPanelAboveCentre);
    content->addChild(panel);

    // Any state other than 0 counts as a win. The win is saved before addStars reads the level's
    // stars from the table; the other way round, newly earned stars would not show.
    if (gameState != 0) {
        saveWin();
        addWinButtons(panel, frame);
    } else {
        addLossButtons(panel);
    }
    eng::Label* scoreLabel = addTitleAndScore(panel);
    std::vector<eng::FiniteTimeAction*> reveals = addStars(panel);

    // Each round adds one point, so 1000 points take 1000 x 0.0001 = 0.1 s, with many rounds in
    // one frame. The test for a score above 0 also keeps a negative score from becoming a huge
    // unsigned count. On a loss the label stays at "0".
    if (gameState != 0 && scoreLabel && currentScore > 0) {
        scoreLabel->runAction(eng::Repeat::create(
            eng::Sequence::create(eng::DelayTime::create(kScoreCountStepSeconds),
                                  eng::CallFunc::create([this, scoreLabel] {
                                      ++shownScore;
                                      scoreLabel->setString(std::to_string(shownScore));
                                  })),
            static_cast<unsigned>(currentScore)));
    }
    // The reveals run as one sequence on the popup, each taking 0.3 + 0.3 s, so three stars are in
    // place after 0.6, 1.2 and 1.8 s.
    if (!reveals.empty()) runAction(eng::Sequence::create(reveals));
    return true;
}

void WinLoose::addWinButtons(eng::Sprite* panel, const AppVisibleGameFrame& frame) {
    const float pw = panel->getContentSize().width;
    eng::Button* next = leaveButton("Panel/next.png", "Panel/button/next.png", "nextBtn");
    if (next) {
        // The top edge sits a tenth of the unscaled height above the panel's foot: a button 100
        // high starts at y 10 and, at scale 1.2, reaches down to -110.
        next->setPosition(pw / 2, kButtonsUp * next->getContentSize().height);
        next->addClickEventListener([this](eng::Ref* sender) { restartGame(sender); });
        next->runAction(pulse());
        panel->addChild(next, kButtonZOrder);
        setDefaultButton(next);
    }

    // Played before the null check below, so a win is heard even when its button could not be
    // made; the tiles need that button for their place.
    MainPage::soundManager.playSound(Sound::LevelCleared);

    if (!next) return;
    // A game the player has already is no news: only the others are offered, beside the button
    // the player is about to press.
    const float step = next->getBoundingBox().size.width;
    // Game 0 goes to the left and game 1 to the right, each one scaled button width away: 240 for
    // a button 200 wide. A skipped game leaves its side empty; the other does not move over.
    for (int i = 0; i < 2; ++i) {
        const PromotedGame& game = promotedGame(i);
        if (AdsHandler::getInstance()->isAppInstalled(game.packageName)) continue;
        eng::Sprite* tile = createPromotionTile(game);
        if (!tile) continue;
        tile->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        tile->setScale(kTileScale * frame.scaleFactor);
        tile->setPosition(next->getPosition() + eng::Vec2(i == 0 ? -step : step, 0));
        panel->addChild(tile);
    }
}

void WinLoose::addLossButtons(eng::Sprite* panel) {
    const float pw = panel->getContentSize().width;
    if (eng::Button* home = leaveButton("Panel/home.png", "Panel/home.png", "homeBtn")) {
        // The offset uses the unscaled width: for buttons 100 wide the centres lie 62 from the
        // middle and half a scaled button is 60, which leaves a gap of 4 between the two at rest.
        home->setPosition(pw / 2 - kButtonsApart * home->getContentSize().width,
                          kButtonsUp * home->getContentSize().height);
        home->addClickEventListener([this](eng::Ref* sender) { goHome(sender); });
        panel->addChild(home, kButtonZOrder);
    }
    if (eng::Button* reload = leaveButton("Panel/reload.png", "Panel/reload.png", "reloadBtn")) {
        reload->setPosition(pw / 2 + kButtonsApart * reload->getContentSize().width,
                            kButtonsUp * reload->getContentSize().height);
        reload->addClickEventListener([this](eng::Ref* sender) { restartGame(sender); });
        // Only reload pulses and becomes the default button; home stays still.
        reload->runAction(pulse());
        panel->addChild(reload, kButtonZOrder);
        setDefaultButton(reload);
    }
    MainPage::soundManager.playSound(Sound::LevelFailed);
}

eng::Label* WinLoose::addTitleAndScore(eng::Sprite* panel) {
    const float pw = panel->getContentSize().width;
    const float ph = panel->getContentSize().height;
    if (auto* number =
            eng::Label::createWithBMFont("Panel/newFont/simpleNum.fnt", std::to_string(levelNumber),
                                         eng::TextHAlignment::CENTER)) {
        number->setName("levelLable");
        // Measured from the middle of the top edge: on a panel 300 x 400 the number stands at
        // (195, 355).
        number->setPosition(pw / 2 + kLevelNumberIn, ph - kLevelNumberIn);
        panel->addChild(number, 4);
    }

    eng::Sprite* title = spriteOrEmpty(gameState != 0 ? "Panel/completed.png" : "Panel/failed.png");
    title->setName("resultTitle");
    title->setPosition(pw / 2, ph / 2);
    panel->addChild(title);

    // One title height below the title's centre: with a title 80 high centred at y 200, the
    // caption is at 120. The score box hangs with its top edge on that same point.
    eng::Vec2 scoreAt(title->getPositionX(),
                      title->getPositionY() - title->getContentSize().height);
    if (auto* caption = eng::Label::createWithBMFont("Panel/newFont/simpleAlphabet.fnt", "Score",
                                                     eng::TextHAlignment::CENTER)) {
        caption->setPosition(scoreAt);
        panel->addChild(caption, 4);
    }

    eng::Sprite* rect = spriteOrEmpty("Panel/score_rect.png");
    rect->setPosition(scoreAt.x, scoreAt.y - rect->getContentSize().height / 2);
    // The box itself is fully transparent; it remains as the parent that places the score label.
    rect->setOpacity(0);
    panel->addChild(rect);
    eng::Label* scoreLabel = eng::Label::createWithBMFont("Panel/newFont/simpleNum.fnt", "0",
                                                          eng::TextHAlignment::CENTER);
    if (scoreLabel) {
        scoreLabel->setName("scoreLable");
        const eng::Size r = rect->getContentSize();
        // Worked out once, from the height of the initial "0". A box 60 high and a label 30 high
        // give y = 30 + 15 - 25 = 20.
        scoreLabel->setPosition(
            r.width / 2, r.height / 2 + scoreLabel->getContentSize().height / 2 - kScoreDrop);
        rect->addChild(scoreLabel, 4);
    }
    return scoreLabel;
}

// The count comes from the levelStars table, not from currentlevelStar, so a lost level shows the
// stars stored for it. It is clamped to the three pictures there are: a stored 5 shows three
// stars, a -1 none.
std::vector<eng::FiniteTimeAction*> WinLoose::addStars(eng::Sprite* panel) {
    const float ph = panel->getContentSize().height;
    for (int j = 0; j < 3; ++j) {
        const std::string name = "Panel/starblank" + std::to_string(j) + ".png";
        eng::Sprite* blank = spriteOrEmpty(name);
        blank->setName(name);
        // Blanks and earned stars use the same formula, so pictures of equal size cover each
        // other. At 100 wide they are centred at x 100, 200 and 300, standing on the panel's top
        // edge.
        blank->setPosition(blank->getContentSize().width * static_cast<float>(j + 1),
                           ph + blank->getContentSize().height / 2);
        panel->addChild(blank);
    }

    // The stars of the level (on a win the best of the stored and the new), one after the other.
    const int earned =
        std::clamp(LevelPage::levelStars[static_cast<std::size_t>(levelNumber - 1)], 0, 3);
    std::vector<eng::FiniteTimeAction*> reveals;
    for (int j = 0; j < earned; ++j) {
        const std::string name = "Panel/star" + std::to_string(j) + ".png";
        eng::Sprite* star = spriteOrEmpty(name);
        star->setName(name);
        // Scale 0 keeps the star out of sight until its turn in the sequence.
        star->setScale(0.0f);
        star->setPosition(star->getContentSize().width * static_cast<float>(j + 1),
                          ph + star->getContentSize().height / 2);
        panel->addChild(star);
        // The targeted action lets the popup's single sequence drive this star. The back ease
        // swells it past full size before it settles, and only then does revealStar run.
        reveals.push_back(eng::TargetedAction::create(
            star, eng::Sequence::create(
                      eng::DelayTime::create(kStarRevealSeconds),
                      eng::EaseBackOut::create(eng::ScaleTo::create(kStarRevealSeconds, 1.0f)),
                      eng::CallFunc::create([this, star] { revealStar(star); }))));
    }
    return reveals;
}

// Star and sparkle are both children of the panel, so the star's position can be used as it is.
// The sound is chosen by the name addStars gave the star; a change to those names must be made
// here too, or the star pops in silently.
void WinLoose::revealStar(eng::Node* star) {
    eng::Node* panel = star->getParent();
    if (panel) {
        if (auto* sparkle = eng::ParticleSystemQuad::create("starParticleEffect.plist")) {
            sparkle->setPosition(star->getPosition());
            panel->addChild(sparkle);
        }
    }
    const std::string& name = star->getName();
    if (name == "Panel/star0.png")
        MainPage::soundManager.playSound(Sound::Star1);
    else if (name == "Panel/star1.png")
        MainPage::soundManager.playSound(Sound::Star2);
    else if (name == "Panel/star2.png")
        MainPage::soundManager.playSound(Sound::Star3);
}

void WinLoose::restartGame(eng::Ref*) {
    // The first call finds 0 and goes on; later ones return, so a second tap during the 0.2 s
    // transition cannot replace the scene again. goHome shares the counter, so the first button
    // pressed wins.
    if (tapCount++ > 0) return;
    MainPage::soundManager.playSound(Sound::Button);
    AdsHandler::getInstance()->hideNativeAdsWinLoose();
    resumeMusicAfterPopup();
    eng::Director::getInstance()->replaceScene(
        eng::TransitionFade::create(kLeaveSeconds, LevelPage::createScene()));
}

void WinLoose::goHome(eng::Ref*) {
    if (tapCount++ > 0) return;
    MainPage::soundManager.playSound(Sound::Button);
    AdsHandler::getInstance()->hideNativeAdsWinLoose();
    eng::Director::getInstance()->replaceScene(
        eng::TransitionMoveInR::create(kLeaveSeconds, LevelPage::createScene()));
    resumeMusicAfterPopup();
}

void WinLoose::onEnter() {
    CustomLayerColor::onEnter();
    AdsHandler::getInstance()->showNativeAdsWinLoose();
    AdsHandler::getInstance()->hideBanner();
}

void WinLoose::onExit() {
    CustomLayerColor::onExit();
    // Gone unanswered: the scene it was opened on was being left (a win landing while the pause
    // popup's way out fades). What opening it did is undone, as a leaving button would.
    if (tapCount == 0) {
        AdsHandler::getInstance()->hideNativeAdsWinLoose();
        resumeMusicAfterPopup();
    }
    // The banner returns on every exit, answered or not, because the leaving handlers do not bring
    // it back themselves.
    AdsHandler::getInstance()->showBanner();
}

void WinLoose::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) {
    if (!eng::EventKeyboard::isBackKey(key)) return;
    AdsHandler::getInstance()->hideNativeAdsWinLoose();
    // The back key is used up here, so listeners further along do not act on it as well. Other
    // keys have already been let through.
    event->stopPropagation();
    restartGame(this);
}
