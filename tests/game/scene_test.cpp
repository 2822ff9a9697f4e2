// The game-play scene on small boards: shot flight and wall bounces, the collision reach, the
// pass-through bubble, the arrival-side slot rule, bucket catches, lost shots and which touches
// the scene claims.
#include <gtest/gtest.h>

#include <cmath>

#include "board/bubble_kinds.h"
#include "board/grid_cells.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/physics/physics_body.h"
#include "game/play_fixture.h"
#include "play/bubble_cannon.h"

namespace {

using mqtest::PlayTest;

const std::vector<int> kEmptyRow(11, 0);

// A fixture board: one row of colour-1 bubbles across the top and empty rows below.
std::vector<std::vector<int>> topRow(int rows = 6) {
    std::vector<std::vector<int>> board(rows, kEmptyRow);
    board[0] = std::vector<int>(11, 1);
    return board;
}

// Puts a free-standing bubble of code 2 on the scene at `at` as a flying shot would be.
Bubble* flyingShot(HelloWorld* scene, eng::Vec2 at) {
    Bubble* shot = Bubble::create();
    shot->init_Bubble(-1, -1, 2);
    shot->setPosition(at);
    scene->addChild(shot);
    return shot;
}

}  // namespace

TEST(SceneShot, BouncesOffTheRightWallAtThirtyDegrees) {
    PlayTest t(1, topRow(10));
    HelloWorld* scene = t.layer();
    ASSERT_TRUE(scene);
    t.harness().stepUntil([&] { return !scene->cannon->isBusy; }, 120);
    const eng::Vec2 from = scene->cannon->getCannonPosition();
    const eng::Vec2 aim = from + eng::Vec2(std::cos(0.5235988f), std::sin(0.5235988f)) * 400;
    t.harness().touchBegan(aim);
    t.harness().touchEnded(aim);
    ASSERT_EQ(scene->shotsInFlight.size(), 1u);
    Bubble* shot = scene->shotsInFlight.front();
    const float right = g_visibleframeRect.designRect.getMaxX();
    bool bounced = false;
    eng::Vec2 before;
    for (int i = 0; i < 200 && !scene->shotsInFlight.empty(); ++i) {
        before = shot->getPosition();
        t.harness().step();
        if (scene->shotDirection->x < 0) {
            bounced = true;
            break;
        }
    }
    ASSERT_TRUE(bounced);
    EXPECT_GT(before.x, right - shot->getContentSize().width);
    EXPECT_NEAR(scene->shotDirection->x, -std::cos(0.5235988f), 1e-4);
    EXPECT_NEAR(scene->shotDirection->y, std::sin(0.5235988f), 1e-4);
    // It goes on upward to the left at the same 18.2 points per frame.
    const eng::Vec2 a = shot->getPosition();
    t.harness().step();
    if (!scene->shotsInFlight.empty()) {
        const eng::Vec2 b = shot->getPosition();
        EXPECT_LT(b.x, a.x);
        EXPECT_GT(b.y, a.y);
        EXPECT_NEAR(b.distance(a), 18.2f, 1e-3);
    }
}

TEST(SceneShot, CollisionReachIsTheTruncatedCellWidthTimesPointEightSeven) {
    PlayTest t(1, topRow());
    HelloWorld* scene = t.layer();
    ASSERT_TRUE(scene);
    Bubble* target = t.at(5, 0);
    const float reach =
        static_cast<float>(static_cast<int>(57 * g_visibleframeRect.scaleFactor)) * 0.87f;
    Bubble* shot = flyingShot(scene, target->getPosition() + eng::Vec2(0, -reach));
    EXPECT_EQ(scene->chk_Bubblescollision(shot, eng::Vec2()), eng::Vec2(5, 0));
    shot->setPosition(target->getPosition() + eng::Vec2(0, -reach - 1));
    EXPECT_TRUE(GridCells::isNoCell(scene->chk_Bubblescollision(shot, eng::Vec2())));
}

TEST(SceneShot, FliesThroughACodeSixteenBubbleAndBurstsIt) {
    auto board = topRow();
    board[1][5] = 16;
    PlayTest t(1, board);
    HelloWorld* scene = t.layer();
    ASSERT_TRUE(scene);
    Bubble* glass = t.at(5, 1);
    ASSERT_TRUE(glass && glass->image_id == BubbleKind::GLASS);
    Bubble* shot = flyingShot(scene, glass->getPosition() + eng::Vec2(0, -10));
    EXPECT_TRUE(GridCells::isNoCell(scene->chk_Bubblescollision(shot, eng::Vec2())));
    EXPECT_TRUE(glass->isBursting);
}

