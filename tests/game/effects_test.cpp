// Pop, blast and special-bubble effects on small boards, stepped frame by frame: where each effect
// changes the board, what it scores and counts, and that missing art never stalls it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/level.h"
#include "board/level_read_from_json.h"
#include "board/my_game_scene.h"
#include "bridges/sound_manager.h"
#include "effects/bomb_exlode_effect.h"
#include "effects/bubble_explode.h"
#include "effects/cage_bubble_explode.h"
#include "effects/effect_kit.h"
#include "effects/falling_effect.h"
#include "effects/gear_effect.h"
#include "effects/hidden_bubble_explode.h"
#include "effects/lazy_bubble_effect.h"
#include "effects/level_target_count_effect.h"
#include "effects/reaper_cage_explode.h"
#include "effects/reaper_rotate_effect.h"
#include "effects/row_elimanator.h"
#include "effects/score_effect.h"
#include "effects/wood_bubble_effect.h"
#include "engine/assets/animation.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/silent/silent_audio_backend.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "game/board_fixture.h"
#include "play/scroll_level.h"

namespace fs = std::filesystem;
using eng::Vec2;
using Rows = std::vector<std::vector<int>>;

namespace {

Rows emptyRows(int count, int columns = 11) {
    return Rows(static_cast<std::size_t>(count), std::vector<int>(columns, 0));
}

// Remembers the sound files the game played.
class SoundLog : public eng::SilentAudioBackend {
  public:
    explicit SoundLog(std::vector<std::string>* played) : played_(played) {}
    int playEffect(const std::string& p, bool, float, float, float) override {
        played_->push_back(fs::path(p).filename().string());
        return 1;
    }

  private:
    std::vector<std::string>* played_;
};

std::string soundName(Sound sound) {
    return fs::path(SoundManager::soundFile(sound)).filename().string();
}

// A game-play scene with a board, the score and target labels and nothing else: no cannon, no
// tasks, so only the effects under test change the board.
class EffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               (std::string("mq_effects_") + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        const fs::path assets = dir_ / "assets";
        fs::create_directories(assets / "GameSounds");
        fs::create_directories(assets / "Panel" / "newFont");
        for (int id = 1; id <= 22; ++id) std::ofstream(assets / SoundManager::soundFile(id)) << "x";
        const fs::path fixtures = MQ_TEST_FIXTURES "/assets";
        fs::copy_file(fixtures / "fonts" / "digits.fnt", assets / "Panel/newFont/coloredNum.fnt");
        fs::copy_file(fixtures / "fonts" / "digits.png", assets / "Panel/newFont/digits.png");
        fs::copy_file(fixtures / "picture.png", assets / "freepanda.png");
        eng::FileUtils::getInstance()->setAssetRoot(assets.string());
        eng::AudioEngine::getInstance().setBackend(std::make_unique<SoundLog>(&sounds_));

        std::vector<std::string> frames = {
            "black.png",          "atomic0.png",        "boom1.png",
            "glare0.png",         "blastcircular0.png", "blur.png",
            "newlightining0.png", "bubble_burst_1.png", "zombie2.png"};
        for (const char* piece : {"piece", "icepiece", "hurdlepiece"})
            for (int i = 1; i <= 6; ++i) frames.push_back(piece + std::to_string(i) + ".png");
        mqtest::addTestFrames(frames);
    }
    void TearDown() override {
        clear();
        eng::BitmapFont::purgeCache();
        eng::AnimationCache::destroyInstance();
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        eng::AudioEngine::getInstance().setBackend(nullptr);
        eng::FileUtils::destroyInstance();
        fs::remove_all(dir_);
    }
    // Lets go of the scene, the bubbles kept and the director.
    void clear() {
        for (Bubble* b : kept_) b->release();
        kept_.clear();
        if (scene_) scene_->release();
        scene_ = nullptr;
        board_.reset();
    }

    // Builds the board as the level variant would (a scrolling level for types 1 and 2) and
    // puts it on a running physics scene.
    HelloWorld* build(int type, const Rows& rows) {
        clear();
        board_ = std::make_unique<mqtest::BoardTest>();
        LevelReadFromJson::readFromText(mqtest::levelText(type, rows), "effects test");
        auto gameType = static_cast<Level::GAMETYPE>(type);
        if (type == 3) {
            Bubble::column_offset = 3;
            Bubble::column_rightoffset = 1;
            scene_ = new HelloWorld(1);
            scene_->gameScene = new MyGameScene(scene_, 1, gameType);
            scene_->gameScene->add_Images_For_Bubbles();
        } else {
            scene_ = new ScrollLevel(1, gameType);  // builds its board
        }
        scene_->eng::Layer::init();
        scene_->scorePanel = panel("scoreLable");
        scene_->targetPanel = panel("targetLable");
        eng::Node* icon = eng::Node::create();
        icon->setName("targeticon");
        icon->setPosition(40, 20);
        scene_->targetPanel->addChild(icon);
        scene_->collectedTargets = 0;
        level()->target = 5;
        eng::Scene* stage = eng::Scene::createWithPhysics();
        stage->addChild(scene_);
        board_->harness().run(stage);
        return scene_;
    }
    eng::Sprite* panel(const std::string& labelName) {
        eng::Sprite* p = eng::Sprite::create();
        p->setPosition(300, 900);
        eng::Label* label = eng::Label::createWithBMFont("Panel/newFont/coloredNum.fnt", "0");
        EXPECT_NE(label, nullptr);
        label->setName(labelName);
        p->addChild(label);
        scene_->addChild(p);
        return p;
    }
    // The burst animation as the sheets make it: 8 frames of 0.03 s.
    void addBurstAnimation() {
        auto* frame =
            eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("bubble_burst_1.png");
        eng::AnimationCache::getInstance()->addAnimation(
            eng::Animation::createWithSpriteFrames(std::vector<eng::SpriteFrame*>(8, frame), 0.03f),
            "bubbleburst");
    }

