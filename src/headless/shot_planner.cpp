/*
 * Chooses a shot by simulating it instead of firing it. sweep turns angles into touch points and
 * lets predict fly the loaded bubble frame by frame until landingPass finds a contact and settle
 * picks the cell; bestOf then has evaluate run a Forecast on a copy of the board for the distinct
 * landings and aims at the middle of the best run of angles. The scene is only read. Board sizes
 * are taken at construction and the bubbles' positions on first use, so a planner serves one
 * resting board and must not outlive a change to it.
 */
#include "headless/shot_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <tuple>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/grid_cells.h"
#include "board/level.h"
#include "board/level_read_from_json.h"
#include "board/my_game_scene.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "play/bubble_cannon.h"
#include "play/hello_world.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

Level* levelOf(const HelloWorld* scene) {
    return scene && scene->gameScene ? scene->gameScene->level : nullptr;
}

// The projection of p on the line is clamped to the segment, so beyond an end the distance is
// measured to that end. A segment without length counts as its point a.
float distanceToSegment(const eng::Vec2& p, const eng::Vec2& a, const eng::Vec2& b) {
    const eng::Vec2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return p.distance(a + ab * t);
}

// Steps between two cells of the staggered grid (odd rows sit half a cell to the right).
int hexDistance(int c1, int r1, int c2, int r2) {
    // The staggered columns are turned into cube coordinates whose three parts sum to zero, and
    // the largest difference is the number of steps. From column 0, row 0 to column 1, row 1 the
    // differences are -1, 2 and -1, so 2 steps; column 0 of row 1 is only 1 step away.
    const int x1 = c1 - (r1 - (r1 & 1)) / 2;
    const int x2 = c2 - (r2 - (r2 & 1)) / 2;
    const int dx = x1 - x2;
    const int dz = r1 - r2;
    const int dy = -dx - dz;
    return std::max({std::abs(dx), std::abs(dy), std::abs(dz)});
}

}  // namespace

ShotPlanner::ShotPlanner(HelloWorld* scene) : scene_(scene) {
    if (const Level* level = levelOf(scene)) {
        type_ = static_cast<int>(level->gameType);
        rows_ = static_cast<int>(level->bubbleMatrix.size());
        columns_ = LevelReadFromJson::total_column;
    }
}

// floor, not a plain cast: a cast would round -0.5 and 0.5 both to 0 and make the bucket around
// zero twice as wide as the others.
std::pair<long, long> ShotPlanner::bucketOf(const eng::Vec2& point) const {
    return {static_cast<long>(std::floor(point.x / bucket_)),
            static_cast<long>(std::floor(point.y / bucket_))};
}

const std::vector<ShotPlanner::Target>& ShotPlanner::boardTargets() const {
    // The list is built once. Its order and indexes then stay fixed, which the buckets and a
    // flight's broken flags rely on.
    if (targetsReady_) return targets_;
    // Set before the early return below, so that an empty board is not scanned again on each call.
    targetsReady_ = true;
    // Buckets as wide as the collision reach: whatever a shot touches lies in its own bucket or
    // one of the eight around it.
    bucket_ = std::max(static_cast<float>(Bubble::cellWidth()) * 0.87f + 1e-3f, 1.0f);
    const Level* level = levelOf(scene_);
    // The grid bubbles in the collision test's order: last row first, columns left to right;
    // filed by bucket, since the board stands still while the planner looks.
    for (int row = rows_ - 1; level && row >= 0; --row) {
        const auto& line = level->bubbleMatrix[row];
        for (int column = 0; column < static_cast<int>(line.size()); ++column) {
            const Bubble* b = line[column];
            if (!b) continue;
            targets_.push_back({b->getPosition(),
                                eng::Vec2(static_cast<float>(column), static_cast<float>(row)),
                                b->image_id == BubbleKind::GLASS});
        }
    }
    if (targets_.empty()) return targets_;
    float lowest = targets_.front().at.y;
    for (const Target& t : targets_) lowest = std::min(lowest, t.at.y);
    // Below this height a shot can neither reach the lowest bubble nor be near the top row, so
    // landingPass can skip its tests. The lower of the two limits is taken so that both hold, with
    // 2 more points to spare.
    quietBelow_ = std::min(lowest - bucket_, Bubble::topLine() - 2 * Bubble::rowHeight()) - 2;
    long x0 = bucketOf(targets_.front().at).first, x1 = x0;
    long y0 = bucketOf(targets_.front().at).second, y1 = y0;
    for (const Target& t : targets_) {
        const auto [x, y] = bucketOf(t.at);
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    bucketX0_ = x0;
    bucketY0_ = y0;
    bucketColumns_ = x1 - x0 + 1;
    bucketRows_ = y1 - y0 + 1;
    // The buckets lie row by row in one flat list that covers only the rectangle the bubbles
    // occupy; a lookup has to check that a bucket is inside it before using the index.
    buckets_.assign(static_cast<std::size_t>(bucketColumns_ * bucketRows_), {});
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        const auto [x, y] = bucketOf(targets_[i].at);
        buckets_[static_cast<std::size_t>((y - y0) * bucketColumns_ + (x - x0))].push_back(i);
    }
    return targets_;
}

