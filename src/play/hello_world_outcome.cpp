// How a level ends: the periodic check that waits for a quiet board, the bonus phase that fires
// the moves left over after the target is met, the win, the loss and the offer of extra bubbles,
// the score bar with its stars, and the recolouring of magazine bubbles whose colour is gone.
// The level records its outcome (HelloWorld::outcome) as the result or the offer opens; a tool
// playing a level without the screens only reads it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <random>
#include <string>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "bridges/ads_handler.h"
#include "bridges/sound_manager.h"
#include "effects/falling_effect.h"
#include "engine/actions/actions.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/base/log.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/loading_bar.h"
#include "play/bubble_cannon.h"
#include "play/game_screens.h"
#include "play/hello_world.h"

namespace {

constexpr const char* kBonusTask = "kk";
// The bonus phase fires one bubble per move left, 0.1 s apart.
constexpr float kBonusStepSeconds = 0.1f;
// The shade over the board when the level is lost.
constexpr eng::Color4B kShadeColour(0, 0, 0, 150);
constexpr int kShadeZOrder = 5;
// The percent of the level's best score past which the bar earns its first, second and third
// star.
constexpr int kStarPercent[] = {30, 60, 90};

Level* levelOf(const HelloWorld* scene) {
    return scene->gameScene ? scene->gameScene->level : nullptr;
}

// 16 characters hold the longest 32-bit value, "-2147483648", with its terminator.
std::string intText(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

void showMoves(HelloWorld* scene, int moves) {
    if (auto* label = scene->getChildByName<eng::Label*>("movesLable"))
        label->setString(intText(moves));
}

// Both ends are included and low must not exceed high, so a caller picking an index passes size -
// 1 and rules out an empty list first.
int uniformInt(int low, int high) {
    std::uniform_int_distribution<int> pick(low, high);
    return pick(eng::sharedRandom());
}

}  // namespace

void HelloWorld::checkForWinLoose(float) {
    Level* level = levelOf(this);
    if (!level) return;

    // Decide only on a quiet board: nothing bursting, released, flying or still showing.
    if (!burstQueue.empty() || !releasedBubbles.empty() || !shotsInFlight.empty()) return;
    // A bursting bubble stays on the bubble layer until its burst ends, and only then may it
    // free the hub or clear a top cell; a rotating board's score labels go to the scene. Both
    // places are watched, or the last move's winning burst would be judged a loss.
    const eng::Node* layer = gameScene->bubbleLayer;
    for (const char* name : {"popScore", "simplebubble"})
        if (getChildByName(name) || (layer && layer->getChildByName(name))) return;
    for (const char* name : {"leveltargetsprite", "finalspark", "bonusbubbles", "pikaachoo"})
        if (getChildByName(name)) return;

    if (collectedTargets >= level->target) {
        if (level->movesLeft <= 0) {
            setWinGameOver(true);
            return;
        }
        if (isScheduled(kBonusTask)) return;
        if (auto* mascot = getChildByName<eng::SkeletonAnimation*>("bunnymother"))
            mascot->addAnimation(0, "big-win", true, 0);
        // One bonus bubble per move left, 0.1 s apart.
        schedule([this](float dt) { bonusStep(dt); }, kBonusStepSeconds,
                 static_cast<unsigned>(level->movesLeft - 1), 0.0f, kBonusTask);
        return;
    }

    if (level->movesLeft > 0) return;
    if (bonusOfferUsed || !AdsHandler::getInstance()->isRewardVideoLoaded()) {
        setLooseGameOver(true);
        return;
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                    eng::CallFunc::create([this] { callForBousBubbles(); })));
}

void HelloWorld::bonusStep(float) {
    Level* level = levelOf(this);
    if (!level) return;
    const AppVisibleGameFrame& frame = g_visibleframeRect;
    const eng::Vec2 cannonAt = cannon ? cannon->getCannonPosition() : frame.bottomCenter;

    const int k = uniformInt(3, 4);
    const eng::Vec2 aim(frame.topLeft.x + 80.0f * static_cast<float>(k),
                        frame.topLeft.y - 100.0f * frame.scaleFactor);
    aimAngle = getAngleOfTwoVectors(cannonAt, aim);
    if (cannon) cannon->setCannonRotation(kStraightUp - aimAngle);
    if (shotDirection) {
        const eng::Vec2 d = aim - cannonAt;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length > 0) *shotDirection = eng::Vec2(d.x / length, d.y / length);
    }

    const std::string picture = Bubble::get_Bubble_ImageName(uniformInt(0, 7), 0);
    if (FallingEffect* bonus = FallingEffect::createWithFrameCache(picture)) {
        bonus->customFalEffect(aimAngle);
        bonus->setName("bonusbubbles");
        bonus->setPosition(cannonAt);
        addChild(bonus);
        bonus->setScale(frame.scaleFactor);
        bonusBubbles.push_back(bonus);
    } else {
        eng::log::warning("bonus bubble picture \"" + picture + "\" is missing; move spent");
    }

    SoundManager::shared().playSound(Sound::Shoot);
    level->movesLeft -= 1;
    showMoves(this, level->movesLeft);
}

namespace {

// Stops the periodic work of a level that has ended.
void stopLevelTasks(HelloWorld* scene) {
    // The board still meets the end condition after the result, so a check left running would
    // declare it again.
    scene->unschedule(HelloWorld::kWinLooseCheck);
    scene->unschedule("chech_matchingBubbles");
    scene->unschedule("stonefall");
    scene->unschedule("special_floatingBubbles");
    if (scene->isScheduled(kBonusTask)) scene->unschedule(kBonusTask);
}

}  // namespace