    Level* level() const { return scene_->gameScene->level; }
    eng::Layer* layer() const { return scene_->gameScene->bubbleLayer; }
    Bubble* at(int column, int row) const { return level()->bubbleAt(row, column); }
    void step(int frames = 1) { board_->harness().step(frames); }
    std::string scoreText() const {
        return scene_->scorePanel->getChildByName<eng::Label*>("scoreLable")->getString();
    }
    std::string targetText() const {
        return scene_->targetPanel->getChildByName<eng::Label*>("targetLable")->getString();
    }
    int played(Sound sound) const {
        return static_cast<int>(std::count(sounds_.begin(), sounds_.end(), soundName(sound)));
    }
    std::size_t touchListeners() const {
        return eng::Director::getInstance()->getEventDispatcher()->getListenerCount(
            eng::EventListener::Type::TOUCH_ONE_BY_ONE);
    }
    void addTouchListener() {
        auto* listener = eng::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, scene_);
    }
    // Retains a bubble so that a test can look at it after the board let it go.
    Bubble* keep(Bubble* b) {
        b->retain();
        kept_.push_back(b);
        return b;
    }

    fs::path dir_;
    std::vector<std::string> sounds_;
    std::unique_ptr<mqtest::BoardTest> board_;
    HelloWorld* scene_ = nullptr;
    std::vector<Bubble*> kept_;
};

// -- bursts

class BurstTiming : public EffectsTest, public ::testing::WithParamInterface<bool> {};

