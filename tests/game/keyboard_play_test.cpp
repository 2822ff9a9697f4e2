// The game scene on the desktop keyboard: Left and Right turn the aim (a press nudges it, a held
// key turns ever faster, never past the aim's range), the guide shows while the keyboard aims,
// Space or Up fires where the cannon points under a touch's rules, Tab swaps, P and Escape
// pause; and a level won with nothing but keys.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "bridges/desktop_host.h"
#include "engine/base/ref.h"
#include "engine/scene/sprite.h"
#include "game/play_fixture.h"
#include "headless/board_watch.h"
#include "headless/shot_planner.h"
#include "play/bubble_cannon.h"
#include "play/game_screens.h"
#include "play/hello_world.h"
#include "screens/game_screens_install.h"
#include "screens/level_start.h"

namespace {

using K = eng::EventKeyboard::KeyCode;
using Rows = std::vector<std::vector<int>>;

Rows twoColourTopRow() {
    Rows rows(4, std::vector<int>(11, 0));
    rows[0] = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1};
    return rows;
}

int dotsShown(const HelloWorld* scene) {
    int shown = 0;
    for (eng::Sprite* dot : scene->ray.dots) shown += dot->getOpacity() == 255;
    return shown;
}

// Taps the turning keys, one tap a frame, until the aim is `angle` (a multiple of half a degree).
void tapTo(mqtest::Harness& harness, HelloWorld* scene, float angle) {
    for (int i = 0; i < 400 && std::fabs(scene->aimAngle - angle) > 0.25f; ++i) {
        harness.pressKey(scene->aimAngle < angle ? K::KEY_LEFT_ARROW : K::KEY_RIGHT_ARROW);
        harness.step();
    }
}

TEST(KeyboardPlay, APressNudgesOnceAndOnlyAHeldKeyTurnsOnEverFaster) {
    mqtest::PlayTest play(1, twoColourTopRow(), 12);
    HelloWorld* scene = play.layer();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(dotsShown(scene), 0);

    // Taps of any length up to the repeat delay (a frame, a usual 83 ms, just under a quarter
    // of a second) turn the aim half a degree each, and only that; ten usual taps turn it five.
    struct Tap {
        int frames;
        int taps;
        float turned;
    };
    for (const Tap& tap : {Tap{1, 1, 0.5f}, Tap{5, 1, 0.5f}, Tap{14, 1, 0.5f}, Tap{5, 10, 5.0f}}) {
        // Before the keys first aim, the cannon points straight up.
        const float before = scene->isKeyboardAiming() ? scene->aimAngle : 90.0f;
        for (int i = 0; i < tap.taps; ++i) {
            play.harness().keyDown(K::KEY_LEFT_ARROW);
            play.harness().step(tap.frames);
            play.harness().keyUp(K::KEY_LEFT_ARROW);
            play.harness().step();
        }
        EXPECT_FLOAT_EQ(scene->aimAngle - before, tap.turned) << tap.frames << " x " << tap.taps;
    }
    EXPECT_TRUE(scene->isKeyboardAiming());
    EXPECT_GT(dotsShown(scene), 0);

    // Held: the press nudges, then nothing for a quarter of a second, then a turn that never
    // slows, from half a degree a frame up to two (at 96.5 degrees now, it ends at 144.5).
    const float start = scene->aimAngle;
    play.harness().keyDown(K::KEY_LEFT_ARROW);
    EXPECT_FLOAT_EQ(scene->aimAngle, start + 0.5f);
    std::vector<float> angles{scene->aimAngle};
    for (int i = 0; i < 64; ++i) {
        play.harness().step();
        angles.push_back(scene->aimAngle);
    }
    for (std::size_t i = 1; i < HelloWorld::kKeyRepeatDelay; ++i)
        EXPECT_FLOAT_EQ(angles[i], angles[0]) << "frame " << i << " is still a tap";
    float last = 0;
    for (std::size_t i = HelloWorld::kKeyRepeatDelay; i < angles.size(); ++i) {
        const float step = angles[i] - angles[i - 1];
        EXPECT_GE(step, last) << "the turn never slows while held, frame " << i;
        EXPECT_LE(step, 2.0f);
        last = step;
    }
    EXPECT_FLOAT_EQ(angles[HelloWorld::kKeyRepeatDelay] - angles[0], 0.5f);
    EXPECT_FLOAT_EQ(angles[64] - angles[63], 2.0f);
    EXPECT_FLOAT_EQ(scene->aimAngle, 144.5f);
    EXPECT_FLOAT_EQ(scene->cannon->barrel->getRotation(), 90.0f - scene->aimAngle);

    // Let go: the aim stays, and so does the guide until the shot goes.
    play.harness().keyUp(K::KEY_LEFT_ARROW);
    const float released = scene->aimAngle;
    play.harness().step(10);
    EXPECT_FLOAT_EQ(scene->aimAngle, released);
    EXPECT_GT(dotsShown(scene), 0);

    // Both keys held pull against each other.
    play.harness().keyDown(K::KEY_LEFT_ARROW);
    play.harness().keyDown(K::KEY_RIGHT_ARROW);
    const float pulled = scene->aimAngle;
    play.harness().step(10);
    EXPECT_FLOAT_EQ(scene->aimAngle, pulled);
    play.harness().keyUp(K::KEY_RIGHT_ARROW);
    play.harness().keyUp(K::KEY_LEFT_ARROW);
}

