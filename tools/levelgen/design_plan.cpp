/*
 * Gives a named design to the levels that need one, trying candidates until makeBoard can build
 * the level with it. A first pass counts the outlines and families of the kept boards; a second
 * walks the levels in order, choosing and updating the tallies as it goes. Those tallies keep
 * outlines from repeating, so a choice depends on the levels before it as well as on the level's
 * own seed. Rotating boards (type 3) take a shorter path with their own list of recent families.
 */
#include <algorithm>
#include <map>
#include <set>

#include "board_maker.h"
#include "designs.h"
#include "headless/level_curve.h"
#include "motifs.h"
#include "rng.h"

namespace {

// The '/' after each row keeps shapes of different widths apart: rows "##" and ".." give "##/../",
// a single row "##.." gives "##../".
std::string maskKey(const Mask& m) {
    std::string key;
    for (const auto& row : m) {
        for (bool b : row) key += b ? '#' : '.';
        key += '/';
    }
    return key;
}

// Any value but 0 counts as filled, so boards differing only in colours or kinds share a mask.
Mask maskOfBoard(const Board& b) {
    Mask m;
    for (const auto& row : b.cells) {
        std::vector<bool> r;
        for (int v : row) r.push_back(v != 0);
        m.push_back(r);
    }
    return m;
}

bool isLetter(const std::string& name) {
    return name.rfind("letter-", 0) == 0;
}

// The rotating board's rings round the hub, growing with the pages; a hard level a ring more.
int wheelSize(int level) {
    const int page = level_curve::pageOf(level);
    const level_curve::Role role = level_curve::roleOf(level);
    int size = page <= 3 ? 2 : page <= 9 ? 3 : 4;
    // The clamp holds the ends: a breather on page 2 stays at 2 and a hard level on page 12 stays
    // at 4.
    if (role == level_curve::Role::Hard) size += 1;
    if (role == level_curve::Role::Breather) size -= 1;
    return std::clamp(size, 2, 4);
}

}  // namespace