// In a cell x is the column and y the row. extraRows admits rows below the present last one, for a
// board that grows by the shot.
bool ShotPlanner::valid(const eng::Vec2& cell, int extraRows) const {
    return cell.x >= 0 && cell.x <= static_cast<float>(columns_ - 1) && cell.y >= 0 &&
           cell.y <= static_cast<float>(rows_ + extraRows - 1);
}

bool ShotPlanner::freeCell(const eng::Vec2& cell, int extraRows) const {
    // The range is tested first, so the level is asked only about cells the planner accepts.
    if (!valid(cell, extraRows)) return false;
    const Level* level = levelOf(scene_);
    return !level->bubbleAt(static_cast<int>(cell.y), static_cast<int>(cell.x));
}

eng::Vec2 ShotPlanner::nearestSlot(const eng::Vec2& hitCell, bool shotIsLeft, bool shotIsAbove,
                                   int extraRows) const {
    // The side the shot came from decides the order in which the six neighbours are tried, and the
    // first free one wins. If none is free the answer is NO_CELL, which settle follows with a
    // search by distance.
    const std::vector<int>& order = GridCells::slotOrder(shotIsLeft, shotIsAbove);
    const auto cells = GridCells::neighbourCells(
        static_cast<int>(hitCell.y), static_cast<int>(hitCell.x), rows_ + extraRows, columns_);
    for (int i : order) {
        if (GridCells::isNoCell(cells[i])) continue;
        if (freeCell(cells[i], extraRows)) return cells[i];
    }
    return GridCells::NO_CELL;
}

bool ShotPlanner::touchPointFor(double angleDegrees, eng::Vec2* point) const {
    if (!scene_ || !scene_->cannon) return false;
    const double a = angleDegrees * kPi / 180.0;
    const float dx = static_cast<float>(std::cos(a));
    const float dy = static_cast<float>(std::sin(a));
    // A level or downward direction is refused. The limit also keeps the division by dy below from
    // giving a huge reach.
    if (dy <= 0.01f) return false;
    const eng::Vec2 from = scene_->cannon->getCannonPosition();
    const AppVisibleGameFrame& f = g_visibleframeRect;
    const float lowest = HelloWorld::lowerStripLimit() + 5;
    float reach = 150;
    // A flat aim would put the finger below the lowest allowed height, so the reach is stretched
    // until the point lies on that line. With the cannon at 100, the limit at 160 and dy 0.2, a
    // reach of 150 rises only 30, so it becomes 60 / 0.2 = 300. The direction stays the same.
    if (from.y + reach * dy < lowest) reach = (lowest - from.y) / dy;
    const eng::Vec2 at(from.x + reach * dx, from.y + reach * dy);
    if (at.x < f.visibleOrigin.x + 2 || at.x > f.visibleOrigin.x + f.visibleWidth - 2) return false;
    // The stretched point lies right on the limit, so one point of slack keeps float rounding from
    // refusing it.
    if (at.y < lowest - 1 || at.y > f.visibleOrigin.y + f.visibleHeight - 2) return false;
    if (point) *point = at;
    return true;
}

bool ShotPlanner::touchesBoard(const eng::Vec2& at, std::vector<bool>& broken,
                               Flight& flight) const {
    const std::vector<Target>& targets = boardTargets();
    // The collision reach with the game's thousandth of a point for float rounding.
    const float reach = static_cast<float>(Bubble::cellWidth()) * 0.87f + 1e-3f;
    // The scratch list is a member so that its memory is reused over the many frames of a sweep.
    // Calls on one planner share it and must not overlap.
    std::vector<std::size_t>& near = near_;
    near.clear();
    const auto [bx, by] = bucketOf(at);
    for (long y = by - 1; y <= by + 1; ++y) {
        if (y < bucketY0_ || y >= bucketY0_ + bucketRows_) continue;
        for (long x = bx - 1; x <= bx + 1; ++x) {
            if (x < bucketX0_ || x >= bucketX0_ + bucketColumns_) continue;
            for (std::size_t i : buckets_[static_cast<std::size_t>(
                     (y - bucketY0_) * bucketColumns_ + (x - bucketX0_))])
                if (targets[i].at.distance(at) <= reach) near.push_back(i);
        }
    }
    if (near.empty()) return false;
    // The buckets deliver indexes in their own order. Sorting brings back the order of the target
    // list, last row first, which decides which of several touched bubbles counts as the hit.
    std::sort(near.begin(), near.end());
    for (std::size_t i : near) {
        if (broken[i]) continue;
        // Glass breaks and lets the shot pass, so the search goes on to the next touched bubble.
        // The flag keeps it from being met again in a later frame, and the recorded cell lets the
        // forecast remove it.
        if (targets[i].glass) {
            broken[i] = true;
            flight.glassCells.push_back(targets[i].cell);
            continue;
        }
        flight.hitCell = targets[i].cell;
        return true;
    }
    return false;
}