// The cell empties at once; the score comes exactly when the burst has played (8 x 0.03 s, the
// fifteenth frame), with or without the animation in the cache.
TEST_P(BurstTiming, CellEmptiesAtOnceAndTheScoreComesAtTheEnd) {
    if (GetParam()) addBurstAnimation();
    Rows rows = emptyRows(4);
    rows[0][0] = 1;
    rows[1][0] = 2;
    build(1, rows);
    level()->target = 0;  // no targets to count
    Bubble* b = keep(at(0, 1));
    BubbleExplode().createExplosion(b);
    EXPECT_EQ(at(0, 1), nullptr);
    EXPECT_EQ(b->getName(), "simplebubble");
    EXPECT_FLOAT_EQ(b->getScale(), 1.2f);
    EXPECT_EQ(played(Sound::BubblePop), 1);

    step(14);
    EXPECT_EQ(scene_->score, 0);
    EXPECT_EQ(b->getParent(), layer());
    step(1);
    EXPECT_EQ(scene_->score, 20);
    EXPECT_EQ(scoreText(), "20");
    EXPECT_EQ(b->getParent(), nullptr);
    auto* pop = layer()->getChildByName<eng::Label*>("popScore");
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getString(), "20");
    EXPECT_FLOAT_EQ(pop->getGlobalZOrder(), 5);
    const float startY = pop->getPositionY();
    step(12);
    EXPECT_NEAR(pop->getPositionY(), startY + 30, 1e-3);
    step(5);
    EXPECT_NE(layer()->getChildByName("popScore"), nullptr);
    step(1);
    EXPECT_EQ(layer()->getChildByName("popScore"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Effects, BurstTiming, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Animated" : "NoAnimation"; });

TEST_F(EffectsTest, TopRowBurstMarksTheCellUnlessThereAreReapersAndGlassNeverCounts) {
    Rows rows = emptyRows(4);
    rows[0][3] = 1;
    rows[0][4] = 16;
    rows[0][5] = 2;
    build(1, rows);

    // Glass: no score, no target.
    BubbleExplode().createExplosion(at(4, 0));
    step(15);
    EXPECT_EQ(scene_->score, 0);
    EXPECT_EQ(scene_->collectedTargets, 0);
    EXPECT_EQ(layer()->getChildByName("popScore"), nullptr);

    BubbleExplode().createExplosion(at(3, 0));
    step(15);
    EXPECT_EQ(scene_->collectedTargets, 1);
    EXPECT_EQ(played(Sound::SpecialObject), 1);
    ASSERT_GT(level()->topMarkers.size(), 3u);
    ASSERT_NE(level()->topMarkers[3], nullptr);
    EXPECT_EQ(level()->topMarkers[3]->getPosition(), Bubble::calculate_Spritepos(Vec2(3, 0)));
    eng::Node* flyer = layer()->getChildByName("leveltargetsprite");
    ASSERT_NE(flyer, nullptr);
    EXPECT_FLOAT_EQ(flyer->getGlobalZOrder(), 45);
    // It flies to the icon, refreshes the label and stays where it ends.
    step(40);
    EXPECT_EQ(targetText(), "1/5");
    EXPECT_EQ(flyer->getParent(), layer());

    // With a reaper on the board the top row counts nothing.
    level()->reaperCells.push_back(Vec2(9, 3));
    BubbleExplode().createExplosion(at(5, 0));
    step(15);
    EXPECT_EQ(scene_->collectedTargets, 1);
    EXPECT_EQ(played(Sound::SpecialObject), 1);
    EXPECT_EQ(scene_->score, 40);
}

// A special bubble handed to the burst goes its own way at once, with no score; some kinds stay.
TEST_F(EffectsTest, BurstOfASpecialBubbleByKind) {
    struct Case {
        int code;
        bool leaves;  // cell emptied and node gone at once
        bool drops;   // the floating step runs at once
        int targets;
    };
    for (Case c : {Case{22, true, true, 0}, Case{23, true, true, 0}, Case{30, true, false, 1},
                   Case{45, true, false, 0}, Case{20, false, false, 0}, Case{10, false, false, 0},
                   Case{14, false, false, 0}}) {
        SCOPED_TRACE(c.code);
        Rows rows = emptyRows(4);
        rows[0][0] = 1;
        rows[1][0] = c.code;
        rows[2][6] = 2;  // hangs on nothing
        build(2, rows);
        Bubble* b = keep(at(0, 1));
        const int sounds = played(Sound::BubblePop);
        BubbleExplode().createExplosion(b);
        EXPECT_EQ(played(Sound::BubblePop), sounds + 1);
        EXPECT_EQ(at(0, 1) == nullptr, c.leaves);
        EXPECT_EQ(b->getParent() == nullptr, c.leaves);
        EXPECT_EQ(at(6, 2) == nullptr, c.drops);
        EXPECT_EQ(scene_->collectedTargets, c.targets);
        step(15);
        EXPECT_EQ(scene_->score, 0);
    }

    // A bomb handed to the burst goes off.
    Rows rows = emptyRows(4);
    rows[0][0] = 1;
    rows[1][0] = 13;
    build(1, rows);
    Bubble* bomb = at(0, 1);
    BubbleExplode().createExplosion(bomb);
    EXPECT_TRUE(bomb->isBursting);
    EXPECT_EQ(played(Sound::Bomb), 1);
}

// The floating step follows a burst on scrolling levels only.
TEST_F(EffectsTest, FloatingStepAfterBurstOnScrollingLevelsOnly) {
    struct Case {
        int type;
        bool drops;
    };
    for (Case c : {Case{1, true}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.type);
        const int columns = c.type == 3 ? 15 : 11;
        Rows rows = emptyRows(4, columns);
        rows[0][0] = 1;  // bursts
        rows[2][5] = 3;  // hangs on nothing
        if (c.type == 3) {
            rows[1][9] = 12;  // the hub, with a neighbour that keeps it
            rows[1][10] = 4;
        }
        build(c.type, rows);
        Bubble* loose = keep(at(5, 2));
        BubbleExplode().createExplosion(at(0, 0));
        step(15);
        EXPECT_EQ(at(5, 2) == nullptr, c.drops);
        EXPECT_EQ(loose->getName() == "fallingbubble", c.drops);
    }
}

TEST_F(EffectsTest, PivotIsFreedOnlyWhenItsLastNeighbourBursts) {
    Rows rows = emptyRows(3, 15);
    rows[1][7] = 12;
    rows[1][8] = 1;
    rows[1][6] = 2;
    build(3, rows);
    level()->target = 1;
    addTouchListener();
    BubbleExplode().createExplosion(at(8, 1));
    step(15);
    EXPECT_EQ(scene_->score, 20);
    EXPECT_EQ(scene_->collectedTargets, 0);
    ASSERT_NE(at(7, 1), nullptr);
    // The score pop-up of a rotating level goes on the scene itself.
    EXPECT_NE(scene_->getChildByName("popScore"), nullptr);

    Bubble* hub = keep(at(7, 1));
    BubbleExplode().createExplosion(at(6, 1));
    step(15);
    EXPECT_EQ(scene_->collectedTargets, 1);
    EXPECT_EQ(at(7, 1), nullptr);
    EXPECT_EQ(hub->getParent(), nullptr);
    EXPECT_EQ(touchListeners(), 0u);
    // The label refresh that follows starts the final spark.
    step(4);
    EXPECT_EQ(targetText(), "1/1");
    EXPECT_NE(scene_->getChildByName("finalspark"), nullptr);
}

TEST_F(EffectsTest, BonusBubbleBurstsForTwoHundred) {
    build(1, emptyRows(3));
    eng::Sprite* bonus = eng::Sprite::create();
    bonus->setPosition(200, 300);
    scene_->addChild(bonus);
    BubbleExplode().createBubbleExplosion(bonus);
    EXPECT_EQ(played(Sound::BubblePop), 1);
    step(15);
    EXPECT_EQ(scene_->score, 200);
    auto* pop = layer()->getChildByName<eng::Label*>("popScore");
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getString(), "200");
}

// -- targets and the final spark

TEST_F(EffectsTest, TargetRefreshPulsesAndSparksOnlyAtTheTarget) {
    Rows rows = emptyRows(4);
    rows[0][0] = 1;
    rows[1][0] = 2;
    rows[1][1] = 3;
    build(1, rows);
    level()->target = 2;
    eng::Sprite* marker = eng::Sprite::create();
    marker->retain();
    layer()->addChild(marker);
    level()->topMarkers.assign(11, nullptr);
    level()->topMarkers[4] = marker;

    scene_->collectedTargets = 1;
    LevelTargetCountEffect().createEffect(scene_);
    EXPECT_EQ(targetText(), "1/2");
    step(4);
    EXPECT_EQ(scene_->getChildByName("finalspark"), nullptr);
    EXPECT_NE(at(0, 0), nullptr);

    scene_->collectedTargets = 2;
    LevelTargetCountEffect().createEffect(scene_);
    step(4);  // the pulse: 0.06 s
    ASSERT_NE(scene_->getChildByName("finalspark"), nullptr);
    EXPECT_TRUE(level()->topMarkers.empty());
    EXPECT_EQ(marker->getParent(), nullptr);
    marker->release();
    step(1);  // dimmer and board drop
    EXPECT_NE(scene_->getChildByName("bf"), nullptr);
    for (const auto& cells : level()->bubbleMatrix)
        for (Bubble* b : cells) EXPECT_EQ(b, nullptr);
    EXPECT_EQ(scene_->gameScene->physicsBubbleCount, 3);
    step(30);  // the lightning (0.48 s) without its animation
    EXPECT_EQ(scene_->getChildByName("finalspark"), nullptr);
    EXPECT_EQ(scene_->getChildByName("bf"), nullptr);
}

// -- cages

TEST_F(EffectsTest, FreedPandaCountsAndEndsWithTheFloatingStep) {
    Rows rows = emptyRows(4);
    rows[0][0] = 1;
    rows[1][0] = 30;
    rows[2][6] = 2;  // loose: dropped by the panda's floating step
    build(2, rows);
    level()->target = 3;
    Bubble* panda = at(0, 1);
    CageBubbleExplode().createExplosion(panda);
    EXPECT_EQ(scene_->collectedTargets, 1);
    EXPECT_EQ(played(Sound::RescueAlien), 1);
    EXPECT_EQ(played(Sound::CageBlast), 1);
    EXPECT_EQ(targetText(), "1/3");
    EXPECT_EQ(panda->getChildrenCount(), 0u);
    EXPECT_EQ(at(0, 1), panda);  // the caller takes it off the board
    // 0.2 + 0.4 + 0.5 s of the freed panda, then the floating step.
    step(65);
    EXPECT_NE(at(6, 2), nullptr);
    step(1);
    EXPECT_EQ(at(6, 2), nullptr);
}

// -- bomb

TEST_F(EffectsTest, BombTriggersItsNeighboursAtOnceAndLeavesWhenTheBlastHasPlayed) {
    Rows rows = emptyRows(5);
    for (int c = 0; c < 11; ++c) rows[0][c] = 1 + c % 3;
    for (int c = 0; c < 11; ++c) rows[1][c] = 4;
    rows[2][5] = 13;  // the bomb (even row): neighbours (6,2) (5,1) (4,1) (4,2) (4,3) (5,3)
    rows[2][6] = 13;  // sets off a chain
    rows[1][5] = 11;  // hidden: vanishes unrevealed
    rows[2][4] = 2;   // already bursting: skipped
    rows[3][4] = 17;  // wood: cracks, stays
    rows[3][5] = 3;   // bursts
    build(1, rows);
    Bubble* bomb = keep(at(5, 2));
    Bubble* chained = at(6, 2);
    Bubble* hidden = keep(at(5, 1));
    Bubble* busy = at(4, 2);
    busy->isBursting = true;
    Bubble* wood = at(4, 3);
    Bubble* simple = keep(at(5, 3));

    BombExlodeEffect().createExplosion(bomb);
    EXPECT_EQ(played(Sound::Bomb), 1);
    EXPECT_NE(at(5, 1), nullptr);
    step(1);
    EXPECT_NE(scene_->getChildByName("bf"), nullptr);
    EXPECT_EQ(at(5, 1), nullptr);
    EXPECT_EQ(hidden->getParent(), nullptr);
    EXPECT_FLOAT_EQ(hidden->getScale(), g_visibleframeRect.scaleFactor);  // no reveal
    EXPECT_EQ(at(5, 3), nullptr);
    EXPECT_EQ(simple->getName(), "simplebubble");
    EXPECT_EQ(at(4, 2), busy);
    EXPECT_NE(busy->getName(), "simplebubble");
    EXPECT_TRUE(chained->isBursting);
    EXPECT_EQ(at(4, 3), wood);
    EXPECT_EQ(at(5, 2), bomb);
    step(1);
    EXPECT_EQ(scene_->debrisEffects.size(), 6u);  // the wood's pieces
    EXPECT_EQ(at(4, 3), wood);
    // The chained bomb's blast reached the bubble that was bursting already: it is left alone.
    EXPECT_EQ(at(4, 2), busy);

    // 0.32 + 0.24 + 0.3 s of blast (no animations cached): gone on frame 52.
    step(49);
    EXPECT_EQ(at(5, 2), bomb);
    EXPECT_EQ(bomb->getParent(), layer());
    step(1);
    EXPECT_EQ(at(5, 2), nullptr);
    EXPECT_EQ(bomb->getParent(), nullptr);
    // The chained bomb, now hanging on nothing, is not set off a second time.
    EXPECT_EQ(played(Sound::Bomb), 2);
}

// What each kind beside a bomb does on the blast's first frame: goes (and how), or stays as it is.
TEST_F(EffectsTest, EachKindBesideABombReactsItsOwnWay) {
    struct Case {
        int code;
        bool leavesCell;
        bool bursting;
        bool onLayer;  // still a child of the board layer after the first frame
        const char* name;
        int pieces;
        int targets;
    };
    const std::vector<Case> cases = {
        {10, true, true, false, "", 6, 0},              // hurdle: shatters
        {18, true, true, false, "", 6, 0},              // cracked wood: shatters
        {53, true, true, false, "", 6, 0},              // freezed: shatters
        {14, true, true, true, "", 0, 0},               // zombie: swells, then goes
        {16, true, true, true, "simplebubble", 0, 0},   // glass: bursts
        {22, true, true, false, "", 0, 0},              // rainbow: bursts at once
        {45, true, true, false, "", 0, 0},              // spelled: taken off
        {30, true, true, true, "fallingbubble", 0, 1},  // panda: freed, falls
        {23, false, false, true, "", 0, 0},             // question: stays
        {20, false, false, true, "", 0, 0},             // row eliminator: stays
        {12, false, false, true, "", 0, 0},             // hub: stays
        {15, false, false, true, "", 0, 0},             // gear: stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Rows rows = emptyRows(5);
        for (int col = 0; col < 11; ++col) rows[0][col] = 15;  // gears: untouched by the blast
        for (int col = 0; col < 11; ++col) rows[1][col] = 15;
        rows[2][5] = 13;      // even row: (5,3) is its lower-right neighbour
        rows[2][4] = 15;      // holds (5,3)'s neighbours up
        rows[3][5] = c.code;  // the one under test
        build(2, rows);
        Bubble* n = keep(at(5, 3));
        const std::string before = n->getName();
        BombExlodeEffect().createExplosion(at(5, 2));
        step(2);
        EXPECT_EQ(at(5, 3) == nullptr, c.leavesCell);
        // The forecast of the automatic player reads the same table.
        EXPECT_EQ(BubbleKind::struckByBlast(c.code, BubbleKind::categoryOf(c.code, 0)) !=
                      BubbleKind::Struck::Stays,
                  c.leavesCell);
        EXPECT_EQ(n->isBursting, c.bursting);
        EXPECT_EQ(n->getParent() == layer(), c.onLayer);
        EXPECT_EQ(n->getName(), *c.name ? std::string(c.name) : before);
        EXPECT_EQ(static_cast<int>(scene_->debrisEffects.size()), c.pieces);
        EXPECT_EQ(scene_->collectedTargets, c.targets);
        EXPECT_EQ(n->getPhysicsBody() != nullptr, c.code == BubbleKind::PANDA);
    }
}

// A wood bubble by a bomb throws its pieces and stays a wood bubble of the board: once nothing
// holds it up it breaks like any floating wood instead of hanging on in the air.
TEST_F(EffectsTest, WoodLeftByABombBreaksWhenItFloats) {
    Rows rows = emptyRows(5);
    for (int c = 0; c < 11; ++c) rows[0][c] = 1 + c % 3;
    rows[0][5] = 15;  // gears: untouched by the blast, they hold the bomb up while it plays
    rows[0][6] = 15;
    rows[1][5] = 13;  // odd row: (5,2) below-left hangs on it alone
    rows[2][5] = 17;
    build(1, rows);
    Bubble* wood = keep(at(5, 2));
    BombExlodeEffect().createExplosion(at(5, 1));
    step(2);
    EXPECT_EQ(scene_->debrisEffects.size(), 6u);
    EXPECT_EQ(at(5, 2), wood);
    EXPECT_FALSE(wood->isBursting);
    step(50);  // the bomb leaves, the floating step finds the wood
    EXPECT_EQ(at(5, 1), nullptr);
    EXPECT_EQ(at(5, 2), nullptr);
    step(1);
    EXPECT_EQ(wood->getParent(), nullptr);
    EXPECT_EQ(scene_->debrisEffects.size(), 12u);
}

TEST_F(EffectsTest, BombShockWavePushesAwayAndComesBack) {
    Rows rows = emptyRows(6);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 11; ++c) rows[r][c] = 1 + (r + c) % 3;
    rows[1][5] = 13;  // (5,3), two rings out below it, stays hanging on its row
    build(1, rows);
    Bubble* outer = at(5, 3);
    Bubble* bomb = at(5, 1);
    const Vec2 start = outer->getPosition();
    const Vec2 away = (start - bomb->getPosition()).getNormalized();
    BombExlodeEffect().createExplosion(bomb);
    step(1);  // the waves start
    // (5,3) is listed several times around the bomb's neighbours: each wave adds 15 points.
    step(18);
    const Vec2 pushed = outer->getPosition() - start;
    EXPECT_GT(pushed.length(), 14.0f);
    EXPECT_NEAR(pushed.getNormalized().x, away.x, 1e-3);
    EXPECT_NEAR(pushed.getNormalized().y, away.y, 1e-3);
    EXPECT_NEAR(std::remainder(pushed.length(), 15.0f), 0.0f, 1e-2);
    step(90);
    EXPECT_NEAR(outer->getPosition().x, start.x, 1e-3);
    EXPECT_NEAR(outer->getPosition().y, start.y, 1e-3);
}