TEST(SceneShot, NearestSlotFollowsTheSideOfArrival) {
    // Cells around (row 2, column 4): right (5,2), upper-right (4,1), upper-left (3,1),
    // left (3,2), lower-left (3,3), lower-right (4,3) on an even row.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> taken;  // (column, row)
        bool left, above;
        eng::Vec2 expected;
    };
    const Case cases[] = {
        {"lower right free", {}, false, false, eng::Vec2(4, 3)},
        {"lower right taken: right", {{4, 3}}, false, false, eng::Vec2(5, 2)},
        {"lower right and right taken: lower left",
         {{4, 3}, {5, 2}},
         false,
         false,
         eng::Vec2(3, 3)},
        {"all three taken", {{4, 3}, {5, 2}, {3, 3}}, false, false, GridCells::NO_CELL},
        {"left and below: lower left only", {{3, 3}}, true, false, GridCells::NO_CELL},
        {"left and above: left first", {}, true, true, eng::Vec2(3, 2)},
        {"right and above: upper right first", {}, false, true, eng::Vec2(4, 1)},
    };
    for (const Case& c : cases) {
        auto board = std::vector<std::vector<int>>(6, kEmptyRow);
        board[2][4] = 1;
        for (auto [column, row] : c.taken) board[row][column] = 2;
        PlayTest t(1, board);
        ASSERT_TRUE(t.layer());
        EXPECT_EQ(t.layer()->find_NearestSlot(2, 4, c.left, c.above), c.expected) << c.what;
    }
}

TEST(SceneShot, WalledInHitDropsTheShotInsteadOfWritingOffTheBoard) {
    // The hit bubble in the bottom-left corner with every neighbour inside the board taken.
    auto board = std::vector<std::vector<int>>(3, kEmptyRow);
    board[1][0] = board[1][1] = board[0][0] = board[0][1] = board[2][0] = board[2][1] = 1;
    PlayTest t(1, board);
    HelloWorld* scene = t.layer();
    ASSERT_TRUE(scene);
    Bubble* hit = t.at(0, 1);
    Bubble* shot = flyingShot(scene, hit->getPosition() + eng::Vec2(-2, -3));
    shot->retain();
    scene->shotsInFlight.push_back(shot);
    scene->setPosition_InGrid(eng::Vec2(0, 1), shot);
    EXPECT_TRUE(scene->shotsInFlight.empty());
    EXPECT_EQ(shot->getParent(), nullptr);
    EXPECT_FALSE(scene->shotJustPlaced);
    shot->release();
}

TEST(SceneShot, CentreBucketCatchScoresFiveHundredAndLeavesNextFrame) {
    PlayTest t(1, topRow());
    HelloWorld* scene = t.layer();
    ASSERT_TRUE(scene);
    const eng::Vec2 centre(
        g_visibleframeRect.center.x,
        g_visibleframeRect.visibleOrigin.y + 70 + 50 * g_visibleframeRect.scaleFactor - 60);
    Bubble* falling = Bubble::create();
    falling->init_Bubble(-1, -1, 1);
    falling->setPosition(centre + eng::Vec2(0, 45));
    auto* body = eng::PhysicsBody::createCircle(20);
    body->setContactTestBitmask(0x100);
    falling->setPhysicsBody(body);
    scene->addChild(falling);
    falling->retain();
    const int before = scene->score;
    ASSERT_TRUE(t.harness().stepUntil([&] { return scene->score > before; }, 60));
    EXPECT_EQ(scene->score - before, 500);
    t.harness().step(2);
    EXPECT_EQ(falling->getParent(), nullptr);
    falling->release();
}

TEST(SceneShot, ShotBelowTheScreenIsLostWithoutPlacement) {
    PlayTest t(1, topRow());
    HelloWorld* scene = t.layer();
    ASSERT_TRUE(scene);
    Bubble* shot = flyingShot(scene, eng::Vec2(300, 5));
    shot->retain();
    scene->shotsInFlight.push_back(shot);
    *scene->shotDirection = eng::Vec2(0, -1);
    t.harness().step(2);
    EXPECT_TRUE(scene->shotsInFlight.empty());
    EXPECT_EQ(shot->getParent(), nullptr);
    EXPECT_EQ(shot->row, -1);
    shot->release();
}

