/*
 * Tests the two stages that turn a level file into a board. The LevelReader cases feed JSON text
 * to LevelReadFromJson and look at its static fields: type, moves, row and column counts, the flat
 * code list and the last problem. The LevelMatrix cases then build a Level, which reads those same
 * statics and derives the bubble matrix, goal, anchor cells and top score. Because the statics are
 * shared, text has to be read before a Level is constructed, and values from an earlier read
 * persist until a later one succeeds.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "board/bubble.h"
#include "board/level.h"
#include "board/level_read_from_json.h"
#include "engine/assets/file_utils.h"
#include "game/board_fixture.h"

namespace {

using eng::Vec2;
using Cells = std::vector<Vec2>;

// Joins `count` copies of `value` with commas and no trailing one, so (3, 1) gives "1,1,1". A
// count of 0 gives an empty string.
std::string cellsOf(int count, int value) {
    std::string s;
    for (int i = 0; i < count; ++i) s += (i ? "," : "") + std::to_string(value);
    return s;
}

TEST(LevelReader, RowsComeFromTheLengthAndTheTypesColumns) {
    struct Case {
        int type, entries, rows, columns;
    };
    // Only complete rows count. 23 entries at 11 columns give 23 / 11 = 2 rows, and the odd entry
    // stays in the list without a row. Type 3 is the case with 15 columns: 150 / 15 = 10.
    for (const Case& k :
         {Case{1, 22, 2, 11}, Case{1, 23, 2, 11}, Case{2, 11, 1, 11}, Case{3, 150, 10, 15}}) {
        ASSERT_TRUE(LevelReadFromJson::readFromText("{\"leveltype\":" + std::to_string(k.type) +
                                                        ",\"move\":12,\"a\":[" +
                                                        cellsOf(k.entries, 1) + "]}",
                                                    "case"));
        EXPECT_EQ(LevelReadFromJson::total_row, k.rows) << k.entries;
        EXPECT_EQ(LevelReadFromJson::total_column, k.columns);
        EXPECT_EQ(LevelReadFromJson::image_Id_List.size(), static_cast<std::size_t>(k.entries));
        EXPECT_EQ(LevelReadFromJson::totalMoves, 12);
    }
}

TEST(LevelReader, TranslatesEmptyAndColourZeroAndIgnoresWhatFollowsTheLastBrace) {
    ASSERT_TRUE(LevelReadFromJson::readFromText(
        "{\"leveltype\":1,\"target\":5,\"move\":7,\"a\":[0,9,13,1,8,60,-1,0,9,0,2]}\n\x01garbage]",
        "case"));
    // On reading, 0 becomes -1, the empty cell, and 9 becomes 0, the colour zero. Other codes pass
    // unchanged, including a -1 already in the file.
    EXPECT_EQ(LevelReadFromJson::image_Id_List,
              (std::vector<int>{-1, 0, 13, 1, 8, 60, -1, -1, 0, -1, 2}));
    EXPECT_TRUE(LevelReadFromJson::lastProblem.empty());
}

TEST(LevelReader, AFileThatDoesNotParseLeavesThePreviousLevel) {
    ASSERT_TRUE(LevelReadFromJson::readFromText("{\"leveltype\":2,\"move\":9,\"a\":[1,2]}", "ok"));
    // The first text is never closed, the second holds no JSON, and the third is an array that is
    // left unclosed if it is cut after its last brace.
    for (const char* bad : {"{\"leveltype\":3,\"a\":[1,2", "no braces at all", "[1, 2, {}]"}) {
        EXPECT_FALSE(LevelReadFromJson::readFromText(bad, "bad")) << bad;
        // The statics may only be overwritten once a parse has succeeded. Type 2, 9 moves and the
        // list {1, 2} must all survive, not just some of them.
        EXPECT_EQ(LevelReadFromJson::levelType, 2);
        EXPECT_EQ(LevelReadFromJson::totalMoves, 9);
        EXPECT_EQ(LevelReadFromJson::image_Id_List, (std::vector<int>{1, 2}));
        EXPECT_NE(LevelReadFromJson::lastProblem.find("does not parse"), std::string::npos);
    }
}

TEST(LevelReader, FaultsInAParsedFileGetDefaultsAndAreNamed) {
    mqtest::LogCapture log;
    // Valid JSON with missing fields still counts as read: the result is true, the gaps get zeros
    // or an empty list, and lastProblem tells what was absent.
    ASSERT_TRUE(LevelReadFromJson::readFromText("{\"leveltype\":1}", "no board"));
    EXPECT_EQ(LevelReadFromJson::total_row, 0);
    EXPECT_TRUE(LevelReadFromJson::image_Id_List.empty());
    EXPECT_EQ(LevelReadFromJson::totalMoves, 0);
    EXPECT_EQ(LevelReadFromJson::lastProblem, "has no \"a\"");

    ASSERT_TRUE(
        LevelReadFromJson::readFromText("{\"leveltype\":\"one\",\"a\":[1,2.5,\"x\"]}", "odd"));
    EXPECT_EQ(LevelReadFromJson::levelType, 0);
    // Entries that are not whole numbers turn into empty cells instead of being dropped, so the
    // cells after them keep their column and row.
    EXPECT_EQ(LevelReadFromJson::image_Id_List, (std::vector<int>{1, -1, -1}));
    EXPECT_NE(LevelReadFromJson::lastProblem.find("\"leveltype\""), std::string::npos);

    // Nesting far deeper than any stack is read without recursion.
    const std::string deep =
        "{\"leveltype\":1,\"a\":" + std::string(500000, '[') + std::string(500000, ']') + "}";
    // The outer array has a single entry, itself an array, so the text parses and the complaint is
    // about cell 0.
    ASSERT_TRUE(LevelReadFromJson::readFromText(deep, "deep"));
    EXPECT_EQ(LevelReadFromJson::lastProblem, "cell 0 of \"a\" is not a whole number");
}

TEST(LevelReader, AnExponentPastAnIntegerIsReadAsANumberNotOverflowed) {
    std::ifstream in(std::string(MQ_TEST_FIXTURES) +
                     "/hostile/level-rapidjson-exponent-overflow.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A fixture that could not be opened would give an empty text; stopping here keeps that apart
    // from a reader failure.
    ASSERT_FALSE(text.empty());
    mqtest::LogCapture log;
    ASSERT_TRUE(LevelReadFromJson::readFromText(text, "exponent"));
    // 0.6e-214748363555 is a number, just not a whole one.
    EXPECT_EQ(LevelReadFromJson::lastProblem, "\"move\" is not a whole number");
    // A fault in one field does not stop the others: the board cell is still read although "move"
    // was not usable.
    EXPECT_EQ(LevelReadFromJson::image_Id_List, (std::vector<int>{0}));

    // Too large for a double is a parse error with its place.
    EXPECT_FALSE(LevelReadFromJson::readFromText("{\"leveltype\":1,\"move\":1e999}", "big"));
    EXPECT_NE(LevelReadFromJson::lastProblem.find("too big"), std::string::npos)
        << LevelReadFromJson::lastProblem;
}

TEST(LevelReader, ReadsThroughTheSearchPathsAndAMissingFileChangesNothing) {
    mqtest::Harness harness;
    eng::FileUtils::getInstance()->setAssetRoot(MQ_TEST_ASSETS);
    ASSERT_TRUE(LevelReadFromJson::read_Json("levelData/levelData3.json"));
    EXPECT_EQ(LevelReadFromJson::levelType, 3);
    EXPECT_EQ(LevelReadFromJson::total_column, 15);
    mqtest::LogCapture log;
    EXPECT_FALSE(LevelReadFromJson::read_Json("levelData/levelData99999.json"));
    // The failed read must leave the statics of level 3 in place, as a failed parse does.
    EXPECT_EQ(LevelReadFromJson::levelType, 3);
}

TEST(LevelMatrix, GoalByLevelType) {
    mqtest::BoardTest board;
    board.build(1, {{32, 1, 1, 32, 1, 1, 1, 1, 1, 32, 1}}, false);
    // When a type 1 board holds cells of code 32, the goal is their number. Cells are given as
    // (column, row), so the third one is (9, 0).
    EXPECT_EQ(board.level()->target, 3);
    EXPECT_EQ(board.level()->reaperCells, (Cells{{0, 0}, {3, 0}, {9, 0}}));

    // Without any 32 the goal is random between 7 and 10. Twenty seeds make a value outside that
    // range likely to show.
    for (unsigned seed = 0; seed < 20; ++seed) {
        eng::seedRandom(seed);
        board.build(1, {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, false);
        EXPECT_GE(board.level()->target, 7);
        EXPECT_LE(board.level()->target, 10);
    }

    // Type 2 counts 30, 31 and 33 over the whole list, even past the last complete row.
    board.build(2, {{30, 30, 31, 32, 1, 1, 1, 1, 1, 1, 1}, {33}}, false);
    // Two 30s, one 31 and the 33 in the incomplete second row make 4. The 32 does not count for
    // this type.
    EXPECT_EQ(board.level()->target, 4);

    board.build(3, {{0, 0, 0, 0, 0, 0, 12, 1, 1, 0, 0, 0, 0, 0, 0}}, false);
    EXPECT_EQ(board.level()->target, 1);
    EXPECT_EQ(board.level()->anchorCells, (Cells{{6, 0}}));
}

TEST(LevelMatrix, ScoreAnchorsGearsAndMoves) {
    mqtest::BoardTest board;
    board.build(1,
                {{1, 15, 0, 2, 12, 15, 0, 3, 0, 0, 0},
                 {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 {0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                false);
    Level* level = board.level();
    // Empty cells score nothing: the rows hold 6, 11, 0 and 1 bubbles, so the top score is 18 *
    // 100 = 1800.
    EXPECT_EQ(level->maxScore, (6 + 11 + 1) * 100);
    EXPECT_EQ(level->movesLeft, 20);
    // Hubs first, then every top cell.
    ASSERT_EQ(level->anchorCells.size(), 12u);
    EXPECT_EQ(level->anchorCells[0], Vec2(4, 0));
    EXPECT_EQ(level->anchorCells[1], Vec2(0, 0));
    EXPECT_EQ(level->anchorCells[11], Vec2(10, 0));
    EXPECT_EQ(level->bigCageCells, (Cells{{4, 0}}));
    // Gears from the bottom row up, right to left.
    EXPECT_EQ(level->gearCells, (Cells{{1, 3}, {5, 0}, {1, 0}}));
    // The matrix is indexed [row][column], the reverse of the (column, row) order in the Vec2
    // lists. Empty cells are null.
    EXPECT_EQ(level->bubbleMatrix[0][2], nullptr);
    EXPECT_EQ(level->bubbleMatrix[1][3]->row, 1);
    EXPECT_EQ(level->bubbleMatrix[1][3]->column, 3);
}

TEST(LevelMatrix, TwoRowsWithFiveEmptyCellsScore1700) {
    mqtest::BoardTest board;
    board.build(2, {{1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1}, {1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1}}, false);
    // Of 22 cells, 17 hold a bubble, each worth 100.
    EXPECT_EQ(board.level()->maxScore, 1700);
}

TEST(LevelMatrix, AddRowAppendsEmptyRowsAndUpdatesTheRowCount) {
    mqtest::BoardTest board;
    std::vector<std::vector<int>> rows(10, std::vector<int>(11, 1));
    board.build(1, rows, false);
    board.level()->addRow(1);
    ASSERT_EQ(board.level()->bubbleMatrix.size(), 11u);
    EXPECT_EQ(board.level()->bubbleMatrix.back(), std::vector<Bubble*>(11, nullptr));
    // The matrix and the static row count have to grow together, since the Level constructor and
    // other code take the row count from the static.
    EXPECT_EQ(LevelReadFromJson::total_row, 11);
}

TEST(LevelMatrix, AShortListIsReportedNotReadPast) {
    mqtest::BoardTest board;
    LevelReadFromJson::readFromText(mqtest::levelText(1, {{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3}}), "t");
    LevelReadFromJson::total_row = 3;  // statics out of step with the list
    mqtest::LogCapture log;
    Level level(1, Level::CLEAR_THE_TOP);
    // Three rows ask for 33 codes but the list has 11. The matrix still gets its full size, the
    // cells without a code are null, and only the 11 real bubbles score.
    ASSERT_EQ(level.bubbleMatrix.size(), 3u);
    EXPECT_EQ(level.bubbleMatrix[2][10], nullptr);
    EXPECT_EQ(level.maxScore, 1100);
    EXPECT_TRUE(log.contains("fewer than", eng::LogLevel::Error));
}

TEST(LevelMatrix, ACodeTheGameDoesNotPlayIsNamedAndKeptInItsCell) {
    mqtest::BoardTest board;
    LevelReadFromJson::readFromText(mqtest::levelText(1, {{1, 75, 3, -4, 0, 0, 0, 0, 0, 0, 0}}),
                                    "t");
    mqtest::LogCapture log;
    Level level(1, Level::CLEAR_THE_TOP);
    EXPECT_TRUE(log.contains("(1, 0) has kind code 75", eng::LogLevel::Warning));
    // Both 75 and -4 are codes the game does not play; the first one found is reported and the
    // second stays silent.
    EXPECT_FALSE(log.contains("code -4"));  // named once per level
    ASSERT_NE(level.bubbleMatrix[0][1], nullptr);
    EXPECT_EQ(level.bubbleMatrix[0][1]->image_id, 75);
}

}  // namespace