// -- row eliminator

TEST_F(EffectsTest, RowEliminatorQueuesOrdinaryBubblesOnScrollingLevels) {
    Rows rows = emptyRows(4);
    for (int c = 0; c < 11; ++c) rows[0][c] = 1;
    rows[1] = {2, 20, 3, 11, 0, 15, 4, 20, 22, 45, 5};
    build(1, rows);
    Bubble* e = keep(at(1, 1));
    Bubble* released = at(7, 1);
    released->isReleased = true;
    level()->gearCells = {Vec2(5, 1)};
    const std::vector<Bubble*> ordinary = {at(0, 1), at(2, 1), at(6, 1), at(10, 1)};

    RowElimanator().createExplosion(e);
    EXPECT_EQ(played(Sound::RowEliminator), 1);
    EXPECT_EQ(e->getLocalZOrder(), 200);
    step(1);
    EXPECT_EQ(at(1, 1), nullptr);
    EXPECT_EQ(at(3, 1), nullptr);  // hidden
    EXPECT_EQ(at(5, 1), nullptr);  // gear
    EXPECT_TRUE(level()->gearCells.empty());
    EXPECT_EQ(at(8, 1), nullptr);  // rainbow
    EXPECT_EQ(at(9, 1), nullptr);  // spelled
    EXPECT_EQ(at(7, 1), released);
    EXPECT_EQ(std::vector<Bubble*>(scene_->burstQueue.begin(), scene_->burstQueue.end()), ordinary);
    for (Bubble* b : ordinary) EXPECT_TRUE(b->isBursting);
    step(29);  // the lightning, 0.48 s
    EXPECT_EQ(e->getParent(), nullptr);
    EXPECT_EQ(scene_->getChildByName("bf"), nullptr);
}

