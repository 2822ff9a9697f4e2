/*
 * Checks how a bubble's integer code is split into a category and a digit, and what follows from
 * them: picture, colour and whether the code may appear on a board. The first tests call the
 * static rules directly; the later ones apply them to Bubble objects that thaw, crack or are
 * initialised again. Grid statics and the sprite frame cache are shared by the whole process, so
 * tests that fill the cache empty it at their end.
 */
#include <gtest/gtest.h>

#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "game/board_fixture.h"

namespace {

// One row of the table below: a code, the category held before, and the category expected after.
struct CategoryCase {
    int code;
    int previous;
    int category;
};

TEST(BubbleKind, CategoryIsTheTensDigitAndOtherCodesKeepThePrevious) {
    // 47 gives 4, and codes from -9 to 9 give 0. From 60 up and from -10 down the previous value
    // is returned, so (60, 2) stays 2.
    const CategoryCase cases[] = {{-5, 3, 0}, {-9, 2, 0},  {0, 4, 0},  {9, 4, 0},  {10, 0, 1},
                                  {19, 0, 1}, {24, 0, 2},  {33, 0, 3}, {47, 0, 4}, {59, 0, 5},
                                  {60, 2, 2}, {-10, 4, 4}, {600, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(BubbleKind::categoryOf(c.code, c.previous), c.category) << "code " << c.code;
}

TEST(BubbleKind, PictureNamesComeFromTheTablesAndOutsideThemThereIsNone) {
    mqtest::BoardTest board;  // the colour map is filled as a level build does
    Bubble::initBubbleImageIds();
    // The arguments are the last digit and the category, so (8, 1) stands for code 18. Digit 9 of
    // category 0 shares the picture of 0.
    EXPECT_EQ(Bubble::get_Bubble_ImageName(9, 0), "0.png");
    EXPECT_EQ(Bubble::get_Bubble_ImageName(7, 0), "7.png");
    EXPECT_EQ(Bubble::get_Bubble_ImageName(3, 4), "spelled.png");
    EXPECT_EQ(Bubble::get_Bubble_ImageName(8, 5), "freezed.png");
    EXPECT_EQ(Bubble::get_Bubble_ImageName(2, 3), "reapercell.png");
    EXPECT_EQ(Bubble::get_Bubble_ImageName(8, 1), "wood_crack.png");
    EXPECT_EQ(Bubble::get_Bubble_ImageName(4, 2), "gabriz.png");

    // Capturing starts after the valid lookups, so the error found at the end comes from the
    // failing ones.
    mqtest::LogCapture log;
    // Codes 19, 25 and 34 lie past their category's table; category 6 has no table.
    EXPECT_EQ(Bubble::get_Bubble_ImageName(9, 1), "");
    EXPECT_EQ(Bubble::get_Bubble_ImageName(5, 2), "");
    EXPECT_EQ(Bubble::get_Bubble_ImageName(4, 3), "");
    EXPECT_EQ(Bubble::get_Bubble_ImageName(0, 6), "");
    EXPECT_EQ(Bubble::get_Bubble_ImageName(-3, 0), "");
    EXPECT_TRUE(log.contains("no bubble picture", eng::LogLevel::Error));
}

TEST(BubbleKind, ColourRule) {
    EXPECT_EQ(BubbleKind::colourOf(3, 0), 3);
    // In categories 4 and 5 the last digit is the colour, so 43 and 53 are both 3. Codes without a
    // colour, such as 9 and 22, give -1.
    EXPECT_EQ(BubbleKind::colourOf(43, 4), 3);
    EXPECT_EQ(BubbleKind::colourOf(53, 5), 3);
    EXPECT_EQ(BubbleKind::colourOf(60, 6), 0);
    EXPECT_EQ(BubbleKind::colourOf(9, 0), -1);
    EXPECT_EQ(BubbleKind::colourOf(22, 2), -1);
}

TEST(BubbleKind, PlayableCodesAreTheOnesTheGameDraws) {
    // The scan runs past both ends and over the gaps at 9, 19, 25 to 29 and 34 to 39. Of the
    // negative codes only -1 is playable.
    for (int code = -12; code <= 70; ++code) {
        const bool expected = code == -1 || (code >= 0 && code <= 8) ||
                              (code >= 10 && code <= 18) || (code >= 20 && code <= 24) ||
                              (code >= 30 && code <= 33) || (code >= 40 && code <= 59);
        EXPECT_EQ(BubbleKind::isPlayableCode(code), expected) << "code " << code;
        // Every playable bubble has a picture, so the board never reads past a table.
        if (expected && code >= 0) {
            EXPECT_TRUE(BubbleKind::hasPicture(code % 10, code / 10)) << "code " << code;
        }
    }
}

TEST(Bubble, InitKeepsCellCodeAndCategory) {
    mqtest::BoardTest board;
    Bubble* b = Bubble::create();
    // Code 19 has no picture, yet its cell, code and category are still stored.
    b->init_Bubble(3, 4, 19);
    EXPECT_EQ(b->row, 3);
    EXPECT_EQ(b->column, 4);
    EXPECT_EQ(b->image_id, 19);
    EXPECT_EQ(b->category, 1);
    b->init_Bubble(3, 4, 60);
    EXPECT_EQ(b->category, 1);  // 60 is outside the ranges: unchanged
    EXPECT_EQ(b->speed, 1300);
}

TEST(Bubble, FreezedBubbleThawsToItsColour) {
    mqtest::BoardTest board;
    Bubble::initBubbleImageIds();
    auto* cache = eng::SpriteFrameCache::getInstance();
    mqtest::addTestFrames({"7.png"});
    ASSERT_NE(cache->getSpriteFrameByName("7.png"), nullptr);
    Bubble* b = Bubble::create();
    b->init_Bubble(2, 2, 57);
    // The child stands for whatever was laid over the frozen bubble; thawing has to remove it. The
    // new code is the last digit, 57 % 10 = 7.
    b->addChild(eng::Sprite::create());
    b->freezedtoSimple();
    EXPECT_EQ(b->image_id, 7);
    EXPECT_EQ(b->category, 0);
    EXPECT_EQ(b->getSpriteFrame(), cache->getSpriteFrameByName("7.png"));
    EXPECT_EQ(b->getChildrenCount(), 0u);
    cache->removeSpriteFrames();
}

TEST(Bubble, MissingFrameLeavesThePictureAsItWas) {
    mqtest::BoardTest board;
    auto* cache = eng::SpriteFrameCache::getInstance();
    mqtest::addTestFrames({"wood.png"});
    Bubble* b = Bubble::create();
    ASSERT_TRUE(b->showFrame("wood.png"));
    // The wanted frame is looked up before the sprite changes, so a failed lookup keeps the old
    // picture instead of blanking it.
    b->breakwoodBubble();  // no "wood_crack.png" in the cache
    EXPECT_EQ(b->getSpriteFrame(), cache->getSpriteFrameByName("wood.png"));
    cache->removeSpriteFrames();
}

TEST(Bubble, ResetRestoresTheGridStatics) {
    // Each value differs from its reset value, so a static that is skipped shows up. ROW_GAP goes
    // back to 8, not to 0.
    Bubble::rowOffset = 4;
    Bubble::usable_ScreenRows = 11;
    Bubble::column_offset = 3;
    Bubble::column_rightoffset = 1;
    Bubble::ROW_GAP = 5;
    Bubble::resetStaticElements();
    EXPECT_EQ(Bubble::rowOffset, 0);
    EXPECT_EQ(Bubble::usable_ScreenRows, 0);
    EXPECT_EQ(Bubble::column_offset, 0);
    EXPECT_EQ(Bubble::column_rightoffset, 0);
    EXPECT_EQ(Bubble::ROW_GAP, 8);
}

}  // namespace
