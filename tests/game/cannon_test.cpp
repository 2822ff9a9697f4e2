/*
 * Drives the cannon on a staged level scene by calling its methods directly, without the scene's
 * touch handling. The magazine is the state behind nearly everything here: its front bubble sits
 * in the glass and is fired next, its back one waits in the holder. Firing takes the front, spends
 * a move and starts a timed reload; swapping exchanges the two. Both set isBusy until their
 * animation ends, so tests step the harness before they look at the result. Frames of known sizes
 * replace the real art, which lets positions be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/bubble.h"
#include "board/my_game_scene.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/input/touch.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_shape.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "game/board_fixture.h"
#include "play/bubble_cannon.h"
#include "support/harness.h"

namespace {

using eng::Size;
using eng::Vec2;
using Rows = std::vector<std::vector<int>>;

using mqtest::addFrame;

// Builds three rows of 11 cells with everything below the top row empty, so the top row alone
// decides which colours the cannon can draw. Callers pass 11 values.
Rows boardOf(const std::vector<int>& topRow) {
    Rows rows(3, std::vector<int>(11, 0));
    rows[0] = topRow;
    return rows;
}

// A level scene with the parts of its layout the cannon talks to (swap button, bubble stand,
// moves label) and a cannon spawned on it, all on the stage. The parts have distinct sizes so
// that a mix-up of two of them shows.
class CannonTest : public ::testing::Test {
  protected:
    // The point handed to spawnCannon. The parts are placed relative to it, with the foot of the
    // barrel 80 below.
    static constexpr float kSpawnX = 384;
    static constexpr float kSpawnY = 300;

    void SetUp() override {
        // No asset root or search paths left by an earlier test: the cannon's pictures are the
        // frames below, not the shipped files of the same names.
        eng::FileUtils::destroyInstance();
        // Each frame is given a name, a width and a height; the expected positions in the tests
        // are derived from these numbers.
        addFrame("cannon-newtop.png", 60, 100);
        addFrame("leg-new.png", 80, 50);
        addFrame("cannon-new.png", 90, 40);
        addFrame("glass-trim.png", 50, 44);
        addFrame("switchBubble.png", 60, 60);
        addFrame("ballstandbottom.png", 70, 30);
        // One picture for each plain colour code, 0 to 8, so that any colour drawn for a bubble
        // has a frame.
        for (int c = 0; c < 9; ++c) addFrame(std::to_string(c) + ".png", 57, 57);
        addFrame("spelled.png", 57, 57);
    }
    // The frame cache is shared by the whole process; frames left in it would be found by later
    // tests under the same names.
    void TearDown() override { eng::SpriteFrameCache::getInstance()->removeSpriteFrames(); }

    // Order matters here: the moves are set and the named layout parts are on the scene before the
    // cannon is spawned and filled, and the finished scene is staged last.
    HelloWorld* build(const Rows& rows, int moves) {
        scene = board.build(2, rows);
        // The number of moves decides whether a shot is allowed and whether the holder is filled
        // again, so each test picks its own.
        board.level()->movesLeft = moves;
        swapButton = eng::Sprite::createWithSpriteFrameName("switchBubble.png");
        swapButton->setName("swapButton");
        swapButton->setPosition(284, 200);
        scene->addChild(swapButton);
        holder = eng::Sprite::createWithSpriteFrameName("ballstandbottom.png");
        holder->setName("bubbleHolder");
        holder->setPosition(120, 150);
        scene->addChild(holder, 1);
        label = eng::Label::createWithBMFont(
            std::string(MQ_TEST_FIXTURES) + "/assets/fonts/digits.fnt", std::to_string(moves));
        // The cannon reaches the button, the holder and this label through their names, so the
        // spelling has to match.
        label->setName("movesLable");
        scene->addChild(label);

        cannon = BubbleCannon::create("cannon-newtop.png", "leg-new.png");
        scene->cannon = cannon;  // the scene releases it
        cannon->spawnCannon(Vec2(kSpawnX, kSpawnY), scene);
        // The glass has to exist before the first bubble can be put into it, so filling comes
        // after spawning.
        cannon->fillCannon_Mag(scene);
        board.stage();
        return scene;
    }
    // With a single bubble in the magazine loaded and waiting return the same one, and neither may
    // be called on an empty magazine.
    Bubble* loaded() const { return cannon->magazine.front(); }
    Bubble* waiting() const { return cannon->magazine.back(); }
    void fire() { cannon->reload_CannonMagBubbles(scene); }
    // The touch lives on the stack for this one call. The result tells whether a swap was started.
    bool swapAt(Vec2 at) {
        eng::Touch touch(0, at);
        return cannon->swap_CannonBubbles(scene, &touch);
    }
    // Half of the 50x44 glass frame, in the glass's own coordinates.
    Vec2 glassCentre() const { return Vec2(25, 22); }
    // The holder's middle is at y 150 and its picture is 30 high, so a waiting bubble is centred
    // on its top edge, at 165.
    static Vec2 holderPlace() { return Vec2(120, 150 + 15); }

    mqtest::BoardTest board;
    HelloWorld* scene = nullptr;
    BubbleCannon* cannon = nullptr;
    eng::Sprite* swapButton = nullptr;
    eng::Sprite* holder = nullptr;
    eng::Label* label = nullptr;
};

TEST_F(CannonTest, SpawnsItsPartsAroundThePoint) {
    build(boardOf({3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 10);
    // The barrel is 80 high at scale 0.8 and stands on its bottom middle.
    EXPECT_EQ(cannon->barrel->getParent(), scene);
    // The picture is 100 high, 80 after scaling, which puts the foot at 300 - 80 = 220.
    EXPECT_EQ(cannon->getCannonPosition(), Vec2(kSpawnX, kSpawnY - 80));
    EXPECT_EQ(cannon->barrel->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(cannon->base->getPosition(), Vec2(kSpawnX, kSpawnY - 80));
    EXPECT_EQ(cannon->base->getAnchorPoint(), Vec2(0.5f, 0));
    // The legs (40 high scaled) hang from their top edge.
    EXPECT_EQ(cannon->legs->getAnchorPoint(), Vec2(0.5f, 1));
    // The legs are 50 * 0.8 = 40 high, so their top edge is at 300 + 12 - 80 = 232.
    EXPECT_FLOAT_EQ(cannon->legs->getPositionY(), kSpawnY + 0.3f * 40 - 80);
    for (eng::Sprite* part : {cannon->barrel, cannon->legs, cannon->base})
        EXPECT_FLOAT_EQ(part->getScale(), 0.8f);
    EXPECT_EQ(cannon->legs->getLocalZOrder(), 2);
    EXPECT_EQ(cannon->barrel->getLocalZOrder(), 3);
    EXPECT_EQ(cannon->base->getLocalZOrder(), 0);
    // The glass sits in the barrel, centred across, its middle half its height below the centre.
    EXPECT_EQ(cannon->glass->getParent(), cannon->barrel);
    EXPECT_EQ(cannon->glass->getName(), "bubbleglass");
    // This is in the barrel's own unscaled space of 60x100: the centre is (30, 50), and 50 - 22 =
    // 28.
    EXPECT_EQ(cannon->glass->getPosition(), Vec2(30, 50 - 22));
    EXPECT_EQ(cannon->glass->getLocalZOrder(), 4);
    EXPECT_FLOAT_EQ(cannon->glass->getScale(), 0.85f);

    // Aiming turns the barrel and its base together while the legs stand still; the glass follows
    // as a child of the barrel.
    cannon->setCannonRotation(35);
    EXPECT_FLOAT_EQ(cannon->barrel->getRotation(), 35);
    EXPECT_FLOAT_EQ(cannon->base->getRotation(), 35);
    EXPECT_FLOAT_EQ(cannon->legs->getRotation(), 0);
}

TEST_F(CannonTest, FillsTheGlassAndTheHolderFromTheBoardsColours) {
    build(boardOf({3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 10);
    ASSERT_EQ(cannon->magazine.size(), 2u);
    EXPECT_EQ(bubbleHolderPosition, holderPlace());
    EXPECT_EQ(loaded()->getParent(), cannon->glass);
    EXPECT_EQ(loaded()->getPosition(), glassCentre());
    EXPECT_EQ(waiting()->getParent(), scene);
    EXPECT_EQ(waiting()->getPosition(), holderPlace());
    for (Bubble* b : cannon->magazine) {
        // Every coloured bubble on the board is a 3, so a random draw has just one possible
        // outcome.
        EXPECT_EQ(b->image_id, 3);
        EXPECT_EQ(b->getName(), "shotbubble");
    }
    Bubble* first = loaded();
    cannon->fillCannon_Mag(scene);  // not empty: nothing changes
    EXPECT_EQ(cannon->magazine.size(), 2u);
    EXPECT_EQ(loaded(), first);
}

TEST_F(CannonTest, FiringLaunchesTheLoadedBubbleAndReloadsFromTheHolder) {
    build(boardOf({3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 5);
    Bubble* shot = loaded();
    Bubble* next = waiting();
    fire();
    EXPECT_EQ(board.level()->movesLeft, 4);
    EXPECT_EQ(label->getString(), "4");
    ASSERT_EQ(scene->shotsInFlight.size(), 1u);
    EXPECT_EQ(scene->shotsInFlight.front(), shot);
    // The shot has left the glass for the scene, so its position is now in scene coordinates and
    // it no longer turns with the barrel.
    EXPECT_EQ(shot->getParent(), scene);
    EXPECT_EQ(shot->getPosition(), cannon->getCannonPosition());
    EXPECT_EQ(shot->getLocalZOrder(), 0);
    eng::PhysicsBody* body = shot->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getName(), "firedBody");
    EXPECT_EQ(body->getContactTestBitmask(), 0x110u);
    // A shot flies straight; with gravity on, the scene would bend its path.
    EXPECT_FALSE(body->isGravityEnabled());
    ASSERT_NE(body->getFirstShape(), nullptr);
    EXPECT_EQ(body->getFirstShape()->getMaterial(), eng::PHYSICSBODY_MATERIAL_DEFAULT);
    // Right after the shot only the holder bubble is left. Its replacement joins the magazine when
    // the reload ends.
    EXPECT_EQ(cannon->magazine.size(), 1u);

    board.harness().step(1);
    EXPECT_TRUE(cannon->isBusy);
    // The reload is checked twice: still running a little after 0.1 s, and over by 0.25 s plus one
    // step.
    board.harness().stepSeconds(0.1);
    EXPECT_TRUE(cannon->isBusy);
    EXPECT_EQ(next->getParent(), scene);  // still on its way
    board.harness().stepSeconds(0.15);
    EXPECT_FALSE(cannon->isBusy);
    EXPECT_EQ(next->getParent(), cannon->glass);
    EXPECT_EQ(next->getPosition(), glassCentre());
    ASSERT_EQ(cannon->magazine.size(), 2u);
    EXPECT_EQ(loaded(), next);
    // A bubble made by a reload is named "shot", while those from fillCannon_Mag are named
    // "shotbubble"; code that searches by name has to know both.
    EXPECT_EQ(waiting()->getName(), "shot");
    EXPECT_EQ(waiting()->getParent(), scene);
    EXPECT_EQ(waiting()->getPosition(), holderPlace());
}

TEST_F(CannonTest, TheLastTwoMovesEmptyTheHolderThenTheGlass) {
    build(boardOf({3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 2);
    Bubble* next = waiting();
    fire();
    board.harness().stepSeconds(0.3);
    // One move left: the holder bubble is loaded, none comes in behind it.
    EXPECT_EQ(board.level()->movesLeft, 1);
    // A new bubble comes in only while there are more moves than the one already loaded can use.
    ASSERT_EQ(cannon->magazine.size(), 1u);
    EXPECT_EQ(loaded(), next);
    EXPECT_EQ(next->getParent(), cannon->glass);
    EXPECT_FALSE(swapAt(swapButton->getPosition()));  // nothing to swap with
    // Emptying the list by hand stands for the first shot having landed.
    scene->shotsInFlight.clear();
    fire();
    EXPECT_EQ(board.level()->movesLeft, 0);
    EXPECT_EQ(label->getString(), "0");
    EXPECT_TRUE(cannon->magazine.empty());
    board.harness().stepSeconds(0.3);
    // With nothing left to load, the cannon must not stay busy.
    EXPECT_FALSE(cannon->isBusy);
}

TEST_F(CannonTest, WithOneMoveTheHolderBubbleStaysAndIsNeverFiredWithoutAMove) {
    build(boardOf({3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 1);
    Bubble* next = waiting();
    fire();
    // Time passes before the checks, so a reload that wrongly moved the holder bubble would have
    // finished and would show.
    board.harness().stepSeconds(0.3);
    EXPECT_EQ(board.level()->movesLeft, 0);
    EXPECT_EQ(label->getString(), "0");
    // The last move is spent, so the second bubble is not brought up into the glass.
    ASSERT_EQ(cannon->magazine.size(), 1u);
    EXPECT_EQ(next->getParent(), scene);
    EXPECT_EQ(next->getPosition(), holderPlace());
    EXPECT_FALSE(cannon->isBusy);

    // No moves: the waiting bubble is not a shot.
    scene->shotsInFlight.clear();
    // The count has to stay at 0 here; a shot accepted now would take it to -1.
    fire();
    EXPECT_EQ(board.level()->movesLeft, 0);
    EXPECT_TRUE(scene->shotsInFlight.empty());

    // Extra moves granted now: the waiting bubble flies, and the cannon is loaded again behind it
    // instead of being left empty with moves to spend.
    board.level()->movesLeft = 10;
    // Filling acts on an empty magazine only, so the one waiting bubble blocks it.
    cannon->fillCannon_Mag(scene);
    EXPECT_EQ(cannon->magazine.size(), 1u);
    fire();
    ASSERT_EQ(scene->shotsInFlight.size(), 1u);
    EXPECT_EQ(scene->shotsInFlight.front(), next);
    // No step lies between the shot and this check: when the fired bubble came from the holder,
    // both places are filled at once instead of through the timed reload.
    ASSERT_EQ(cannon->magazine.size(), 2u);
    EXPECT_EQ(loaded()->getParent(), cannon->glass);
    EXPECT_EQ(waiting()->getParent(), scene);
}

TEST_F(CannonTest, TheNextBubbleTakesTheColoursOfTheBoardAsItWasAtTheShot) {
    build(boardOf({3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 5);
    fire();
    // One step gets the reload under way before the colours change.
    board.harness().step(1);
    // The board changes colour while the reload runs.
    for (auto& line : board.level()->bubbleMatrix)
        for (Bubble* b : line)
            if (b) b->image_id = 6;
    board.harness().stepSeconds(0.3);
    ASSERT_EQ(cannon->magazine.size(), 2u);
    // The colours are taken at the moment of the shot, when the board held only 3s. Reading them
    // at the end of the reload would give 6.
    EXPECT_EQ(waiting()->image_id, 3);
}

TEST_F(CannonTest, ABoardWithoutColoursReloadsWithTheMagazinesOwn) {
    build(boardOf({4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 5);
    for (auto& line : board.level()->bubbleMatrix)
        for (Bubble* b : line)
            if (b) b->isBursting = true;
    // Even with the board's bubbles bursting, the list holds two 4s, as many as the magazine has
    // bubbles, so the reload has a colour to draw from.
    ASSERT_TRUE(board.board()->getBubbleTypeinMainbubbleMatrix() == std::vector<int>({4, 4}));
    fire();
    board.harness().stepSeconds(0.3);
    ASSERT_EQ(cannon->magazine.size(), 2u);
    EXPECT_EQ(waiting()->image_id, 4);
}

TEST_F(CannonTest, FiringRecoloursTheSpelledBubbles) {
    // 41 and 47 are spelled bubbles, category 4 with colours 1 and 7. A shot gives them new
    // colours from those present on the board.
    build(boardOf({41, 47, 2, 5, 0, 0, 0, 0, 0, 0, 0}), 5);
    fire();
    for (int c = 0; c < 2; ++c) {
        Bubble* b = board.at(c, 0);
        // Colours of the board at the shot: the spelled ones (1, 7) and 2, 5.
        EXPECT_TRUE(b->image_id == 41 || b->image_id == 42 || b->image_id == 45 ||
                    b->image_id == 47)
            << b->image_id;
        EXPECT_EQ(b->category, 4);
        // The picture shown is that of the plain colour: code 45 shows "5.png".
        eng::SpriteFrame* picture = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(
            std::to_string(b->image_id % 10) + ".png");
        EXPECT_EQ(b->getSpriteFrame(), picture);
    }
}

TEST_F(CannonTest, SwapStartsOnlyOnTheButtonTheHolderOrTheBarrel) {
    build(boardOf({1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 10);
    // A touch point, whether it should start a swap, and a name for the failure message.
    struct Case {
        const char* what;
        Vec2 at;
        bool swaps;
    };
    // The scaled barrel is 80 high and stands on this point, so 40 up is its middle.
    const Vec2 barrelMiddle = cannon->getCannonPosition() + Vec2(0, 40);
    // The button covers x 254 to 314 and y 170 to 230. The holder covers x 85 to 155, so (150,
    // 160) is inside it and (160, 150) misses by 5.
    for (const Case& c :
         {Case{"swap button", Vec2(300, 220), true}, Case{"holder", Vec2(150, 160), true},
          Case{"barrel", barrelMiddle, true}, Case{"beside the holder", Vec2(160, 150), false},
          Case{"open board", Vec2(600, 700), false}}) {
        board.harness().stepSeconds(0.3);  // any earlier swap is over
        ASSERT_FALSE(cannon->isBusy) << c.what;
        Bubble* front = loaded();
        Bubble* back = waiting();
        EXPECT_EQ(swapAt(c.at), c.swaps) << c.what;
        // The magazine order changes within the call itself, so no step is needed before this
        // check.
        EXPECT_EQ(loaded(), c.swaps ? back : front) << c.what;
        // A touch that is turned down must not leave the cannon busy.
        EXPECT_EQ(cannon->isBusy, c.swaps) << c.what;
    }
}

TEST_F(CannonTest, SwapAnimatesBothBubblesAndRefusesAnotherSwapOrAShotMeanwhile) {
    build(boardOf({1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 10);
    Bubble* front = loaded();
    Bubble* back = waiting();
    // The codes are read before the swap, because loaded and waiting name different bubbles
    // afterwards.
    const int frontCode = front->image_id;
    const int backCode = back->image_id;
    ASSERT_TRUE(swapAt(swapButton->getPosition()));
    // The codes change places at once, while the bubbles are still moving.
    EXPECT_EQ(loaded()->image_id, backCode);
    EXPECT_EQ(waiting()->image_id, frontCode);
    // The bubble leaves the glass for the scene at the start of its way to the holder, raised to
    // order 2 while it moves and put back to 0 at the end.
    EXPECT_EQ(front->getParent(), scene);
    EXPECT_EQ(front->getLocalZOrder(), 2);
    EXPECT_EQ(front->getPosition(), cannon->getCannonPosition());
    EXPECT_TRUE(cannon->isBusy);

    board.harness().stepSeconds(0.1);
    EXPECT_FALSE(swapAt(swapButton->getPosition()));
    // A shot in the middle of a swap is refused whole: nothing is launched and no move is spent.
    fire();
    EXPECT_TRUE(scene->shotsInFlight.empty());
    EXPECT_EQ(board.level()->movesLeft, 10);

    board.harness().stepSeconds(0.15);
    EXPECT_FALSE(cannon->isBusy);
    // The new parent is set by the end of the animation, and the bubble then rests at the centre
    // of the glass.
    EXPECT_EQ(back->getParent(), cannon->glass);
    EXPECT_EQ(back->getPosition(), glassCentre());
    EXPECT_EQ(front->getParent(), scene);
    EXPECT_EQ(front->getPosition(), holderPlace());
    EXPECT_EQ(front->getLocalZOrder(), 0);
}

TEST_F(CannonTest, AHolderTouchWhileReloadingDoesNotSwap) {
    build(boardOf({1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 10);
    fire();
    board.harness().step(2);
    // A reload and a swap share this one flag, so either of them holds off the other.
    ASSERT_TRUE(cannon->isBusy);
    EXPECT_FALSE(swapAt(holder->getPosition()));
    board.harness().stepSeconds(0.3);
    EXPECT_FALSE(cannon->isBusy);
    // The same touch is accepted once the reload has put a second bubble back into the holder.
    EXPECT_TRUE(swapAt(holder->getPosition()));
}

}  // namespace