// The special kinds of the row go their own ways at once; bubbles already queued to burst (a
// spelled one of a group among them) stay queued on the board, so the queue never holds a bubble
// the row took away.
TEST_F(EffectsTest, RowEliminatorDealsWithSpecialsAndLeavesQueuedBubbles) {
    Rows rows = emptyRows(4);
    for (int c = 0; c < 11; ++c) rows[0][c] = 1;
    rows[1] = {14, 16, 30, 53, 17, 2, 42, 0, 0, 0, 20};
    build(1, rows);
    Bubble* zombie = keep(at(0, 1));
    Bubble* glass = keep(at(1, 1));
    Bubble* panda = keep(at(2, 1));
    Bubble* queued = at(5, 1);
    Bubble* spelled = at(6, 1);
    for (Bubble* b : {queued, spelled}) {
        b->isBursting = true;
        scene_->burstQueue.push_back(b);
    }
    RowElimanator().createExplosion(at(10, 1));
    step(1);
    for (int c = 0; c <= 4; ++c) EXPECT_EQ(at(c, 1), nullptr) << c;
    EXPECT_TRUE(zombie->isBursting);
    EXPECT_EQ(glass->getName(), "simplebubble");
    EXPECT_EQ(panda->getName(), "fallingbubble");
    EXPECT_EQ(scene_->collectedTargets, 1);
    EXPECT_EQ(at(5, 1), queued);
    EXPECT_EQ(at(6, 1), spelled);
    EXPECT_EQ(spelled->getParent(), layer());
    EXPECT_EQ(std::vector<Bubble*>(scene_->burstQueue.begin(), scene_->burstQueue.end()),
              (std::vector<Bubble*>{queued, spelled}));
    step(1);
    EXPECT_EQ(scene_->debrisEffects.size(), 12u);  // the freezed and the wood bubble
}