// The keys reach as far as a finger does and no further: a touch on the edge of the cannon strip
// at a side of the screen aims at the end of the keys' range, and held keys stop there.
TEST(KeyboardPlay, TheKeysKeepToTheAnglesAFingerCanAimAt) {
    mqtest::PlayTest play(1, twoColourTopRow(), 12);
    HelloWorld* scene = play.layer();
    ASSERT_NE(scene, nullptr);
    const auto [low, high] = scene->keyAimRange();
    const eng::Vec2 from = scene->cannon->getCannonPosition();
    const float limit = HelloWorld::lowerStripLimit();
    const float left = g_visibleframeRect.visibleOrigin.x;
    const float right = left + g_visibleframeRect.visibleWidth;
    EXPECT_NEAR(low, HelloWorld::getAngleOfTwoVectors(from, eng::Vec2(right, limit)), 1e-3);
    EXPECT_NEAR(high, HelloWorld::getAngleOfTwoVectors(from, eng::Vec2(left, limit)), 1e-3);
    EXPECT_GT(low, HelloWorld::kKeyAimMin);
    EXPECT_LT(high, HelloWorld::kKeyAimMax);
    EXPECT_NEAR(low + high, 180.0f, 1.0f) << "the cannon stands in the middle";

    for (const auto& [key, end] :
         {std::pair{K::KEY_LEFT_ARROW, high}, std::pair{K::KEY_RIGHT_ARROW, low}}) {
        play.harness().keyDown(key);
        play.harness().step(200);
        play.harness().keyUp(key);
        EXPECT_FLOAT_EQ(scene->aimAngle, end);
        // A finger at the strip's edge on that side aims the same way.
        const eng::Vec2 edge(end > 90 ? left : right, limit);
        play.harness().touchBegan(edge);
        EXPECT_NEAR(scene->aimAngle, end, 1e-3);
        play.harness().touchCancelled(edge);
    }
}

TEST(KeyboardPlay, SpaceAndUpFireWhereTheCannonPointsOncePerShot) {
    for (K fire : {K::KEY_SPACE, K::KEY_UP_ARROW}) {
        mqtest::PlayTest play(1, twoColourTopRow(), 12);
        HelloWorld* scene = play.layer();
        ASSERT_NE(scene, nullptr);
        tapTo(play.harness(), scene, 100.0f);
        ASSERT_FLOAT_EQ(scene->aimAngle, 100.0f);
        Bubble* loaded = scene->cannon->magazine.front();

        play.harness().pressKey(fire);
        EXPECT_EQ(play.level()->movesLeft, 11);
        ASSERT_EQ(scene->shotsInFlight.size(), 1u);
        EXPECT_EQ(scene->shotsInFlight.front(), loaded);
        EXPECT_NEAR(scene->shotDirection->x, std::cos(100.0 * M_PI / 180.0), 1e-6);
        EXPECT_NEAR(scene->shotDirection->y, std::sin(100.0 * M_PI / 180.0), 1e-6);
        EXPECT_EQ(dotsShown(scene), 0);
        EXPECT_FALSE(scene->isKeyboardAiming());

        // While it flies neither another shot nor a turn is taken.
        play.harness().pressKey(fire);
        play.harness().pressKey(K::KEY_LEFT_ARROW);
        EXPECT_EQ(play.level()->movesLeft, 11);
        EXPECT_FLOAT_EQ(scene->aimAngle, 100.0f);

        // Once it has settled and the cannon reloaded, the next press fires again, straight
        // where the barrel still points.
        ASSERT_TRUE(play.harness().stepUntil([&] { return BoardWatch(scene).mayFire(); }, 600));
        play.harness().pressKey(fire);
        EXPECT_EQ(play.level()->movesLeft, 10);
        EXPECT_NEAR(scene->shotDirection->x, std::cos(100.0 * M_PI / 180.0), 1e-6);
    }
}

