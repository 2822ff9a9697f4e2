// The outlines of the scrolling boards: pictures, letters, channels, chains and islands drawn
// in a box of the board and rasterised onto its staggered cells.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>

#include "motifs.h"

namespace {

// About 0.877, so a row step is shorter than a column step. Shapes that measure in cells need both
// axes in this one unit for their strokes and dots to come out round.
constexpr double kRowHeight = 50.0 / 57.0;  // a row's height in cell widths

// A cell's centre in cell widths: x from the left wall, y down from the top.
double cellX(int r, int c) {
    // In row 0, column 5 sits at 5.5, the middle line of the 11-wide board. In row 1, columns 4
    // and 5 sit at 5.0 and 6.0 and straddle that line. hangUp relies on this difference.
    return c + 0.5 + (r % 2 != 0 ? 0.5 : 0.0);
}
double cellY(int r) {
    // This is the centre of the row and not its upper edge, so row 0 gives 0. drawScrollingOutline
    // therefore widens its box by about half a row at both ends.
    return r * kRowHeight;
}

// Where an outline is drawn: u and v run 0..1 across its box, which is `w` by `h` cells.
struct Box {
    // Shapes given purely in u and v ignore this size. Those with strokes, dots or gaps of a fixed
    // thickness use it to turn box units back into cells.
    double w = 1, h = 1;
};

// An ellipse test in box units with the rim counted as inside. It divides by both radii, so
// neither may be zero; ring floors its computed ones at 0.1 for that reason.
bool disc(double u, double v, double cx, double cy, double rx, double ry) {
    const double a = (u - cx) / rx, b = (v - cy) / ry;
    return a * a + b * b <= 1.0;
}

// Even-odd test: a ray runs right from (u, v) and every edge it crosses flips the answer. The
// points must follow one another round the outline, in either direction; starting j at the last
// point closes the shape without repeating the first.
bool poly(double u, double v, std::initializer_list<std::pair<double, double>> points) {
    bool in = false;
    const auto* p = points.begin();
    const std::size_t n = points.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const auto [xi, yi] = p[i];
        const auto [xj, yj] = p[j];
        // An edge counts when exactly one of its ends lies below v. A level edge therefore never
        // counts, which keeps the division by yj - yi from being by zero, and a corner shared by
        // two edges is not counted twice when the outline passes through it.
        if ((yi > v) != (yj > v) && u < (xj - xi) * (v - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// Within `half` cells of the segment from (x1, y1) to (x2, y2) (box units).
bool seg(double u, double v, const Box& b, double x1, double y1, double x2, double y2,
         double half) {
    // The offsets are scaled to cells before measuring, so a stroke is equally thick in all
    // directions however wide or flat the box is.
    const double px = (u - x1) * b.w, py = (v - y1) * b.h;
    const double dx = (x2 - x1) * b.w, dy = (y2 - y1) * b.h;
    const double len = dx * dx + dy * dy;
    // t is the nearest point along the segment, held to its ends so that strokes finish round. A
    // segment of no length takes t = 0 and becomes a dot of radius `half`; eyes and windows are
    // drawn that way.
    const double t = len > 0 ? std::clamp((px * dx + py * dy) / len, 0.0, 1.0) : 0.0;
    const double ex = px - t * dx, ey = py - t * dy;
    return ex * ex + ey * ey <= half * half;
}

// Letters on a grid of 5 by 7.
const std::map<char, std::array<const char*, 7>>& font() {
    // Built once, on first use. letter reads these strings by index without a length check, so a
    // new glyph needs seven strings of five characters. The map's key order also sets the order in
    // which makeOutlines appends the letters.
    static const std::map<char, std::array<const char*, 7>> f = {
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'C', {".####", "#....", "#....", "#....", "#....", "#....", ".####"}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
        {'G', {".####", "#....", "#....", "#.###", "#...#", "#...#", ".###."}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
        {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
        {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
        {'X', {"#...#", ".#.#.", ".#.#.", "..#..", ".#.#.", ".#.#.", "#...#"}},
        {'Y', {"#...#", ".#.#.", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
        {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
        {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
        {'4', {"#..#.", "#..#.", "#..#.", "#####", "...#.", "...#.", "...#."}},
        {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    };
    return f;
}

// `at` throws for a character without a glyph. makeOutlines walks the keys of font itself, so the
// characters it passes are present.
bool letter(double u, double v, char ch) {
    const auto& g = font().at(ch);
    // The clamp matters at the right edge: a u just below 1 passes the range test in the return,
    // yet u * 5 can round up to 5. In the middle, u = v = 0.5 reads column 2 of row 3.
    const int x = std::clamp(static_cast<int>(u * 5), 0, 4);
    const int y = std::clamp(static_cast<int>(v * 7), 0, 6);
    return u >= 0 && u < 1 && v >= 0 && v < 1 && g[y][x] == '#';
}

using Inside = std::function<bool(double u, double v, const Box& b)>;

// One catalogue entry. `inside` is asked about one cell centre at a time and keeps no state, while
// the other fields tell drawScrollingOutline how to size, accept and anchor the picture.
struct Outline {
    std::string name;
    double aspect;   // the box's width over its height, in cells
    // Declared by hand and not worked out from the shape, so a change to `inside` that makes one
    // side differ must change this flag too.
    bool symmetric;  // drawn centred and unmirrored, left and right alike
    int minRows;     // bubble rows the picture needs
    bool ceiling;    // a full top row belongs to the picture on every board
    Inside inside;
};

// Builds the catalogue in the order outlineNames reports it. Since v grows downwards, v = 0 is the
// top of a picture. The values before each lambda are name, aspect, symmetric, minRows and
// ceiling.
std::vector<Outline> makeOutlines() {
    std::vector<Outline> o;
    o.push_back({"heart", 1.15, true, 5, false, [](double u, double v, const Box&) {
                     // The heart curve (x² + y² - 1)³ = x²y³ expects y to point up, hence 0.35 -
                     // v. At u = 0.5, v = 0.35 both x and y are 0 and the value is -1, which is
                     // inside.
                     const double x = (u - 0.5) * 2.3, y = (0.35 - v) * 2.5;
                     const double a = x * x + y * y - 1;
                     return a * a * a - x * x * y * y * y <= 0;
                 }});
    o.push_back({"star", 1.1, true, 5, false, [](double u, double v, const Box&) {
                     return poly(u, v,
                                 {{0.5, 0},
                                  {0.62, 0.36},
                                  {1, 0.38},
                                  {0.7, 0.6},
                                  {0.82, 1},
                                  {0.5, 0.76},
                                  {0.18, 1},
                                  {0.3, 0.6},
                                  {0, 0.38},
                                  {0.38, 0.36}});
                 }});
    o.push_back({"diamond", 0.9, true, 5, false, [](double u, double v, const Box&) {
                     // The limit is a little over 1 so that cells whose centres fall just outside
                     // the exact edge still count, which keeps the corners from vanishing on the
                     // coarse grid.
                     return std::abs(u - 0.5) * 2 + std::abs(v - 0.5) * 2 <= 1.05;
                 }});
    o.push_back({"ring", 1.1, true, 7, false, [](double u, double v, const Box& b) {
                     const bool outer = disc(u, v, 0.5, 0.5, 0.5, 0.5);
                     // The hole is sized in cells, leaving a band about 2.2 cells thick at the
                     // sides and 2 above and below. With w = 9 the hole's half-width is 0.5 -
                     // 0.244 = 0.256; on a very small box the floor of 0.1 takes over.
                     const double ix = std::max(0.1, 0.5 - 2.2 / b.w);
                     const double iy = std::max(0.1, 0.5 - 2.0 / b.h);
                     return outer && !disc(u, v, 0.5, 0.5, ix, iy);
                 }});
    o.push_back(
        {"arrow-down", 0.9, true, 5, false, [](double u, double v, const Box&) {
             return poly(
                 u, v, {{0.3, 0}, {0.7, 0}, {0.7, 0.5}, {1, 0.5}, {0.5, 1}, {0, 0.5}, {0.3, 0.5}});
         }});
    o.push_back(
        {"arrow-side", 1.5, false, 4, false, [](double u, double v, const Box&) {
             return poly(
                 u, v,
                 {{0, 0.3}, {0.55, 0.3}, {0.55, 0}, {1, 0.5}, {0.55, 1}, {0.55, 0.7}, {0, 0.7}});
         }});
    o.push_back(
        {"arrow-up", 0.9, true, 5, false, [](double u, double v, const Box&) {
             return poly(
                 u, v, {{0.5, 0}, {1, 0.5}, {0.7, 0.5}, {0.7, 1}, {0.3, 1}, {0.3, 0.5}, {0, 0.5}});
         }});
    o.push_back({"fish", 1.6, false, 4, false, [](double u, double v, const Box& b) {
                     const bool body = disc(u, v, 0.42, 0.5, 0.4, 0.42);
                     const bool tail = poly(u, v, {{0.75, 0.5}, {1, 0.12}, {1, 0.88}});
                     // A dot of 0.45 cells, so the eye stays about one bubble in size whatever
                     // scale the fish is drawn at.
                     const bool eye = seg(u, v, b, 0.22, 0.4, 0.22, 0.4, 0.45);
                     return (body || tail) && !eye;
                 }});
    o.push_back({"face", 1.1, true, 8, false, [](double u, double v, const Box& b) {
                     if (!disc(u, v, 0.5, 0.5, 0.5, 0.5)) return false;
                     if (seg(u, v, b, 0.32, 0.35, 0.32, 0.35, 0.6)) return false;
                     if (seg(u, v, b, 0.68, 0.35, 0.68, 0.35, 0.6)) return false;
                     // The mouth's middle line is at v = 0.80 in the centre and about 0.77 at its
                     // ends; as v grows downwards, this is a smile. Multiplying by b.h below makes
                     // it one cell thick.
                     const double mv = 0.68 + 0.12 * std::cos((u - 0.5) * 3.0);
                     return !(std::abs(u - 0.5) < 0.25 && std::abs(v - mv) * b.h < 0.5);
                 }});
    o.push_back({"spiral", 1.1, false, 8, false, [](double u, double v, const Box& b) {
                     const double x = (u - 0.5) * b.w, y = (v - 0.5) * b.h;
                     const double r = std::hypot(x, y), t = std::atan2(y, x);
                     // The radius gained per turn, chosen so that 2.3 turns fit from the centre to
                     // the nearer edge. In a box of 8 by 8 cells it is 4 / 2.3, about 1.74.
                     const double turn = std::min(b.w, b.h) / 2.0 / 2.3;  // cells per turn
                     if (r > std::min(b.w, b.h) / 2.0 + 0.3) return false;
                     // The angle is taken off as a fraction of a turn, so k is constant along a
                     // spiral line. After the floor it runs 0 to 1 across the gap between
                     // neighbouring arms; keeping k below 0.42 fills that share, and the core
                     // within one cell is filled regardless.
                     double k = r / turn - (t + M_PI) / (2 * M_PI);
                     k -= std::floor(k);
                     return r < 1.0 || k < 0.42;
                 }});
    o.push_back({"tunnels", 1.3, false, 5, true, [](double u, double v, const Box& b) {
                     // The tunnels start at v = 1.1, beneath the box, so that their mouths are
                     // open at the bottom and not closed by the rounded end of the stroke. A
                     // radius of 0.55 makes them about one bubble wide.
                     if (seg(u, v, b, 0.2, 1.1, 0.35, 0.3, 0.55)) return false;
                     if (seg(u, v, b, 0.35, 0.3, 0.55, 0.15, 0.55)) return false;
                     if (seg(u, v, b, 0.75, 1.1, 0.7, 0.45, 0.55)) return false;
                     return true;
                 }});
    o.push_back({"channels", 1.3, true, 5, true, [](double u, double v, const Box& b) {
                     // Equal channels at 0.18, 0.5 and 0.82 mirror one another about the centre,
                     // which the symmetric flag depends on. They stop at v = 0.35, leaving a solid
                     // band above.
                     for (double x : {0.18, 0.5, 0.82})
                         if (seg(u, v, b, x, 1.1, x, 0.35, 0.55)) return false;
                     return true;
                 }});
    o.push_back({"funnel", 1.2, true, 5, true, [](double u, double v, const Box& b) {
                     if (poly(u, v, {{0.42, 0.15}, {0.58, 0.15}, {0.9, 1.05}, {0.1, 1.05}}))
                         return false;
                     return true;
                 }});
    o.push_back({"chains", 1.4, false, 5, true, [](double u, double v, const Box& b) {
                     if (v < 0.12) return true;
                     const double xs[5] = {0.08, 0.3, 0.5, 0.7, 0.92};
                     // The strand lengths differ from left to right, so this outline is not
                     // symmetric. Each strand is about one cell wide and ends in a knob of radius
                     // 1.05 cells.
                     const double ends[5] = {0.95, 0.55, 0.8, 0.4, 0.7};
                     for (int i = 0; i < 5; ++i) {
                         if (seg(u, v, b, xs[i], 0, xs[i], ends[i], 0.5)) return true;
                         if (seg(u, v, b, xs[i], ends[i], xs[i], ends[i], 1.05)) return true;
                     }
                     return false;
                 }});
    o.push_back({"curtain", 1.4, true, 5, true, [](double u, double v, const Box& b) {
                     if (v < 0.15) return true;
                     const double x = std::abs(u - 0.5);
                     // The hem is a parabola: 0.3 of the height in the centre and the full height
                     // at the sides.
                     const double len = 0.3 + 0.7 * (x * 2) * (x * 2);
                     // Strips repeat every 2 cells outwards from the centre, 1.3 filled and 0.7
                     // open. Measuring from the centre by absolute distance keeps both halves
                     // alike, and the 0.25 makes the middle strip reach 1.05 cells to either side.
                     return v < len && std::fmod(x * b.w + 0.25, 2.0) < 1.3;
                 }});
    o.push_back({"islands", 1.5, false, 5, false, [](double u, double v, const Box& b) {
                     if (disc(u, v, 0.2, 0.35, 0.2, 0.33)) return true;
                     if (disc(u, v, 0.78, 0.62, 0.22, 0.36)) return true;
                     // A strand between the two centres joins the islands into one picture, with
                     // the aim that hangUp need not hang them separately.
                     return seg(u, v, b, 0.2, 0.35, 0.78, 0.62, 0.5);
                 }});
    o.push_back({"bridges", 1.5, true, 7, false, [](double u, double v, const Box& b) {
                     if (disc(u, v, 0.15, 0.6, 0.15, 0.4)) return true;
                     if (disc(u, v, 0.85, 0.6, 0.15, 0.4)) return true;
                     if (disc(u, v, 0.5, 0.25, 0.14, 0.25)) return true;
                     return seg(u, v, b, 0.15, 0.6, 0.5, 0.25, 0.5) ||
                            seg(u, v, b, 0.85, 0.6, 0.5, 0.25, 0.5);
                 }});
    o.push_back({"moon", 1.0, false, 5, false, [](double u, double v, const Box&) {
                     return disc(u, v, 0.5, 0.5, 0.5, 0.5) && !disc(u, v, 0.75, 0.4, 0.42, 0.5);
                 }});
    o.push_back({"bolt", 0.8, false, 6, false, [](double u, double v, const Box&) {
                     return poly(u, v,
                                 {{0.35, 0},
                                  {0.9, 0},
                                  {0.6, 0.4},
                                  {0.95, 0.4},
                                  {0.2, 1},
                                  {0.4, 0.55},
                                  {0.05, 0.55}});
                 }});
    o.push_back({"tree", 0.9, true, 6, false, [](double u, double v, const Box&) {
                     if (poly(u, v,
                              {{0.5, 0},
                               {0.85, 0.38},
                               {0.65, 0.38},
                               {1, 0.75},
                               {0, 0.75},
                               {0.35, 0.38},
                               {0.15, 0.38}}))
                         return true;
                     return u > 0.4 && u < 0.6 && v >= 0.7;
                 }});
    o.push_back({"house", 1.0, false, 8, false, [](double u, double v, const Box& b) {
                     const bool roof = poly(u, v, {{0.5, 0}, {1, 0.42}, {0, 0.42}});
                     // The wall starts at 0.4, slightly above the roof's base at 0.42, so no row
                     // of cells can fall between them. Tree and mushroom overlap their parts in
                     // the same way.
                     const bool wall = u > 0.1 && u < 0.9 && v >= 0.4;
                     const bool door = u > 0.55 && u < 0.75 && v > 0.72;
                     const bool window = seg(u, v, b, 0.3, 0.6, 0.3, 0.6, 0.55);
                     const bool chimney = u > 0.72 && u < 0.84 && v > 0.05 && v < 0.3;
                     return (roof || wall || chimney) && !door && !window;
                 }});
    o.push_back({"boat", 1.5, false, 7, false, [](double u, double v, const Box&) {
                     const bool hull = poly(u, v, {{0, 0.65}, {1, 0.65}, {0.82, 1}, {0.15, 1}});
                     const bool sail = poly(u, v, {{0.45, 0}, {0.45, 0.6}, {0.85, 0.6}});
                     const bool jib = poly(u, v, {{0.4, 0.1}, {0.4, 0.6}, {0.12, 0.6}});
                     return hull || sail || jib;
                 }});
    o.push_back(
        {"crown", 1.3, true, 5, false, [](double u, double v, const Box&) {
             return poly(
                 u, v,
                 {{0, 0}, {0.25, 0.45}, {0.5, 0}, {0.75, 0.45}, {1, 0}, {0.92, 1}, {0.08, 1}});
         }});
    o.push_back({"cup", 1.2, false, 5, false, [](double u, double v, const Box& b) {
                     const bool bowl = poly(u, v, {{0, 0}, {0.8, 0}, {0.7, 0.85}, {0.1, 0.85}});
                     const bool foot = v > 0.85 && u > 0.05 && u < 0.75;
                     const bool handle =
                         disc(u, v, 0.82, 0.4, 0.17, 0.28) && !disc(u, v, 0.8, 0.4, 0.08, 0.14);
                     return bowl || foot || handle;
                 }});
    o.push_back({"mushroom", 1.2, true, 5, false, [](double u, double v, const Box&) {
                     const bool cap = disc(u, v, 0.5, 0.55, 0.5, 0.55) && v < 0.55;
                     const bool stem = u > 0.35 && u < 0.65 && v >= 0.5;
                     return cap || stem;
                 }});
    o.push_back({"bell", 1.0, true, 7, false, [](double u, double v, const Box&) {
                     const bool body = poly(
                         u, v,
                         {{0.3, 0.05}, {0.7, 0.05}, {0.8, 0.5}, {1, 0.85}, {0, 0.85}, {0.2, 0.5}});
                     const bool clapper = disc(u, v, 0.5, 0.92, 0.12, 0.1);
                     return body || clapper;
                 }});
    o.push_back({"key", 1.8, false, 4, false, [](double u, double v, const Box& b) {
                     const bool bow =
                         disc(u, v, 0.18, 0.5, 0.18, 0.5) && !disc(u, v, 0.18, 0.5, 0.07, 0.18);
                     const bool shaft = seg(u, v, b, 0.3, 0.45, 1, 0.45, 0.6);
                     const bool bit1 = u > 0.75 && u < 0.82 && v > 0.4;
                     const bool bit2 = u > 0.9 && v > 0.4;
                     return bow || shaft || bit1 || bit2;
                 }});
    o.push_back({"anchor", 1.0, true, 8, false, [](double u, double v, const Box& b) {
                     const bool eye = disc(u, v, 0.5, 0.1, 0.12, 0.1);
                     const bool shank = seg(u, v, b, 0.5, 0.1, 0.5, 0.9, 0.55);
                     const bool bar = seg(u, v, b, 0.25, 0.3, 0.75, 0.3, 0.5);
                     // An elliptical ring cut off above v = 0.6, which leaves the curved lower
                     // arms. The shank runs down to v = 0.9 and meets them there.
                     const bool arms = disc(u, v, 0.5, 0.55, 0.48, 0.45) &&
                                       !disc(u, v, 0.5, 0.55, 0.36, 0.33) && v > 0.6;
                     return eye || shank || bar || arms;
                 }});
    o.push_back({"cloud", 1.6, false, 4, false, [](double u, double v, const Box&) {
                     return disc(u, v, 0.25, 0.62, 0.22, 0.38) ||
                            disc(u, v, 0.5, 0.42, 0.25, 0.42) || disc(u, v, 0.78, 0.6, 0.22, 0.4) ||
                            (v > 0.6 && v < 0.98 && u > 0.2 && u < 0.85);
                 }});
    o.push_back({"wave", 1.6, false, 4, true, [](double u, double v, const Box&) {
                     // The lower edge swings between v = 0.2 and 0.9 over one and a quarter
                     // periods: it is deepest at u = 0.2, shallowest at u = 0.6 and deepest again
                     // at u = 1.
                     return v < 0.55 + 0.35 * std::sin(u * 2 * M_PI * 1.25);
                 }});
    o.push_back({"stairs", 1.3, false, 4, true, [](double u, double v, const Box&) {
                     // Four steps reach down to 0.2, 0.42, 0.64 and 0.86 from left to right;
                     // mirrored variants descend the other way.
                     return v < 0.2 + std::floor(u * 4) * 0.22;
                 }});
    o.push_back({"umbrella", 1.2, false, 8, false, [](double u, double v, const Box& b) {
                     const bool canopy = disc(u, v, 0.5, 0.45, 0.5, 0.45) && v < 0.45;
                     const bool scallop = v >= 0.4 && v < 0.52 && std::fmod(u * 4, 1.0) > 0.25;
                     const bool handle = seg(u, v, b, 0.5, 0.4, 0.5, 0.9, 0.5) ||
                                         seg(u, v, b, 0.5, 0.95, 0.35, 0.9, 0.5);
                     return canopy || scallop || handle;
                 }});
    o.push_back(
        {"note", 0.9, false, 8, false, [](double u, double v, const Box& b) {
             const bool head = disc(u, v, 0.3, 0.8, 0.28, 0.2);
             const bool stem = seg(u, v, b, 0.52, 0.05, 0.52, 0.8, 0.5);
             const bool flag = poly(u, v, {{0.52, 0}, {0.95, 0.2}, {0.95, 0.45}, {0.52, 0.25}});
             return head || stem || flag;
         }});
    o.push_back({"cat", 1.1, true, 8, false, [](double u, double v, const Box& b) {
                     const bool head = disc(u, v, 0.5, 0.58, 0.48, 0.42);
                     const bool ears = poly(u, v, {{0.05, 0}, {0.4, 0.25}, {0.1, 0.45}}) ||
                                       poly(u, v, {{0.95, 0}, {0.6, 0.25}, {0.9, 0.45}});
                     const bool eyes = seg(u, v, b, 0.33, 0.55, 0.33, 0.55, 0.5) ||
                                       seg(u, v, b, 0.67, 0.55, 0.67, 0.55, 0.5);
                     return (head || ears) && !eyes;
                 }});
    o.push_back({"apple", 1.0, false, 7, false, [](double u, double v, const Box& b) {
                     const bool fruit =
                         disc(u, v, 0.32, 0.62, 0.32, 0.38) || disc(u, v, 0.68, 0.62, 0.32, 0.38);
                     const bool stalk = seg(u, v, b, 0.5, 0.3, 0.58, 0.02, 0.5);
                     const bool leaf = disc(u, v, 0.75, 0.12, 0.17, 0.1);
                     return fruit || stalk || leaf;
                 }});
    o.push_back({"hourglass", 0.9, true, 6, false, [](double u, double v, const Box&) {
                     return poly(u, v, {{0, 0}, {1, 0}, {0.58, 0.5}, {1, 1}, {0, 1}, {0.42, 0.5}});
                 }});
    o.push_back({"cross", 1.0, true, 5, false, [](double u, double v, const Box&) {
                     return (u > 0.33 && u < 0.67) || (v > 0.3 && v < 0.62);
                 }});
    o.push_back({"triangle", 1.15, true, 4, false, [](double u, double v, const Box&) {
                     return poly(u, v, {{0.5, 1.02}, {1.02, -0.02}, {-0.02, -0.02}});
                 }});
    o.push_back({"bird", 1.5, false, 7, false, [](double u, double v, const Box& b) {
                     const bool body = disc(u, v, 0.45, 0.6, 0.3, 0.3);
                     const bool head = disc(u, v, 0.78, 0.35, 0.14, 0.22);
                     const bool beak = poly(u, v, {{0.9, 0.3}, {1, 0.4}, {0.9, 0.45}});
                     const bool wing = poly(u, v, {{0.3, 0.5}, {0.55, 0.5}, {0.2, 0}});
                     const bool tail = poly(u, v, {{0.2, 0.55}, {0, 0.4}, {0, 0.8}});
                     return body || head || beak || wing || tail;
                 }});
    o.push_back({"skull", 1.0, true, 8, false, [](double u, double v, const Box& b) {
                     const bool dome = disc(u, v, 0.5, 0.42, 0.5, 0.42);
                     const bool jaw = u > 0.22 && u < 0.78 && v > 0.7 && v < 1;
                     const bool eyes = seg(u, v, b, 0.3, 0.45, 0.3, 0.45, 0.7) ||
                                       seg(u, v, b, 0.7, 0.45, 0.7, 0.45, 0.7);
                     const bool teeth = v > 0.82 && std::fmod(u * 5, 1.0) < 0.3 && u > 0.25;
                     return (dome || jaw) && !eyes && !teeth;
                 }});
    o.push_back({"bowtie", 1.6, true, 4, false, [](double u, double v, const Box&) {
                     return poly(u, v, {{0, 0}, {0.5, 0.35}, {1, 0}, {1, 1}, {0.5, 0.65}, {0, 1}});
                 }});
    o.push_back({"zigzag", 1.4, false, 5, true, [](double u, double v, const Box& b) {
                     if (v < 0.12) return true;
                     // A triangle wave: x goes 0 to 1, back to 0 and to 1 again as v runs down the
                     // box, which gives three slanting legs. At v = 1/3 the leg's middle is at u =
                     // 0.85, at v = 2/3 it is back at 0.15.
                     const double t = std::fmod(v * 3, 2.0);
                     const double x = t < 1 ? t : 2 - t;
                     return std::abs(u - (0.15 + 0.7 * x)) * b.w < 1.3;
                 }});
    o.push_back({"comb", 1.4, false, 5, true, [](double u, double v, const Box& b) {
                     if (v < 0.25) return true;
                     const int tooth = static_cast<int>(u * 6);
                     // Six teeth take 0.55 of their pitch, and each reaches 0.09 lower than the
                     // one to its left: tooth 0 ends at 0.45, tooth 5 at 0.90.
                     return std::fmod(u * 6, 1.0) < 0.55 && v < 0.45 + 0.09 * tooth;
                 }});
    o.push_back({"pyramid", 1.3, true, 4, true, [](double u, double v, const Box&) {
                     // The width shrinks from a little over the whole box at the top to a quarter
                     // of it at v = 1, so the pyramid hangs from the ceiling with its narrow end
                     // down.
                     return std::abs(u - 0.5) * 2 < 1.05 - v * 0.8;
                 }});
    o.push_back({"vase", 0.8, true, 7, false, [](double u, double v, const Box&) {
                     const double w = 0.3 + 0.2 * std::sin(v * M_PI * 1.1);
                     // w is half the width: it swells to 0.5 near v = 0.45 and narrows to about
                     // 0.24 at the foot. The first 0.15 of the height uses a fixed 0.35 instead,
                     // for the rim.
                     return std::abs(u - 0.5) < (v < 0.15 ? 0.35 : w);
                 }});
    o.push_back({"leaf", 1.4, false, 7, false, [](double u, double v, const Box& b) {
                     const bool blade =
                         disc(u, v, 0.55, 0.75, 0.45, 0.75) && disc(u, v, 0.55, 0.25, 0.45, 0.75);
                     // The vein is 0.6 cells thick while rows lie 0.877 apart, so it can clear at
                     // most one row of the blade.
                     const bool vein = seg(u, v, b, 0.1, 0.5, 1, 0.5, 0.3);
                     const bool stalk = seg(u, v, b, 0, 0.6, 0.12, 0.5, 0.5);
                     return (blade && !vein) || stalk;
                 }});
    o.push_back({"castle", 1.3, true, 5, true, [](double u, double v, const Box&) {
                     const bool merlon = std::fmod(u * 5.5, 1.0) < 0.6 || v > 0.25;
                     const bool gate =
                         disc(u, v, 0.5, 0.78, 0.14, 0.22) || (u > 0.36 && u < 0.64 && v > 0.78);
                     return v > 0.08 && merlon && !gate;
                 }});
    for (const auto& [ch, glyph] : font()) {
        std::string name = "letter-";
        name += static_cast<char>(ch);
        // A plain copy for the lambda to capture by value, because the lambda is kept in the
        // catalogue long after this loop has ended.
        const char c = ch;
        // The letters whose glyphs in font read the same from both sides. A glyph added or redrawn
        // there has to be checked against this string.
        const bool sym = std::string("AHMTUVWXY").find(c) != std::string::npos;
        // A letter of seven rows needs eight on the board to be read.
        o.push_back({name, 0.85, sym, 8, false,
                     [c](double u, double v, const Box&) { return letter(u, v, c); }});
    }
    return o;
}

// The catalogue is built on first use and not changed afterwards, so pointers that findOutline
// returns into it stay valid.
const std::vector<Outline>& outlines() {
    static const std::vector<Outline> o = makeOutlines();
    return o;
}

// Names must be unique, as the first match wins. An unknown name gives null, which the callers
// turn into zero variants, not symmetric, or an error.
const Outline* findOutline(const std::string& name) {
    for (const Outline& o : outlines())
        if (o.name == name) return &o;
    return nullptr;
}

// A variant: where and how big the outline is drawn.
struct Placement {
    double shift;  // cells right of centre
    double scale;
    bool mirrored;
    bool low;  // a smaller picture hangs low rather than high
};
// Five shifts by four scales by two mirrorings. `low` adds no variants of its own, because it is
// true exactly for the two smaller scales.
constexpr int kVariants = 40;
Placement placementOf(int v) {
    static const double shifts[5] = {0, -1.5, 1.5, -3, 3};
    static const double scales[4] = {1.0, 0.9, 0.8, 0.7};
    // Variant 33, for example, gives shift -3 (33 % 5 = 3), scale 0.8 (6 % 4 = 2), mirrored (33 /
    // 20 = 1) and low (33 / 10 = 3, odd). v must not be negative, or the index would fall before
    // the arrays. Reordering the tables changes what existing design names draw.
    return {shifts[v % 5], scales[(v / 5) % 4], (v / 20) % 2 == 1, (v / 10) % 2 == 1};
}

// Joins every part the anchors do not hold: a chain goes straight up from its top cells to
// the top row or to a held cell; the chain of a cell on the middle line is two cells wide, so
// a symmetric picture hangs symmetric.
void hangUp(Mask& m) {
    // The mask needs at least one row. The 5.5 and 11 used further down tie this to the 11-column
    // scrolling board.
    const int rows = static_cast<int>(m.size()), cols = static_cast<int>(m[0].size());
    // Each round labels the parts afresh, hangs one loose part and starts over, since a new chain
    // may have joined other parts on its way. The count bounds the work to 40 hung parts.
    for (int round = 0; round < 40; ++round) {
        std::vector<std::vector<int>> part(rows, std::vector<int>(cols, -1));
        std::vector<bool> held;
        int parts = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // Flood fill over an unlabelled bubble. Cells are labelled when they are queued
                // and not when they are taken out, so none enters the queue twice.
                if (!m[r][c] || part[r][c] >= 0) continue;
                bool anchored = false;
                std::deque<std::pair<int, int>> q{{r, c}};
                part[r][c] = parts;
                while (!q.empty()) {
                    const auto [qr, qc] = q.front();
                    q.pop_front();
                    // The top row is the sole anchor here: one cell in row 0 holds the whole part.
                    anchored = anchored || qr == 0;
                    for (const auto& [nr, nc] : gridNeighbours(qr, qc))
                        if (nr >= 0 && nr < rows && nc >= 0 && nc < cols && m[nr][nc] &&
                            part[nr][nc] < 0) {
                            part[nr][nc] = parts;
                            q.push_back({nr, nc});
                        }
                }
                // Pushed in step with `parts`, so held[p] belongs to the cells labelled p.
                held.push_back(anchored);
                ++parts;
            }
        int loose = -1;
        // Parts are numbered in reading order, so this picks a loose part whose top is at least as
        // high as that of any other loose part.
        for (int p = 0; p < parts && loose < 0; ++p)
            if (!held[p]) loose = p;
        if (loose < 0) return;
        // The part's top row, and its leftmost and rightmost cells there.
        int top = rows, left = cols, right = -1;
        // The outer loop stops after the first row that has a cell of the part, but that row is
        // scanned to its end so that `right` is correct.
        for (int r = 0; r < rows && top == rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (part[r][c] == loose) {
                    top = r;
                    left = std::min(left, c);
                    right = std::max(right, c);
                }
        std::vector<int> starts = {left};
        // Two chains are hung when the ends mirror each other or lie at least 4 columns apart. In
        // row 2, ends at 3 and 7 mirror (10 - 3 = 7) and get one each; ends at 2 and 4 get a
        // single chain from column 2.
        if (right != left && (mirrorColumn(top, left) == right || right - left >= 4))
            starts.push_back(right);
        for (int start : starts) {
            // The chain is steered by its starting x and not by the last cell, so the sideways
            // half steps between rows do not add up to a drift.
            const double x0 = cellX(top, start);
            // The columns the chain occupies in the row just reached: one as a rule, two where it
            // straddles the middle line.
            std::vector<int> at = {start};
            for (int r = top - 1; r >= 0; --r) {
                std::vector<int> next;
                bool reached = false;
                for (int c : at) {
                    // The two cells above a cell lie at c - 1 and c when its row is even, and at c
                    // and c + 1 when it is odd, as in gridNeighbours.
                    const int s = (r + 1) % 2 != 0 ? 1 : 0;  // the parity of the row below
                    std::vector<int> ups;
                    for (int u : {c + s, c - 1 + s})
                        if (u >= 0 && u < cols) ups.push_back(u);
                    if (ups.empty()) continue;
                    std::sort(ups.begin(), ups.end(), [&](int a, int b) {
                        const double da = std::abs(cellX(r, a) - x0);
                        const double db = std::abs(cellX(r, b) - x0);
                        if (std::abs(da - db) > 1e-9) return da < db;
                        // Going up from an even row, both cells are half a cell off and tie.
                        // Leaning to the middle keeps a chain from column 10 on column 9 of the
                        // odd row, away from the place past the right wall.
                        return std::abs(cellX(r, a) - 5.5) < std::abs(cellX(r, b) - 5.5);
                    });
                    // True when a chain on the middle line has one cell above on either side. From
                    // row 4, column 5 it takes columns 4 and 5 of row 3; both then choose column 5
                    // in row 2, so the chain alternates between two cells and one and stays
                    // symmetric.
                    const bool both = ups.size() == 2 && std::abs(x0 - 5.5) < 1e-9 &&
                                      std::abs(cellX(r, ups[0]) - cellX(r, ups[1])) > 0.9 &&
                                      std::abs(cellX(r, ups[0]) + cellX(r, ups[1]) - 11) < 1e-9;
                    for (std::size_t k = 0; k < (both ? 2u : 1u); ++k) {
                        const int u = ups[k];
                        // Labels date from the start of the round, so new chain cells still have
                        // -1 and must be ruled out before indexing `held`. Another loose part does
                        // not stop the chain: it passes through and carries that part along.
                        if (m[r][u] && part[r][u] >= 0 && held[part[r][u]]) reached = true;
                        m[r][u] = true;
                        next.push_back(u);
                    }
                }
                std::sort(next.begin(), next.end());
                // Two cells of a straddling chain can choose the same cell above; without this the
                // list would hold it twice.
                next.erase(std::unique(next.begin(), next.end()), next.end());
                at = next;
                // Checked after the whole row is placed, so both halves of a straddling chain are
                // finished. With no held cell met, the chain ends in row 0, which is an anchor
                // itself.
                if (reached || at.empty()) break;
            }
        }
    }
}

}  // namespace

// Starts at the right and goes counterclockwise on the screen. Nothing is checked against a board,
// so callers must test the bounds, as hangUp does. For (2, 3) the upper pair is (1, 3) and (1, 2);
// for (3, 3) it is (2, 4) and (2, 3).
std::vector<std::pair<int, int>> gridNeighbours(int r, int c) {
    const int s = (r % 2 != 0) ? 1 : 0;
    return {{r, c + 1}, {r - 1, c + s},     {r - 1, c - 1 + s},
            {r, c - 1}, {r + 1, c - 1 + s}, {r + 1, c + s}};
}

// Takes the column before the row, the reverse of gridNeighbours and mirrorColumn.
int hexDistance(int c1, int r1, int c2, int r2) {
    // Removing half the row number straightens the stagger into slanted axes, where the three
    // differences add up to zero and the largest one is the number of steps. From row 2, column 3
    // to row 4, column 4: dx = 0, dz = -2, dy = 2, so the distance is 2.
    const int x1 = c1 - (r1 - (r1 & 1)) / 2;
    const int x2 = c2 - (r2 - (r2 & 1)) / 2;
    const int dx = x1 - x2, dz = r1 - r2, dy = -dx - dz;
    return std::max({std::abs(dx), std::abs(dy), std::abs(dz)});
}

int mirrorColumn(int r, int c) {
    // Even rows hold columns 0 to 10 and odd rows 0 to 9. Column 10 of an odd row gives -1, so
    // callers must check the result before indexing with it.
    return (r % 2 == 0 ? 10 : 9) - c;
}

bool maskSymmetric(const Mask& m) {
    for (std::size_t r = 0; r < m.size(); ++r)
        for (int c = 0; c < static_cast<int>(m[r].size()); ++c) {
            const int k = mirrorColumn(static_cast<int>(r), c);
            // A mirror cell off the board counts as empty, so a bubble in column 10 of an odd row
            // makes the mask asymmetric. A mask without cells is symmetric.
            const bool other = k >= 0 && k < static_cast<int>(m[r].size()) && m[r][k];
            if (m[r][c] != other) return false;
        }
    return true;
}

BoardFrame frameOf(int type, int size) {
    BoardFrame f;
    if (type == 3) {
        // Sizes out of range are pulled in and not refused. Radius 2 gives 7 rows with the hub in
        // row 3, so the rings fill rows 1 to 5 and leave one row free above and below; radius 4
        // gives 11 rows with the hub in row 5.
        const int radius = std::clamp(size, 2, 4);
        f.rows = 2 * radius + 3;
        f.columns = 15;
        f.hubRow = radius + 1;
        f.hubColumn = 8;
    } else {
        // One row more than the bubbles need, for the empty last row: 8 bubble rows make 9, and a
        // size above 14 makes 15.
        f.rows = std::clamp(size, 3, 14) + 1;
        f.columns = 11;
    }
    return f;
}

bool parseDesign(const std::string& text, Design* d) {
    const auto dot = text.find('.'), slash = text.find('/');
    // The first dot and the first slash divide the text, so a pattern may contain further slashes.
    // For "heart.3/rings" they are at 5 and 7, which leaves "3" between them.
    if (dot == std::string::npos || slash == std::string::npos || slash < dot) return false;
    // Written before the variant is known to be good, so after a false return the design may be
    // partly filled and must not be used.
    d->outline = text.substr(0, dot);
    try {
        // stoi throws both when there is no number and when it is too large for an int; either way
        // the text is reported as malformed.
        d->variant = std::stoi(text.substr(dot + 1, slash - dot - 1));
    } catch (...) {
        return false;
    }
    d->pattern = text.substr(slash + 1);
    // The variant has no upper limit here, because that depends on the outline; drawing checks it
    // against kVariants for the scrolling boards.
    return !d->outline.empty() && !d->pattern.empty() && d->variant >= 0;
}

// The inverse of parseDesign, provided the outline has no dot or slash in it.
std::string designName(const Design& d) {
    return d.outline + "." + std::to_string(d.variant) + "/" + d.pattern;
}

// Declared up here because drawOutline calls it ahead of its definition. The wheel functions that
// follow are its counterparts for board type 3.
bool drawScrollingOutline(const Design& d, int type, int size, Mask* mask, std::string* error);
bool drawWheel(const Design& d, int size, Mask* mask, std::string* error);
std::vector<std::string> wheelNames();
bool wheelSymmetric(const std::string& name);
int wheelVariants(const std::string& name);

std::vector<std::string> outlineNames(int type) {
    if (type == 3) return wheelNames();
    std::vector<std::string> names;
    for (const Outline& o : outlines()) names.push_back(o.name);
    return names;
}

// An unknown outline has 0 variants, so a loop over the variants simply does nothing.
int variantsOf(int type, const std::string& outline) {
    if (type == 3) return wheelVariants(outline);
    return findOutline(outline) ? kVariants : 0;
}

bool outlineSymmetric(int type, const std::string& outline) {
    if (type == 3) return wheelSymmetric(outline);
    const Outline* o = findOutline(outline);
    // This speaks of the outline as such. A variant with a shift can still come out lopsided,
    // which maskSymmetric can tell from the finished mask.
    return o && o->symmetric;
}

bool drawOutline(const Design& d, int type, int size, Mask* mask, std::string* error) {
    if (type == 3) return drawWheel(d, size, mask, error);
    return drawScrollingOutline(d, type, size, mask, error);
}

// Sizes and places a box, samples the shape at the cell centres, adds the ceiling, hangs loose
// parts and finally counts the bubbles. `error` is written without a null check on every refusal.
bool drawScrollingOutline(const Design& d, int type, int size, Mask* mask, std::string* error) {
    const Outline* o = findOutline(d.outline);
    // The range check has to come before placementOf, which indexes its tables with the variant.
    if (!o || d.variant < 0 || d.variant >= kVariants) {
        *error = "no outline \"" + d.outline + "." + std::to_string(d.variant) + "\"";
        return false;
    }
    const BoardFrame f = frameOf(type, size);
    const int bubbleRows = f.rows - 1;
    // On a type 1 board the full top row counts towards these rows, so the picture below it may
    // have one row fewer than minRows.
    if (bubbleRows < o->minRows) {
        *error = "the outline " + d.outline + " needs " + std::to_string(o->minRows) + " rows";
        return false;
    }
    Mask m(f.rows, std::vector<bool>(f.columns, false));
    // A clear-the-top board has a full top row to clear; the picture hangs below it.
    const bool ceiling = type == 1 || o->ceiling;
    // Pictures without a ceiling of their own start one row down on type 1, so that the added top
    // row does not cover their first row.
    const int firstRow = type == 1 && !o->ceiling ? 1 : 0;
    const Placement p = placementOf(d.variant);
    // On 7 bubble rows or fewer the scales 0.8 and 0.7 are refused, that is, variants whose
    // remainder by 20 is 10 or more.
    if (bubbleRows <= 7 && p.scale < 0.85) {
        *error = "the outline " + designName(d) + " is too small to read on " +
                 std::to_string(bubbleRows) + " rows";
        return false;
    }
    // About half a row is added at both ends, so the box spans the rows from edge to edge and the
    // outermost centres lie slightly inside it.
    const double top = cellY(firstRow) - 0.45, bottom = cellY(bubbleRows - 1) + 0.45;
    // A picture may be drawn a third wider than it is: the board is wide and short.
    constexpr double kStretch = 1.35;
    double h = bottom - top, w = std::min(11.0, h * o->aspect * kStretch);
    // When the board's width is the limit, the height shrinks to keep the proportions. A fish on 8
    // rows of type 2 has h = 7.04 and would want w = 15.2; w is cut to 11 and h becomes 11 / 2.16,
    // about 5.09.
    h = std::min(h, w / (o->aspect * kStretch));
    w *= p.scale;
    h *= p.scale;
    // Set after the scaling, so smaller variants of such outlines get narrower but not shorter.
    if (o->ceiling) h = bottom - top;  // a ceiling's picture always reaches the top
    double left = 5.5 - w / 2 + p.shift;
    // The box is pushed back inside the walls. With w = 8.8 and shift 3, left would be 4.1 and
    // becomes 2.2. A picture of the full width of 11 cannot shift at all.
    left = std::clamp(left, std::min(0.0, 11.0 - w), std::max(0.0, 11.0 - w));
    const double y0 = p.low && !o->ceiling ? bottom - h : top;
    const Box box{w, h};
    for (int r = 0; r < bubbleRows; ++r)
        for (int c = 0; c < f.columns; ++c) {
            if (r % 2 != 0 && c == f.columns - 1) continue;  // past the right wall
            double u = (cellX(r, c) - left) / w;
            const double v = (cellY(r) - y0) / h;
            // The flip happens within the box, after placing it, so mirroring does not reverse the
            // shift.
            if (p.mirrored) u = 1 - u;
            // Several shapes, such as cross and channels, give no limits of their own and would
            // spill over the board without this.
            if (u < 0 || u > 1 || v < 0 || v > 1) continue;
            if (o->inside(u, v, box)) m[r][c] = true;
        }
    // Must precede hangUp: the full row is the anchor that parts touching it are held by, and
    // chains from below end on it.
    if (ceiling)
        for (int c = 0; c < f.columns; ++c) m[0][c] = true;
    hangUp(m);
    int cells = 0;
    for (const auto& row : m)
        for (bool b : row) cells += b ? 1 : 0;
    // Counted after hanging, so ceiling and chain cells are included. Below 6 rows the flat 24
    // decides; above that it is 4 a row on average, such as 32 for 8 rows.
    if (cells < 4 * bubbleRows || cells < 24) {
        *error = "the outline " + designName(d) + " leaves too few bubbles";
        return false;
    }
    *mask = m;
    // The caller's mask is replaced only on this path; every refusal above leaves it as it was.
    return true;
}