// A reaper and its cage cells in an eliminator's row are kept and queued, but only plain bubbles
// burst: the burst task hands them back to the board unmarked, where a later fall, blast or
// cage release can still take them.
TEST_F(EffectsTest, KeptReaperAndCageCellsComeBackFromTheBurstQueueUnmarked) {
    Rows rows = emptyRows(5);
    for (int c = 0; c < 11; ++c) rows[0][c] = 1;
    rows[2][5] = 32;
    rows[2][10] = 20;
    build(1, rows);
    const std::vector<Bubble*> kept = {at(4, 2), at(5, 2), at(6, 2)};
    RowElimanator().createExplosion(at(10, 2));
    step(1);
    ASSERT_EQ(std::vector<Bubble*>(scene_->burstQueue.begin(), scene_->burstQueue.end()), kept);
    for (Bubble* b : kept) EXPECT_TRUE(b->isBursting);
    for (std::size_t i = 0; i < kept.size(); ++i) scene_->chech_matchingBubbles(0);
    EXPECT_TRUE(scene_->burstQueue.empty());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(at(4 + static_cast<int>(i), 2), kept[i]) << i;
        EXPECT_FALSE(kept[i]->isBursting) << i;
    }
}

TEST_F(EffectsTest, RowEliminatorOnARotatingLevelLeavesOrdinaryBubbles) {
    Rows rows = emptyRows(3, 15);
    rows[0][7] = 12;
    rows[1] = {0, 0, 0, 0, 2, 20, 3, 18, 13, 4, 0, 0, 0, 0, 0};
    build(3, rows);
    Bubble* wood = keep(at(7, 1));
    Bubble* bomb = at(8, 1);
    RowElimanator().createExplosion(at(5, 1));
    step(1);
    EXPECT_NE(at(4, 1), nullptr);
    EXPECT_NE(at(6, 1), nullptr);
    EXPECT_NE(at(9, 1), nullptr);
    EXPECT_EQ(at(7, 1), nullptr);
    EXPECT_TRUE(bomb->isBursting);
    EXPECT_TRUE(scene_->burstQueue.empty());
    step(1);
    EXPECT_EQ(wood->getParent(), nullptr);
    EXPECT_EQ(scene_->debrisEffects.size(), 6u);
}

// -- hidden, reaper, zombie

TEST_F(EffectsTest, HiddenRevealSwellsWithAGlareAndSettles) {
    Rows rows = emptyRows(3);
    rows[0][2] = 11;
    build(1, rows);
    Bubble* b = at(2, 0);
    b->addChild(eng::Sprite::create());  // the turning back plate
    HiddenBubbleExplode().createExplosion(b);
    const float s = g_visibleframeRect.scaleFactor;
    EXPECT_FLOAT_EQ(b->getScale(), 1.3f * s);
    ASSERT_EQ(b->getChildrenCount(), 1u);
    step(20);  // the glare: 0.32 s
    EXPECT_FLOAT_EQ(b->getScale(), s);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(at(2, 0), b);
}

TEST_F(EffectsTest, ReaperReleaseTakesTheCageAndTheLastReaperEntry) {
    Rows rows = emptyRows(6);
    for (int c = 0; c < 11; ++c) rows[0][c] = 1;
    rows[3][5] = 32;
    build(1, rows);
    ASSERT_EQ(level()->reaperCells.size(), 1u);
    level()->reaperCells.insert(level()->reaperCells.begin(), Vec2(1, 4));
    level()->target = 2;
    scene_->collectedTargets = 0;
    Bubble* reaper = keep(at(5, 3));
    ReaperCageExplode().createExplosion(reaper);
    EXPECT_EQ(at(5, 3), nullptr);
    EXPECT_EQ(reaper->getParent(), nullptr);
    for (Vec2 cell : scene_->neighbour_BubblesPositionList(3, 5))
        EXPECT_EQ(at(cell.x, cell.y), nullptr) << cell.x << "," << cell.y;
    EXPECT_EQ(level()->reaperCells, std::vector<Vec2>{Vec2(1, 4)});
    EXPECT_EQ(scene_->collectedTargets, 1);
    EXPECT_EQ(targetText(), "1/2");
}

TEST_F(EffectsTest, ZombieLeavesItsCellAtOnceAndTheNodeAfterItsSwell) {
    Rows rows = emptyRows(3);
    rows[0][0] = 1;
    rows[1][0] = 14;
    build(1, rows);
    Bubble* z = keep(at(0, 1));
    LazyBubbleEffect().createEffect(z);
    EXPECT_EQ(at(0, 1), nullptr);
    EXPECT_EQ(played(Sound::LazyBubbleHit), 1);
    step(11);
    EXPECT_EQ(z->getParent(), layer());
    step(1);
    EXPECT_EQ(z->getParent(), nullptr);
}

// -- wood

TEST_F(EffectsTest, WoodBreaksIntoSixPiecesOfItsKind) {
    struct Case {
        int code;
        bool destroy;
        const char* piece;
    };
    for (Case c : {Case{18, true, "piece1.png"}, Case{17, false, "piece1.png"},
                   Case{10, true, "hurdlepiece1.png"}, Case{53, false, "icepiece1.png"}}) {
        SCOPED_TRACE(c.code);
        Rows rows = emptyRows(3);
        rows[0][0] = 1;
        rows[1][0] = c.code;
        build(1, rows);
        Bubble* b = keep(at(0, 1));
        WoodBubbleEffect().createEffect(b, c.destroy);
        EXPECT_EQ(at(0, 1) == nullptr, c.destroy);
        EXPECT_TRUE(scene_->debrisEffects.empty());
        step(1);
        ASSERT_EQ(scene_->debrisEffects.size(), 6u);
        auto* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(c.piece);
        EXPECT_EQ(scene_->debrisEffects.front()->getSpriteFrame(), frame);
        EXPECT_EQ(scene_->debrisEffects.front()->getParent(), scene_);
        EXPECT_EQ(b->getParent() == nullptr, c.destroy);
    }
}

