// The scrolling level: scene factory, release tick and the per-frame landing pass with all that a
// landed shot sets off.
#include "play/scroll_level.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "board/bubble.h"
#include "board/grid_cells.h"
#include "board/level_read_from_json.h"
#include "board/my_game_scene.h"
#include "bridges/sound_manager.h"
#include "effects/level_target_count_effect.h"
#include "effects/reaper_cage_explode.h"
#include "effects/reaper_rotate_effect.h"
#include "engine/actions/actions.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/skeleton/skeleton_animation.h"

namespace {

// The board scrolls up at 0.1 s a row.
constexpr float kScrollUpSecondsPerRow = 0.1f;
// A same-colour group of five or more makes the mascot cheer.
constexpr std::size_t kCheerGroupSize = 5;

eng::Vec2 positionIn(const eng::Node* node, const eng::Node* space) {
    const eng::Node* parent = node->getParent();
    const eng::Vec2 world =
        parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return space ? space->convertToNodeSpace(world) : world;
}

std::string gabrizName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "gabrizchild%d.png", n);
    return name;
}

}  // namespace

eng::Scene* ScrollLevel::createScene(Level::GAMETYPE type, int levelNumber) {
    return sceneForLayer(create(levelNumber, type), true, "scrolling", levelNumber);
}

ScrollLevel* ScrollLevel::create(int levelNumber, Level::GAMETYPE type) {
    auto* layer = new ScrollLevel(levelNumber, type);
    return eng::keepIf(layer, layer->init());
}

ScrollLevel::ScrollLevel(int levelNumber, Level::GAMETYPE type) : HelloWorld(levelNumber) {
    Bubble::column_offset = 0;
    gameScene = new MyGameScene(this, levelNumber, type);
    gameScene->add_Images_For_Bubbles();
    gameScene->set_Rowoffset();
    // Level files end with an empty row. One that ends with a full row (the level checker
    // refuses it) gets an empty row under its last one, so that a shot arriving from below finds
    // a free cell (the growth rule of a landed shot, once).
    if (gameScene->level && !islast_RowEmpty()) {
        if (static_cast<int>(gameScene->level->bubbleMatrix.size()) >= Bubble::usable_ScreenRows)
            Bubble::rowOffset += 1;
        gameScene->level->addRow(1);
    }
}

bool ScrollLevel::init() {
    if (!HelloWorld::init()) return false;
    schedule([this](float dt) { releaseFloatingSpecials(dt); }, kReleaseSpecialsSeconds,
             eng::Scheduler::REPEAT_FOREVER, 0.0f, "special_floatingBubbles");
    shift_Rows(Bubble::rowOffset, SCROLL_UP, kScrollUpSecondsPerRow);
    return true;
}

void ScrollLevel::onEnter() {
    HelloWorld::onEnter();
    runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f),
        eng::CallFunc::create([] { SoundManager::shared().playSound(Sound::Ready); }),
        eng::DelayTime::create(1.0f),
        eng::CallFunc::create([] { SoundManager::shared().playSound(Sound::Go); })));
}

void ScrollLevel::eliminate_Row(std::vector<Bubble*> row) {
    for (Bubble* b : row) {
        if (!b || b->isBursting) continue;
        burstQueue.push_back(b);
        b->isBursting = true;
    }
}

void ScrollLevel::update(float dt) {
    if (gameScene && gameScene->level && gameScene->bubbleLayer) {
        // Placement empties the list, so walk a copy.
        const std::list<Bubble*> shots = shotsInFlight;
        for (Bubble* shot : shots) {
            if (!shot) continue;
            const eng::Vec2 cell =
                Bubble::getPosition_InGrid(positionIn(shot, gameScene->bubbleLayer));
            eng::Vec2 landing;
            if (cell.y <= 0) {
                landing = check_IsvalidPosition(cell) ? cell : correct_If_Invalid_Position(cell);
            } else {
                if (!check_IsvalidPosition(cell)) continue;
                landing = chk_Bubblescollision(shot, cell);
                if (GridCells::isNoCell(landing)) continue;
            }
            landShot(shot, landing);
        }
    }
    HelloWorld::update(dt);
}

