#include "board_maker.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>

#include "board_text.h"
#include "kinds.h"
#include "motifs.h"
#include "rng.h"

namespace {

using Cells = std::vector<std::vector<int>>;

constexpr int kEmpty = 0;
// The goal count in make tests for the literal 30, so the two must change together.
constexpr int kPanda = 30;
constexpr int kHub = 12;

// Zero is left out because it means an empty cell; colour 0 is stored as 9.
bool isColour(int v) {
    return v >= 1 && v <= 9;
}

std::vector<std::pair<int, int>> neighbours(int r, int c) {
    return gridNeighbours(r, c);
}

// The goal the game derives from a board (the least of its draw for a top level without
// reapers), as the level file records it.
int countOf(const Cells& cells, int value) {
    int n = 0;
    for (const auto& row : cells)
        for (int v : row) n += v == value ? 1 : 0;
    return n;
}

int targetOf(int type, const Cells& cells) {
    int reapers = 0, goals = 0;
    for (const auto& row : cells)
        for (int v : row) {
            if (v == 32) ++reapers;
            if (v == 30 || v == 31 || v == 33) ++goals;
        }
    return type == 3 ? 1 : type == 2 ? goals : (reapers > 0 ? reapers : 7);
}

struct Maker {
    const LevelEntry& entry;
    LevelRng rng;
    int rows = 0, columns = 0;
    Cells cells;
    std::vector<std::vector<bool>> content;   // a cell the shape holds
    std::vector<std::vector<bool>> reserved;  // a special, or a cell a big cage covers
    std::vector<int> palette;
    Design design;
    bool designed = false;  // drawn from the motif library (else the old block shapes)
    bool symmetricOutline = false;
    std::vector<std::vector<int>> depth;  // steps in from the open side of the board

    // Widening to 64 bits comes before the shifts, as a shift by 44 would overrun a 32-bit value.
    // Levels below 2^20 and seeds below 2^24 keep level, seed and attempt in separate bits, so
    // they cannot cancel one another.
    Maker(const LevelEntry& s, unsigned attempt)
        : entry(s),
          rng((static_cast<std::uint64_t>(s.seed) << 20) ^ static_cast<std::uint64_t>(s.level) ^
              (static_cast<std::uint64_t>(attempt) << 44)) {}

    bool inside(int r, int c) const { return r >= 0 && r < rows && c >= 0 && c < columns; }
    bool plain(int r, int c) const {
        return inside(r, c) && content[r][c] && !reserved[r][c] && isColour(cells[r][c]);
    }
    // The mirror of a cell on a scrolling board (left and right halves alike).
    int mirror(int r, int c) const { return (r % 2 == 0 ? 10 : 9) - c; }
    bool symmetric() const { return entry.type != 3 && (!designed || symmetricOutline); }

    void choosePalette(bool needsColourZero) {
        std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        // A shuffle that swaps each place with itself or a later one, so the first n values form a
        // random set without repeats.
        for (int i = 0; i + 1 < static_cast<int>(all.size()); ++i)
            std::swap(all[i], all[i + rng.below(static_cast<int>(all.size()) - i)]);
        const int n = std::clamp(entry.colours, 2, 9);
        palette.assign(all.begin(), all.begin() + n);
        // Swapping out the last entry keeps the palette at its size, and free of repeats because 9
        // was absent.
        if (needsColourZero && std::find(palette.begin(), palette.end(), 9) == palette.end())
            palette.back() = 9;
    }

