// The level designers' checker on small files: what the game plays is accepted, with a warning
// where a designer would want one; what it cannot play is refused with one clear message.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "game/board_fixture.h"
#include "headless/level_check.h"

namespace {

using Rows = std::vector<std::vector<int>>;

// Writes small level texts to a file, runs the checker on it and parses the line it returns as
// JSON. An accepted level sets ok and gives a target and a warnings array; a refused one clears ok
// and gives an error member. The tests go through tables of such texts and look for a fragment of
// the expected message, so the rest of the wording may change.
class LevelCheck : public ::testing::Test {
  protected:
    LevelCheck() {
        // The process id and the fixture's address keep test processes running side by side from
        // writing the same level.json.
        dir_ = std::filesystem::temp_directory_path() /
               ("mq_level_check_" + std::to_string(::getpid()) + "_" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
    }
    ~LevelCheck() override {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Checks a file of the given text; the checker's line, parsed.
    rapidjson::Document check(const std::string& text, bool& ok) {
        const std::filesystem::path file = dir_ / "level.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the checker opens it. Each call overwrites the previous case's file.
        std::ofstream(file) << text;
        // Reseeded for each check, so a case's random draws don't depend on the cases before it.
        eng::seedRandom(3);
        line_ = checkLevelFile(file.string(), ok);
        rapidjson::Document doc;
        doc.Parse(line_.c_str());
        return doc;
    }

    // One warning a line, so a single find covers them all. The placeholder avoids indexing a
    // missing member, which RapidJSON asserts against.
    static std::string warningsOf(const rapidjson::Document& doc) {
        std::string all;
        if (!doc.HasMember("warnings")) return "<no warnings array>";
        for (const auto& w : doc["warnings"].GetArray()) all += std::string(w.GetString()) + "\n";
        return all;
    }

    mqtest::BoardTest board_;
    std::filesystem::path dir_;
    std::string line_;
};

Rows rows(std::initializer_list<std::vector<int>> list) {
    return Rows(list);
}

// Parentheses matter: braces would make a two-element row of 11 and 0.
const std::vector<int> kEmptyRow(11, 0);
const std::vector<int> kFullRow(11, 1);

TEST_F(LevelCheck, AcceptsWhatTheGamePlaysAndSaysWhatADesignerShouldKnow) {
    std::vector<int> reapers(11, 1);
    reapers[5] = 32;
    // The 31 in column 3 reaches over the 30 in column 4. As the second row of its board, it is
    // reported at (4, 1), column first, and both cages count towards the target of 2.
    std::vector<int> cageOverCub(11, 0);
    cageOverCub[3] = 31;
    cageOverCub[4] = 30;
    std::vector<int> hubOnTop(15, 0);
    hubOnTop[8] = 12;
    struct Case {
        const char* name;
        std::string text;
        const char* warning;  // a text one of the warnings holds
        // -1 leaves the target unchecked, for a goal drawn at random.
        int target;
    } cases[] = {
        {"full bottom row",
         mqtest::levelText(2, rows({kEmptyRow, {1, 1, 2, 2, 30, 3, 3, 4, 4, 1, 1}})),
         "the bottom row 1 holds a bubble at (0, 1)", 1},
        // The game drops the incomplete row but counts the cages in it.
        {"incomplete last row",
         mqtest::levelText(2, rows({{1, 1, 30, 1, 1, 1, 1, 1, 1, 1, 1}, kEmptyRow, {1, 30}})),
         "the last row is incomplete: 2 of 11 cells, which the game drops; the target still "
         "counts the 1 cage in it, so it can never be met",
         2},
        {"big cage over a cub", mqtest::levelText(2, rows({kFullRow, cageOverCub, kEmptyRow})),
         "cell at (4, 1) covers the kind-30 bubble there", 2},
        {"hub on row 0", mqtest::levelText(3, {hubOnTop, std::vector<int>(15, 0)}),
         "the hub at (8, 0) is on row 0", 1},
        {"random goal", mqtest::levelText(1, rows({kFullRow, kEmptyRow})),
         "with no reaper the goal is drawn at random", -1},
        // One reaper, and ten empty top cells already collected.
        {"won before the first shot",
         mqtest::levelText(
             1, rows({{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kFullRow, reapers, kFullRow, kEmptyRow})),
         "won before the first shot: its 10 empty top cells count as collected and meet the goal "
         "of 1 reaper",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        const rapidjson::Document doc = check(c.text, ok);
        ASSERT_TRUE(ok) << line_;
        // Stops here on an error line, since the lookups below need the members of an accepted
        // level.
        ASSERT_TRUE(doc.IsObject() && !doc.HasMember("error")) << line_;
        EXPECT_NE(warningsOf(doc).find(c.warning), std::string::npos) << warningsOf(doc);
        if (c.target >= 0) {
            EXPECT_EQ(doc["target"].GetInt(), c.target);
        }
    }
}

// Each row avoids a warning from the table above: a full top row has no empty cells to count as
// collected, the single reaper fixes the goal, and the empty last row keeps the bottom clear.
TEST_F(LevelCheck, AShippedShapeOfBoardHasNoWarnings) {
    std::vector<int> reapers(11, 1);
    reapers[5] = 32;
    bool ok = false;
    const rapidjson::Document doc =
        check(mqtest::levelText(1, rows({kFullRow, kFullRow, reapers, kFullRow, kEmptyRow})), ok);
    ASSERT_TRUE(ok) << line_;
    EXPECT_TRUE(doc["warnings"].GetArray().Empty()) << warningsOf(doc);
}

TEST_F(LevelCheck, RefusesWhatTheGameCannotSensiblyPlayWithOneMessage) {
    std::string tallBoard = "{\"leveltype\": 1, \"move\": 20, \"a\": [1";
    // Starts at 1 because the text already holds the first cell: 1 + 11010 zeros = 11011 cells, or
    // 1001 rows of 11, one over the limit. That first 1 keeps the board from being empty.
    for (int i = 1; i < 1001 * 11; ++i) tallBoard += ",0";
    tallBoard += "]}";
    struct Case {
        const char* name;
        std::string text;
        // A fragment of the message. In the syntax case the second comma of "2,," is the 14th
        // character of the third line, hence column 14.
        const char* error;
    } cases[] = {
        {"no shots", mqtest::levelText(1, rows({kFullRow, kEmptyRow}), 0), "\"move\" is 0"},
        {"negative shots", mqtest::levelText(1, rows({kFullRow, kEmptyRow}), -4), "\"move\" is -4"},
        {"too many shots", mqtest::levelText(1, rows({kFullRow, kEmptyRow}), 1000),
         "\"move\" is 1000, more than the 999 shots"},
        {"no bubble", mqtest::levelText(1, rows({kEmptyRow, kEmptyRow})),
         "the board has no bubble"},
        {"no complete row", "{\"leveltype\": 1, \"move\": 20, \"a\": [1, 2, 3]}",
         "the board has no complete row"},
        {"too many rows", tallBoard, "the board has 1001 rows, more than the 1000"},
        {"syntax error", "{\"leveltype\": 1,\n  \"move\": 20,\n  \"a\": [1, 2,, 3]}",
         "does not parse: Invalid value (line 3, column 14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected result, so a checker that never wrote it would
        // fail the test.
        bool ok = true;
        const rapidjson::Document doc = check(c.text, ok);
        EXPECT_FALSE(ok);
        ASSERT_TRUE(doc.IsObject() && doc.HasMember("error")) << line_;
        EXPECT_NE(std::string(doc["error"].GetString()).find(c.error), std::string::npos) << line_;
    }
}

}  // namespace
