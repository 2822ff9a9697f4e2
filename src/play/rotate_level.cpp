// The rotating level: scene factory, the per-frame landing pass, the turn of the board about its
// hub and the wall check.
#include "play/rotate_level.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <list>
#include <string>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/grid_cells.h"
#include "board/my_game_scene.h"
#include "effects/lazy_bubble_effect.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/layer.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"

namespace {

// The wall check runs every 0.2 s; a bubble within 30 of a side or the top, or 40 of the
// floor, is at a wall.
constexpr float kWallCheckSeconds = 0.2f;
constexpr int kWallReach = 30;
constexpr int kFloorReach = 40;
// Five zombies linked together dissolve.
constexpr std::size_t kZombiesToDissolve = 5;

// A node's position in world space.
eng::Vec2 worldPosition(const eng::Node* node) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

eng::Scene* RotateLevel::createScene(Level::GAMETYPE type, int levelNumber) {
    return sceneForLayer(create(levelNumber, type), false, "rotating", levelNumber);
}

RotateLevel* RotateLevel::create(int levelNumber, Level::GAMETYPE type) {
    auto* layer = new RotateLevel(levelNumber, type);
    return eng::keepIf(layer, layer->init());
}

RotateLevel::RotateLevel(int levelNumber, Level::GAMETYPE type) : HelloWorld(levelNumber) {
    // Three grid columns are cut off at the left and one at the right.
    Bubble::column_offset = 3;
    Bubble::column_rightoffset = 1;
    gameScene = new MyGameScene(this, levelNumber, type);
    gameScene->set_Rowoffset();
    gameScene->add_Images_For_Bubbles();
    const Level* level = gameScene->level;
    if (level && !level->anchorCells.empty()) {
        gameScene->setLayer_AnchorPoint(level->anchorCells.front());
    } else {
        eng::log::error("rotating level " + std::to_string(levelNumber) +
                        " has no hub; the board turns about its corner");
    }
}

bool RotateLevel::init() {
    if (!HelloWorld::init()) return false;
    schedule([this](float dt) { chkWallCollision(dt); }, kWallCheckSeconds, "chkWallCollision");
    // Row eliminators released by the floating step go off as on scrolling levels, so that the
    // win/loss check, which waits for that queue, is never held up.
    schedule([this](float dt) { releaseFloatingSpecials(dt); }, kReleaseSpecialsSeconds,
             eng::Scheduler::REPEAT_FOREVER, 0.0f, "special_floatingBubbles");
    return true;
}

void RotateLevel::update(float dt) {
    dropLooseBubbles();
    if (gameScene && gameScene->level && gameScene->bubbleLayer) {
        // Placement empties the list, so walk a copy.
        const std::list<Bubble*> shots = shotsInFlight;
        for (Bubble* shot : shots) {
            if (!shot) continue;
            // No top-row rule and no validity test here: only a touched bubble lands the shot.
            const eng::Vec2 touched = chk_Bubblescollision(shot, eng::Vec2());
            if (GridCells::isNoCell(touched)) continue;
            landShot(shot, touched);
        }
    }
    // The base update moves the shot and ends one that has left the screen (the walls do not
    // act on this board, so nothing else would stop it).
    HelloWorld::update(dt);
}

void RotateLevel::dropLooseBubbles() {
    // Motion is per frame at the fixed frame rate, like the shot's.
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr float kDegreesPerRadian = 57.29578f;
    eng::Vec2 gravity(0, -kGravity);
    if (const auto* stage = dynamic_cast<const eng::Scene*>(getParent()))
        if (const eng::PhysicsWorld* world = stage->getPhysicsWorld())
            gravity = world->getGravity();
    const float below =
        g_visibleframeRect.visibleOrigin.y - static_cast<float>(Bubble::cellWidth());
    // The floating step puts loose bubbles on this layer; a blast leaves a freed one on the board.
    for (eng::Node* parent :
         {static_cast<eng::Node*>(this),
          gameScene ? static_cast<eng::Node*>(gameScene->bubbleLayer) : nullptr}) {
        if (!parent) continue;
        std::vector<eng::Node*> loose;
        for (eng::Node* child : parent->getChildren())
            if (child->getName() == "fallingbubble" && child->getPhysicsBody())
                loose.push_back(child);
        for (eng::Node* bubble : loose) {
            eng::PhysicsBody* body = bubble->getPhysicsBody();
            const eng::Vec2 velocity = body->getVelocity() + gravity * kFrame;
            body->setVelocity(velocity);
            const eng::Vec2 world =
                parent->convertToWorldSpace(bubble->getPosition()) + velocity * kFrame;
            if (world.y < below) {
                bubble->removeFromParent();
                continue;
            }
            bubble->setPosition(parent->convertToNodeSpace(world));
            // The body's spin is counter-clockwise positive, the node's turn clockwise.
            bubble->setRotation(bubble->getRotation() -
                                body->getAngularVelocity() * kFrame * kDegreesPerRadian);
        }
    }
}

int RotateLevel::lowestRowGap() const {
    float top = 0;
    for (const char* name : {"swapButton", "bubbleHolder"})
        if (const eng::Node* node = getChildByName(name))
            top = std::max(top,
                           convertToWorldSpace(eng::Vec2(0, node->getBoundingBox().getMaxY())).y);
    return 1 + static_cast<int>(std::ceil(top / Bubble::rowHeight()));
}

void RotateLevel::landShot(Bubble* shot, const eng::Vec2& touchedCell) {
    Level* level = gameScene->level;

    // 3. Growth: a board occupied down to its last row gets one more row, and the bottom wall
    // line comes one row lower. The row gap also sets the cannon strip, where a touch swaps
    // instead of firing: it stops falling before the strip would lose the swap button or the
    // bubble holder, else a tap on them would fire the shot away.
    if (!islast_RowEmpty()) {
        if (Bubble::ROW_GAP > lowestRowGap()) Bubble::ROW_GAP -= 1;
        gameScene->setGrid_Dimensions();
        level->addRow(1);
    }

    // 4. The board turns; 5. the shot snaps. A shot with no free cell beside the bubble it
    // touched is dropped.
    rotate_Layer(&touchedCell, shot);
    if (!placeShot(shot, touchedCell)) return;

    // 6. The same-colour group goes to the front of the burst queue; freezed members thaw.
    queueGroup(findLinked_Bubble(shot, true, true));

    // 7.
    addEffect_NeighbourBubbles(shot);
    for (Bubble* b : burstQueue) b->isBursting = true;
    gameScene->spelled();
    checkBubbleCannonMag();

    // 8. Neighbour reactions, for a shot that made no group.
    if (!shot->isBursting) reactToNeighbours(shot);

    // 9. Gears turn once per shot.
    turnGears();
}

void RotateLevel::reactToNeighbours(Bubble* shot) {
    using Reaction = BubbleKind::BesideShot;
    Level* level = gameScene->level;
    const std::vector<Bubble*> neighbours = neighbour_BubblesList(shot->row, shot->column);
    for (Bubble* n : neighbours) {
        if (!n) continue;
        // A reaction earlier in the list may have taken this one off the board.
        if (level->bubbleAt(n->row, n->column) != n) continue;
        const Reaction reaction = BubbleKind::besideShot(n->image_id, n->category);
        switch (reaction) {
            case Reaction::OpenCage:
            case Reaction::Absorb:
                // Cage cells and gabriz bubbles do not react on this board.
                break;
            case Reaction::Infect: {
                // Each zombie beside the shot turns it (again), as on scrolling boards; five
                // zombies together dissolve.
                reactBesideShot(shot, n, reaction);
                const std::vector<Bubble*> zombies = findLinked_Bubble(shot, true, true);
                if (zombies.size() >= kZombiesToDissolve)
                    for (Bubble* z : zombies) LazyBubbleEffect().createEffect(z);
                break;
            }
            default:
                reactBesideShot(shot, n, reaction);
                break;
        }
    }
}

void RotateLevel::rotate_Layer(const eng::Vec2* touchedCell, Bubble* shot) {
    if (!touchedCell || !shot || !shotDirection || !gameScene || !gameScene->bubbleLayer) return;
    Level* level = gameScene->level;
    eng::Layer* board = gameScene->bubbleLayer;
    if (!level || level->anchorCells.empty()) return;
    const eng::Vec2& pivotCell = level->anchorCells.front();
    Bubble* pivot = level->bubbleAt(static_cast<int>(pivotCell.y), static_cast<int>(pivotCell.x));
    // Once the pivot is free there is nothing to turn about.
    if (!pivot) return;
    Bubble* touched =
        level->bubbleAt(static_cast<int>(touchedCell->y), static_cast<int>(touchedCell->x));

    const eng::Vec2 S = worldPosition(shot);
    const eng::Vec2 C = board->convertToWorldSpace(pivot->getPosition());
    const eng::Vec2 T = touched ? board->convertToWorldSpace(touched->getPosition()) : S;

    // The horizontal part of the shot's unit direction, from -1 (left) to 1 (right): the cosine
    // of its angle, read off the direction itself so that a shot straight up gives exactly 0
    // (the cosine of a rounded right angle does not) and leaves the board where it is.
    const eng::Vec2 d = *shotDirection;
    const float length = d.length();
    const float c = length > 0 ? d.x / length : 0.0f;
    const float r = S.distance(C);
    float w = c * r;
    if (S.y >= C.y && ((S.x <= T.x && c > 0) || (S.x >= T.x && c < 0))) w = -w;

    // A new turn takes over from one still running: it starts from the angle of this moment.
    board->stopActionByTag(kTurnTag);
    eng::Action* turn = eng::EaseQuadraticActionOut::create(
        eng::RotateBy::create(2.0f, eng::Vec3(0, 0, -0.5f * w)));
    turn->setTag(kTurnTag);
    board->runAction(turn);
}

float RotateLevel::leftWallX() {
    return g_visibleframeRect.visibleOrigin.x;
}

float RotateLevel::rightWallX() {
    return g_visibleframeRect.visibleOrigin.x + g_visibleframeRect.designRect.getMaxX();
}

float RotateLevel::topWallY() {
    const AppVisibleGameFrame& f = g_visibleframeRect;
    return f.visibleOrigin.y + f.visibleHeight - 2 * Bubble::rowHeight();
}

float RotateLevel::bottomWallY() {
    return g_visibleframeRect.visibleOrigin.y +
           static_cast<float>(Bubble::ROW_GAP) * Bubble::rowHeight();
}

bool RotateLevel::isAtWall(const eng::Vec2& p) {
    return std::fabs(p.x - leftWallX()) <= kWallReach ||
           std::fabs(p.x - rightWallX()) <= kWallReach ||
           std::fabs(p.y - topWallY()) <= kWallReach ||
           std::fabs(p.y - bottomWallY()) <= kFloorReach;
}

void RotateLevel::chkWallCollision(float) {
    if (!gameScene || !gameScene->level || !gameScene->bubbleLayer) return;
    Level* level = gameScene->level;
    eng::Layer* board = gameScene->bubbleLayer;
    auto& matrix = level->bubbleMatrix;
    for (int row = static_cast<int>(matrix.size()) - 1; row >= 0; --row) {
        for (std::size_t column = 0; column < matrix[row].size(); ++column) {
            Bubble* b = matrix[row][column];
            if (!b || b->isBursting) continue;
            if (!isAtWall(board->convertToWorldSpace(b->getPosition()))) continue;
            if (auto* particles = eng::ParticleSystemQuad::create("particle_texture.plist")) {
                particles->setPosition(b->getPosition());
                board->addChild(particles);
            }
            matrix[row][column] = nullptr;
            b->removeFromParent();
        }
    }
    findAndProcessFloatingBubbles(0);
}