bool ShotPlanner::landingPass(const eng::Vec2& at, bool walls, std::vector<bool>& broken,
                              Flight& flight) const {
    // Most frames of a flight can end here, before a grid lookup or a distance is worked out.
    if (at.y < quietBelow_) return false;
    if (!walls) return touchesBoard(at, broken, flight);
    const eng::Vec2 cell = Bubble::getPosition_InGrid(at);
    // On a board with walls, reaching the top row is a landing even if no bubble is touched. A
    // cell just outside the grid is moved one step back in: with 11 columns, column 11 becomes 10
    // and row -1 becomes 0.
    if (cell.y <= 0) {
        eng::Vec2 top = cell;
        if (!valid(top, 0)) {
            if (top.x > static_cast<float>(columns_ - 1))
                top.x -= 1;
            else if (top.x < 0)
                top.x += 1;
            if (top.y < 0) top.y += 1;
        }
        flight.hitCell = top;
        flight.atTop = true;
        return true;
    }
    // Beside or below the grid no contact is tested, so a bubble within reach does not stop the
    // shot while its centre is in no cell of the board.
    return valid(cell, 0) && touchesBoard(at, broken, flight);
}

void ShotPlanner::settle(const eng::Vec2& at, Flight& flight) const {
    const Level* level = levelOf(scene_);
    int extra = 0;
    // A rotating board with a bubble in its last row gets one more row, so that a shot can settle
    // beneath it. grows passes this on, and the forecast then makes its copy one row taller.
    if (type_ == Level::ROTATING) {
        bool lastEmpty = true;
        if (rows_ > 0)
            for (const Bubble* b : level->bubbleMatrix[rows_ - 1])
                if (b) lastEmpty = false;
        if (!lastEmpty) extra = 1;
    }
    flight.grows = extra > 0;
    // The snap: the cell under the shot's centre, nudged toward the board; if taken, the free
    // neighbour of the hit bubble on the side the shot came from, else the nearest.
    const Bubble* hit =
        level->bubbleAt(static_cast<int>(flight.hitCell.y), static_cast<int>(flight.hitCell.x));
    // A landing at the top may have an empty hit cell; the cell's own place then stands in for the
    // bubble's position.
    const eng::Vec2 hitAt = hit ? hit->getPosition() : Bubble::calculate_Spritepos(flight.hitCell);
    eng::Vec2 cell = Bubble::getPosition_InGrid(at);
    if (cell.x > static_cast<float>(columns_ - 1))
        cell.x -= 1;
    else if (cell.x < 0)
        cell.x += 1;
    if (cell.y < 0) cell.y += 1;
    if (!freeCell(cell, extra)) {
        cell = nearestSlot(flight.hitCell, at.x <= hitAt.x, at.y >= hitAt.y, extra);
        if (!freeCell(cell, extra)) {
            cell = GridCells::NO_CELL;
            float best = 0;
            const auto around = GridCells::neighbourCells(static_cast<int>(flight.hitCell.y),
                                                          static_cast<int>(flight.hitCell.x),
                                                          rows_ + extra, columns_);
            for (const eng::Vec2& c : around) {
                if (GridCells::isNoCell(c) || !freeCell(c, extra)) continue;
                const float dist = Bubble::calculate_Spritepos(c).distance(at);
                // The first free neighbour is taken whatever its distance, since best holds no
                // real distance until then; later ones must be nearer.
                if (GridCells::isNoCell(cell) || dist < best) {
                    cell = c;
                    best = dist;
                }
            }
        }
    }
    // When no neighbour is free either, cell is NO_CELL and the flight does not land, although it
    // did touch something.
    flight.lands = freeCell(cell, extra);
    flight.cell = cell;
}

