#include "tuner.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "board_maker.h"
#include "file_writer.h"
#include "headless/autoplay.h"
#include "headless/level_curve.h"
#include "headless/level_tally.h"
#include "headless/progress_counter.h"
#include "kinds.h"

namespace {

// Fewer moves than this make a puzzle of one lucky shot, more a chore: a level that fits only
// outside is drawn again instead. A rotating board, smaller, asks for fewer; a hand-made board
// may keep the moves it shipped with.
constexpr int kFewestMoves = 8;
int mostMoves(const LevelEntry& entry) {
    int most = entry.type == 3 ? 45 : 70;
    if (entry.handmade() > 0) {
        Board board;
        std::string error;
        if (makeBoard(entry, &board, &error)) most = std::max(most, board.moves);
    }
    return most;
}
constexpr int kMostRounds = 40;
constexpr int kMostSeeds = 12;

// Where a level's rate over all its tries should land in its band: the middle half of a normal
// level's band, the lowest third of a hard level's and the highest third of a breather's; level
// 1, the first a player meets, in the top quarter of its band. Anywhere in the band would leave
// a hard level as often as not less than 10 points below its neighbours once a proof's 40 tries
// have scattered the three rates; apart like this it stands out nearly always, and the page's
// mean still falls with the bands.
std::pair<double, double> targetOf(int level) {
    const level_curve::Band band = level_curve::bandOf(level);
    const double w = band.high - band.low;
    if (level == 1) return {band.high - w / 4, band.high};
    switch (level_curve::roleOf(level)) {
        case level_curve::Role::Hard:
            return {band.low, band.low + w / 3};
        case level_curve::Role::Breather:
            return {band.high - w / 3, band.high};
        case level_curve::Role::Normal:
            break;
    }
    return {band.low + w / 4, band.high - w / 4};
}

struct Search {
    LevelEntry* entry = nullptr;
    int tooHard = 0;        // most moves known to win too seldom
    int tooEasy = 1 << 20;  // fewest moves known to win too often
    int rounds = 0, seeds = 0;
    bool done = false, failed = false;
    // It fitted on the tuning's seeds and now plays seeds of its own: a candidate picked for
    // what its tries showed would otherwise carry their luck into the proof.
    bool checking = false;
    std::string fitted;  // what the tuning's seeds showed
    std::string file;
};

// Where the seeds of the check of a fitting candidate start: far from the tuning's.
constexpr unsigned kCheckSeeds = 100000;

std::string fileFor(const TuneOptions& o, int level) {
    return o.workDir + "/levelData" + std::to_string(level) + ".json";
}

// A hand-made board that cannot be fitted: a drawn board with the same kinds takes its place.
void replaceHandmade(LevelEntry& entry) {
    Board board;
    std::string error;
    makeBoard(entry, &board, &error);
    std::set<std::string> names;
    for (const auto& row : board.cells)
        for (int v : row)
            if (const SpecialKind* k = kindOfValue(v))
                if (kindFits(*k, entry.type)) names.insert(k->name);
    entry.kinds.assign(names.begin(), names.end());
    if (entry.kinds.size() > 3) entry.kinds.resize(3);
    entry.seed = static_cast<unsigned>(entry.level) * 100;
    entry.size = std::clamp(entry.type == 3 ? 3 : entry.size, entry.type == 3 ? 2 : 4,
                            entry.type == 3 ? 4 : 12);
}

// The board moves on to its next seed and the search starts again about the same moves.
bool reseed(Search& s, const TuneOptions& o) {
    if (++s.seeds > kMostSeeds) return false;
    if (s.entry->handmade() > 0) {
        std::fprintf(stderr, "levelgen: level %d: the hand-made board fits no moves; drawn anew\n",
                     s.entry->level);
        replaceHandmade(*s.entry);
    } else {
        ++s.entry->seed;
    }
    s.tooHard = 0;
    s.tooEasy = 1 << 20;
    return true;
}

}  // namespace