void ScrollLevel::landShot(Bubble* shot, const eng::Vec2& landingCell) {
    Level* level = gameScene->level;
    // 3. Placement. A shot with no free cell beside the bubble it hit is dropped.
    if (!placeShot(shot, landingCell)) return;

    // 4. to 7. The same-colour group goes to the front of the burst queue; freezed members thaw.
    std::vector<Bubble*> group = findLinked_Bubble(shot, true, true);
    if (group.size() >= kCheerGroupSize) {
        if (auto* mascot = getChildByName<eng::SkeletonAnimation*>("bunnymother")) {
            mascot->addAnimation(0, "small-win", true, 0);
            mascot->addAnimation(0, "idle-animation", true, 2.0f);
        }
    }
    queueGroup(group);

    // 8.
    addEffect_NeighbourBubbles(shot);
    gameScene->spelled();
    for (Bubble* b : burstQueue) b->isBursting = true;
    checkBubbleCannonMag();

    // 9. Neighbour reactions, for a shot that made no group.
    if (!shot->isBursting) reactToNeighbours(shot);

    // 10. Top-row target of "Clear The Top".
    const int landingRow = static_cast<int>(landingCell.y);
    const int landingColumn = static_cast<int>(landingCell.x);
    if (level->gameType == Level::CLEAR_THE_TOP && landingRow == 0 && landingColumn >= 0 &&
        landingColumn < static_cast<int>(level->topMarkers.size()) &&
        level->topMarkers[landingColumn]) {
        level->topMarkers[landingColumn]->removeFromParent();
        level->topMarkers[landingColumn] = nullptr;
        if (collectedTargets >= 1) {
            --collectedTargets;
            LevelTargetCountEffect().createEffect(this);
        }
    }

    // 11. The reaper turns.
    if (!level->reaperCells.empty()) {
        const eng::Vec2& cell = level->reaperCells.back();
        if (Bubble* reaper = level->bubbleAt(static_cast<int>(cell.y), static_cast<int>(cell.x)))
            ReaperRotateEffect().createEffect(reaper);
    }

    // 12. Gears turn once per shot.
    turnGears();

    // 13. Growth: the board always keeps an empty bottom row.
    if (!islast_RowEmpty()) {
        if (static_cast<int>(level->bubbleMatrix.size()) >= Bubble::usable_ScreenRows) {
            Bubble::rowOffset += 1;
            shift_Rows(1, SCROLL_UP, kScrollUpSecondsPerRow);
        }
        level->addRow(1);
    }
}

void ScrollLevel::reactToNeighbours(Bubble* shot) {
    using Reaction = BubbleKind::BesideShot;
    Level* level = gameScene->level;
    const std::vector<Bubble*> neighbours = neighbour_BubblesList(shot->row, shot->column);
    // Once a gabriz has swallowed the shot, nothing else reacts to it.
    bool absorbed = false;
    for (Bubble* n : neighbours) {
        if (!n) continue;
        // A reaction earlier in the list may have taken this one off the board.
        if (level->bubbleAt(n->row, n->column) != n) continue;
        const Reaction reaction = BubbleKind::besideShot(n->image_id, n->category);
        switch (reaction) {
            case Reaction::OpenCage:
                if (absorbed) continue;
                if (n->image_id - 10 * n->category != shot->image_id) continue;
                for (Bubble* m : neighbour_BubblesList(n->row, n->column)) {
                    if (m && m->image_id == BubbleKind::REAPER) {
                        ReaperCageExplode().createExplosion(m);
                        return;
                    }
                }
                break;
            case Reaction::Absorb:
                if (absorbed) continue;
                absorbByGabriz(shot, n);
                absorbed = true;
                shot = nullptr;
                break;
            case Reaction::Infect:
            case Reaction::Spread:
                if (absorbed) continue;
                reactBesideShot(shot, n, reaction);
                break;
            default:
                reactBesideShot(shot, n, reaction);
                break;
        }
    }
}

void ScrollLevel::absorbByGabriz(Bubble* shot, Bubble* gabriz) {
    Level* level = gameScene->level;
    if (level->bubbleAt(shot->row, shot->column) == shot)
        level->bubbleMatrix[shot->row][shot->column] = nullptr;
    shot->removeFromParentAndCleanup(true);
    shotJustPlaced = true;
    shotsInFlight.clear();

    eng::Node* child = gabriz->getChildByTag(BubbleKind::GABRIZ);
    const std::string name = child ? child->getName() : gabrizName(1);
    const int n = name.size() > 11 && name[11] >= '0' && name[11] <= '9' ? name[11] - '0' : 1;
    if (n < 3) {
        const std::string next = gabrizName(n + 1);
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child)) sprite->setSpriteFrame(next);
        if (child) child->setName(next);
        return;
    }
    if (auto* particles = eng::ParticleSystemQuad::create("particle_texture.plist")) {
        particles->setPosition(gabriz->getPosition());
        gameScene->bubbleLayer->addChild(particles);
    }
    if (level->bubbleAt(gabriz->row, gabriz->column) == gabriz)
        level->bubbleMatrix[gabriz->row][gabriz->column] = nullptr;
    gabriz->removeFromParent();
    findAndProcessFloatingBubbles(0);
    remove_EmptyRows();
}