    bool shape(std::string* error) {
        content.assign(rows, std::vector<bool>(columns, false));
        reserved.assign(rows, std::vector<bool>(columns, false));
        cells.assign(rows, std::vector<int>(columns, kEmpty));
        if (designed) {
            Mask mask;
            if (!drawOutline(design, entry.type, entry.size, &mask, error)) return false;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c) content[r][c] = mask[r][c];
            symmetricOutline = entry.type != 3 && maskSymmetric(mask);
            return true;
        }
        if (entry.type == 3) {
            const int radius = std::clamp(entry.size, 2, 4), hubRow = radius + 1;
            const bool ragged = rng.chance(50);
            for (int r = 1; r < rows - 1; ++r)
                for (int c = 4; c <= 12; ++c) {
                    const int d = hexDistance(c, r, 8, hubRow);
                    if (d > radius) continue;
                    // The outer ring loses a cell here and there on a ragged board.
                    if (ragged && d == radius && radius > 2 && rng.chance(30)) continue;
                    content[r][c] = true;
                }
            return true;
        }
        const int bubbleRows = rows - 1;  // the last row stays empty for the next shot
        const int variant = rng.below(4);
        for (int r = 0; r < bubbleRows; ++r) {
            const int length = r % 2 == 0 ? 11 : 10;
            const int fromBottom = bubbleRows - 1 - r;
            int indent = 0;
            switch (variant) {
                case 0:  // a bowl: the last two rows narrow
                    indent = std::max(0, 2 - fromBottom);
                    break;
                case 1:  // a block with a rounded foot
                    indent = fromBottom == 0 ? 1 : 0;
                    break;
                case 2:  // a funnel narrowing from halfway down
                    indent = std::min(3, std::max(0, r - bubbleRows / 2));
                    break;
                default:  // a bowl with windows
                    indent = std::max(0, 2 - fromBottom);
                    break;
            }
            for (int c = indent; c < length - indent; ++c) content[r][c] = true;
            if (variant == 3 && r >= 2 && r + 2 < bubbleRows && r % 3 == 2) {
                const int c = 2 + rng.below(2);
                content[r][c] = false;
                content[r][mirror(r, c)] = false;
            }
        }
        return true;
    }

