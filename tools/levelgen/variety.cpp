/*
 * Builds the board of each level and measures how much the boards differ from one another, then
 * sets the results against fixed goals. One pass over the levels gathers counts, with rotating
 * boards (type 3) kept apart from the scrolling ones: the former are compared by bubble count, the
 * latter by outline and symmetry. The shares and the growth are worked out after that pass, since
 * whether an outline is unique is known only once all boards are counted.
 */
#include <algorithm>
#include <cstdio>
#include <map>

#include "board_maker.h"
#include "designs.h"
#include "headless/level_curve.h"
#include "motifs.h"

namespace {

int countOf(const std::vector<std::vector<int>>& cells, int value) {
    int n = 0;
    for (const auto& row : cells)
        for (int v : row) n += v == value ? 1 : 0;
    return n;
}

}  // namespace

std::string varietyReport(const std::vector<LevelEntry>& levels, bool* ok) {
    std::map<std::string, int> outlines;  // the cells a board fills, and how many levels
    std::map<std::string, int> families;
    std::vector<std::string> keys(levels.size());
    int scrolling = 0, asymmetric = 0, handmade = 0;
    double wheelEarly = 0, wheelLate = 0;
    int wheelsEarly = 0, wheelsLate = 0;
    std::string failures;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelEntry& e = levels[i];
        Board b;
        std::string error;
        // A board that cannot be made is left out of the counts, but its line in `failures` is
        // enough to turn `ok` false.
        if (!makeBoard(e, &b, &error)) {
            failures += "level " + std::to_string(e.level) + ": " + error + "\n";
            continue;
        }
        // Playable as the game's rules want: an empty top cell of a clear-the-top board counts
        // as cleared before the first shot, and a rotating board turns about its hub.
        if (e.type == 1)
            for (int v : b.cells[0])
                if (v == 0) {
                    failures += "level " + std::to_string(e.level) +
                                ": a clear-the-top board with an empty top cell\n";
                    // One report a level is enough, however many top cells are empty.
                    break;
                }
        if (e.type == 3 && countOf(b.cells, 12) == 0)
            failures += "level " + std::to_string(e.level) + ": a rotating board without a hub\n";
        Mask m;
        int bubbles = 0;
        // The key records which cells are filled, not their kinds: rows {5, 0} and {0, 3} give
        // "#./.#/". The slash keeps boards with different row lengths apart.
        std::string key;
        for (const auto& row : b.cells) {
            std::vector<bool> r;
            for (int v : row) {
                r.push_back(v != 0);
                bubbles += v != 0 ? 1 : 0;
                key += v != 0 ? '#' : '.';
            }
            key += '/';
            m.push_back(r);
        }
        // The family is the design's name up to its first dot; without a dot, find returns npos
        // and substr keeps the whole name.
        const std::string family = e.handmade() > 0  ? "hand-made"
                                   : e.design == "-" ? "blocks"
                                                     : e.design.substr(0, e.design.find('.'));
        if (e.type == 3) {
            const int page = level_curve::pageOf(e.level);
            // Pages 4 to 12 go into neither mean.
            if (page <= 3) {
                wheelEarly += bubbles;
                ++wheelsEarly;
            } else if (page >= 13) {
                wheelLate += bubbles;
                ++wheelsLate;
            }
            ++families["wheel " + family];
            continue;
        }
        ++scrolling;
        handmade += e.handmade() > 0 ? 1 : 0;
        ++outlines[key];
        keys[i] = key;
        ++families[family];
        if (!maskSymmetric(m)) ++asymmetric;
    }
    int own = 0, most = 0;
    // Keys stay empty for rotating boards and for boards that failed, so those are skipped.
    for (const std::string& k : keys)
        if (!k.empty() && outlines[k] == 1) ++own;
    for (const auto& [k, n] : outlines) most = std::max(most, n);
    // With no scrolling boards the shares are 0, which misses the goals rather than dividing by
    // zero.
    const double ownShare = scrolling ? 100.0 * own / scrolling : 0;
    const double asymShare = scrolling ? 100.0 * asymmetric / scrolling : 0;
    const double early = wheelsEarly ? wheelEarly / wheelsEarly : 0;
    const double late = wheelsLate ? wheelLate / wheelsLate : 0;
    // Means of 20 early and 30 late bubbles give 1.5, just enough; no early boards gives 0, a
    // miss.
    const double growth = early > 0 ? late / early : 0;
    *ok = failures.empty() && ownShare >= 90 && most <= 3 && asymShare >= 30 && growth >= 1.5;
    char line[512];
    std::string out = failures;
    std::snprintf(line, sizeof line,
                  "scrolling boards: %d (%d hand-made), %zu distinct outlines; %d (%.1f %%) with "
                  "an outline of their own; the most reused outline serves %d; %d (%.1f %%) "
                  "asymmetric\n",
                  scrolling, handmade, outlines.size(), own, ownShare, most, asymmetric, asymShare);
    out += line;
    std::snprintf(line, sizeof line,
                  "rotating boards: %.1f bubbles on pages 1-3 (%d boards), %.1f on pages 13-18 "
                  "(%d boards): %.2fx\n",
                  early, wheelsEarly, late, wheelsLate, growth);
    out += line;
    out += "designs by outline:";
    int column = 0;
    for (const auto& [f, n] : families) {
        // A new line starts before the first family and after each sixth.
        std::snprintf(line, sizeof line, "%s %s %d", column % 6 == 0 ? "\n " : ",", f.c_str(), n);
        out += line;
        ++column;
    }
    out += "\n";
    out += *ok ? "variety: every goal met\n" : "variety: a goal is not met\n";
    return out;
}
