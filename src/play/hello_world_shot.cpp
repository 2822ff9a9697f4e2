// The shot of the game-play scene: its flight, the wall and bucket contacts, the collision test
// against the grid and the snap into a free cell.
#include <algorithm>
#include <exception>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/contact_masks.h"
#include "board/grid_cells.h"
#include "board/level_read_from_json.h"
#include "board/my_game_scene.h"
#include "bridges/sound_manager.h"
#include "effects/bubble_explode.h"
#include "effects/falling_effect.h"
#include "effects/score_effect.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_contact.h"
#include "engine/scene/layer.h"
#include "play/hello_world.h"

namespace {

// A bonus bubble flies until its hundred-and-first step, then bursts.
constexpr int kBonusFlightFrames = 101;
// A thousandth of a point for the rounding of positions kept in floats.
constexpr float kReachSlack = 1e-3f;
// A shot settles into its cell in 0.3 s.
constexpr float kSnapSeconds = 0.3f;

using ContactMask::kFalling;
using ContactMask::kShot;
using ContactMask::kSideWall;
using ContactMask::kTopWall;

unsigned maskOf(eng::PhysicsBody* body) {
    return body ? body->getContactTestBitmask() : 0;
}

// A node's position in the space of `space`.
eng::Vec2 positionIn(const eng::Node* node, const eng::Node* space) {
    const eng::Node* parent = node->getParent();
    const eng::Vec2 world =
        parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return space ? space->convertToNodeSpace(world) : world;
}

}  // namespace

void HelloWorld::update(float) {
    // 0. The aim turns while Left or Right is held.
    turnAimFromKeys();
    // 1. Bonus bubbles fly until their hundred-and-first step, then burst.
    for (auto it = bonusBubbles.begin(); it != bonusBubbles.end();) {
        FallingEffect* bonus = *it;
        bonus->fallingMotion();
        if (bonus->frameCount >= kBonusFlightFrames) {
            BubbleExplode().createBubbleExplosion(bonus);
            bonus->removeFromParent();
            it = bonusBubbles.erase(it);
        } else {
            ++it;
        }
    }
    // 2. A placed shot is news for one frame only (rotating boards keep the mark).
    const Level* level = gameScene ? gameScene->level : nullptr;
    if (shotJustPlaced && level && level->gameType != Level::ROTATING) shotJustPlaced = false;
    // 3. One caught bubble leaves per frame.
    if (!caughtBubbles.empty()) {
        Bubble* caught = caughtBubbles.front();
        caughtBubbles.pop_front();
        if (caught) caught->removeFromParent();
    }
    // 4. Flight of the first shot.
    if (shotsInFlight.empty()) return;
    Bubble* shot = shotsInFlight.front();
    if (!shot) {
        shotsInFlight.pop_front();
        return;
    }
    const eng::Vec2 at = shot->getPosition();
    const AppVisibleGameFrame& f = g_visibleframeRect;
    // A shot that got past the walls or above the board (possible only when the walls do not
    // act) would block the level for good: it is lost like one that falls below the screen. On a
    // scrolling board a shot above the screen is still on its way to the top row, which may lie
    // rows above the screen; it lands there.
    const float margin = 2.0f * static_cast<float>(Bubble::cellWidth());
    const bool rotating = level && level->gameType == Level::ROTATING;
    const bool escaped = at.x < f.visibleOrigin.x - margin ||
                         at.x > f.visibleOrigin.x + f.visibleWidth + margin ||
                         (rotating && at.y > f.visibleOrigin.y + f.visibleHeight + margin);
    if (at.y < 0 || escaped) {
        if (escaped) eng::log::debug("game scene: a shot left the screen and is lost");
        shot->removeFromParentAndCleanup(true);
        shotsInFlight.clear();
        return;
    }
    const float step = static_cast<float>(shot->speed) * 0.014f;
    shot->setPosition(at.x + step * shotDirection->x, at.y + step * shotDirection->y);
}