// With no frames and no animations at all, every effect still runs its sequence to the end:
// the bubble leaves and the floating step drops what hung on it.
TEST_F(EffectsTest, EveryEffectEndsWithoutAnyArt) {
    struct Case {
        const char* name;
        int code;
        std::function<void(Bubble*)> start;
        int frames;  // until the bubble has left its parent
    };
    const std::vector<Case> cases = {
        {"burst", 1, [](Bubble* b) { BubbleExplode().createExplosion(b); }, 15},
        {"bomb", 13, [](Bubble* b) { BombExlodeEffect().createExplosion(b); }, 52},
        {"row eliminator", 20, [](Bubble* b) { RowElimanator().createExplosion(b); }, 30},
        {"zombie", 14, [](Bubble* b) { LazyBubbleEffect().createEffect(b); }, 12},
        {"wood", 18, [](Bubble* b) { WoodBubbleEffect().createEffect(b, true); }, 1},
        {"cage", 30,
         [](Bubble* b) {
             CageBubbleExplode().createExplosion(b);
             b->isBursting = true;
             EffectKit::emptyCell(EffectKit::sceneOf(b), b);
             EffectKit::removeBubble(b);
         },
         66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows = emptyRows(5);
        rows[0][0] = 1;
        rows[1][0] = c.code;
        rows[2][0] = 2;  // these two hang on it alone; the bomb bursts the first
        rows[3][0] = 3;
        build(2, rows);
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        Bubble* b = keep(at(0, 1));
        Bubble* below = keep(at(0, 3));
        c.start(b);
        step(c.frames);
        EXPECT_EQ(b->getParent(), nullptr);
        EXPECT_EQ(at(0, 1), nullptr);
        EXPECT_EQ(at(0, 2), nullptr);
        EXPECT_EQ(at(0, 3), nullptr);
        EXPECT_EQ(below->getName(), "fallingbubble");
        EXPECT_EQ(scene_->getChildByName("bf"), nullptr);
    }

    // The hidden reveal settles back to its size and lets its glare go.
    Rows rows = emptyRows(3);
    rows[0][0] = 11;
    build(1, rows);
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    Bubble* hidden = at(0, 0);
    HiddenBubbleExplode().createExplosion(hidden);
    step(20);
    EXPECT_FLOAT_EQ(hidden->getScale(), g_visibleframeRect.scaleFactor);
    EXPECT_EQ(hidden->getChildrenCount(), 0u);
}

// -- gears and the reaper's ring

TEST_F(EffectsTest, GearTurnsItsRingWithTheEmptyCells) {
    Rows rows = emptyRows(5);
    for (int c = 0; c < 11; ++c) rows[0][c] = 1;
    for (int c = 0; c < 11; ++c) rows[1][c] = 1;
    rows[2][4] = 15;  // even row: ring (5,2) (4,1) (3,1) (3,2) (3,3) (4,3)
    rows[2][5] = 2;
    rows[1][4] = 3;
    rows[3][3] = 5;
    build(1, rows);
    Bubble* right = at(5, 2);
    Bubble* up = at(4, 1);
    Bubble* one = at(3, 1);
    Bubble* down = at(3, 3);
    Bubble* gear = at(4, 2);
    GearEffect().createRotationEffect(gear);
    // Each bubble moves to the previous cell of the ring, the first to the last.
    EXPECT_EQ(at(4, 3), right);
    EXPECT_EQ(at(5, 2), up);
    EXPECT_EQ(at(3, 2), down);
    EXPECT_EQ(at(4, 1), one);
    EXPECT_EQ(at(3, 1), nullptr);
    EXPECT_EQ(at(3, 3), nullptr);
    EXPECT_EQ(right->row, 3);
    EXPECT_EQ(right->column, 4);
    for (Bubble* b : {right, up, down}) EXPECT_FALSE(b->isGearMoved);
    EXPECT_TRUE(gear->isGearMoved);
    step(30);
    const Vec2 end = Bubble::calculate_Spritepos(Vec2(4, 3));
    EXPECT_NEAR(right->getPositionX(), end.x, 1e-3);
    EXPECT_NEAR(right->getPositionY(), end.y, 1e-3);
    EXPECT_NEAR(gear->getRotation(), 60.0f, 1e-3);
}

TEST_F(EffectsTest, ReaperRingTurnsClockwiseAroundTheStillCage) {
    Rows rows = emptyRows(8);
    for (auto& row : rows)
        for (int& v : row) v = 1;
    rows[4][5] = 32;  // even row; its six cage cells are made by the board builder
    build(1, rows);
    Bubble* r = at(5, 4);
    const std::vector<Vec2> ring = {{7, 4}, {6, 3}, {6, 2}, {5, 2}, {4, 2}, {3, 3},
                                    {3, 4}, {3, 5}, {4, 6}, {5, 6}, {6, 6}, {6, 5}};
    std::vector<Bubble*> before;
    for (Vec2 c : ring) before.push_back(at(c.x, c.y));
    std::vector<Bubble*> cage;
    for (Vec2 c : scene_->neighbour_BubblesPositionList(4, 5)) cage.push_back(at(c.x, c.y));

    ReaperRotateEffect().createEffect(r);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        // The bubble of ring cell i + 1 (counter-clockwise) is now in cell i.
        Bubble* b = at(ring[i].x, ring[i].y);
        EXPECT_EQ(b, before[(i + 1) % ring.size()]) << i;
        EXPECT_EQ(b->row, ring[i].y);
        EXPECT_EQ(b->column, ring[i].x);
        EXPECT_FALSE(b->isGearMoved);
    }
    std::size_t i = 0;
    for (Vec2 c : scene_->neighbour_BubblesPositionList(4, 5)) {
        EXPECT_EQ(at(c.x, c.y), cage[i++]);
        EXPECT_FALSE(at(c.x, c.y)->isReaperNeighbour);
    }
    EXPECT_FALSE(r->isGearMoved);
}