ShotPlanner::Flight ShotPlanner::predict(const eng::Vec2& touch,
                                         std::vector<eng::Vec2>* path) const {
    Flight flight;
    const Level* level = levelOf(scene_);
    // Without a loaded bubble there is nothing to fly, and the caller gets the flight in its
    // starting state.
    if (!level || !scene_->cannon || scene_->cannon->magazine.empty()) return flight;
    const Bubble* loaded = scene_->cannon->magazine.front();
    const AppVisibleGameFrame& f = g_visibleframeRect;

    // The direction as the scene takes it from the touch.
    eng::Vec2 p = scene_->cannon->getCannonPosition();
    eng::Vec2 d = touch - p;
    const float length = d.length();
    // A touch exactly on the cannon has no direction; the shot then goes straight up instead of
    // dividing by zero.
    eng::Vec2 dir = length > 0 ? d * (1.0f / length) : eng::Vec2(0, 1);
    // The distance covered in one frame: a speed of 1000 gives steps of 14.
    const float step = static_cast<float>(loaded->speed) * 0.014f;

    // The side walls bounce the shot only where the physics world steps (scrolling boards).
    const bool walls = type_ != Level::ROTATING;
    const eng::Rect& dr = f.designRect;
    const eng::Vec2 wallEnds[2][2] = {
        {eng::Vec2(dr.getMinX() - 6, dr.getMinY()), eng::Vec2(dr.getMinX(), dr.getMaxY())},
        {eng::Vec2(dr.getMaxX() + 6, dr.getMinY()), eng::Vec2(dr.getMaxX() + 6, dr.getMaxY())}};
    const float touchDistance = loaded->getContentSize().width / 2 + 6;
    bool touching[2] = {false, false};

    // Glass bubbles the shot has broken on its way.
    std::vector<bool> broken(boardTargets().size(), false);
    const float margin = 2.0f * static_cast<float>(Bubble::cellWidth());
    // The board does not move while the planner looks: scene to board is one transform.
    const eng::AffineTransform toWorld = scene_->getNodeToWorldTransform();
    const eng::AffineTransform toBoardSpace =
        scene_->gameScene->bubbleLayer->getWorldToNodeTransform();

    // The limit of 2000 frames ends a flight that neither lands nor leaves the screen.
    for (int frame = 0; frame < 2000; ++frame) {
        // The landing pass, on the position before this frame's move.
        if (path) path->push_back(p);
        // The flight is computed in the scene's coordinates, while the bubbles' positions belong
        // to the bubble layer, so the point is converted before the landing test.
        const eng::Vec2 at = toBoardSpace.apply(toWorld.apply(p));
        if (landingPass(at, walls, broken, flight)) {
            flight.frames = frame;
            settle(at, flight);
            return flight;
        }

        // The flight step: lost off the screen, else one step along the direction.
        if (p.y < 0 || p.x < f.visibleOrigin.x - margin ||
            p.x > f.visibleOrigin.x + f.visibleWidth + margin ||
            (!walls && p.y > f.visibleOrigin.y + f.visibleHeight + margin))
            break;
        // The move follows the landing test, so frames equals the number of moves made before the
        // landing.
        p = eng::Vec2(p.x + step * dir.x, p.y + step * dir.y);

        // The physics step: a wall contact that begins flips the horizontal direction.
        if (walls) {
            for (int w = 0; w < 2; ++w) {
                // Far from a wall's x the segment is out of reach without measuring it.
                const float nearX =
                    std::min(std::abs(p.x - wallEnds[w][0].x), std::abs(p.x - wallEnds[w][1].x));
                const bool over =
                    nearX < touchDistance + 1 &&
                    distanceToSegment(p, wallEnds[w][0], wallEnds[w][1]) < touchDistance;
                // Only the start of a contact turns the shot. It stays within reach of the wall
                // for several frames, and turning in each of them would send it back and forth
                // along the wall.
                if (over && !touching[w]) dir.x = -dir.x;
                touching[w] = over;
            }
        }
    }
    // A lost shot reports 0 frames but keeps the glass it broke on its way in the flight.
    flight.frames = 0;
    return flight;
}

ShotPlanner::Grid ShotPlanner::snapshot(int extraRows) const {
    const Level* level = levelOf(scene_);
    // Starts with default cells, which stand for empty ones, so the extra rows and the ends of
    // short lines need no filling.
    Grid grid(static_cast<std::size_t>(rows_ + extraRows),
              std::vector<Cell>(static_cast<std::size_t>(columns_)));
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_ && c < static_cast<int>(level->bubbleMatrix[r].size()); ++c)
            if (const Bubble* b = level->bubbleMatrix[r][c])
                grid[r][c] = {b->image_id, b->category};
    return grid;
}

// The board after one shot, worked out on a copy of its cells, step by step as the game plays
// it: the shot's group bursts, or its special neighbours react (a bomb's blast, a row
// eliminator's sweep, a cage opening, zombies); what no longer hangs floats away; the level's
// goal and the look of the board after the shot give the landing its value.
class ShotPlanner::Forecast {
  public:
    using Cells = std::vector<std::pair<int, int>>;

    // The planner, level and flight are kept by reference and must outlive the forecast.
    Forecast(const ShotPlanner& planner, const Level& level, const Flight& flight, int code)
        : planner_(planner),
          level_(level),
          flight_(flight),
          code_(code),
          g_(planner.snapshot(flight.grows ? 1 : 0)),
          rows_(static_cast<int>(g_.size())),
          columns_(planner.columns_),
          sr_(static_cast<int>(flight.cell.y)),
          sc_(static_cast<int>(flight.cell.x)),
          scrolling_(planner.type_ != Level::ROTATING) {}

    // The order matters: broken glass goes first, then the shot is put in its cell, since the
    // group and the reactions are worked out around it. Floating bubbles are looked for only after
    // the removals, and the goal last, as it needs both lists. The run changes the copy and the
    // counters, so a forecast is good for one run.
    Outlook run() {
        for (const eng::Vec2& glass : flight_.glassCells)
            at(static_cast<int>(glass.y), static_cast<int>(glass.x)) = Cell{};
        at(sr_, sc_) = Cell{code_, BubbleKind::categoryOf(code_, 0)};
        burstGroup();
        // Neighbours react only when no group formed. Thawed members count towards a group, so a
        // group made wholly of freezed bubbles and the shot still prevents the reactions.
        if (group_.empty()) {
            reactBesideShot();
            out_.taken = static_cast<int>(removed_.size());
        }
        dropFloating();
        double value = goalValue();
        // Read after goalValue, which may still change the number of targets.
        out_.targets = targets_;
        // Reaching the level's target counts as a win only if this shot added to it.
        if (planner_.scene_->collectedTargets + targets_ >= level_.target && targets_ > 0)
            out_.wins = true;
        // Four burst and two dropped bubbles are worth 60 + 50 = 110 on a scrolling board and 60 +
        // 30 = 90 on a rotating one, before the goal's share. One target adds 400, more than
        // twenty bubbles of a group.
        value += 15.0 * out_.group + (scrolling_ ? 25.0 : 15.0) * out_.dropped + 400.0 * targets_ +
                 special_;
        // Large enough to put a winning landing ahead of ordinary gains from bubbles and targets.
        if (out_.wins) value += 100000;
        if (group_.empty()) value += setUpValue();
        // Among otherwise equal landings the higher one is preferred: row 10 costs 3 points, row 0
        // nothing.
        if (scrolling_) value -= 0.3 * sr_;
        out_.value = value;
        return out_;
    }