bool HelloWorld::onContactBegin(eng::PhysicsContact& contact) {
    eng::PhysicsBody* a = contact.getBodyA();
    eng::PhysicsBody* b = contact.getBodyB();
    const unsigned ma = maskOf(a);
    const unsigned mb = maskOf(b);
    // 1. A falling bubble and the shot pass through each other.
    if ((ma == kFalling && mb == kShot) || (ma == kShot && mb == kFalling)) return false;
    // 2. Buckets.
    // (The buckets are tried outer ones first, then inner, then the centre.)
    for (const int i : {0, 4, 1, 3, 2}) {
        for (int order = 0; order < 2; ++order) {
            const unsigned bucketMask = order == 0 ? ma : mb;
            const unsigned otherMask = order == 0 ? mb : ma;
            eng::PhysicsBody* other = order == 0 ? b : a;
            if (bucketMask != ContactMask::kBuckets[i] || otherMask != kFalling) continue;
            auto* falling = dynamic_cast<Bubble*>(other->getNode());
            if (!falling) continue;
            // A bubble touching two buckets at once is caught (and scores) once.
            if (std::find(caughtBubbles.begin(), caughtBubbles.end(), falling) !=
                caughtBubbles.end())
                continue;
            ScoreEffect().createEffect(this, positionIn(falling, this),
                                       ContactMask::kBucketPoints[i], this);
            caughtBubbles.push_back(falling);
            SoundManager::shared().playSound(Sound::Portal);
        }
    }
    // 3. and 4. Wall bounces.
    if ((ma == kSideWall && mb == kShot) || (ma == kShot && mb == kSideWall))
        shotDirection->x = -shotDirection->x;
    if ((ma == kTopWall && mb == kShot) || (ma == kShot && mb == kTopWall))
        shotDirection->y = -shotDirection->y;
    return true;
}

bool HelloWorld::onContactPreSolve(eng::PhysicsContact&, eng::PhysicsContactPreSolve&) {
    return false;
}

void HelloWorld::onContactPostSolve(eng::PhysicsContact&, const eng::PhysicsContactPostSolve&) {}

void HelloWorld::onContactSeparate(eng::PhysicsContact&) {}

eng::Vec2 HelloWorld::chk_Bubblescollision(Bubble* shot, const eng::Vec2&) {
    if (!shot || !gameScene || !gameScene->level || !gameScene->bubbleLayer)
        return GridCells::NO_CELL;
    Level* level = gameScene->level;
    const eng::Vec2 p = positionIn(shot, gameScene->bubbleLayer);
    const float reach = static_cast<float>(Bubble::cellWidth()) * 0.87f;
    for (int row = static_cast<int>(level->bubbleMatrix.size()) - 1; row >= 0; --row) {
        const auto& line = level->bubbleMatrix[row];
        for (int column = 0; column < static_cast<int>(line.size()); ++column) {
            Bubble* grid = line[column];
            if (!grid || grid == shot) continue;
            // A thousandth of a point for the rounding of positions kept in floats.
            if (grid->getPosition().distance(p) > reach + kReachSlack) continue;
            if (grid->image_id == BubbleKind::GLASS) {
                // The shot flies on through it; it bursts once.
                if (!grid->isBursting) {
                    grid->isBursting = true;
                    BubbleExplode().createExplosion(grid);
                }
                continue;
            }
            return eng::Vec2(static_cast<float>(column), static_cast<float>(row));
        }
    }
    return GridCells::NO_CELL;
}

eng::Vec2 HelloWorld::find_NearestSlot(int row, int column, bool shotIsLeft, bool shotIsAbove) {
    // Neighbour order: right, upper-right, upper-left, left, lower-left, lower-right.
    const std::vector<int>& order = GridCells::slotOrder(shotIsLeft, shotIsAbove);
    const std::vector<eng::Vec2> cells = neighbour_BubblesPositionList(row, column);
    const Level* level = gameScene ? gameScene->level : nullptr;
    for (int i : order) {
        if (i >= static_cast<int>(cells.size())) continue;
        const eng::Vec2& cell = cells[i];
        if (GridCells::isNoCell(cell) || !check_IsvalidPosition(cell)) continue;
        if (level && level->bubbleAt(static_cast<int>(cell.y), static_cast<int>(cell.x))) continue;
        return cell;
    }
    return GridCells::NO_CELL;
}

