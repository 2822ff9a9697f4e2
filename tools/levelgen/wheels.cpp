// The designs of the rotating boards: rings, spokes, flowers, shells and the like round the
// hub, drawn in hex coordinates about it so that they turn well.
#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

#include "motifs.h"

namespace {

// A cell relative to the hub, in cube coordinates, with its distance and angle.
struct Polar {
    // q + r + s is 0, so d, the largest absolute value of the three, counts the steps from the
    // hub: (2, -1, -1) lies on ring 2.
    int q, r, s, d;
    double angle;  // -pi .. pi
};

using WheelInside = std::function<bool(const Polar& p, int radius, bool thick)>;

// A design is a test asked of one cell at a time. drawWheel turns the cell first and drops those
// beyond the radius, so a test need not handle turning and may leave out the check against R.
struct Wheel {
    std::string name;
    bool symmetric;  // looks the same turned by any multiple of 60 degrees
    WheelInside inside;
};

// The six straight rows of touching cells that leave the hub.
bool onAxis(const Polar& p) {
    return p.q == 0 || p.r == 0 || p.s == 0;
}
// The six directions halfway between the axes. Their cells, such as (1, 1, -2), lie on even rings
// only, so a test for midline cells on ring 3 finds none.
bool onMidline(const Polar& p) {
    return p.q == p.r || p.r == p.s || p.s == p.q;
}
// Distance from the cell to the cell `k` steps out along direction `dir` (0..5).
int fromPoint(const Polar& p, int dir, int k) {
    // Each direction is 60 degrees from the one before, so stepping `dir` by 2 gives points 120
    // degrees apart.
    static const int dq[6] = {1, 1, 0, -1, -1, 0}, dr[6] = {0, -1, -1, 0, 1, 1};
    const int q = dq[dir] * k, r = dr[dir] * k, s = -q - r;
    return std::max({std::abs(p.q - q), std::abs(p.r - r), std::abs(p.s - s)});
}
// How far the angle lies through its own one of `parts` equal sectors, from 0 up to 1: 15 degrees
// with 6 parts gives 3.25, hence 0.25. The floor also copes with angles outside -pi .. pi, which
// the twisted designs pass.
double sector(double angle, int parts) {
    const double t = (angle + M_PI) / (2 * M_PI) * parts;
    return t - std::floor(t);
}

// Built once and kept for the whole run, so the pointers findWheel hands out stay valid.
const std::vector<Wheel>& wheels() {
    static const std::vector<Wheel> w = {
        {"disc", true, [](const Polar& p, int R, bool) { return p.d <= R; }},
        {"rings", true,
         [](const Polar& p, int R, bool thick) {
             if (p.d <= 1 || p.d == R) return true;
             if (thick && R >= 3 && p.d == R - 2) return true;
             // Three spokes, 120 degrees apart, tie the outer ring to the centre.
             return (p.s == 0 && p.q > 0) || (p.r == 0 && p.q < 0) || (p.q == 0 && p.r > 0);
         }},
        {"spokes", true,
         [](const Polar& p, int R, bool thick) {
             return p.d <= 1 + (thick ? 1 : 0) || onAxis(p) || (thick && p.d == R && onMidline(p));
         }},
        {"flower", true,
         [](const Polar& p, int R, bool thick) {
             if (p.d <= 1) return true;
             // Each petal is a small hexagon centred R - 1 steps out on an axis: a single cell at
             // radius 2 thin, two steps wide about its centre at radius 4 thick.
             for (int dir = 0; dir < 6; ++dir)
                 if (fromPoint(p, dir, R - 1) <=
                     (thick ? 1 : 0) + (R >= 3 ? 1 : 0) - (R >= 3 ? 0 : 0))
                     return true;
             return onAxis(p) && p.d < R - 1;
         }},
        {"shell", true,
         [](const Polar& p, int R, bool thick) {
             if (p.d <= R - 2 || p.d == R) return true;
             return thick ? !onMidline(p) : onAxis(p);
         }},
        {"star", true,
         [](const Polar& p, int R, bool thick) {
             return p.d <= std::max(1, R - 2) || onAxis(p) ||
                    (thick && p.d <= R - 1 && onMidline(p));
         }},
        {"sun", true,
         [](const Polar& p, int R, bool thick) {
             return p.d <= std::max(1, R - 2) || onAxis(p) || (thick && onMidline(p));
         }},
        {"cog", true,
         [](const Polar& p, int R, bool thick) {
             if (p.d <= R - 1) return thick || p.d != R - 2 || onAxis(p);
             // Twelve sectors of 30 degrees, with a tooth in the first half of each.
             return p.d == R && sector(p.angle, 12) < 0.5;
         }},
        {"snowflake", true,
         [](const Polar& p, int R, bool thick) {
             if (p.d <= 1 || onAxis(p)) return true;
             // These tips may touch nothing, as (2, 2, -4) at radius 4 thin; the joining pass in
             // drawWheel then links them to the hub.
             return p.d == R - 1 + (thick ? 0 : 1) && onMidline(p);
         }},
        {"hexframe", true,
         [](const Polar& p, int R, bool thick) {
             if (p.d <= 1 || p.d == R) return true;
             if (thick && p.d == R - 1) return true;
             return onMidline(p) && p.d < R;
         }},
        {"pinwheel", false,
         [](const Polar& p, int R, bool thick) {
             if (p.d <= 1) return true;
             // Taking 0.45 radians off for each step out shifts every ring about 26 degrees
             // against the one inside it, which bends the blades. The limit is the share of each
             // sector that is filled.
             return sector(p.angle - 0.45 * p.d, 6) < (thick ? 0.55 : 0.4);
         }},
        {"spiral", false,
         [](const Polar& p, int R, bool thick) {
             if (p.d <= 1) return true;
             // The same twist at about 63 degrees a ring, with two arms when thin and three when
             // thick.
             return sector(p.angle - 1.1 * p.d, thick ? 3 : 2) < (thick ? 0.55 : 0.45);
         }},
        {"clover", false,
         [](const Polar& p, int R, bool thick) {
             if (p.d <= 1) return true;
             for (int dir = 0; dir < 6; dir += 2)
                 if (fromPoint(p, dir, R - 1) <= 1 + (thick ? 1 : 0)) return true;
             return (p.s == 0 && p.q > 0) || (p.r == 0 && p.q < 0) || (p.q == 0 && p.r > 0);
         }},
        {"triangle", false,
         [](const Polar& p, int R, bool thick) {
             // The three limits cut out a triangle whose corners reach 2a steps before the radius
             // clips them: radius 4 thin gives a = 2 and a corner at (4, -2, -2).
             const int a = std::max(1, (2 * R) / 3 + (thick ? 1 : 0));
             return p.d <= R && p.q >= -a && p.r >= -a && p.s >= -a;
         }},
        {"crescent", false,
         [](const Polar& p, int R, bool thick) {
             if (p.d <= 1) return true;
             // Cuts a round bite centred near the rim; the thick form has the smaller bite.
             return p.d <= R && fromPoint(p, 0, R - 1) > R - (thick ? 2 : 1);
         }},
        {"butterfly", false,
         [](const Polar& p, int R, bool thick) {
             if (p.d <= 1 || (p.r == 0 && p.d < R)) return true;
             // The wings keep within about 44 degrees of the horizontal, 58 when thick, and the
             // last test clears the cells close to the vertical line through the hub.
             return p.d <= R && std::abs(std::sin(p.angle)) < (thick ? 0.85 : 0.7) && p.r != 0 &&
                    std::abs(p.q + p.r * 0.5) > 0.6;
         }},
    };
    return w;
}

const Wheel* findWheel(const std::string& name) {
    for (const Wheel& w : wheels())
        if (w.name == name) return &w;
    return nullptr;
}

// A variant turns the design by a multiple of 60 degrees and draws it thin or thick.
constexpr int kWheelVariants = 12;

Polar polarOf(int r, int c, int hubRow, int hubColumn, int turn) {
    // Offset columns become axial ones by taking off half the row, rounded down for odd rows. With
    // the hub at row 5, column 4, the cell at row 4, column 4 comes out as (0, -1, 1), a
    // neighbour.
    const int q = c - (r - (r & 1)) / 2, q0 = hubColumn - (hubRow - (hubRow & 1)) / 2;
    int dq = q - q0, dr = r - hubRow, ds = -dq - dr;
    for (int t = 0; t < turn; ++t) {
        // One 60 degree turn: (1, 0, -1) becomes (0, 1, -1), and six turns lead back to the start.
        const int nq = -dr, nr = -ds;
        dq = nq;
        dr = nr;
        ds = -dq - dr;
    }
    const double x = dq + dr * 0.5, y = dr * std::sqrt(3.0) / 2;
    return {dq, dr, ds, std::max({std::abs(dq), std::abs(dr), std::abs(ds)}), std::atan2(y, x)};
}

}  // namespace