  private:
    Cell& at(int r, int c) { return g_[r][c]; }
    bool inside(int r, int c) const { return r >= 0 && r < rows_ && c >= 0 && c < columns_; }
    std::vector<eng::Vec2> neighbours(int r, int c) const {
        return GridCells::neighbourCells(r, c, rows_, columns_);
    }

    // The cells joined to (r0, c0) through neighbours that `joins` accepts, breadth first.
    template <typename Joins>
    Cells flood(int r0, int c0, Joins&& joins) {
        Cells cells;
        // Cells are marked when they enter the queue, so one reached from two sides is listed
        // once. The start cell is taken without asking joins, which lets the shot's cell begin a
        // flood of another kind.
        std::vector<std::vector<bool>> seen(rows_, std::vector<bool>(columns_, false));
        std::deque<std::pair<int, int>> queue{{r0, c0}};
        seen[r0][c0] = true;
        while (!queue.empty()) {
            auto [r, c] = queue.front();
            queue.pop_front();
            cells.emplace_back(r, c);
            for (const eng::Vec2& n : neighbours(r, c)) {
                if (GridCells::isNoCell(n)) continue;
                const int nr = static_cast<int>(n.y), nc = static_cast<int>(n.x);
                if (seen[nr][nc] || !joins(at(nr, nc))) continue;
                seen[nr][nc] = true;
                queue.emplace_back(nr, nc);
            }
        }
        return cells;
    }

    // The shot's same-colour group of three or more bursts; freezed members thaw instead.
    void burstGroup() {
        group_ = flood(sr_, sc_, [&](const Cell& cell) {
            return cell.code != BubbleKind::EMPTY &&
                   BubbleKind::matchingColour(cell.code, cell.category) == code_;
        });
        // Fewer than three is no group; the empty list tells run to try the neighbours' reactions
        // instead.
        if (group_.size() < 3) group_.clear();
        for (auto [r, c] : group_) {
            Cell& cell = at(r, c);
            if (cell.category == 5) {
                // The remainder by 50 is the thawed bubble's code: 53, say, would become 3. It
                // stays on the board, is not counted as burst, and may still float away
                // afterwards.
                cell = Cell{cell.code % 50, 0};
                continue;
            }
            removed_.emplace_back(r, c);
            if (r == 0) ++rowZeroCount_;
            // A bubble in row 0 adds 1, in row 1 a half, in row 3 a quarter; goalValue uses the
            // sum when the top has to be cleared.
            nearTop_ += 1.0 / (1.0 + r);
        }
        for (auto [r, c] : removed_) at(r, c) = Cell{};
        out_.group = static_cast<int>(removed_.size());
    }

    // A shot that made no group: its special neighbours react, as BubbleKind::besideShot says.
    void reactBesideShot() {
        using Reaction = BubbleKind::BesideShot;
        bool zombie = false;
        for (const eng::Vec2& n : neighbours(sr_, sc_)) {
            if (GridCells::isNoCell(n)) continue;
            const int nr = static_cast<int>(n.y), nc = static_cast<int>(n.x);
            Cell& cell = at(nr, nc);
            // The cells are read as the reactions leave them: a neighbour already taken by a blast
            // or sweep earlier in this loop is empty by now and does not react.
            if (cell.code == BubbleKind::EMPTY) continue;
            switch (BubbleKind::besideShot(cell.code, cell.category)) {
                case Reaction::Explode:
                    blast(nr, nc);
                    break;
                case Reaction::Infect:
                    // Only noted here, so that several zombies beside the shot cost the 8 points
                    // once and dissolve in one go after the loop.
                    zombie = true;
                    break;
                case Reaction::Crack:
                    // This reaction leaves the copied board as it is and only adds to the value,
                    // as Reveal, Spread and Absorb do.
                    special_ += 2;
                    break;
                case Reaction::Shatter:
                    cell = Cell{};
                    removed_.emplace_back(nr, nc);
                    special_ += 6;
                    break;
                case Reaction::Reveal:
                    special_ += 1;
                    break;
                case Reaction::Spread:
                    special_ += 4;
                    break;
                case Reaction::Release:
                    sweepRow(nr);
                    break;
                case Reaction::Absorb:
                    if (scrolling_) special_ += 3;
                    break;
                case Reaction::OpenCage:
                    // A cage opens only for a shot of code 0 on a scrolling board; otherwise it is
                    // worth nothing here.
                    if (scrolling_ && code_ == 0) openCage(nr, nc);
                    break;
                case Reaction::None:
                    break;
            }
        }
        if (zombie) {
            special_ -= 8;
            if (!scrolling_) dissolveZombies();
        }
    }

