// The automatic player's planner against the game itself: the cell it predicts for a shot is the
// cell the shot settles in, on a scrolling board (bank shots off both walls) and on a turned
// rotating board; and a whole try on a small level ends with an outcome.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "board/bubble.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "effects/bomb_exlode_effect.h"
#include "engine/assets/file_utils.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "game/play_fixture.h"
#include "headless/autoplay.h"
#include "headless/player_model.h"
#include "headless/shot_planner.h"
#include "play/bubble_cannon.h"

namespace {

using Rows = std::vector<std::vector<int>>;

// Lets go at `touch` and steps until the shot has settled or gone; the cell it ended in, or
// (-1, -1) when it did not end on the board.
eng::Vec2 fireAndSettle(mqtest::Harness& harness, HelloWorld* layer, const eng::Vec2& touch) {
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouch(eng::TouchPhase::Began, touch);
    dispatcher->dispatchTouch(eng::TouchPhase::Ended, touch);
    if (layer->shotsInFlight.empty()) return eng::Vec2(-2, -2);
    Bubble* shot = layer->shotsInFlight.front();
    shot->retain();
    harness.stepUntil([&] { return layer->shotsInFlight.empty(); }, 600);
    const bool onBoard = shot->getParent() == layer->gameScene->bubbleLayer;
    const eng::Vec2 cell(static_cast<float>(shot->column), static_cast<float>(shot->row));
    shot->release();
    return onBoard ? cell : eng::Vec2(-1, -1);
}

// A scrolling board with a ragged edge of plain bubbles of two colours and nothing special, so
// that nothing moves a bubble after it settles.
Rows raggedBoard() {
    Rows rows(6, std::vector<int>(11, 0));
    rows[0] = {1, 2, 1, 2, 1, 30, 2, 1, 2, 1, 2};
    rows[1] = {2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 0};
    rows[2] = {1, 2, 0, 0, 1, 2, 1, 0, 0, 2, 1};
    rows[3] = {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 2};
    return rows;
}

TEST(ShotPlanner, PredictsTheCellOfStraightAndBankShotsOnAScrollingBoard) {
    const double angles[] = {20, 28, 35, 47.5, 60, 75, 89.75, 90, 104, 121, 133.25, 146, 152, 160};
    int banked = 0;
    for (double angle : angles) {
        SCOPED_TRACE(angle);
        mqtest::PlayTest play(2, raggedBoard());
        HelloWorld* layer = play.layer();
        ASSERT_NE(layer, nullptr);
        play.harness().stepSeconds(0.5);
        ShotPlanner planner(layer);
        eng::Vec2 touch;
        if (!planner.touchPointFor(angle, &touch)) continue;
        std::vector<eng::Vec2> path;
        const ShotPlanner::Flight flight = planner.predict(touch, &path);
        ASSERT_TRUE(flight.lands);
        for (std::size_t i = 1; i < path.size(); ++i)
            if ((path[i].x - path[i - 1].x) * (path[0].x - touch.x) > 0) {
                ++banked;
                break;
            }
        EXPECT_EQ(fireAndSettle(play.harness(), layer, touch), flight.cell);
    }
    EXPECT_GE(banked, 4);
}

TEST(ShotPlanner, PredictsTheTopRowOfABoardScrolledFarAboveTheScreen) {
    // A wide empty channel up the middle of a board whose top row lies six rows above the
    // screen: a straight shot flies up it to the top row.
    Rows rows(17, std::vector<int>(11, 1));
    for (auto& row : rows)
        for (int column = 4; column <= 8; ++column) row[column] = 0;
    rows.back() = std::vector<int>(11, 0);
    mqtest::PlayTest play(1, rows);
    HelloWorld* layer = play.layer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(Bubble::rowOffset, 6);
    play.harness().stepSeconds(1);
    ShotPlanner planner(layer);
    eng::Vec2 touch;
    ASSERT_TRUE(planner.touchPointFor(90, &touch));
    const ShotPlanner::Flight flight = planner.predict(touch);
    ASSERT_TRUE(flight.lands);
    EXPECT_TRUE(flight.atTop);
    EXPECT_EQ(flight.cell.y, 0);
    EXPECT_EQ(fireAndSettle(play.harness(), layer, touch), flight.cell);
}

TEST(ShotPlanner, OnlyAimsWhereAFingerOnTheScreenCan) {
    mqtest::PlayTest play(2, raggedBoard());
    ShotPlanner planner(play.layer());
    eng::Vec2 touch;
    EXPECT_FALSE(planner.touchPointFor(0.5, &touch));
    EXPECT_FALSE(planner.touchPointFor(179.5, &touch));
    ASSERT_TRUE(planner.touchPointFor(90, &touch));
    EXPECT_GE(touch.y, HelloWorld::lowerStripLimit());
}

TEST(ShotPlanner, PrefersTheShotThatDropsTheMostAndFindsTheCage) {
    // A cage hangs from the top through one bubble of colour 2 in a pair; bursting the pair with
    // a shot of 2 drops the cage: the planner, given the choice, goes for it.
    Rows rows(5, std::vector<int>(11, 0));
    rows[0] = {1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0};
    rows[1] = {0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    rows[2] = {0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0};
    mqtest::PlayTest play(2, rows);
    HelloWorld* layer = play.layer();
    ASSERT_NE(layer, nullptr);
    play.harness().stepSeconds(0.5);
    const ShotPlanner::Choice choice = ShotPlanner(layer).plan(0.5);
    ASSERT_TRUE(choice.valid);
    const int code =
        (choice.swap ? layer->cannon->magazine.back() : layer->cannon->magazine.front())->image_id;
    if (code == 2) {
        EXPECT_EQ(choice.outlook.targets, 1);
        EXPECT_TRUE(choice.outlook.wins);
    }
    EXPECT_GT(choice.outlook.value, 0);
}

// The forecast reads the kinds' table the effects read: a bomb beside the shot sets off the bomb
// beside it, and what a blast leaves (a question bubble, whole wood, gears) stays, so the
// forecast takes exactly the bubbles the game's blast takes.
TEST(ShotPlanner, ForecastsABlastChainAsTheGamePlaysIt) {
    Rows rows(6, std::vector<int>(11, 0));
    rows[0] = std::vector<int>(11, 15);  // gears hold everything up and stand any blast
    rows[1] = std::vector<int>(11, 15);
    rows[2][3] = 17;
    rows[2][4] = 13;
    rows[2][5] = 13;
    rows[2][6] = 23;
    rows[3][4] = 1;
    rows[3][5] = 1;
    rows[3][6] = 2;
    const eng::Vec2 shotCell(3, 3);  // beside the first bomb; colour 3 makes no group
    auto count = [](const Level* level) {
        int n = 0;
        for (const auto& line : level->bubbleMatrix)
            for (const Bubble* b : line) n += b ? 1 : 0;
        return n;
    };
    int taken = 0;
    {
        Rows landed = rows;
        landed[3][3] = 3;
        mqtest::PlayTest play(2, landed);
        ASSERT_NE(play.layer(), nullptr);
        const int before = count(play.level());
        BombExlodeEffect().createExplosion(play.at(4, 2));
        play.harness().stepSeconds(4);
        taken = before - count(play.level());
        EXPECT_NE(play.at(3, 2), nullptr);  // the wood
        EXPECT_NE(play.at(6, 2), nullptr);  // the question bubble
    }
    EXPECT_EQ(taken, 5);
    mqtest::PlayTest play(2, rows);
    ASSERT_NE(play.layer(), nullptr);
    play.harness().stepSeconds(0.5);
    ShotPlanner::Flight flight;
    flight.lands = true;
    flight.cell = shotCell;
    const ShotPlanner::Outlook outlook = ShotPlanner(play.layer()).evaluate(flight, 3);
    EXPECT_EQ(outlook.group, 0);
    EXPECT_EQ(outlook.dropped, 0);
    EXPECT_EQ(outlook.taken, taken);
}

TEST(Autoplay, FiveTriesOfALevelAreFiveDifferentGames) {
    // The cannon's colour pick is drawn from the engine clock, which a headless run starts at a
    // time of its own seed; while every run started its clock at 0, every seed fired the same
    // colours at this board and played the same game.
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                          ("mq_autoplay_tries_test_" + std::to_string(::getpid()));
    eng::UserDefault::setDataDirectory(dataDir.string());
    eng::FileUtils::getInstance()->setAssetRoot(MQ_TEST_ASSETS);
    const std::string file = std::string(MQ_TEST_FIXTURES) + "/levels/four_colours.json";
    std::set<std::vector<int>> games;
    for (unsigned seed = 1; seed <= 5; ++seed) {
        const AutoplayResult first = playLevelAutomatically(file, seed, std::nullopt);
        ASSERT_TRUE(first.error.empty()) << first.error;
        ASSERT_FALSE(first.colours.empty());
        games.insert(first.colours);
        // The same seed is the same game.
        const AutoplayResult again = playLevelAutomatically(file, seed, std::nullopt);
        EXPECT_EQ(again.colours, first.colours);
        EXPECT_EQ(again.frames, first.frames);
        EXPECT_EQ(again.score, first.score);
    }
    EXPECT_EQ(games.size(), 5u);
    std::filesystem::remove_all(dataDir);
}

// The human model's own numbers: the same stream for the same seed, a standard normal aim error.
TEST(PlayerModel, HumanDrawsAreSeededAndGaussian) {
    PlayerRandom a(7), b(7), c(8);
    EXPECT_EQ(a.next(), b.next());
    EXPECT_NE(a.next(), c.next());
    PlayerRandom r(1000000);
    double sum = 0, squares = 0;
    int within = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const double g = r.gaussian();
        sum += g;
        squares += g * g;
        if (std::abs(g) <= 1.96) ++within;
    }
    EXPECT_NEAR(sum / kDraws, 0, 0.03);
    EXPECT_NEAR(std::sqrt(squares / kDraws), 1, 0.03);
    EXPECT_NEAR(static_cast<double>(within) / kDraws, 0.95, 0.01);
    EXPECT_EQ(PlayerModel::named("human")->aimSigmaDegrees, 1.0);
    EXPECT_FALSE(PlayerModel::named("robot"));
}

// A human try replays exactly from its seed, in the same process after other tries, and plays
// other games than the perfect player's.
TEST(Autoplay, AHumanTryReplaysFromItsSeed) {
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                          ("mq_autoplay_human_test_" + std::to_string(::getpid()));
    eng::UserDefault::setDataDirectory(dataDir.string());
    eng::FileUtils::getInstance()->setAssetRoot(MQ_TEST_ASSETS);
    const std::string file = std::string(MQ_TEST_FIXTURES) + "/levels/four_colours.json";
    int differ = 0;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const AutoplayResult human =
            playLevelAutomatically(file, seed, std::nullopt, PlayerModel::human());
        ASSERT_TRUE(human.error.empty()) << human.error;
        EXPECT_EQ(human.player, "human");
        const AutoplayResult perfect = playLevelAutomatically(file, seed, std::nullopt);
        const AutoplayResult again =
            playLevelAutomatically(file, seed, std::nullopt, PlayerModel::human());
        EXPECT_EQ(again.colours, human.colours);
        EXPECT_EQ(again.frames, human.frames);
        EXPECT_EQ(again.score, human.score);
        if (perfect.frames != human.frames || perfect.score != human.score) ++differ;
    }
    EXPECT_GT(differ, 0);
    std::filesystem::remove_all(dataDir);
}