namespace {

// The result popup over the running scene, when the game has one (a tool playing a level has
// none and only reads the outcome).
void openResult(HelloWorld* scene, int gameState, int z) {
    // The hook is optional; callers set the outcome before calling, so it is recorded even without
    // a popup.
    if (!GameScreens::result) return;
    eng::Node* result =
        GameScreens::result(scene->levelNumber, scene->score, gameState, scene->starCount);
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (result && running) running->addChild(result, z);
}

}  // namespace

// Tasks stop at once, but outcome, score and stars are read a second later, when the callback
// runs.
void HelloWorld::setWinGameOver(bool stopTasks) {
    runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create([this] {
                                        outcome = Outcome::Won;
                                        eng::log::info("level " + intText(levelNumber) +
                                                       " won: score " + intText(score) + ", " +
                                                       intText(starCount) + " stars");
                                        openResult(this, 1, 100);
                                    })));
    if (stopTasks) stopLevelTasks(this);
}

void HelloWorld::setLooseGameOver(bool stopTasks) {
    if (stopTasks) stopLevelTasks(this);

    auto lost = [this] {
        outcome = Outcome::Lost;
        eng::log::info("level " + intText(levelNumber) + " lost: score " + intText(score));
        openResult(this, 0, 10);
    };
    eng::LayerColor* shade = eng::LayerColor::create(kShadeColour);
    if (!shade) {
        lost();
        return;
    }
    addChild(shade, kShadeZOrder, "layerColor");

    const AppVisibleGameFrame& frame = g_visibleframeRect;
    eng::Sprite* banner = eng::Sprite::create("Panel/out_of_bubbles.png");
    if (!banner) {
        // Without its picture the banner still takes its time before the result.
        eng::log::warning("\"Panel/out_of_bubbles.png\" is missing; the loss shows no banner");
        shade->runAction(
            eng::Sequence::create(eng::DelayTime::create(2.0f), eng::CallFunc::create(lost)));
        return;
    }
    banner->setPosition(
        eng::Vec2(frame.rightCenter.x + banner->getContentSize().width, frame.center.y));
    shade->addChild(banner);
    banner->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f), eng::MoveTo::create(0.5f, frame.center),
        eng::DelayTime::create(1.0f), eng::CallFunc::create(lost), eng::RemoveSelf::create()));
}

void HelloWorld::callForBousBubbles() {
    // Moves are still at 0 and the target unmet, so a running check would open offer after offer.
    // awardBonusBubbles schedules it again.
    unschedule(kWinLooseCheck);
    outcome = Outcome::Offer;
    eng::log::info("level " + intText(levelNumber) + ": out of moves, extra bubbles offered");
    if (GameScreens::bonusOffer)
        if (eng::Node* offer = GameScreens::bonusOffer()) addChild(offer, 100);
}

void HelloWorld::awardBonusBubbles() {
    Level* level = levelOf(this);
    schedule([this](float dt) { checkForWinLoose(dt); }, kWinLooseCheckSeconds, kWinLooseCheck);
    if (level) level->movesLeft = 10;
    showMoves(this, 10);
    if (touchListener) touchListener->setEnabled(true);
    bonusOfferUsed = true;
    outcome = Outcome::Playing;
    eng::log::info("level " + intText(levelNumber) + ": 10 extra moves granted");
    if (cannon) cannon->fillCannon_Mag(this);
}

void HelloWorld::updateProgressBar(float) {
    Level* level = levelOf(this);
    if (!level) return;
    float progress = 0;
    if (level->maxScore > 0)
        progress = static_cast<float>(score) / static_cast<float>(level->maxScore) * 100.0f;
    if (progressBar) progressBar->setPercent(progress);

    // One star at most per call, even when the bar passes two marks at once.
    int next = 0;
    if (starCount == 0 && progress > kStarPercent[0])
        next = 1;
    else if (starCount == 1 && progress > kStarPercent[1])
        next = 2;
    else if (starCount == 2 && progress > kStarPercent[2])
        next = 3;
    if (next == 0) return;

    starCount = next;
    if (progressBar) {
        const std::string name = "star" + intText(next);
        eng::Vec2 at;
        if (eng::Node* blank = progressBar->getChildByName(name)) {
            at = blank->getPosition();
            blank->removeFromParent();
        }
        if (eng::Sprite* full = eng::Sprite::createWithSpriteFrameName("star.png")) {
            full->setPosition(at);
            progressBar->addChild(full, 3, name + "full");
        }
    }
    SoundManager::shared().playSound(Sound::StarUp);
}

void HelloWorld::checkBubbleCannonMag() {
    if (!gameScene || !cannon) return;
    try {
        const std::vector<int> colours = gameScene->getBubbleTypeinMainbubbleMatrix();
        // An empty board offers no colour to pick, and uniformInt would get the range 0 to -1.
        if (colours.empty()) return;
        for (Bubble* bubble : cannon->magazine) {
            if (!bubble) continue;
            if (std::find(colours.begin(), colours.end(), bubble->image_id) != colours.end())
                continue;
            const int colour = colours[static_cast<std::size_t>(
                uniformInt(0, static_cast<int>(colours.size()) - 1))];
            // The picture uses the last digit while image_id keeps the whole value: 13 shows
            // picture 3.
            const std::string frame = Bubble::get_Bubble_ImageName(colour % 10, bubble->category);
            if (eng::SpriteFrame* picture =
                    eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
                // Picture and image_id change together; if the frame is not found, both stay, so
                // the bubble still shows the colour it counts as.
                bubble->setSpriteFrame(picture);
                bubble->image_id = colour;
            }
        }
    } catch (const std::exception& e) {
        eng::log::error(std::string("recolouring the magazine failed: ") + e.what());
    }
}