    // A bomb: it and the bubbles around it that the kinds' table lets a blast take go; a bomb
    // among them goes off in its turn.
    void blast(int nr, int nc) {
        using Struck = BubbleKind::Struck;
        int blasted = 1;
        // The bomb is cleared before its neighbours are looked at, so a chained bomb cannot set it
        // off again and the recursion ends.
        at(nr, nc) = Cell{};
        removed_.emplace_back(nr, nc);
        std::vector<std::pair<int, int>> chained;
        for (const eng::Vec2& m : neighbours(nr, nc)) {
            if (GridCells::isNoCell(m)) continue;
            const int mr = static_cast<int>(m.y), mc = static_cast<int>(m.x);
            Cell& victim = at(mr, mc);
            if (victim.code == BubbleKind::EMPTY) continue;
            switch (BubbleKind::struckByBlast(victim.code, victim.category)) {
                case Struck::Stays:
                    continue;
                case Struck::GoesOff:
                    chained.emplace_back(mr, mc);
                    continue;
                case Struck::Frees:
                    ++targets_;
                    break;
                case Struck::Goes:
                case Struck::Bursts:
                    break;
            }
            victim = Cell{};
            removed_.emplace_back(mr, mc);
            ++blasted;
        }
        // The bomb itself is counted: with three victims it adds 48.
        special_ += 12.0 * blasted;
        // Chained bombs wait until this blast has cleared its victims. The code is checked again
        // because one chained bomb may already have set off the next.
        for (auto [r, c] : chained)
            if (at(r, c).code == BubbleKind::BOMB) blast(r, c);
    }

    // The row eliminator sweeps its row as the kinds' table says (plain bubbles go only on a
    // scrolling board); a bomb in the row goes off.
    void sweepRow(int nr) {
        using Struck = BubbleKind::Struck;
        int cleared = 0;
        std::vector<int> bombs;
        for (int c = 0; c < columns_; ++c) {
            Cell& victim = at(nr, c);
            if (victim.code == BubbleKind::EMPTY) continue;
            switch (BubbleKind::struckBySweep(victim.code, victim.category)) {
                case Struck::Stays:
                    continue;
                case Struck::Bursts:
                    // This continue belongs to the for loop: on a rotating board a plain bubble is
                    // passed over and neither cleared nor counted.
                    if (!scrolling_) continue;
                    break;
                case Struck::GoesOff:
                    bombs.push_back(c);
                    continue;
                case Struck::Frees:
                    ++targets_;
                    break;
                case Struck::Goes:
                    break;
            }
            victim = Cell{};
            removed_.emplace_back(nr, c);
            ++cleared;
            if (nr == 0 && scrolling_) ++rowZeroCount_;
        }
        special_ += 10.0 * cleared;
        // The bombs go off after the sweep, so their blasts meet a row that is already cleared.
        // One set off by its neighbour in the meantime is empty and is skipped.
        for (int c : bombs)
            if (at(nr, c).code == BubbleKind::BOMB) blast(nr, c);
    }

    // A cage cell beside the shot frees the reaper it belongs to, with the cells around it.
    void openCage(int nr, int nc) {
        // The search goes from the cage cell to its reaper and then clears the cells around the
        // reaper, which includes that cage cell. They are not entered in removed_; the gain shows
        // as one target and 50 points. It stops at the first reaper found.
        for (const eng::Vec2& m : neighbours(nr, nc)) {
            if (GridCells::isNoCell(m)) continue;
            const int mr = static_cast<int>(m.y), mc = static_cast<int>(m.x);
            if (at(mr, mc).code != BubbleKind::REAPER) continue;
            ++targets_;
            at(mr, mc) = Cell{};
            for (const eng::Vec2& k : neighbours(mr, mc))
                if (!GridCells::isNoCell(k))
                    at(static_cast<int>(k.y), static_cast<int>(k.x)) = Cell{};
            special_ += 50;
            break;
        }
    }

    // On the rotating board five zombies together dissolve.
    void dissolveZombies() {
        // The flood starts at the shot's own cell, which counts whatever its colour. Four zombies
        // joined to the shot are therefore enough: 14 * 5 = 70, less the 8 already charged, leaves
        // 62.
        const Cells zombies =
            flood(sr_, sc_, [](const Cell& cell) { return cell.code == BubbleKind::ZOMBIE; });
        if (zombies.size() < 5) return;
        for (auto [r, c] : zombies) {
            at(r, c) = Cell{};
            removed_.emplace_back(r, c);
        }
        special_ += 14.0 * static_cast<double>(zombies.size());
    }

