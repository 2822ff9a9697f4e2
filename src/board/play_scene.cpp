/*
 * Marks a row's bubbles as bursting and queues them in order; entries must not be null.
 */
#include "board/play_scene.h"

#include "board/bubble.h"

void PlayScene::eliminate_Row(const std::vector<Bubble*>& row) {
    for (Bubble* b : row) {
        b->isBursting = true;
        burstQueue.push_back(b);
    }
}
