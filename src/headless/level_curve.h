#pragma once

#include <array>
#include <string>
#include <utility>

// The difficulty curve of the 360 levels, laid out as the level map shows them: 18 pages of 20.
// Difficulty rises page by page; within a page every fifth level is a hard one and the level
// after it a breather, easier than its page. Each level's place on the curve asks the automatic
// player's tries to win within a band of rates, and the level designer's tool tunes every level
// into its band.
namespace level_curve {

constexpr int kLevels = 360;
constexpr int kLevelsPerPage = 20;
constexpr int kPages = kLevels / kLevelsPerPage;

enum class Role { Normal, Hard, Breather };

// The frames players meet, at which the levels are tuned and proven: the default window's
// (576 x 1024, a 9:16 phone), a tall phone's (473 x 1024, what a 390 x 844 screen shows of the
// design) and the whole design frame (768 x 1024: tablets and wide windows). A level fits only
// when it fits at all three.
constexpr std::array<std::pair<int, int>, 3> kProofFrames{{{576, 1024}, {473, 1024}, {768, 1024}}};

// 1-based page of a level (1..18); 0 for a number off the map.
int pageOf(int level);
Role roleOf(int level);
const char* roleName(Role role);

// The share of tries that should win, low and high inclusive: at least 90 % on the first page,
// 30 to 60 % on the last; a hard level asks what a page three further on asks, a breather what
// a page three back asks. A band is 0.3 wide, so five tries can always land in it.
struct Band {
    double low = 0;
    double high = 1;
    bool holds(double rate) const { return rate >= low - 1e-9 && rate <= high + 1e-9; }
};
Band bandOf(int level);

// The bands as a table, one line per page: page, normal, hard and breather bands.
std::string bandTable();

}  // namespace level_curve