    void fill() {
        if (designed) {
            BoardFrame frame = frameOf(entry.type, entry.size);
            Mask mask(rows, std::vector<bool>(columns, false));
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c) mask[r][c] = content[r][c];
            paintPattern(design.pattern, frame, mask, palette, symmetric(), rng, &cells);
            measureDepth();
            return;
        }
        for (int r = 0; r < rows; ++r) {
            const int last = symmetric() ? (r % 2 == 0 ? 5 : 4) : columns - 1;
            for (int c = 0; c <= last; ++c) {
                if (!content[r][c]) continue;
                int colour = palette[rng.below(static_cast<int>(palette.size()))];
                if (c > 0 && content[r][c - 1] && isColour(cells[r][c - 1]) && rng.chance(45))
                    colour = cells[r][c - 1];
                else if (r > 0 && content[r - 1][c] && isColour(cells[r - 1][c]) && rng.chance(35))
                    colour = cells[r - 1][c];
                cells[r][c] = colour;
                if (symmetric()) cells[r][mirror(r, c)] = colour;
            }
        }
    }

    // Steps from the open side of the board to each bubble (1: it faces the shots).
    void measureDepth() {
        depth.assign(rows, std::vector<int>(columns, 0));
        std::deque<std::pair<int, int>> q;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                if (!content[r][c]) continue;
                bool open = false;
                for (const auto& [nr, nc] : neighbours(r, c))
                    open = open || (inside(nr, nc) && !content[nr][nc]) ||
                           (entry.type == 3 && !inside(nr, nc));
                if (open) {
                    depth[r][c] = 1;
                    q.push_back({r, c});
                }
            }
        while (!q.empty()) {
            const auto [r, c] = q.front();
            q.pop_front();
            for (const auto& [nr, nc] : neighbours(r, c))
                if (inside(nr, nc) && content[nr][nc] && depth[nr][nc] == 0) {
                    depth[nr][nc] = depth[r][c] + 1;
                    q.push_back({nr, nc});
                }
        }
    }

    // How many bubbles would lose their hold on the anchors without this one: more than none
    // on a bridge or a chain.
    int holding(int r0, int c0) const {
        std::vector<std::vector<bool>> held(rows, std::vector<bool>(columns, false));
        std::deque<std::pair<int, int>> q;
        auto hold = [&](int r, int c) {
            if (!inside(r, c) || held[r][c] || !content[r][c] || (r == r0 && c == c0)) return;
            held[r][c] = true;
            q.push_back({r, c});
        };
        if (entry.type == 3) {
            hold(std::clamp(entry.size, 2, 4) + 1, 8);
        } else {
            for (int c = 0; c < columns; ++c) hold(0, c);
        }
        while (!q.empty()) {
            const auto [r, c] = q.front();
            q.pop_front();
            for (const auto& [nr, nc] : neighbours(r, c)) hold(nr, nc);
        }
        int lost = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (content[r][c] && !held[r][c] && !(r == r0 && c == c0)) ++lost;
        return lost;
    }

    int sameColourAround(int r, int c, bool* allAlike) const {
        int same = 0, present = 0;
        for (const auto& [nr, nc] : neighbours(r, c)) {
            if (!inside(nr, nc) || cells[nr][nc] == kEmpty) continue;
            ++present;
            if (cells[nr][nc] == cells[r][c]) ++same;
        }
        *allAlike = present > 0 && same == present;
        return same;
    }

    // Where a kind belongs on a designed board: bombs inside clusters of one colour, cages and
    // reapers deep behind walls (a path must be cut to them), gears on bridges, wood and
    // hurdles on the face the shots meet, hidden and question bubbles inside.
    int placeScore(int code, int r, int c) const {
        const int d = depth.empty() ? 1 : depth[r][c];
        bool alike = false;
        switch (code) {
            case 13: {
                const int same = sameColourAround(r, c, &alike);
                return same * 10 + (alike ? 30 : 0);
            }
            case 15: {
                const int lost = holding(r, c);
                return lost > 0 ? 50 + std::min(lost, 30) : 0;
            }
            case 30:
                return d * 8 + r;
            case 31:
            case 32:
            case 33:
                return d * 10 + r;
            case 10:
            case 17:
            case 14:
            case 24:
                return d == 1 ? 20 + r : 0;
            case 16:
            case 22:
                return d == 1 ? 10 : 0;
            case 11:
            case 23:
                return d >= 2 ? 10 + d : 0;
            case 20: {
                // A row eliminator sweeps its row when it falls: high up on a full row it
                // does not fall at the first cut.
                int inRow = 0;
                for (int k = 0; k < columns; ++k) inRow += content[r][k] ? 1 : 0;
                return inRow + d * 3 - r * 2;
            }
            default:
                if (code >= 40) return sameColourAround(r, c, &alike) * 5;
                return 0;
        }
    }

    // One of the free cells: at random on the old boards, among the best third for the kind's
    // rule on a designed one.
    std::pair<int, int> choose(std::vector<std::pair<int, int>> free, int code) {
        if (designed) {
            std::vector<std::pair<int, std::pair<int, int>>> scored;
            for (const auto& cell : free)
                scored.push_back({placeScore(code, cell.first, cell.second), cell});
            std::stable_sort(scored.begin(), scored.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            const int keep = std::max(1, static_cast<int>(scored.size()) / 3);
            return scored[rng.below(keep)].second;
        }
        return free[rng.below(static_cast<int>(free.size()))];
    }

    // Reserving the cell makes plain refuse it, so later specials cannot overwrite this one.
    void put(int r, int c, int value) {
        cells[r][c] = value;
        reserved[r][c] = true;
    }

    // A kind at a free plain cell of the rows allowed, and at its mirror; false when none fits.
    bool placeSmall(const SpecialKind* kind, int code, int firstRow, int lastRow) {
        std::vector<std::pair<int, int>> free;
        for (int r = std::max(firstRow, 0); r <= std::min(lastRow, rows - 1); ++r)
            for (int c = 0; c < columns; ++c) {
                if (!plain(r, c)) continue;
                if (symmetric() && (c > mirror(r, c) || !plain(r, mirror(r, c)))) continue;
                if (entry.type == 3 && hexDistance(c, r, 8, std::clamp(entry.size, 2, 4) + 1) < 2)
                    continue;
                free.push_back({r, c});
            }
        if (free.empty()) return false;
        const auto [r, c] = choose(free, kind ? kind->code : code);
        auto value = [&](int rr, int cc) {
            if (kind && kind->takesColour) {
                const int colour = cells[rr][cc] == 9 ? 0 : cells[rr][cc];
                return kind->code + colour;
            }
            return code;
        };
        const int v = value(r, c);
        put(r, c, v);
        if (symmetric()) put(r, mirror(r, c), v);
        return true;
    }

    // The cells a big cage at (r, c) covers.
    std::vector<std::pair<int, int>> covered(int code, int r, int c) const {
        // Code 33 covers three neighbours on one side, the right on odd rows and the left on even
        // ones; other codes cover all six. The centre cell is not in the list.
        if (code == 33) {
            const int d = r % 2 != 0 ? 1 : -1;
            return {{r - 1, c + d}, {r, c + d}, {r + 1, c + d}};
        }
        return neighbours(r, c);
    }

    bool placeBig(int code) {
        std::vector<std::pair<int, int>> free;
        for (int r = 2; r + 2 < rows; ++r)
            for (int c = 1; c + 1 < columns; ++c) {
                if (!plain(r, c)) continue;
                bool fits = true;
                for (const auto& [rr, cc] : covered(code, r, c)) fits = fits && plain(rr, cc);
                if (!fits) continue;
                if (symmetric()) {
                    const int m = mirror(r, c);
                    // A cage and its mirror must not share cells; the centre cell is its own.
                    if (m != c && std::abs(m - c) < 3) continue;
                    if (m < c) continue;
                    if (m != c) {
                        bool mirrorFits = plain(r, m);
                        for (const auto& [rr, cc] : covered(code, r, m))
                            mirrorFits = mirrorFits && plain(rr, cc);
                        if (!mirrorFits) continue;
                    }
                }
                free.push_back({r, c});
            }
        if (free.empty()) return false;
        const auto [r, c] = choose(free, code);
        auto one = [&](int rr, int cc, int kindCode) {
            put(rr, cc, kindCode);
            for (const auto& [xr, xc] : covered(kindCode, rr, cc)) reserved[xr][xc] = true;
        };
        // A base faces the board's middle: mirrored, it keeps its own side.
        one(r, c, code);
        if (symmetric() && mirror(r, c) != c) one(r, mirror(r, c), code);
        return true;
    }

    // Cells no path of bubbles joins to an anchor (the top row, or the hub) would only fall at
    // the first shot: they are left out.
    void keepConnected() {
        std::vector<std::vector<bool>> held(rows, std::vector<bool>(columns, false));
        std::deque<std::pair<int, int>> queue;
        // Marking a cell as it is queued, not when it is taken out, puts it in the queue at most
        // once, so the search ends.
        auto hold = [&](int r, int c) {
            if (!inside(r, c) || held[r][c] || cells[r][c] == kEmpty) return;
            held[r][c] = true;
            queue.push_back({r, c});
        };
        if (entry.type == 3) {
            hold(std::clamp(entry.size, 2, 4) + 1, 8);
        } else {
            for (int c = 0; c < columns; ++c) hold(0, c);
        }
        while (!queue.empty()) {
            const auto [r, c] = queue.front();
            queue.pop_front();
            for (const auto& [nr, nc] : neighbours(r, c)) hold(nr, nc);
        }
        // Whatever the search did not reach is cleared, specials included, which is why make
        // counts its goals after this.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (!held[r][c]) cells[r][c] = kEmpty;
    }

    bool make(Board* board, std::string* error) {
        std::vector<const SpecialKind*> kinds;
        bool reaper = false;
        for (const std::string& name : entry.kinds) {
            const SpecialKind* kind = findKind(name);
            if (!kind) {
                *error = "no special kind \"" + name + "\"";
                return false;
            }
            if (!kindFits(*kind, entry.type)) {
                *error = std::string("kind ") + kind->name +
                         " does not belong on a level of type " + std::to_string(entry.type);
                return false;
            }
            kinds.push_back(kind);
            reaper = reaper || kind->code == 32;
        }
        if (entry.type == 3) {
            rows = 2 * std::clamp(entry.size, 2, 4) + 3;
            columns = 15;
        } else {
            rows = std::clamp(entry.size, 3, 14) + 1;
            columns = 11;
        }
        designed = entry.design != "-" && !entry.design.empty();
        if (designed && !parseDesign(entry.design, &design)) {
            *error = "the design \"" + entry.design + "\" is not outline.variant/pattern";
            return false;
        }
        choosePalette(reaper);
        if (!shape(error)) return false;
        fill();
        const int bubbleRows = entry.type == 3 ? rows - 1 : rows - 1;
        if (entry.type == 3) put(std::clamp(entry.size, 2, 4) + 1, 8, kHub);
        // The goal's own bubbles first: the cubs of a free-the-cubs board sit in its lower half.
        bool cages = false;
        for (const SpecialKind* k : kinds) cages = cages || k->code == 31 || k->code == 33;
        if (entry.type == 2) {
            // A designed board holds its cubs deep inside the picture, a few more of them.
            const int cubs = cages      ? (kinds.size() > 1 ? 1 : 0)
                             : designed ? 3 + entry.size / 3 + rng.below(2)
                                        : 2 + entry.size / 4 + rng.below(2);
            for (int i = 0; i < cubs; i += symmetric() ? 2 : 1)
                if (!placeSmall(nullptr, kPanda, bubbleRows / 2, bubbleRows - 1)) break;
        }
        for (const SpecialKind* k : kinds) {
            if (k->code == 31 || k->code == 33 || k->code == 32) {
                const int count = entry.size >= 9 && rng.chance(40) ? 2 : 1;
                for (int i = 0; i < count; ++i)
                    if (!placeBig(k->code) && i == 0) {
                        *error = std::string("no room for a ") + k->name;
                        return false;
                    }
                continue;
            }
            const int pairs = 1 + entry.size / 5 + rng.below(2);
            for (int i = 0; i < pairs; ++i)
                if (!placeSmall(k, k->code, 1, bubbleRows - 1) && i == 0) {
                    *error = std::string("no room for ") + k->name;
                    return false;
                }
        }
        keepConnected();

        board->type = entry.type;
        board->columns = columns;
        board->cells = cells;
        board->target = targetOf(entry.type, cells);
        if (entry.type == 2 && board->target == 0) {
            *error = "a free-the-cubs board without a cub or a cage";
            return false;
        }
        if (entry.type == 1 && reaper && countOf(cells, 32) == 0) {
            *error = "the reapers were cut off";
            return false;
        }
        return true;
    }
};