void HelloWorld::setPosition_InGrid(const eng::Vec2& hitCell, Bubble* shot) {
    if (!shot || !gameScene || !gameScene->level || !gameScene->bubbleLayer) return;
    Level* level = gameScene->level;
    eng::Layer* board = gameScene->bubbleLayer;
    const int hitRow = static_cast<int>(hitCell.y);
    const int hitColumn = static_cast<int>(hitCell.x);
    Bubble* hit = level->bubbleAt(hitRow, hitColumn);
    // 1. A hurdle knocks.
    if (hit && hit->image_id == BubbleKind::HURDLE)
        SoundManager::shared().playSound(Sound::HitStoneBubble);
    // 2. and 3. The cell under the shot's centre, nudged back toward the board.
    const eng::Vec2 p = positionIn(shot, board);
    eng::Vec2 cell = Bubble::getPosition_InGrid(p);
    const float lastColumn = static_cast<float>(LevelReadFromJson::total_column - 1);
    if (cell.x > lastColumn)
        cell.x -= 1;
    else if (cell.x < 0)
        cell.x += 1;
    if (cell.y < 0) cell.y += 1;
    // A board whose last row is full has no row under it yet (levels start that way): the shot
    // gets one rather than a cell outside the matrix.
    const int rows = static_cast<int>(level->bubbleMatrix.size());
    if (static_cast<int>(cell.y) == rows && cell.x >= 0 && cell.x <= lastColumn) level->addRow(1);
    auto freeCell = [&](const eng::Vec2& c) {
        return check_IsvalidPosition(c) &&
               !level->bubbleAt(static_cast<int>(c.y), static_cast<int>(c.x));
    };
    // 4. Taken (or still outside the board): the free neighbour of the hit bubble on the side
    // the shot came from.
    if (!freeCell(cell)) {
        const eng::Vec2 hitAt = hit ? hit->getPosition() : Bubble::calculate_Spritepos(hitCell);
        cell = find_NearestSlot(hitRow, hitColumn, p.x <= hitAt.x, p.y >= hitAt.y);
        if (!freeCell(cell)) {
            // None on that side: the free neighbour of the hit bubble nearest to the shot.
            cell = GridCells::NO_CELL;
            float best = 0;
            for (const eng::Vec2& c : neighbour_BubblesPositionList(hitRow, hitColumn)) {
                if (GridCells::isNoCell(c) || !freeCell(c)) continue;
                const float d = Bubble::calculate_Spritepos(c).distance(p);
                if (GridCells::isNoCell(cell) || d < best) {
                    cell = c;
                    best = d;
                }
            }
        }
    }
    if (!freeCell(cell)) {
        // The hit bubble is walled in: the shot is dropped rather than written off the board.
        eng::log::debug("game scene: no free cell next to the hit bubble; the shot is dropped");
        shotsInFlight.remove(shot);
        shot->removeFromParentAndCleanup(true);
        shotsInFlight.clear();
        return;
    }
    // 5. Into the matrix and onto the board layer, settling into the cell's centre.
    const int row = static_cast<int>(cell.y);
    const int column = static_cast<int>(cell.x);
    try {
        shot->row = row;
        shot->column = column;
        level->bubbleMatrix[row][column] = shot;
        if (eng::PhysicsBody* body = shot->getPhysicsBody()) body->setEnabled(false);
        shot->retain();
        shot->removeFromParentAndCleanup(false);
        board->addChild(shot);
        shot->setPosition(p);
        shot->release();
        shot->runAction(eng::EaseBackOut::create(
            eng::MoveTo::create(kSnapSeconds, Bubble::calculate_Spritepos(cell))));
    } catch (const std::exception& e) {
        eng::log::warning(std::string("game scene: the snap of a shot failed: ") + e.what());
    }
    // 6.
    shotJustPlaced = true;
    shotsInFlight.clear();
}
