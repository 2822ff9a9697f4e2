#include "curve_plan.h"

#include <algorithm>
#include <map>
#include <set>

#include "board_maker.h"
#include "headless/level_curve.h"
#include "kinds.h"
#include "rng.h"

namespace {

// Level type by place on a page (1..20): eight clear-the-top, seven free-the-cubs and five
// rotating boards, spread so that every row of the map holds at least two types.
constexpr int kTypeByPlace[20] = {1, 2, 3, 1, 2, 1, 2, 3, 1, 2, 3, 1, 2, 1, 3, 2, 1, 2, 3, 1};

// Each kind first appears alone on a breather, two a page, with the level type it is shown on.
struct Introduction {
    int level;
    const char* kind;
    int type;
};
constexpr Introduction kIntroductions[] = {
    {6, "glass", 1},    {16, "wood", 2},       {26, "hurdle", 1},  {36, "bomb", 2},
    {46, "hidden", 1},  {56, "question", 2},   {66, "rainbow", 1}, {76, "frozen", 2},
    {86, "spelled", 1}, {96, "eliminator", 2}, {106, "gear", 1},   {116, "cage", 2},
    {126, "gabriz", 1}, {136, "base", 2},      {146, "reaper", 1}, {156, "zombie", 2},
};

const Introduction* introductionAt(int level) {
    for (const Introduction& i : kIntroductions)
        if (i.level == level) return &i;
    return nullptr;
}

// How many kinds a level of this page mixes, at most.
int kindsFor(int page, LevelRng& rng) {
    if (page <= 2) return rng.below(2);
    if (page <= 5) return 1;
    if (page <= 9) return 1 + rng.below(2);
    if (page <= 14) return 2;
    return 2 + rng.below(2);
}

// A hand-made board's kinds, read off its cells.
std::vector<std::string> kindsOnBoard(const Board& board) {
    std::set<std::string> names;
    for (const auto& row : board.cells)
        for (int v : row)
            if (const SpecialKind* k = kindOfValue(v)) names.insert(k->name);
    return {names.begin(), names.end()};
}

}  // namespace

std::vector<LevelEntry> planCurve(const std::vector<HandmadeBoard>& boards, std::string* error) {
    using level_curve::Role;
    LevelRng rng(0x6d61727277);
    std::vector<LevelEntry> levels;
    std::set<std::string> introduced;
    std::vector<std::string> order;  // kinds in the order introduced

    // The hand-made boards waiting for a place: their type and kinds.
    struct Handmade {
        int number;
        int type;
        std::vector<std::string> kinds;
        int rows;
        int colours;
        int moves;
        bool placed = false;
    };
    std::vector<Handmade> handmade;
    for (const HandmadeBoard& drawn : boards) {
        const int n = drawn.number;
        LevelEntry probe;
        probe.kinds = {"handmade-" + std::to_string(n)};
        probe.type = drawn.type;
        probe.board = drawn;
        Board board;
        std::string why;
        if (!makeBoard(probe, &board, &why)) {
            *error = why;
            return {};
        }
        std::set<int> colours;
        for (const auto& row : board.cells)
            for (int v : row)
                if (v >= 1 && v <= 9) colours.insert(v);
        handmade.push_back({n, board.type, kindsOnBoard(board),
                            static_cast<int>(board.cells.size()) - 1,
                            static_cast<int>(colours.size()), board.moves});
    }

    // The first three levels are the first three boards, one of each type.
    for (int n = 1; n <= 3; ++n)
        if (static_cast<int>(handmade.size()) < n || handmade[n - 1].number != n ||
            handmade[n - 1].type != n) {
            *error = "the first three levels need hand-made boards 1, 2 and 3, of types 1, 2, 3";
            return {};
        }

    for (int level = 1; level <= level_curve::kLevels; ++level) {
        const int page = level_curve::pageOf(level);
        const int place = (level - 1) % level_curve::kLevelsPerPage + 1;
        const Role role = level_curve::roleOf(level);
        LevelEntry entry;
        entry.level = level;
        entry.type = kTypeByPlace[place - 1];
        entry.seed = static_cast<unsigned>(level) * 100;

        if (level <= 3) {
            const Handmade& h = handmade[level - 1];
            entry.type = h.type;
            entry.kinds = {"handmade-" + std::to_string(h.number)};
            entry.size = h.rows;
            entry.colours = h.colours;
            entry.moves = h.moves;
            handmade[level - 1].placed = true;
            levels.push_back(entry);
            continue;
        }

        const Introduction* intro = introductionAt(level);
        if (intro) {
            entry.type = intro->type;
            entry.kinds = {intro->kind};
            introduced.insert(intro->kind);
            order.push_back(intro->kind);
        } else if (role == Role::Normal && page >= 2 && !introductionAt(level - 1)) {
            // A hand-made board whose kinds are all known by now keeps its place here, once the
            // curve's own boards have grown about as big: two pages a row past six.
            for (Handmade& h : handmade) {
                if (h.placed || h.type != entry.type) continue;
                if (page < 1 + 2 * (h.rows - 6)) continue;
                bool known = true;
                for (const std::string& k : h.kinds) known = known && introduced.count(k) > 0;
                if (!known) continue;
                h.placed = true;
                entry.kinds = {"handmade-" + std::to_string(h.number)};
                entry.size = h.rows;
                entry.colours = h.colours;
                entry.moves = h.moves;
                break;
            }
        }
        if (entry.handmade() == 0 && !intro) {
            // The kinds known, the newest first after its introduction.
            std::vector<std::string> fitting;
            for (const std::string& k : order)
                if (kindFits(*findKind(k), entry.type)) fitting.push_back(k);
            int wanted = std::min<int>(kindsFor(page, rng), static_cast<int>(fitting.size()));
            if (introductionAt(level - 1) &&
                kindFits(*findKind(introductionAt(level - 1)->kind), entry.type)) {
                entry.kinds.push_back(introductionAt(level - 1)->kind);
                wanted = std::max(wanted, 1);
            }
            while (static_cast<int>(entry.kinds.size()) < wanted) {
                const std::string& k = fitting[rng.below(static_cast<int>(fitting.size()))];
                if (std::find(entry.kinds.begin(), entry.kinds.end(), k) == entry.kinds.end())
                    entry.kinds.push_back(k);
            }
        }
        if (entry.handmade() == 0) {
            const int step = role == Role::Hard ? 1 : role == Role::Breather ? -1 : 0;
            if (entry.type == 3) {
                const int radius = page <= 4 ? 2 + rng.below(2) : page <= 10 ? 3 : 3 + rng.below(2);
                entry.size = std::clamp(radius + step, 2, 4);
            } else {
                const int rows = 5 + (page - 1) * 6 / 17 + rng.below(3) - 1 + step;
                entry.size = std::clamp(rows, entry.type == 2 ? 6 : 4, 12);
            }
            const int colours = page == 1    ? 3
                                : page <= 3  ? 3 + rng.below(2)
                                : page <= 7  ? 4
                                : page <= 12 ? 5
                                             : 5 + rng.below(2);
            entry.colours = std::clamp(colours + step, 3, 7);
            entry.moves = entry.type == 3 ? 20 : 8 + entry.size * 3;
        }
        levels.push_back(entry);
    }
    return levels;
}