bool readHandmade(const LevelEntry& entry, Board* board, std::string* error) {
    const HandmadeBoard& drawn = entry.board;
    const std::string name = "hand-made board " + std::to_string(entry.handmade());
    if (drawn.number != entry.handmade()) {
        *error = "no " + name + " in the description";
        return false;
    }
    if (drawn.type != entry.type) {
        *error = "the " + name + " is of another level type";
        return false;
    }
    board->type = drawn.type;
    board->columns = drawn.type == 3 ? 15 : 11;
    if (!readDrawing(drawn.rows, board->columns, &board->cells, error)) {
        *error = name + " (line " + std::to_string(drawn.line) + "): " + *error;
        return false;
    }
    board->target = targetOf(board->type, board->cells);
    board->moves = drawn.moves;
    return true;
}

}  // namespace

bool makeBoard(const LevelEntry& entry, Board* board, std::string* error) {
    if (entry.type < 1 || entry.type > 3) {
        *error = "level type " + std::to_string(entry.type) + " is none of 1, 2 and 3";
        return false;
    }
    if (entry.handmade() > 0) return readHandmade(entry, board, error);
    // A board the shape and the kinds cannot fill is drawn again, from the next attempt of the
    // same seed: the description still says all there is.
    std::string why;
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        Maker maker(entry, attempt);
        if (maker.make(board, &why)) return true;
    }
    *error = "level " + std::to_string(entry.level) + ": " + why;
    return false;
}

// The move count comes from the argument; the board's own moves are not used.
std::string levelFileText(const Board& board, int moves) {
    std::string out = "{\n  \"leveltype\": " + std::to_string(board.type) +
                      ",\n  \"target\": " + std::to_string(board.target) +
                      ",\n  \"move\": " + std::to_string(moves) + ",\n  \"a\": [\n";
    for (std::size_t r = 0; r < board.cells.size(); ++r) {
        out += "  ";
        for (std::size_t c = 0; c < board.cells[r].size(); ++c) {
            char cell[8];
            // JSON allows no comma after the last element, so only the final cell of the final row
            // goes without. Line breaks between rows are mere layout, as the array is flat and the
            // reader counts columns.
            const bool last = r + 1 == board.cells.size() && c + 1 == board.cells[r].size();
            // Padding to two places lines the columns up. The buffer holds a space, up to five
            // characters of number, the comma and the end mark; longer numbers would be cut.
            std::snprintf(cell, sizeof cell, " %2d%s", board.cells[r][c], last ? "" : ",");
            out += cell;
        }
        out += "\n";
    }
    out += "  ]\n}\n";
    return out;
}