// The pool of player processes gives the same lines however many processes share the tries and
// in whatever order they finish, each try as a process of its own would play it; a file that
// cannot be played is an error of its own try, the others play on.
TEST(Autoplay, ThePoolGivesTheSameTriesWhateverItsSize) {
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                          ("mq_autoplay_pool_test_" + std::to_string(::getpid()));
    eng::UserDefault::setDataDirectory(dataDir.string());
    eng::FileUtils::getInstance()->setAssetRoot(MQ_TEST_ASSETS);
    const std::string fixtures = std::string(MQ_TEST_FIXTURES) + "/levels/";
    std::vector<AutoplayTask> tasks;
    for (const char* name : {"autoplay_scroll.json", "no_hub.json", "autoplay_rotate.json"})
        for (unsigned seed = 1; seed <= 2; ++seed) {
            tasks.push_back({fixtures + name, seed});
            tasks.push_back({fixtures + name, seed, PlayerModel::human()});
        }
    auto lines = [&](int jobs) {
        std::vector<std::string> out;
        for (AutoplayResult r : playTries(tasks, jobs, std::nullopt)) {
            r.seconds = 0;
            out.push_back(autoplayLine(r));
        }
        return out;
    };
    const std::vector<std::string> one = lines(1);
    ASSERT_EQ(one.size(), tasks.size());
    EXPECT_EQ(lines(3), one);
    std::vector<std::string> alone;
    for (const AutoplayTask& t : tasks) {
        AutoplayResult r = playLevelAutomatically(t.file, t.seed, std::nullopt, t.player);
        r.seconds = 0;
        alone.push_back(autoplayLine(r));
    }
    EXPECT_EQ(alone, one);
    EXPECT_NE(one[4].find("\"outcome\":\"error\""), std::string::npos) << one[4];
    EXPECT_NE(one[1].find("\"player\":\"human\""), std::string::npos) << one[1];
    EXPECT_NE(one[9].find("\"outcome\":\"won\""), std::string::npos) << one[9];
    std::filesystem::remove_all(dataDir);
}

}  // namespace