TEST(SceneTouch, ClaimingAndFiringRules) {
    // Alternating colours: no shot here bursts anything, so the target stays unmet throughout.
    std::vector<std::vector<int>> board(6, kEmptyRow);
    board[0] = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1};
    PlayTest t(1, board, 20);
    HelloWorld* scene = t.layer();
    ASSERT_TRUE(scene);
    auto& h = t.harness();
    h.stepUntil([&] { return !scene->cannon->isBusy; }, 120);
    const eng::Vec2 from = scene->cannon->getCannonPosition();
    const eng::Vec2 above(from.x, HelloWorld::lowerStripLimit() + 200);
    const eng::Vec2 strip(from.x + 150, HelloWorld::lowerStripLimit() - 20);

    // Begun in the strip, ended above it: fires (the end decides).
    EXPECT_TRUE(h.touchBegan(strip));
    h.touchEnded(above);
    ASSERT_EQ(scene->shotsInFlight.size(), 1u);
    EXPECT_EQ(t.level()->movesLeft, 19);

    // While it flies a new touch is not claimed: neither its move nor its end turns the cannon.
    const float turned = scene->cannon->barrel->getRotation();
    const eng::Vec2 elsewhere(from.x - 250, HelloWorld::lowerStripLimit() + 100);
    EXPECT_FALSE(h.touchBegan(elsewhere));
    h.touchMoved(elsewhere);
    h.touchEnded(elsewhere);
    EXPECT_EQ(t.level()->movesLeft, 19);
    EXPECT_EQ(scene->cannon->barrel->getRotation(), turned);

    h.stepUntil([&] { return scene->shotsInFlight.empty() && !scene->cannon->isBusy; }, 600);
    h.stepUntil([&] { return scene->burstQueue.empty(); }, 600);

    // Begun above, ended on the swap button in the strip: swaps, does not fire.
    eng::Node* swapButton = scene->getChildByName("swapButton");
    ASSERT_TRUE(swapButton);
    ASSERT_EQ(scene->cannon->magazine.size(), 2u);
    Bubble* waiting = scene->cannon->magazine.back();
    EXPECT_TRUE(h.touchBegan(above));
    h.touchEnded(swapButton->getPosition());
    EXPECT_TRUE(scene->shotsInFlight.empty());
    EXPECT_EQ(t.level()->movesLeft, 19);
    EXPECT_EQ(scene->cannon->magazine.front(), waiting);
    for (const eng::Sprite* dot : scene->ray.dots) EXPECT_EQ(dot->getOpacity(), 0);
    h.stepUntil([&] { return !scene->cannon->isBusy; }, 60);

    // With bubbles waiting to burst, a touch only turns the cannon; once they are gone the same
    // touch fires.
    ASSERT_LT(scene->collectedTargets, t.level()->target);
    scene->burstQueue.push_back(t.at(0, 0));
    const eng::Vec2 aside(from.x + 200, HelloWorld::lowerStripLimit() + 200);
    EXPECT_TRUE(h.touchBegan(aside));
    h.touchEnded(aside);
    EXPECT_TRUE(scene->shotsInFlight.empty());
    EXPECT_EQ(t.level()->movesLeft, 19);
    EXPECT_NEAR(scene->aimAngle, HelloWorld::getAngleOfTwoVectors(from, aside), 1e-4);
    scene->burstQueue.clear();
    EXPECT_TRUE(h.tap(aside));
    EXPECT_EQ(scene->shotsInFlight.size(), 1u);
    EXPECT_EQ(t.level()->movesLeft, 18);
}

TEST(SceneLayout, NamedNodesAndTasksAreInPlace) {
    PlayTest t(2, topRow());
    HelloWorld* scene = t.layer();
    ASSERT_TRUE(scene);
    for (const char* name : {"movesLable", "swapButton", "bubbleHolder", "baseportal"})
        EXPECT_TRUE(scene->getChildByName(name)) << name;
    ASSERT_TRUE(scene->topPanel);
    EXPECT_TRUE(scene->topPanel->getChildByName("progressbar"));
    EXPECT_TRUE(scene->topPanel->getChildByName("targetPanel"));
    EXPECT_TRUE(scene->topPanel->getChildByName("scorePanel"));
    EXPECT_TRUE(scene->scorePanel->getChildByName("scoreLable"));
    EXPECT_TRUE(scene->targetPanel->getChildByName("targetLable"));
    for (const char* star : {"star1", "star2", "star3"})
        EXPECT_TRUE(scene->topPanel->getChildByName("progressbar")->getChildByName(star)) << star;
    for (const char* task :
         {"chech_matchingBubbles", "stonefall", "special_floatingBubbles", "checkForWinLoose"})
        EXPECT_TRUE(scene->isScheduled(task)) << task;
    EXPECT_EQ(scene->getName(), "scrollLayer");
    // The board keeps an empty row under its last one.
    EXPECT_TRUE(scene->islast_RowEmpty());
}

TEST(SceneShot, ReachesTheTopRowOfABoardScrolledFarAboveTheScreen) {
    // A tall board with a wide empty channel from top to bottom: the top row lies six rows
    // above the screen once the board has scrolled into its start position.
    std::vector<std::vector<int>> board(17, std::vector<int>(11, 1));
    for (auto& row : board)
        for (int column = 3; column <= 7; ++column) row[column] = 0;
    board.back() = kEmptyRow;
    PlayTest t(1, board);
    HelloWorld* scene = t.layer();
    ASSERT_TRUE(scene);
    ASSERT_EQ(Bubble::rowOffset, 6);
    t.harness().stepSeconds(1);
    const eng::Vec2 column5 = Bubble::calculate_Spritepos(eng::Vec2(5, 0));
    Bubble* shot = flyingShot(scene, eng::Vec2(column5.x, 300));
    scene->shotsInFlight.push_back(shot);
    *scene->shotDirection = eng::Vec2(0, 1);
    ASSERT_TRUE(t.harness().stepUntil([&] { return scene->shotsInFlight.empty(); }, 300));
    EXPECT_EQ(t.at(5, 0), shot);
}