TEST(KeyboardPlay, TabSwapsTheLoadedBubbleAsTheSwapButtonDoes) {
    mqtest::PlayTest play(1, twoColourTopRow(), 12);
    HelloWorld* scene = play.layer();
    ASSERT_NE(scene, nullptr);
    BubbleCannon* cannon = scene->cannon;
    Bubble* front = cannon->magazine.front();
    Bubble* back = cannon->magazine.back();

    play.harness().pressKey(K::KEY_TAB);
    EXPECT_TRUE(cannon->isBusy);
    EXPECT_EQ(cannon->magazine.front(), back);
    // A second Tab and a shot during the swap are refused.
    play.harness().pressKey(K::KEY_TAB);
    play.harness().pressKey(K::KEY_SPACE);
    EXPECT_EQ(cannon->magazine.front(), back);
    EXPECT_TRUE(scene->shotsInFlight.empty());
    play.harness().stepSeconds(0.25);
    EXPECT_FALSE(cannon->isBusy);
    EXPECT_EQ(back->getParent(), cannon->glass);
    EXPECT_EQ(cannon->magazine.back(), front);
}

TEST(KeyboardPlay, UnderThePausePopupTheKeysPlayNothing) {
    mqtest::PlayTest play(1, twoColourTopRow(), 12);
    HelloWorld* scene = play.layer();
    ASSERT_NE(scene, nullptr);
    int opened = 0;
    struct Restore {
        ~Restore() { GameScreens::pause = nullptr; }
    } restore;
    GameScreens::pause = [&opened](int) {
        ++opened;
        return eng::Node::create();
    };
    play.harness().pressKey(K::KEY_P);
    ASSERT_NE(scene->getChildByName("pauseScreen"), nullptr);
    play.harness().keyDown(K::KEY_LEFT_ARROW);
    play.harness().step(10);
    play.harness().keyUp(K::KEY_LEFT_ARROW);
    play.harness().pressKey(K::KEY_SPACE);
    play.harness().pressKey(K::KEY_TAB);
    play.harness().pressKey(K::KEY_P);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(scene->isKeyboardAiming());
    EXPECT_TRUE(scene->shotsInFlight.empty());
    EXPECT_FALSE(scene->cannon->isBusy);
    EXPECT_EQ(play.level()->movesLeft, 12);
    // Closed, the keys play again.
    scene->getChildByName("pauseScreen")->removeFromParent();
    play.harness().pressKey(K::KEY_SPACE);
    EXPECT_EQ(play.level()->movesLeft, 11);
}

TEST(KeyboardPlay, EnterOnThePausePopupResumesAndThePlayGoesOn) {
    mqtest::PlayTest play(1, twoColourTopRow(), 12);
    HelloWorld* scene = play.layer();
    ASSERT_NE(scene, nullptr);
    struct Restore {
        ~Restore() {
            GameScreens::levelSelection = nullptr;
            GameScreens::pause = nullptr;
            GameScreens::bonusOffer = nullptr;
            GameScreens::result = nullptr;
        }
    } restore;
    installGameScreens();
    play.harness().pressKey(K::KEY_P);
    ASSERT_NE(scene->getChildByName("pauseScreen"), nullptr);
    play.harness().stepSeconds(0.6);
    play.harness().pressKey(K::KEY_ENTER);
    EXPECT_EQ(scene->getChildByName("pauseScreen"), nullptr);
    play.harness().pressKey(K::KEY_SPACE);
    EXPECT_EQ(play.level()->movesLeft, 11);
}

TEST(KeyboardPlay, PAndEscapePauseTheLevel) {
    for (K pause : {K::KEY_P, K::KEY_ESCAPE}) {
        mqtest::PlayTest play(1, twoColourTopRow(), 12);
        HelloWorld* scene = play.layer();
        ASSERT_NE(scene, nullptr);
        mqtest::LogCapture log;
        // The press alone does nothing: the release acts, so that a popup opened by it does not
        // take the same key as its own.
        play.harness().keyDown(pause);
        EXPECT_FALSE(scene->getChildByName("pauseScreen") || log.contains("pause pressed"));
        play.harness().keyUp(pause);
        EXPECT_TRUE(scene->getChildByName("pauseScreen") || log.contains("pause pressed"));
        EXPECT_FALSE(log.contains("level selection"));
    }
}