    // What no longer hangs on an anchor (or a reaper) floats away; pandas and cages among it
    // count as targets.
    void dropFloating() {
        // The search runs outwards from the holding cells, and what it does not reach floats. The
        // shot is part of the board here, so it counts as dropped too if the bubble it clung to is
        // gone.
        std::vector<std::vector<bool>> held(rows_, std::vector<bool>(columns_, false));
        std::deque<std::pair<int, int>> queue;
        auto anchor = [&](int r, int c) {
            // An anchor cell that the shot has emptied holds nothing. Marking on entry also ends
            // the search, as a cell enters the queue only once.
            if (!inside(r, c) || held[r][c] || at(r, c).code == BubbleKind::EMPTY) return;
            held[r][c] = true;
            queue.emplace_back(r, c);
        };
        for (const eng::Vec2& a : level_.anchorCells)
            anchor(static_cast<int>(a.y), static_cast<int>(a.x));
        for (const eng::Vec2& a : level_.reaperCells)
            anchor(static_cast<int>(a.y), static_cast<int>(a.x));
        while (!queue.empty()) {
            auto [r, c] = queue.front();
            queue.pop_front();
            for (const eng::Vec2& n : neighbours(r, c)) {
                if (GridCells::isNoCell(n)) continue;
                anchor(static_cast<int>(n.y), static_cast<int>(n.x));
            }
        }
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_; ++c)
                if (at(r, c).code != BubbleKind::EMPTY && !held[r][c]) {
                    floating_.emplace_back(r, c);
                    const int floatingCode = at(r, c).code;
                    if (floatingCode == BubbleKind::PANDA ||
                        floatingCode == BubbleKind::HEXAGON_CAGE ||
                        floatingCode == BubbleKind::BASE_CAGE)
                        ++targets_;
                }
        // Cleared after the scan, so that the list is complete before the copy changes.
        for (auto [r, c] : floating_) at(r, c) = Cell{};
        out_.dropped = static_cast<int>(floating_.size());
    }

    // What the landing does for the level's goal: the top row of "Clear The Top", the hub of a
    // rotating board.
    double goalValue() {
        double value = 0;
        if (planner_.type_ == Level::CLEAR_THE_TOP && level_.reaperCells.empty()) {
            // Here the bubbles gone from the top row are themselves the targets. Landing in a
            // marked top cell takes one back once something has been collected: a shot that
            // completes a group of three in such a row counts 3 - 1 = 2, and one that merely
            // sticks there counts -1.
            targets_ += rowZeroCount_;
            if (flight_.cell.y == 0 && sc_ < static_cast<int>(level_.topMarkers.size()) &&
                level_.topMarkers[sc_] && planner_.scene_->collectedTargets >= 1)
                targets_ -= 1;
            value += 25 * nearTop_;
        }
        if (planner_.type_ == Level::ROTATING && !level_.anchorCells.empty()) {
            const int pr = static_cast<int>(level_.anchorCells.front().y);
            const int pc = static_cast<int>(level_.anchorCells.front().x);
            if (inside(pr, pc) && at(pr, pc).code == BubbleKind::HUB) {
                int around = 0;
                int aroundBefore = 0;
                // Taken with the same extra row as the working copy, so that the neighbours'
                // indexes fit both. It does not contain the shot.
                const Grid before = planner_.snapshot(flight_.grows ? 1 : 0);
                for (const eng::Vec2& n : neighbours(pr, pc)) {
                    if (GridCells::isNoCell(n)) continue;
                    const int nr = static_cast<int>(n.y), nc = static_cast<int>(n.x);
                    if (at(nr, nc).code != BubbleKind::EMPTY) ++around;
                    if (before[nr][nc].code != BubbleKind::EMPTY) ++aroundBefore;
                }
                // A bare hub wins only if this shot removed something, not if there was nothing
                // around it to begin with.
                if (around == 0 && (!removed_.empty())) {
                    out_.wins = true;
                    targets_ += 1;
                }
                // Going from four neighbours of the hub to two is worth 300. A shot that sticks to
                // the hub and removes nothing adds a neighbour, which costs 150, and the rule
                // below takes 60 more.
                value += 150.0 * (aroundBefore - around);
                // Bubbles count more the nearer they were to the hub: at two steps a removed one
                // gives 120 / 3 = 40 and a floating one 20.
                for (auto [r, c] : removed_) value += 120.0 / (1.0 + hexDistance(c, r, pc, pr));
                for (auto [r, c] : floating_) value += 60.0 / (1.0 + hexDistance(c, r, pc, pr));
                if (group_.empty() && hexDistance(sc_, sr_, pc, pr) == 1) value -= 60;
            }
        }
        return value;
    }

    // A bubble beside one of its colour sets up the next group.
    double setUpValue() {
        // Counted on the board as it is after reactions and floating, so only neighbours that stay
        // matter. Two of the shot's colour and two others give 12 - 1 = 11.
        int pairs = 0, others = 0;
        for (const eng::Vec2& n : neighbours(sr_, sc_)) {
            if (GridCells::isNoCell(n)) continue;
            const Cell& cell = at(static_cast<int>(n.y), static_cast<int>(n.x));
            if (cell.code == BubbleKind::EMPTY) continue;
            if (BubbleKind::matchingColour(cell.code, cell.category) == code_)
                ++pairs;
            else
                ++others;
        }
        return 6.0 * pairs - 0.5 * others;
    }

    const ShotPlanner& planner_;
    const Level& level_;
    const Flight& flight_;
    const int code_;
    // Must stay declared before rows_: members are initialised in the order of declaration, and
    // rows_ is read from the size of this grid.
    Grid g_;
    const int rows_;
    const int columns_;
    const int sr_, sc_;  // the shot's cell
    const bool scrolling_;
    Cells group_, removed_, floating_;
    int rowZeroCount_ = 0;  // bubbles of the top row that go
    double nearTop_ = 0;    // how near the top the group's bubbles are
    double special_ = 0;    // what the special neighbours' reactions are worth
    int targets_ = 0;
    Outlook out_;
};

