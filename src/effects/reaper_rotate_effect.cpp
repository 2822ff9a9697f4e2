#include "effects/reaper_rotate_effect.h"

#include <algorithm>

#include "board/bubble.h"
#include "board/grid_cells.h"
#include "board/play_scene.h"
#include "effects/effect_kit.h"
#include "effects/gear_effect.h"

namespace {

std::vector<eng::Vec2> neighbours(PlayScene* scene, const eng::Vec2& cell) {
    return scene->neighbour_BubblesPositionList(static_cast<int>(cell.y), static_cast<int>(cell.x));
}

}  // namespace

std::vector<eng::Vec2> ReaperRotateEffect::ringPath(PlayScene* scene, Bubble* r) {
    std::vector<eng::Vec2> path;
    r->isGearMoved = true;
    // All six neighbour positions, the no-cell marker of one outside the grid included: the
    // last ring position is the sixth, and it is passed over like any other marker.
    const std::vector<eng::Vec2> ring = scene->neighbour_BubblesPositionList(r->row, r->column);
    for (const eng::Vec2& cell : ring)
        if (Bubble* b = EffectKit::bubbleIn(scene, cell)) b->isReaperNeighbour = true;
    const auto onRing = [&ring](const eng::Vec2& cell) {
        return std::find(ring.begin(), ring.end(), cell) != ring.end();
    };

    for (std::size_t j = 0; j < ring.size(); ++j) {
        if (GridCells::isNoCell(ring[j])) continue;
        Bubble* q = EffectKit::bubbleIn(scene, ring[j]);
        if (q) q->isGearMoved = true;
        const std::vector<eng::Vec2> around = neighbours(scene, ring[j]);
        if (j + 1 == ring.size()) {
            for (const eng::Vec2& cell : {around[5], around[0]}) {
                if (GridCells::isNoCell(cell)) continue;
                path.push_back(cell);
                if (Bubble* b = EffectKit::bubbleIn(scene, cell)) b->isGearMoved = true;
            }
            continue;
        }
        for (const eng::Vec2& cell : around) {
            if (GridCells::isNoCell(cell)) continue;
            Bubble* b = EffectKit::bubbleIn(scene, cell);
            if (!b) {
                if (!onRing(cell)) path.push_back(cell);
            } else if (b->isGearMoved) {
                continue;
            } else if (!b->isReaperNeighbour) {
                b->isGearMoved = true;
                path.push_back(cell);
            } else {
                // A later ring cell: the scan of this ring cell ends where the ring turns away
                // from it. An empty ring cell has nothing to compare with and ends it too.
                if (!q || b->row != q->row || b->column <= q->column) break;
            }
        }
    }
    return path;
}

void ReaperRotateEffect::createEffect(Bubble* r) {
    PlayScene* scene = EffectKit::sceneOf(r);
    if (!r || !EffectKit::levelOf(scene)) return;
    const std::vector<eng::Vec2> path = ringPath(scene, r);
    GearEffect::turnPath(scene, path);
    for (const eng::Vec2& cell : path)
        if (Bubble* b = EffectKit::bubbleIn(scene, cell)) b->isGearMoved = false;
    for (const eng::Vec2& cell : scene->neighbour_BubblesPositionList(r->row, r->column)) {
        if (GridCells::isNoCell(cell)) continue;
        if (Bubble* b = EffectKit::bubbleIn(scene, cell)) {
            b->isGearMoved = false;
            b->isReaperNeighbour = false;
        }
    }
    r->isGearMoved = false;
}