// A gamepad plays as the keys do: the d-pad turns the aim, A fires, X swaps, Start pauses and B
// is the back key.
TEST(KeyboardPlay, AGamepadPlaysAsTheKeysDo) {
    mqtest::PlayTest play(1, twoColourTopRow(), 12);
    HelloWorld* scene = play.layer();
    ASSERT_NE(scene, nullptr);
    play.harness().pressKey(K::KEY_PAD_LEFT);
    EXPECT_FLOAT_EQ(scene->aimAngle, 90.5f);
    play.harness().pressKey(K::KEY_PAD_RIGHT);
    play.harness().pressKey(K::KEY_PAD_RIGHT);
    EXPECT_FLOAT_EQ(scene->aimAngle, 89.5f);
    play.harness().pressKey(K::KEY_PAD_A);
    EXPECT_EQ(play.level()->movesLeft, 11);
    ASSERT_TRUE(play.harness().stepUntil([&] { return BoardWatch(scene).mayFire(); }, 600));
    Bubble* back = scene->cannon->magazine.back();
    play.harness().pressKey(K::KEY_PAD_X);
    EXPECT_EQ(scene->cannon->magazine.front(), back);
    play.harness().stepSeconds(0.25);

    mqtest::LogCapture log;
    play.harness().pressKey(K::KEY_PAD_START);
    EXPECT_TRUE(scene->getChildByName("pauseScreen") || log.contains("pause pressed"));
    if (eng::Node* pause = scene->getChildByName("pauseScreen")) pause->removeFromParent();
    play.harness().pressKey(K::KEY_PAD_B);
    EXPECT_TRUE(log.contains("back key on level 1"));
}

// A small level of the autoplay fixtures won with nothing but keys: the automatic player's
// judgement picks each shot (at half-degree aims), Tab swaps when it wants the other bubble,
// Left and Right taps reach its angle and Space fires.
TEST(KeyboardPlay, ALevelIsWonWithTheKeyboardAlone) {
    mqtest::Harness harness(eng::Size(768, 1024), 1);
    const auto dataDir = std::filesystem::temp_directory_path() /
                         ("mq_keyboard_play_test_" + std::to_string(::getpid()));
    eng::UserDefault::setDataDirectory(dataDir.string());
    eng::FileUtils::getInstance()->setAssetRoot(MQ_TEST_ASSETS);
    Bubble::resetStaticElements();
    applyLaunchSettings();
    loadGameArt();
    DesktopHost::install();
    std::string error;
    eng::Scene* level =
        createLevelScene(1, std::string(MQ_TEST_FIXTURES) + "/levels/autoplay_scroll.json", &error);
    ASSERT_NE(level, nullptr) << error;
    harness.run(level);
    auto* scene = dynamic_cast<HelloWorld*>(level->getChildByName("scrollLayer"));
    ASSERT_NE(scene, nullptr);

    int shots = 0;
    while (!BoardWatch(scene).levelOver()) {
        ASSERT_TRUE(harness.stepUntil(
            [&] { return BoardWatch(scene).mayFire() || BoardWatch(scene).levelOver(); }, 3000));
        if (BoardWatch(scene).levelOver()) break;
        const ShotPlanner::Choice choice = ShotPlanner(scene).plan(0.5);
        ASSERT_TRUE(choice.valid);
        if (choice.swap) {
            harness.pressKey(K::KEY_TAB);
            ASSERT_TRUE(harness.stepUntil([&] { return BoardWatch(scene).mayFire(); }, 600));
        }
        const auto [low, high] = scene->keyAimRange();
        const float angle = std::clamp(static_cast<float>(choice.angle), low, high);
        tapTo(harness, scene, angle);
        ASSERT_FLOAT_EQ(scene->aimAngle, angle);
        const int movesBefore = scene->gameScene->level->movesLeft;
        harness.pressKey(K::KEY_SPACE);
        ASSERT_EQ(scene->gameScene->level->movesLeft, movesBefore - 1);
        ++shots;
        ASSERT_TRUE(harness.stepUntil([&] { return BoardWatch(scene).quiet(); }, 7200));
    }
    ASSERT_TRUE(
        harness.stepUntil([&] { return scene->outcome != HelloWorld::Outcome::Playing; }, 7200));
    EXPECT_EQ(scene->outcome, HelloWorld::Outcome::Won) << "after " << shots << " shots";
    EXPECT_GT(shots, 0);

    eng::Director::reset();
    eng::AutoreleasePool::getInstance().clear();
    eng::UserDefault::destroyInstance();
    eng::FileUtils::destroyInstance();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}

}  // namespace
