/*
 * Checks how game progress (highest unlocked level, stars and best scores per level) moves between
 * the static tables of LevelPage, their comma-separated text form and the key-value store. The
 * early tests cover the text alone: the readers fill a table in place, and the writer's output
 * must read back unchanged. The later ones go through the store, loading with loadProgress and
 * saving with recordWin followed by writeProgress. The tables and the store outlive a single test,
 * so the fixture resets both and gives the store a directory of its own.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/user_default.h"
#include "screens/level_page.h"
#include "screens/win_loose.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

class SavedProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run side by side out of each other's
        // files.
        dir_ = fs::temp_directory_path() /
               (std::string("mq_progress_") + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // An instance left by an earlier test must go before the directory is set, so that the
        // next getInstance starts on this test's directory.
        eng::UserDefault::destroyInstance();
        eng::UserDefault::setDataDirectory(dir_.string());
        LevelPage::levelStars.assign(LevelPage::total_levels, 0);
        LevelPage::levelBestScores.assign(LevelPage::total_levels, 0);
        // Loading clamps to 1..360, so a 0 still seen after loadProgress would mean the value was
        // never set.
        LevelPage::unlockedLevelNo = 0;
    }
    void TearDown() override {
        eng::UserDefault::destroyInstance();
        fs::remove_all(dir_);
    }
    static eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

    fs::path dir_;
};

// The first entries of a table, for short comparisons.
std::vector<int> head(const std::vector<int>& table, std::size_t n) {
    // n must not exceed the table's size, or the end iterator would run past the table.
    return std::vector<int>(table.begin(), table.begin() + static_cast<long>(n));
}

TEST_F(SavedProgressTest, ReaderOverAnExistingTable) {
    struct Case {
        const char* text;
        std::vector<int> expected;  // the first six entries after reading over 9,9,9,9,9,9
    };
    const Case cases[] = {
        {"3,,x,2", {3, 9, 0, 2, 9, 9}},            // empty piece kept, non-number 0, rest kept
        {"", {9, 9, 9, 9, 9, 9}},                  // an empty text changes nothing
        {"1,2,", {1, 2, 9, 9, 9, 9}},              // a trailing comma adds no piece
        {" 4, \t,-2,7x,+5", {4, 9, -2, 7, 5, 9}},  // blanks skipped, sign read, stops at x
        {",,,,,1", {9, 9, 9, 9, 9, 1}},
        {"99999999999,-99999999999", {INT_MAX, INT_MIN, 9, 9, 9, 9}},
        {"-,+", {0, 0, 9, 9, 9, 9}},  // a sign alone is no number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The 9 marks untouched entries: "3,,x,2" gives 3, 9, 0, 2, which tells a skipped piece
        // (still 9) from an unreadable one (0).
        LevelPage::levelStars.assign(LevelPage::total_levels, 9);
        LevelPage::stringtoarrayforstars(c.text);
        EXPECT_EQ(head(LevelPage::levelStars, 6), c.expected);
        EXPECT_EQ(LevelPage::levelStars.back(), 9);
        EXPECT_EQ(LevelPage::levelStars.size(), 360u);
    }
}

TEST_F(SavedProgressTest, ScoresReaderFillsOnlyTheScoresTable) {
    LevelPage::stringtoarrayforscores("1500,,300");
    EXPECT_EQ(head(LevelPage::levelBestScores, 3), (std::vector<int>{1500, 0, 300}));
    EXPECT_EQ(head(LevelPage::levelStars, 3), (std::vector<int>{0, 0, 0}));
}

TEST_F(SavedProgressTest, PiecesBeyondTheLastLevelAreIgnored) {
    mqtest::LogCapture log;
    std::string text;
    // Writes 400 pieces and a trailing comma; the log must still say 400, as that comma adds no
    // piece.
    for (int i = 0; i < 400; ++i) text += std::to_string(i % 4) + ",";
    LevelPage::stringtoarrayforstars(text);
    EXPECT_EQ(LevelPage::levelStars.size(), 360u);
    EXPECT_EQ(LevelPage::levelStars[359], 359 % 4);
    EXPECT_TRUE(log.contains("400 entries, more than the 360"));
}

TEST_F(SavedProgressTest, WriterEncodingAndRoundTrip) {
    EXPECT_EQ(WinLoose::starValueToString({3, 0, 12}, 3), "3,0,12");
    EXPECT_EQ(WinLoose::starValueToString({3, 0, 12}, 0), "");
    // A count above the table's size stops at its end, so 7 gives the same text as 3.
    EXPECT_EQ(WinLoose::starValueToString({3, 0, 12}, 7), "3,0,12");
    EXPECT_EQ(WinLoose::starValueToString({-4, 5}, 2), "-4,5");

    std::vector<int> scores(360);
    // 37 and the prime 10007 make all 360 scores differ, so a shifted or swapped entry shows up:
    // level index 270 holds 9990, and 271 wraps to 20.
    for (int i = 0; i < 360; ++i) scores[static_cast<std::size_t>(i)] = i * 37 % 10007;
    const std::string text = WinLoose::starValueToString(scores, 360);
    // 360 values need 359 separators, with none after the last.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 359);
    EXPECT_NE(text.back(), ',');
    LevelPage::stringtoarrayforscores(text);
    EXPECT_EQ(LevelPage::levelBestScores, scores);
}

TEST_F(SavedProgressTest, LoadFromTheStore) {
    // First start: no keys at all.
    LevelPage::loadProgress();
    EXPECT_EQ(LevelPage::unlockedLevelNo, 1);
    EXPECT_EQ(LevelPage::levelStars, std::vector<int>(360, 0));

    // The stored values replace what is in memory, every time.
    store()->setIntegerForKey("unlockedLevels", 21);
    store()->setStringForKey("StarValues", "3,2,1");
    store()->setStringForKey("BestScores", "9000,800,70");
    // Higher than the stored 21, to show that loading takes the stored value and not the larger of
    // the two.
    LevelPage::unlockedLevelNo = 300;
    LevelPage::loadProgress();
    EXPECT_EQ(LevelPage::unlockedLevelNo, 21);
    EXPECT_EQ(head(LevelPage::levelStars, 4), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(head(LevelPage::levelBestScores, 4), (std::vector<int>{9000, 800, 70, 0}));
}

TEST_F(SavedProgressTest, UnlockedLevelOutsideTheLevelsIsClampedInMemoryOnly) {
    for (auto [stored, used] : {std::pair{0, 1}, {-5, 1}, {361, 360}, {INT_MAX, 360}}) {
        SCOPED_TRACE(stored);
        mqtest::LogCapture log;
        store()->setIntegerForKey("unlockedLevels", stored);
        LevelPage::loadProgress();
        EXPECT_EQ(LevelPage::unlockedLevelNo, used);
        // The store keeps the raw value: after loading 361 the game uses 360, but the key still
        // reads 361.
        EXPECT_EQ(store()->getIntegerForKey("unlockedLevels"), stored);
        EXPECT_TRUE(log.contains("\"unlockedLevels\" is " + std::to_string(stored)));
    }
}

TEST_F(SavedProgressTest, WinUpdatesTheTablesAndTheStore) {
    struct Case {
        int unlocked, level, score, stars;  // before: level 1 has 1200 points and 2 stars
        int unlockedAfter, scoreAfter, starsAfter;
    };
    const Case cases[] = {
        {1, 1, 1500, 3, 2, 1500, 3},    // first win of level 1
        {2, 1, 900, 1, 2, 1200, 2},     // a lower score and fewer stars keep the best
        {9, 5, 10, 1, 9, 10, 1},        // a level below the highest unlocked changes nothing
        {360, 360, 50, 2, 360, 50, 2},  // the last level unlocks nothing
        {359, 359, 50, 2, 360, 50, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Every case starts again from the same tables; the store is not cleared between cases, so
        // writeProgress has to replace the text of the case before.
        LevelPage::levelStars.assign(360, 0);
        LevelPage::levelBestScores.assign(360, 0);
        LevelPage::levelStars[0] = 2;
        LevelPage::levelBestScores[0] = 1200;
        LevelPage::unlockedLevelNo = c.unlocked;
        WinLoose::recordWin(c.level, c.score, c.stars);
        WinLoose::writeProgress();
        // Levels count from 1 and the tables from 0: level 360 is entry 359.
        const auto i = static_cast<std::size_t>(c.level - 1);
        EXPECT_EQ(LevelPage::unlockedLevelNo, c.unlockedAfter);
        EXPECT_EQ(LevelPage::levelBestScores[i], c.scoreAfter);
        EXPECT_EQ(LevelPage::levelStars[i], c.starsAfter);
        EXPECT_EQ(store()->getIntegerForKey("unlockedLevels"), c.unlockedAfter);
        EXPECT_EQ(store()->getStringForKey("StarValues"),
                  WinLoose::starValueToString(LevelPage::levelStars, 360));
        EXPECT_EQ(store()->getStringForKey("BestScores"),
                  WinLoose::starValueToString(LevelPage::levelBestScores, 360));
    }
}

TEST_F(SavedProgressTest, WinOfALevelOutsideTheTablesSavesNothing) {
    mqtest::LogCapture log;
    LevelPage::unlockedLevelNo = 3;
    // As table indexes these levels would be -1, -2 and 360, all outside the 360 entries.
    for (int level : {0, -1, 361}) WinLoose::recordWin(level, 100, 3);
    EXPECT_EQ(LevelPage::unlockedLevelNo, 3);
    EXPECT_EQ(LevelPage::levelStars, std::vector<int>(360, 0));
    EXPECT_TRUE(log.contains("level 361 is not one of the 360 levels"));
}

// A win's three keys reach the file in one write: a game killed at any step of it leaves the
// old progress or the new, never a part of each.
TEST_F(SavedProgressTest, AWinKilledWhileSavingLeavesAllOldOrAllNew) {
    using Step = eng::UserDefault::WriteStep;
    for (Step step : {Step::TempOpened, Step::HalfWritten, Step::Synced, Step::Renamed,
                      Step::DirectorySynced}) {
        SCOPED_TRACE(static_cast<int>(step));
        // Each step starts from an empty directory holding only an unlocked level of 1, the old
        // progress that a kill before the rename must leave behind.
        eng::UserDefault::destroyInstance();
        fs::remove_all(dir_);
        store()->setIntegerForKey("unlockedLevels", 1);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set after the fork, so the hook exists only in the child and the parent's own writes
            // run to their end.
            eng::UserDefault::setWriteStepHook([step](Step s) {
                // SIGKILL cannot be caught, so no handler or destructor gets to finish the write.
                if (s == step) ::kill(::getpid(), SIGKILL);
            });
            // The child changes its own copy of the tables; the parent's stay zero, so the child
            // of every step begins with the same ones.
            LevelPage::unlockedLevelNo = 1;
            WinLoose::recordWin(1, 1500, 2);
            WinLoose::writeProgress();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that never reached the step would leave through _exit(0) and fail here, so a
        // step that is no longer reported cannot pass unnoticed.
        ASSERT_TRUE(WIFSIGNALED(status));

        // The parent's instance dates from before the child's win, so it is dropped to make the
        // checks read what is on disk.
        eng::UserDefault::destroyInstance();
        // The rename is the switch from old to new: killed at Synced the level is still 1, killed
        // at Renamed it is 2.
        const bool saved = step == Step::Renamed || step == Step::DirectorySynced;
        EXPECT_EQ(store()->getIntegerForKey("unlockedLevels"), saved ? 2 : 1);
        // rfind with position 0 tests for a prefix. Comparing the result with saved also demands
        // that the new text is absent when the win was not saved.
        EXPECT_EQ(store()->getStringForKey("StarValues").rfind("2,0,", 0) == 0, saved);
        EXPECT_EQ(store()->getStringForKey("BestScores").rfind("1500,0,", 0) == 0, saved);
    }
}

}  // namespace