ShotPlanner::Outlook ShotPlanner::evaluate(const Flight& flight, int code) const {
    const Level* level = levelOf(scene_);
    if (!level) return Outlook{};
    if (!flight.lands) {
        // A lost shot is worth -40, so a landing with a poorer value than that loses to shooting
        // past the board. The glass it broke brings nothing.
        Outlook lost;
        lost.value = -40;
        return lost;
    }
    return Forecast(*this, *level, flight, code).run();
}

std::vector<ShotPlanner::Aim> ShotPlanner::sweep(double stepDegrees) const {
    std::vector<Aim> aims;
    // A step of zero or less would never reach the end of the loop.
    if (stepDegrees <= 0) stepDegrees = 0.25;
    // At the default step this tries 713 angles, from 1 to 179 degrees; the small excess in the
    // limit admits the last one despite rounding in the sum.
    for (double angle = 1; angle < 179.0001; angle += stepDegrees) {
        eng::Vec2 touch;
        // Angles without a touch point are left out, so neighbours in the list may be further
        // apart than one step; bestOf checks for that.
        if (!touchPointFor(angle, &touch)) continue;
        aims.push_back({angle, touch, predict(touch)});
    }
    return aims;
}

ShotPlanner::Choice ShotPlanner::plan(double stepDegrees) const {
    if (stepDegrees <= 0) stepDegrees = 0.25;
    const Level* level = levelOf(scene_);
    if (!level || !scene_->cannon || scene_->cannon->magazine.empty()) return Choice{};
    // The step is passed on because bestOf needs it to recognise gaps between the angles.
    return bestOf(sweep(stepDegrees), true, true, stepDegrees);
}

ShotPlanner::Choice ShotPlanner::bestOf(const std::vector<Aim>& aims, bool loaded, bool holder,
                                        double stepDegrees) const {
    Choice best;
    const Level* level = levelOf(scene_);
    if (!level || !scene_->cannon || scene_->cannon->magazine.empty()) return best;
    const auto& magazine = scene_->cannon->magazine;
    // There is a second choice only when the magazine holds exactly two bubbles: the loaded one in
    // front, the holder's at the back.
    const int options = magazine.size() == 2 ? 2 : 1;
    // Lets the first run of aims win whatever its value, even if it is a lost shot. With no aims
    // the value stays at minus infinity.
    best.outlook.value = -std::numeric_limits<double>::infinity();
    if (stepDegrees <= 0) stepDegrees = 0.25;

    for (int option = 0; option < options; ++option) {
        if ((option == 0 && !loaded) || (option == 1 && !holder)) continue;
        const int code = (option == 0 ? magazine.front() : magazine.back())->image_id;
        // Made anew for each bubble, as the outlook depends on its code. Many angles end in the
        // same cell, and the forecast runs once for such a landing instead of once per angle.
        std::map<std::tuple<bool, float, float, std::size_t>, Outlook> memo;
        std::vector<const Outlook*> outlooks;
        std::vector<const void*> keys;
        for (const Aim& aim : aims) {
            const auto key = std::make_tuple(aim.flight.lands, aim.flight.cell.x, aim.flight.cell.y,
                                             aim.flight.glassCells.size());
            auto it = memo.find(key);
            if (it == memo.end()) it = memo.emplace(key, evaluate(aim.flight, code)).first;
            outlooks.push_back(&it->second);
            // Entries of a std::map keep their address when others are added, so equal pointers
            // mean the same landing and the runs below can be found without comparing keys.
            keys.push_back(&it->first);
        }
        // The best landing, aimed at the middle of the widest run of angles that reach it, so
        // that a small error in the flight still lands there.
        for (std::size_t i = 0; i < aims.size();) {
            std::size_t j = i;
            // At a step of 0.25 the next angle must be less than 0.375 away. One left-out angle
            // makes the gap 0.5 and ends the run, so the middle is not placed among angles that
            // cannot be touched.
            while (j + 1 < aims.size() && keys[j + 1] == keys[i] &&
                   aims[j + 1].angle - aims[j].angle < 1.5 * stepDegrees)
                ++j;
            const std::size_t mid = (i + j) / 2;
            // A copy, because the entry in the memo may serve another run with a different width.
            Outlook outlook = *outlooks[i];
            // A swap costs a moment, nothing else; prefer the loaded bubble on a tie. A wider
            // run is a safer aim.
            outlook.value += 0.001 * static_cast<double>(j - i) - (option == 1 ? 0.01 : 0);
            // Strictly greater, so on equal values the run found first stays. Since a step of
            // width adds 0.001 and a swap costs 0.01, the holder's bubble wins an otherwise equal
            // landing only with a run more than ten steps wider.
            if (outlook.value > best.outlook.value) {
                best.valid = true;
                best.swap = option == 1;
                best.angle = aims[mid].angle;
                best.touch = aims[mid].touch;
                best.flight = aims[mid].flight;
                best.outlook = outlook;
            }
            i = j + 1;
        }
    }
    return best;
}