std::vector<int> tuneLevels(std::vector<LevelEntry>& levels, const std::vector<int>& which,
                            const TuneOptions& o) {
    std::vector<Search> searches;
    const std::set<int> wanted(which.begin(), which.end());
    for (LevelEntry& entry : levels) {
        if (!wanted.count(entry.level)) continue;
        Search s;
        s.entry = &entry;
        s.file = fileFor(o, entry.level);
        entry.moves = std::clamp(entry.moves, kFewestMoves, mostMoves(entry));
        searches.push_back(s);
    }
    std::vector<int> failed;
    for (int round = 1;; ++round) {
        std::vector<Search*> open;
        std::vector<AutoplayTask> tasks;
        for (Search& s : searches) {
            if (s.done || s.failed) continue;
            Board board;
            std::string error;
            while (!makeBoard(*s.entry, &board, &error)) {
                if (!reseed(s, o)) break;
            }
            if (board.cells.empty() ||
                !writeFileChecked(s.file, levelFileText(board, s.entry->moves), &error)) {
                std::fprintf(stderr, "levelgen: level %d: %s\n", s.entry->level, error.c_str());
                s.failed = true;
                continue;
            }
            open.push_back(&s);
            for (const auto& frame : o.frames)
                for (int t = 0; t < o.tries; ++t)
                    tasks.push_back(
                        {s.file,
                         o.seedBase + (s.checking ? kCheckSeeds : 0) + static_cast<unsigned>(t),
                         o.player, frame});
        }
        if (open.empty()) break;
        ProgressCounter counter("levelgen: round " + std::to_string(round), tasks.size(), "tries");
        const std::vector<AutoplayResult> results = playTries(
            tasks, o.jobs, std::nullopt, {}, [&](std::size_t finished) { counter.show(finished); });
        counter.finish();
        std::size_t next = 0;
        for (Search* s : open) {
            // The tries at each frame are a tally of their own: the level fits a frame when the
            // interval of its wins there meets the band, and it must fit every frame; the wins
            // of all frames together put it inside the band.
            LevelEntry& entry = *s->entry;
            const level_curve::Band band = level_curve::bandOf(entry.level);
            int won = 0, starred = 0, errors = 0, tries = 0;
            bool belowAtAFrame = false, aboveAtAFrame = false;
            std::string rates;
            for (std::size_t f = 0; f < o.frames.size(); ++f) {
                LevelTally tally;
                tally.band = band;
                for (int t = 0; t < o.tries; ++t) {
                    const AutoplayResult& r = results[next++];
                    ++tally.tries;
                    if (r.outcome == "won") {
                        ++tally.won;
                        if (r.stars > 0) ++tally.wonWithStars;
                    }
                    if (r.outcome == "error" || r.outcome == "untrusted") ++errors;
                }
                const auto [low, high] = tally.interval();
                if (high < band.low - 1e-9 || tally.won == 0) belowAtAFrame = true;
                if (low > band.high + 1e-9) aboveAtAFrame = true;
                won += tally.won;
                starred += tally.wonWithStars;
                tries += tally.tries;
                rates += (f ? " " : "") + std::to_string(tally.won);
            }
            const int moves = entry.moves;
            ++s->rounds;
            if (errors > 0) {
                std::fprintf(stderr, "levelgen: level %d: the automatic player met an error\n",
                             entry.level);
                s->failed = true;
                continue;
            }
            const double rate = tries > 0 ? static_cast<double>(won) / tries : 0;
            // The tuning's seeds aim for the part of the band the level's role asks for; the
            // check's seeds must find it there give or take a sixth of the band, and inside it.
            auto [aimLow, aimHigh] = targetOf(entry.level);
            if (s->checking) {
                const double slack = (band.high - band.low) / 6;
                aimLow = std::max(band.low, aimLow - slack);
                aimHigh = std::min(band.high, aimHigh + slack);
            }
            const bool below = rate < aimLow - 1e-9 || belowAtAFrame;
            const bool above = rate > aimHigh + 1e-9 || aboveAtAFrame;
            const bool starsMean = 2 * starred > won;
            const bool checked = s->checking;
            s->checking = false;
            int nextMoves = moves;
            if (below && above) {
                nextMoves = moves;  // the two samples disagree: another board
            } else if (below) {
                s->tooHard = std::max(s->tooHard, moves);
                nextMoves = s->tooEasy < (1 << 20) ? (s->tooHard + s->tooEasy) / 2
                                                   : moves + std::max(2, moves / 3);
            } else if (above) {
                s->tooEasy = std::min(s->tooEasy, moves);
                nextMoves =
                    s->tooHard > 0 ? (s->tooHard + s->tooEasy) / 2 : moves - std::max(2, moves / 4);
            } else if (starsMean && !checked) {
                s->checking = true;
                s->fitted = std::to_string(won) + " of " + std::to_string(tries) + " won (" +
                            rates + " at its frames)";
                --s->rounds;
                continue;
            } else if (starsMean) {
                s->done = true;
                std::fprintf(stderr,
                             "levelgen: level %d fits: %d moves, %s; on other seeds %d of %d "
                             "(%s)\n",
                             entry.level, moves, s->fitted.c_str(), won, tries, rates.c_str());
                continue;
            } else {
                // In the band but won mostly without a star: more moves left over at the end
                // bring the bonus bubbles' points, as long as the band holds.
                s->tooHard = std::max(s->tooHard, moves);
                nextMoves = moves + std::max(1, moves / 8);
                if (nextMoves >= s->tooEasy) nextMoves = moves;
            }
            const int most = mostMoves(entry);
            nextMoves = std::clamp(nextMoves, kFewestMoves, most);
            const bool stuck = nextMoves == moves || nextMoves <= s->tooHard ||
                               nextMoves >= s->tooEasy || s->rounds >= kMostRounds;
            if (stuck) {
                if (s->rounds >= kMostRounds || !reseed(*s, o)) {
                    s->failed = true;
                    std::fprintf(stderr, "levelgen: level %d fits no moves\n", entry.level);
                    continue;
                }
                // A new board starts from the moves that came closest.
                nextMoves = std::clamp(moves, kFewestMoves, mostMoves(entry));
            }
            entry.moves = nextMoves;
        }
    }
    for (const Search& s : searches)
        if (s.failed || !s.done) failed.push_back(s.entry->level);
    return failed;
}
