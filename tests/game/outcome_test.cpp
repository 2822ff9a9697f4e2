/*
 * Tests how a level ends: the win, the loss, the offer of extra moves for a video, the bonus shots
 * for unused moves, and the stars and magazine along the way. A test sets goal, progress and moves
 * by hand, then calls checkForWinLoose or lets the scheduled check run, and steps frames up to
 * each deadline. The check starts a delayed change of `outcome`, so tests look just before and
 * just after the expected moment. Calls from the ads bridge enter the same flow from outside and
 * can resume or end the level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/bubble.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "bridges/ads_handler.h"
#include "effects/falling_effect.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/loading_bar.h"
#include "game/play_fixture.h"
#include "play/bubble_cannon.h"
#include "play/scroll_level.h"

namespace {

using Outcome = HelloWorld::Outcome;
using Rows = std::vector<std::vector<int>>;

// A small type-2 board with a few colours on it.
Rows smallBoard() {
    // Only colours 3 and 4 occur, which the magazine test relies on, and no three neighbours share
    // a colour. Two empty rows lie below.
    Rows rows(3, std::vector<int>(11, 0));
    rows[0] = {3, 3, 4, 4, 3, 0, 0, 0, 0, 0, 0};
    return rows;
}

std::string movesText(HelloWorld* scene) {
    auto* label = scene->getChildByName<eng::Label*>("movesLable");
    // The fallback text makes a missing label differ from every number a test expects.
    return label ? label->getString() : "<no label>";
}

// These three numbers drive the result: collected against target decides whether the goal is met,
// and the moves left decide between bonus shots, a win and a loss.
void setGoal(mqtest::PlayTest& play, int target, int collected, int moves) {
    play.level()->target = target;
    play.layer()->collectedTargets = collected;
    play.level()->movesLeft = moves;
}

TEST(Outcome, TargetMetWithNoMovesLeftWinsOneSecondAfterTheCheck) {
    mqtest::PlayTest play(2, smallBoard());
    HelloWorld* scene = play.layer();
    ASSERT_NE(scene, nullptr);
    setGoal(play, 2, 2, 0);
    scene->checkForWinLoose(0);
    // Once the result is decided the periodic tasks have to stop, or they could act again during
    // the second before `outcome` changes.
    for (const char* task : {HelloWorld::kWinLooseCheck, "chech_matchingBubbles", "stonefall",
                             "special_floatingBubbles"})
        EXPECT_FALSE(scene->isScheduled(task)) << task;
    // The looks at 0.95 s and 1.05 s enclose the one-second delay, so a win that comes early fails
    // as well as one that comes late.
    play.harness().stepSeconds(0.95);
    EXPECT_EQ(scene->outcome, Outcome::Playing);
    play.harness().stepSeconds(0.1);
    EXPECT_EQ(scene->outcome, Outcome::Won);
}

TEST(Outcome, CheckWaitsForAQuietBoard) {
    mqtest::PlayTest play(2, smallBoard());
    HelloWorld* scene = play.layer();
    setGoal(play, 2, 2, 0);
    // Either a waiting burst or a "finalspark" child must hold the decision back. The two are
    // tried one after the other: the queue is emptied before the spark is added.
    scene->burstQueue.push_back(play.at(0, 0));
    scene->checkForWinLoose(0);
    scene->burstQueue.clear();
    eng::Sprite* spark = eng::Sprite::create();
    scene->addChild(spark, 0, "finalspark");
    scene->checkForWinLoose(0);
    // Longer than the one-second win delay, so if either check had decided, the outcome would
    // already be Won.
    play.harness().stepSeconds(1.1);
    EXPECT_EQ(scene->outcome, Outcome::Playing);
    EXPECT_TRUE(scene->isScheduled(HelloWorld::kWinLooseCheck));
    spark->removeFromParent();
    // The periodic check decides on its own once the board is quiet.
    ASSERT_TRUE(play.harness().stepUntil([&] { return scene->outcome == Outcome::Won; }, 200));
}

TEST(Outcome, MovesLeftAfterTheTargetAreFiredAsBonusBubblesThenTheLevelIsWon) {
    mqtest::PlayTest play(2, smallBoard());
    HelloWorld* scene = play.layer();
    // The goal is met with three moves to spare, so the scene turns them into shots before it
    // declares the win.
    setGoal(play, 1, 1, 3);
    const int scoreBefore = scene->score;
    ASSERT_TRUE(play.harness().stepUntil([&] { return scene->isScheduled("kk"); }, 120));
    // Scheduling "kk" does not fire by itself; the first bonus bubble comes with the task's first
    // run, 0.1 s later.
    EXPECT_TRUE(scene->bonusBubbles.empty());
    // Each bonus bubble is aimed at one of two points near the top left: 240 or 320 right of the
    // frame's corner, 100 below it.
    const eng::Vec2 from = scene->cannon->getCannonPosition();
    const eng::Vec2 corner = g_visibleframeRect.topLeft;
    const float s = g_visibleframeRect.scaleFactor;
    std::vector<std::string> labels;
    for (int i = 0; i < 3; ++i) {
        play.harness().stepSeconds(0.1);
        EXPECT_EQ(scene->bonusBubbles.size(), static_cast<std::size_t>(i + 1));
        labels.push_back(movesText(scene));
        int matched = 0;
        for (int k : {3, 4}) {
            const eng::Vec2 aim(corner.x + 80.0f * k, corner.y - 100.0f * s);
            // The scene picks one of the two aims, so the angle tells which one it was. Direction
            // is then checked against that aim, and `matched` must end at 1 so that a shot at
            // neither point fails.
            if (std::abs(scene->aimAngle - HelloWorld::getAngleOfTwoVectors(from, aim)) > 1e-3)
                continue;
            ++matched;
            // The aim vector divided by its own length, because shotDirection is expected to have
            // length 1.
            const eng::Vec2 d = (aim - from) * (1.0f / (aim - from).length());
            EXPECT_NEAR(scene->shotDirection->x, d.x, 1e-4);
            EXPECT_NEAR(scene->shotDirection->y, d.y, 1e-4);
        }
        EXPECT_EQ(matched, 1) << "bonus " << i << " aimed at " << scene->aimAngle;
        // The barrel's rotation is measured from upright while the aim angle starts at the
        // horizontal: an aim of 90 degrees gives a rotation of 0.
        EXPECT_NEAR(scene->cannon->barrel->getRotation(), 90 - scene->aimAngle, 1e-4);
        EXPECT_FLOAT_EQ(scene->bonusBubbles.back()->getScale(), s);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(play.level()->movesLeft, 0);
    // One more frame after the third shot lets the task see that no moves are left and unschedule
    // itself.
    play.harness().step();
    EXPECT_FALSE(scene->isScheduled("kk"));
    ASSERT_NE(scene->getChildByName("bonusbubbles"), nullptr);

    // The win waits until the last bonus bubble has burst, then comes a second after a check.
    ASSERT_TRUE(play.harness().stepUntil(
        [&] { return !scene->getChildByName("bonusbubbles") && scene->bonusBubbles.empty(); },
        300));
    EXPECT_EQ(scene->outcome, Outcome::Playing);
    const auto gone = play.harness().frames();
    ASSERT_TRUE(play.harness().stepUntil([&] { return scene->outcome == Outcome::Won; }, 300));
    const auto waited = play.harness().frames() - gone;
    // At 60 frames a second the win delay alone is 60 frames. The periodic check may come up to 90
    // frames after the board falls quiet, and one more frame is allowed for rounding, so the limit
    // is 151.
    EXPECT_GE(waited, 60u);
    EXPECT_LE(waited, 60u + 90u + 1u);
    // Each bonus bubble adds 200, so three add 600.
    EXPECT_EQ(scene->score - scoreBefore, 3 * 200);
}

TEST(Outcome, OutOfMovesWithAVideoOffersOnceThenLoses) {
    mqtest::PlayTest play(2, smallBoard());
    HelloWorld* scene = play.layer();
    play.setVideoLoaded(true);
    setGoal(play, 5, 0, 0);
    scene->checkForWinLoose(0);
    // 0.45 s and 0.55 s enclose the half second between the check and the offer.
    play.harness().stepSeconds(0.45);
    EXPECT_EQ(scene->outcome, Outcome::Playing);
    play.harness().stepSeconds(0.1);
    EXPECT_EQ(scene->outcome, Outcome::Offer);
    EXPECT_FALSE(scene->isScheduled(HelloWorld::kWinLooseCheck));

    // The video's reward reaches the level through the ads bridge.
    scene->touchListener->setEnabled(false);
    // The bridge function is called like a plain one with null for both arguments. Touches were
    // switched off just before, so finding them on afterwards shows that the reward turned them
    // back on.
    Java_com_talvix_marrowquintel_AdsManager_awardBonus(nullptr, nullptr);
    EXPECT_EQ(scene->outcome, Outcome::Playing);
    // The reward must restore everything play needs: moves, their label, touches, the periodic
    // check and a loaded cannon. Leaving one out would strand the player with moves that cannot be
    // used.
    EXPECT_EQ(play.level()->movesLeft, 10);
    EXPECT_EQ(movesText(scene), "10");
    EXPECT_TRUE(scene->bonusOfferUsed);
    EXPECT_TRUE(scene->touchListener->isEnabled());
    EXPECT_TRUE(scene->isScheduled(HelloWorld::kWinLooseCheck));
    ASSERT_NE(scene->cannon, nullptr);
    EXPECT_FALSE(scene->cannon->magazine.empty());

    // Out of moves again: no second offer, the loss banner slides in and the level is lost.
    play.level()->movesLeft = 0;
    // bonusOfferUsed is set by now, so the check goes straight to the loss instead of offering
    // again.
    scene->checkForWinLoose(0);
    eng::Node* shade = scene->getChildByName("layerColor");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getLocalZOrder(), 5);
    ASSERT_EQ(shade->getChildrenCount(), 1u);
    eng::Node* banner = shade->getChildren().front();
    // The banner starts a full banner width to the right of the frame's edge, out of view, and
    // reaches the centre after one second.
    EXPECT_FLOAT_EQ(banner->getPositionX(),
                    g_visibleframeRect.rightCenter.x + banner->getContentSize().width);
    play.harness().stepSeconds(1.0);
    EXPECT_EQ(banner->getPosition(), g_visibleframeRect.center);
    // Together with the slide this is 1.95 s, and the next step passes 2 s, when the loss is
    // declared and the banner is removed from the shade.
    play.harness().stepSeconds(0.95);
    EXPECT_EQ(scene->outcome, Outcome::Playing);
    play.harness().stepSeconds(0.1);
    EXPECT_EQ(scene->outcome, Outcome::Lost);
    EXPECT_EQ(shade->getChildrenCount(), 0u);
}

TEST(Outcome, OutOfMovesWithoutAVideoOrAfterAFailedVideoIsLostAtOnce) {
    {
        mqtest::PlayTest play(2, smallBoard());
        setGoal(play, 5, 0, 0);
        play.layer()->checkForWinLoose(0);
        // With no video to offer, the shade appears within the check itself, with no half-second
        // wait.
        EXPECT_NE(play.layer()->getChildByName("layerColor"), nullptr);
        EXPECT_FALSE(play.layer()->isScheduled(HelloWorld::kWinLooseCheck));
    }
    {
        mqtest::PlayTest play(2, smallBoard());
        HelloWorld* scene = play.layer();
        setGoal(play, 5, 0, 0);
        // The failed video ends the level by itself; checkForWinLoose is not called in this block.
        Java_com_talvix_marrowquintel_AppActivity_AdsManager_awardBonusFailed(nullptr, nullptr);
        EXPECT_NE(scene->getChildByName("layerColor"), nullptr);
        // Late calls from the host do not bring a decided level back nor end it twice.
        Java_com_talvix_marrowquintel_AdsManager_awardBonus(nullptr, nullptr);
        Java_com_talvix_marrowquintel_AppActivity_AdsManager_awardBonusFailed(nullptr, nullptr);
        // A reward that was still accepted would show 10 moves here.
        EXPECT_EQ(play.level()->movesLeft, 0);
        EXPECT_FALSE(scene->isScheduled(HelloWorld::kWinLooseCheck));
        const auto& children = scene->getChildren();
        // A second failure call must not start a second loss, which would show as another shade on
        // the scene.
        EXPECT_EQ(std::count_if(children.begin(), children.end(),
                                [](const eng::Node* n) { return n->getName() == "layerColor"; }),
                  1);
        play.harness().stepSeconds(2.1);
        EXPECT_EQ(scene->outcome, Outcome::Lost);
    }
}

TEST(Outcome, StarsRiseOneStepPerScoreUpdate) {
    mqtest::PlayTest play(2, smallBoard());
    HelloWorld* scene = play.layer();
    ASSERT_NE(scene->progressBar, nullptr);
    play.level()->maxScore = 1000;
    scene->score = 650;
    scene->updateProgressBar(0);
    // 650 of 1000 is 65 percent, enough for two stars, but one update raises the count by only
    // one. The second star comes with the next call.
    EXPECT_EQ(scene->starCount, 1);
    EXPECT_FLOAT_EQ(scene->progressBar->getPercent(), 65);
    // An earned star is swapped, not covered: "star1" is gone and "star1full" takes its place.
    EXPECT_NE(scene->progressBar->getChildByName("star1full"), nullptr);
    EXPECT_EQ(scene->progressBar->getChildByName("star1"), nullptr);
    EXPECT_NE(scene->progressBar->getChildByName("star2"), nullptr);
    scene->updateProgressBar(0);
    EXPECT_EQ(scene->starCount, 2);
    scene->updateProgressBar(0);
    // A third update at the same score adds nothing, since 65 percent does not reach the third
    // star.
    EXPECT_EQ(scene->starCount, 2);
    scene->score = 950;
    scene->updateProgressBar(0);
    EXPECT_EQ(scene->starCount, 3);
    EXPECT_NE(scene->progressBar->getChildByName("star3full"), nullptr);

    // A level with nothing to score shows an empty bar and no stars.
    mqtest::PlayTest empty(2, Rows(2, std::vector<int>(11, 0)));
    // A top score of 0 cannot be divided by, so the bar must be held at 0 even though the score is
    // 40.
    empty.level()->maxScore = 0;
    empty.layer()->score = 40;
    empty.layer()->updateProgressBar(0);
    EXPECT_EQ(empty.layer()->starCount, 0);
    EXPECT_FLOAT_EQ(empty.layer()->progressBar->getPercent(), 0);
}

TEST(Outcome, MagazineBubblesOfAColourGoneFromTheBoardTakeOneStillThere) {
    mqtest::PlayTest play(2, smallBoard());
    HelloWorld* scene = play.layer();
    ASSERT_NE(scene->cannon, nullptr);
    ASSERT_EQ(scene->cannon->magazine.size(), 2u);
    Bubble* loaded = scene->cannon->magazine.front();
    Bubble* next = scene->cannon->magazine.back();
    // Colour 7 is not on the board. Its picture is set along with the id, so the bubble starts out
    // consistent and a change of id alone would be noticed.
    loaded->image_id = 7;
    loaded->setSpriteFrame(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(
        Bubble::get_Bubble_ImageName(7, 0)));
    next->image_id = 4;
    eng::SpriteFrame* nextLook = next->getSpriteFrame();
    scene->checkBubbleCannonMag();
    // The board offers 3 and 4, and either is a valid replacement.
    EXPECT_TRUE(loaded->image_id == 3 || loaded->image_id == 4) << loaded->image_id;
    // The picture goes with the new colour.
    EXPECT_TRUE(loaded->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(
        Bubble::get_Bubble_ImageName(loaded->image_id, 0))));
    EXPECT_EQ(next->image_id, 4);
    // Colour 4 is still on the board, so this bubble must keep both its id and the very same frame
    // object.
    EXPECT_EQ(next->getSpriteFrame(), nextLook);
}

}  // namespace