std::vector<std::string> wheelNames() {
    std::vector<std::string> names;
    for (const Wheel& w : wheels()) names.push_back(w.name);
    return names;
}

bool wheelSymmetric(const std::string& name) {
    const Wheel* w = findWheel(name);
    return w && w->symmetric;
}

int wheelVariants(const std::string& name) {
    return findWheel(name) ? kWheelVariants : 0;
}

// Writes `mask` only on success and `error` only on failure.
bool drawWheel(const Design& d, int size, Mask* mask, std::string* error) {
    const Wheel* w = findWheel(d.outline);
    if (!w || d.variant < 0 || d.variant >= kWheelVariants) {
        *error = "no rotating design \"" + d.outline + "." + std::to_string(d.variant) + "\"";
        return false;
    }
    const BoardFrame f = frameOf(3, size);
    const int radius = std::clamp(size, 2, 4);
    // Variants 0 to 5 are thin and 6 to 11 thick, with the remainder by 6 as the turn: variant 8
    // is thick, turned twice.
    const bool thick = d.variant >= 6;
    Mask m(f.rows, std::vector<bool>(f.columns, false));
    for (int r = 1; r < f.rows - 1; ++r)
        for (int c = 0; c < f.columns; ++c) {
            const Polar p = polarOf(r, c, f.hubRow, f.hubColumn, d.variant % 6);
            if (p.d <= radius && w->inside(p, radius, thick)) m[r][c] = true;
        }
    // The flood below starts at the hub, so the hub is filled whatever the design says.
    m[f.hubRow][f.hubColumn] = true;
    // A part the hub does not hold is joined to it by the shortest path of cells.
    for (int round = 0; round < 20; ++round) {
        // Recomputed each round, because the path just added may have joined more than one loose
        // part.
        std::vector<std::vector<bool>> held(f.rows, std::vector<bool>(f.columns, false));
        std::deque<std::pair<int, int>> q{{f.hubRow, f.hubColumn}};
        held[f.hubRow][f.hubColumn] = true;
        while (!q.empty()) {
            const auto [r, c] = q.front();
            q.pop_front();
            for (const auto& [nr, nc] : gridNeighbours(r, c))
                if (nr >= 0 && nr < f.rows && nc >= 0 && nc < f.columns && m[nr][nc] &&
                    !held[nr][nc]) {
                    held[nr][nc] = true;
                    q.push_back({nr, nc});
                }
        }
        int lr = -1, lc = -1;
        for (int r = 0; r < f.rows && lr < 0; ++r)
            for (int c = 0; c < f.columns; ++c)
                if (m[r][c] && !held[r][c]) {
                    lr = r;
                    lc = c;
                    break;
                }
        if (lr < 0) break;
        // Walk from the loose cell towards the hub, one ring in at a time.
        int r = lr, c = lc;
        while (!held[r][c]) {
            m[r][c] = true;
            int best = hexDistance(c, r, f.hubColumn, f.hubRow);
            int br = r, bc = c;
            for (const auto& [nr, nc] : gridNeighbours(r, c)) {
                if (nr < 0 || nr >= f.rows || nc < 0 || nc >= f.columns) continue;
                const int dist = hexDistance(nc, nr, f.hubColumn, f.hubRow);
                // Among equally near neighbours a held one wins, so the path ends as soon as it
                // can.
                if (dist < best || (dist == best && held[nr][nc] && !held[br][bc])) {
                    best = dist;
                    br = nr;
                    bc = nc;
                }
            }
            // No neighbour is better, so going on would loop on this cell for ever.
            if (br == r && bc == c) break;
            r = br;
            c = bc;
        }
    }
    *mask = m;
    return true;
}