// With cage cells gone (a gear turned them away), the walk lists a bubble's cell twice; the
// board still hands every bubble on to one cell, and each comes to rest on the cell it is in.
TEST_F(EffectsTest, ReaperRingWithMissingCageCellsLeavesEveryBubbleOnItsCell) {
    Rows rows = emptyRows(8);
    for (auto& row : rows)
        for (int& v : row) v = 1;
    rows[4][5] = 32;
    build(1, rows);
    for (Vec2 c : {Vec2(5, 3), Vec2(5, 5)}) {
        at(c.x, c.y)->removeFromParent();
        level()->bubbleMatrix[c.y][c.x] = nullptr;
    }
    std::size_t count = 0;
    for (const auto& cells : level()->bubbleMatrix)
        count += static_cast<std::size_t>(
            std::count_if(cells.begin(), cells.end(), [](Bubble* b) { return b != nullptr; }));

    ReaperRotateEffect().createEffect(at(5, 4));
    step(31);
    std::vector<Bubble*> seen;
    for (int r = 0; r < static_cast<int>(level()->bubbleMatrix.size()); ++r)
        for (int c = 0; c < 11; ++c) {
            Bubble* b = at(c, r);
            if (!b) continue;
            EXPECT_EQ(std::count(seen.begin(), seen.end(), b), 0) << c << "," << r;
            seen.push_back(b);
            EXPECT_EQ(b->row, r);
            EXPECT_EQ(b->column, c);
            const Vec2 cell = Bubble::calculate_Spritepos(Vec2(c, r));
            EXPECT_NEAR(b->getPositionX(), cell.x, 1e-3) << c << "," << r;
            EXPECT_NEAR(b->getPositionY(), cell.y, 1e-3) << c << "," << r;
        }
    EXPECT_EQ(seen.size(), count);
}

// At the right edge of an odd row three of the reaper's neighbours lie outside the grid; the
// sixth is the last ring position, so the lower cage cell is walked like the others and the
// ring runs on round the cage to the edge below.
TEST_F(EffectsTest, ReaperRingAtTheRightEdgeRunsRoundTheWholeCage) {
    Rows rows = emptyRows(8);
    for (auto& row : rows)
        for (int& v : row) v = 1;
    rows[3][10] = 32;  // odd row: cage cells (10,2) (9,3) (10,4)
    build(1, rows);
    const std::vector<Vec2> ring = {{10, 1}, {9, 1}, {9, 2}, {8, 3}, {9, 4}, {9, 5}, {10, 5}};
    std::vector<Bubble*> before;
    for (Vec2 c : ring) before.push_back(at(c.x, c.y));
    ReaperRotateEffect().createEffect(at(10, 3));
    for (std::size_t i = 0; i < ring.size(); ++i)
        EXPECT_EQ(at(ring[i].x, ring[i].y), before[(i + 1) % ring.size()]) << i;
}

// -- falling pieces

TEST(FallingEffect, FlightFollowsTheTables) {
    mqtest::Harness harness;
    mqtest::addTestFrames({"piece1.png"});
    EXPECT_EQ(FallingEffect::createWithFrameCache("nothing.png"), nullptr);
    FallingEffect* piece = FallingEffect::createWithFrameCache("piece1.png");
    ASSERT_NE(piece, nullptr);

    // Straight up at speed 20: 3.6 points on the first step, 0.22 less on each after.
    piece->fallAngle = 90;
    piece->fallSpeed = 20;
    piece->angleStep = 5;
    piece->velocityX = std::cos(90 * 0.017453292519943295f) * 20;
    piece->velocityY = 20;
    piece->setPosition(0, 0);
    float y = 0;
    float rise = 3.6f;
    for (int step = 1; step <= 5; ++step) {
        piece->fallingMotion();
        EXPECT_NEAR(piece->getPositionY() - y, rise, 1e-4) << step;
        y = piece->getPositionY();
        rise -= 0.18f * 1.224f;
        EXPECT_EQ(piece->frameCount, step);
        EXPECT_FLOAT_EQ(piece->fallAngle, 90.0f + 5.0f * static_cast<float>(step));
    }

    // Random launches only ever take values from the tables.
    for (int i = 0; i < 50; ++i) {
        piece->initialize();
        EXPECT_NE(std::find(std::begin(FallingEffect::SpeedArray),
                            std::end(FallingEffect::SpeedArray), piece->fallSpeed),
                  std::end(FallingEffect::SpeedArray));
        EXPECT_NE(std::find(std::begin(FallingEffect::angle), std::end(FallingEffect::angle),
                            piece->fallAngle),
                  std::end(FallingEffect::angle));
        EXPECT_NE(std::find(std::begin(FallingEffect::angleCounters),
                            std::end(FallingEffect::angleCounters), piece->angleStep),
                  std::end(FallingEffect::angleCounters));
        const float a = piece->fallAngle * 0.017453292f;
        EXPECT_NEAR(piece->velocityX, std::cos(a) * piece->fallSpeed, 1e-3);
        EXPECT_NEAR(piece->velocityY, std::sin(a) * piece->fallSpeed, 1e-3);
    }
    piece->frameCount = 40;
    piece->customFalEffect(95);
    EXPECT_EQ(piece->frameCount, 0);
    EXPECT_FLOAT_EQ(piece->angleStep, 0);
    EXPECT_FLOAT_EQ(piece->fallAngle, 95);
    EXPECT_NE(std::find(std::begin(FallingEffect::bonusSpeeds),
                        std::end(FallingEffect::bonusSpeeds), piece->fallSpeed),
              std::end(FallingEffect::bonusSpeeds));
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
}

}  // namespace
