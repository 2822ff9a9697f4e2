// The colour patterns: bands, stripes, rings, checks, diagonals, mirrored pairs and clusters,
// with a little noise so that no pattern is a row of free groups.
#include <algorithm>
#include <cmath>
#include <deque>

#include "motifs.h"

namespace {

double px(int r, int c) {
    return c + 0.5 + (r % 2 != 0 ? 0.5 : 0.0);
}

// Steps from the board's open side: 1 for a bubble next to an empty cell the shots reach.
std::vector<std::vector<int>> depthOf(const BoardFrame& f, const Mask& m) {
    std::vector<std::vector<int>> depth(f.rows, std::vector<int>(f.columns, 0));
    std::deque<std::pair<int, int>> q;
    for (int r = 0; r < f.rows; ++r)
        for (int c = 0; c < f.columns; ++c) {
            if (!m[r][c]) continue;
            bool edge = false;
            for (const auto& [nr, nc] : gridNeighbours(r, c))
                edge = edge || nr < 0 || nr >= f.rows || nc < 0 || nc >= f.columns || !m[nr][nc];
            if (edge && !(r == 0 && f.hubRow < 0)) {
                depth[r][c] = 1;
                q.push_back({r, c});
            }
        }
    while (!q.empty()) {
        const auto [r, c] = q.front();
        q.pop_front();
        for (const auto& [nr, nc] : gridNeighbours(r, c))
            if (nr >= 0 && nr < f.rows && nc >= 0 && nc < f.columns && m[nr][nc] &&
                depth[nr][nc] == 0) {
                depth[nr][nc] = depth[r][c] + 1;
                q.push_back({nr, nc});
            }
    }
    return depth;
}

}  // namespace

const std::vector<std::string>& patternNames(int type) {
    static const std::vector<std::string> scrolling = {"bands",     "stripes", "rings",   "checker",
                                                       "diagonals", "pairs",   "clusters"};
    static const std::vector<std::string> rotating = {"rings",   "sectors",  "swirl", "bands",
                                                      "checker", "clusters", "pairs"};
    return type == 3 ? rotating : scrolling;
}

void paintPattern(const std::string& pattern, const BoardFrame& f, const Mask& m,
                  const std::vector<int>& palette, bool mirrored, LevelRng& rng,
                  std::vector<std::vector<int>>* cells) {
    const int n = static_cast<int>(palette.size());
    std::vector<int> order(palette);
    for (int i = 0; i + 1 < n; ++i) std::swap(order[i], order[i + rng.below(n - i)]);
    const int width = 1 + rng.below(2);  // a band or stripe one or two cells wide
    const int phase = rng.below(n);
    const auto depth = depthOf(f, m);
    auto pick = [&](int k) { return order[((k % n) + n) % n]; };
    // The point a rotating board's patterns turn about, and the middle of a scrolling one.
    const double cx = f.hubRow >= 0 ? px(f.hubRow, f.hubColumn) : 5.5;
    const double cy = f.hubRow >= 0 ? f.hubRow * 0.877 : (f.rows - 1) * 0.877 / 2;
    // Cluster seeds for the clustered pattern and for the rest of the noise.
    std::vector<std::pair<double, double>> seeds;
    std::vector<int> seedColour;
    int cellsIn = 0;
    for (const auto& row : m)
        for (bool b : row) cellsIn += b ? 1 : 0;
    const int seedCount = std::max(n + 1, cellsIn / 5);
    for (int i = 0; i < seedCount; ++i) {
        seeds.push_back({rng.below(f.columns * 10) / 10.0, rng.below(f.rows * 10) / 10.0 * 0.877});
        seedColour.push_back(i < n ? order[i] : order[rng.below(n)]);
    }
    const bool diagonalUp = rng.chance(50);
    for (int r = 0; r < f.rows; ++r)
        for (int c = 0; c < f.columns; ++c) {
            if (!m[r][c]) continue;
            if (mirrored && c > mirrorColumn(r, c)) continue;
            const double x = px(r, c), y = r * 0.877;
            const double ang = std::atan2(y - cy, x - cx);
            const int ring = f.hubRow >= 0 ? hexDistance(c, r, f.hubColumn, f.hubRow) : depth[r][c];
            int colour;
            if (pattern == "bands") {
                colour = pick(r / width + phase);
            } else if (pattern == "stripes") {
                colour = pick(static_cast<int>(std::floor(std::abs(x - 5.5) / width)) + phase +
                              (mirrored ? 0 : (x < 5.5 ? n / 2 : 0)));
            } else if (pattern == "rings") {
                colour = pick(ring + phase);
            } else if (pattern == "checker") {
                colour = pick(static_cast<int>(std::floor(x / 2)) + r / 2 + phase);
            } else if (pattern == "diagonals") {
                const double t = diagonalUp ? x + r * 0.5 : x - r * 0.5 + 20;
                colour = pick(static_cast<int>(std::floor(t / (width + 0.5))) + phase);
            } else if (pattern == "sectors") {
                colour = pick(static_cast<int>(std::floor((ang + M_PI) / (2 * M_PI) * 6)) + phase);
            } else if (pattern == "swirl") {
                const double t = (ang + M_PI) / (2 * M_PI) * 6 + ring * 0.9;
                colour = pick(static_cast<int>(std::floor(t)) + phase);
            } else if (pattern == "pairs" && f.hubRow >= 0) {
                // Opposite cells across the hub alike.
                const int half = static_cast<int>(std::floor((ang + M_PI) / M_PI * 3)) % 3;
                colour = pick(half + ring * 2 + phase);
            } else {
                // Clusters, and pairs of clusters mirrored left to right.
                double best = 1e9;
                colour = order[0];
                for (std::size_t i = 0; i < seeds.size(); ++i) {
                    const double dx = seeds[i].first - x, dy = seeds[i].second - y;
                    if (dx * dx + dy * dy < best) {
                        best = dx * dx + dy * dy;
                        colour = seedColour[i];
                    }
                }
            }
            // A few bubbles out of pattern, so that no band or stripe clears in one shot.
            if (rng.chance(14)) colour = order[rng.below(n)];
            (*cells)[r][c] = colour;
            if (mirrored) (*cells)[r][mirrorColumn(r, c)] = colour;
        }
}