// Rewrites `design`, and sometimes `size`, in place. With `only` filled, levels outside it keep
// the design they have; those inside follow `redraw` like the rest.
void chooseDesigns(std::vector<LevelEntry>& levels, bool redraw, const std::set<int>& only) {
    std::map<std::string, int> maskUses;
    std::map<std::string, int> familyUses;
    int scrolling = 0, asymmetric = 0;
    std::vector<std::string> recent;  // the families of the last scrolling boards
    std::vector<std::string> recentWheels;
    std::string lastPattern;
    // The outlines of the hand-made boards and of the designs kept are taken first.
    auto kept = [&](const LevelEntry& e) {
        if (e.handmade() > 0) return true;
        // A level outside `only` that still has "-" is not kept and gets a design drawn.
        if (!only.empty() && !only.count(e.level)) return e.design != "-";
        return !redraw && e.design != "-";
    };
    for (const LevelEntry& e : levels) {
        if (!kept(e) || e.type == 3) continue;
        Board b;
        std::string error;
        // Counting all kept boards before any choice lets an early level avoid an outline kept on
        // a later one.
        if (makeBoard(e, &b, &error)) ++maskUses[maskKey(maskOfBoard(b))];
        // The family is the part of the design name before the first '.'.
        if (e.handmade() == 0) ++familyUses[e.design.substr(0, e.design.find('.'))];
    }
    const std::vector<std::string> families = outlineNames(1);
    const std::vector<std::string> wheelFamilies = outlineNames(3);
    for (LevelEntry& e : levels) {
        if (kept(e)) {
            if (e.handmade() > 0) e.design = "-";
            if (e.type == 3) {
                recentWheels.push_back(e.design.substr(0, e.design.find('.')));
                if (recentWheels.size() > 6) recentWheels.erase(recentWheels.begin());
            } else {
                if (e.handmade() == 0) {
                    recent.push_back(e.design.substr(0, e.design.find('.')));
                    if (recent.size() > 12) recent.erase(recent.begin());
                }
                ++scrolling;
                Board b;
                std::string error;
                if (makeBoard(e, &b, &error) && !maskSymmetric(maskOfBoard(b))) ++asymmetric;
            }
            continue;
        }
        // A generator per level makes its draws independent of how many numbers other levels used.
        // The casts widen before shifting, so the seed's bits are not lost.
        LevelRng rng(0x64657369676eull ^ (static_cast<std::uint64_t>(e.level) << 16) ^
                     (static_cast<std::uint64_t>(e.seed) << 32));
        const std::vector<std::string>& patterns = patternNames(e.type);
        std::string pattern;
        // Draws again until the pattern differs from the last one drawn here, which needs lists of
        // more than one pattern. Kept levels do not change `lastPattern`.
        do {
            pattern = patterns[rng.below(static_cast<int>(patterns.size()))];
        } while (pattern == lastPattern);
        lastPattern = pattern;
        if (e.type == 3) {
            if (redraw) e.size = wheelSize(e.level);  // a single level keeps its size
            const int page = level_curve::pageOf(e.level);
            // Thin designs on the first pages, thick ones from the middle on.
            std::vector<std::string> order = wheelFamilies;
            for (int i = 0; i + 1 < static_cast<int>(order.size()); ++i)
                std::swap(order[i], order[i + rng.below(static_cast<int>(order.size()) - i)]);
            // Families not seen on the last rotating boards first; sparse snowflakes stay on
            // the early pages.
            std::stable_partition(order.begin(), order.end(), [&](const std::string& f) {
                return std::find(recentWheels.begin(), recentWheels.end(), f) == recentWheels.end();
            });
            if (page >= 13) std::erase(order, std::string("snowflake"));
            // Pages 1 to 4 are thin, 10 and up thick, and those between are left to the draw.
            const bool thick = page >= 10 || (page >= 5 && rng.chance(50));
            const int turn = rng.below(6);
            e.design = "-";
            for (const std::string& family : order) {
                for (int k = 0; k < 6; ++k) {
                    // Variants 0 to 5 are thin and 6 to 11 thick. A thick design with turn 4 tries
                    // 10, 11, 6, 7, 8, 9.
                    Design d{family, (turn + k) % 6 + (thick ? 6 : 0), pattern};
                    // makeBoard reads the design from the entry, so it is set before the trial and
                    // put back to "-" on failure, which the test after the loop relies on.
                    e.design = designName(d);
                    Board board;
                    std::string error;
                    if (makeBoard(e, &board, &error)) break;
                    e.design = "-";
                }
                if (e.design == "-") continue;
                recentWheels.push_back(family);
                if (recentWheels.size() > 6) recentWheels.erase(recentWheels.begin());
                break;
            }
            continue;
        }
        ++scrolling;
        // Families in a weighted random order: pictures three times as likely as letters.
        std::vector<std::pair<int, std::string>> keyed;
        for (const std::string& f : families)
            keyed.push_back({rng.below(1000) / (isLetter(f) ? 1 : 3), f});
        // The lowest key is tried first; equal keys fall back to the order of the names.
        std::sort(keyed.begin(), keyed.end());
        // Aims at four asymmetric boards in ten, this one included in `scrolling`: as the fifth
        // board it wants asymmetry with one so far (10 < 20) but not with two (20 < 20).
        const bool wantAsymmetric = asymmetric * 10 < (scrolling - 1) * 4 + 4;
        // The division is whole: 45 boards over 20 families allow 5 uses of a family.
        const int fairShare = 1 + static_cast<int>(scrolling / families.size()) + 2;
        Design chosen;
        bool found = false;
        std::string chosenKey;
        bool chosenAsym = false;
        // A picture needs six rows to be seen for what it is; a board too small for any
        // picture grows by a row.
        constexpr int kFewestPictureRows = 6;
        const int planned = e.size;
        const int first = std::max(planned, kFewestPictureRows);
        // Five passes at one size, each dropping one more rule, then five a row taller. Pass 0
        // holds all rules, 1 drops the wanted symmetry, 2 the recent families, 3 the fair share,
        // and 4 lets an outline already used once or twice come back. Attempt 7 is thus pass 2 at
        // one extra row.
        for (int attempt = 0; attempt < 10 && !found; ++attempt) {
            const int relax = attempt % 5;
            e.size = first + attempt / 5;
            {
                for (const auto& [key, family] : keyed) {
                    if (found) break;
                    const bool seen =
                        std::find(recent.begin(), recent.end(), family) != recent.end();
                    if (relax < 2 && seen) continue;
                    if (relax < 3 && familyUses[family] >= fairShare) continue;
                    const int variants = variantsOf(e.type, family);
                    std::vector<int> vs(variants);
                    for (int i = 0; i < variants; ++i) vs[i] = i;
                    for (int i = 0; i + 1 < variants; ++i)
                        std::swap(vs[i], vs[i + rng.below(variants - i)]);
                    for (int v : vs) {
                        Design d{family, v, pattern};
                        Mask m;
                        std::string error;
                        if (!drawOutline(d, e.type, e.size, &m, &error)) continue;
                        const bool asym = !maskSymmetric(m);
                        if (relax < 1 && wantAsymmetric != asym) continue;
                        const std::string k = maskKey(m);
                        const int uses = maskUses.count(k) ? maskUses[k] : 0;
                        if (uses > (relax < 4 ? 0 : 2)) continue;
                        // The level's kinds must find their places on it.
                        e.design = designName(d);
                        Board board;
                        // A failed trial leaves its name in the entry; it is overwritten by the
                        // next trial, the fallback or the final assignment.
                        if (!makeBoard(e, &board, &error)) continue;
                        chosen = d;
                        chosenKey = k;
                        chosenAsym = asym;
                        found = true;
                        break;
                    }
                }
            }
        }
        if (!found) {  // keeps the block shapes of its seed
            // The trials may have raised the size, so the planned one is restored along with "-".
            e.size = planned;
            e.design = "-";
            continue;
        }
        // Tallies change only once a design is settled, so rejected candidates do not count
        // against later levels. The entry keeps the size that worked, so a planned 4 comes out as
        // 6 or 7.
        ++maskUses[chosenKey];
        ++familyUses[chosen.outline];
        if (chosenAsym) ++asymmetric;
        recent.push_back(chosen.outline);
        if (recent.size() > 12) recent.erase(recent.begin());
        e.design = designName(chosen);
    }
}
