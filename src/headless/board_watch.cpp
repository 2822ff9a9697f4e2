/*
 * Answers from the scene's current state whether the level is over, a touch would fire and the
 * board is at rest, without changing anything. Each answer holds only for the moment it is asked,
 * so callers ask again after every frame. Being ready to fire does not imply rest: bubbles may
 * still be falling while the cannon is free.
 */
#include "headless/board_watch.h"

#include "board/contact_masks.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "engine/actions/action_manager.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/director.h"
#include "play/bubble_cannon.h"
#include "play/hello_world.h"

namespace {

const Level* levelOf(const HelloWorld* scene) {
    return scene->gameScene ? scene->gameScene->level : nullptr;
}

}  // namespace

bool BoardWatch::levelOver() const {
    const Level* level = levelOf(scene_);
    // A scene without a level counts as over, which ends a caller's loop and also guards the reads
    // of level that follow.
    return !level || scene_->outcome != HelloWorld::Outcome::Playing || level->movesLeft <= 0 ||
           scene_->collectedTargets >= level->target;
}

// The conditions under which a touch that ends above the cannon strip fires.
bool BoardWatch::mayFire() const {
    const Level* level = levelOf(scene_);
    // A scene that has no touch listener is not held back by it; only a disabled one blocks the
    // shot.
    return level && scene_->cannon && !scene_->cannon->isBusy && scene_->shotsInFlight.empty() &&
           scene_->burstQueue.empty() && scene_->collectedTargets < level->target &&
           (!scene_->touchListener || scene_->touchListener->isEnabled()) &&
           !scene_->cannon->magazine.empty();
}

bool BoardWatch::quiet() const {
    return scene_->shotsInFlight.empty() && scene_->burstQueue.empty() &&
           scene_->releasedBubbles.empty() && scene_->caughtBubbles.empty() &&
           !effectNodesPresent() && !bubblesFalling() &&
           eng::Director::getInstance()->getActionManager()->getNumberOfEndingActions() == 0;
}

bool BoardWatch::effectNodesPresent() const {
    // The score of a pop hangs on the board layer and the other effects on the scene, so both are
    // searched.
    const eng::Node* board = scene_->gameScene ? scene_->gameScene->bubbleLayer : nullptr;
    if (board && board->getChildByName("popScore")) return true;
    for (const char* name :
         {"leveltargetsprite", "finalspark", "bonusbubbles", "pikaachoo", "simplebubble"})
        if (scene_->getChildByName(name)) return true;
    return false;
}

bool BoardWatch::bubblesFalling() const {
    // Most fall on the scene layer; a few (cubs a blast frees, the board the final spark drops)
    // fall from the board layer itself.
    const eng::Node* board = scene_->gameScene ? scene_->gameScene->bubbleLayer : nullptr;
    for (const eng::Node* parent : {static_cast<const eng::Node*>(scene_), board}) {
        if (!parent) continue;
        for (const eng::Node* child : parent->getChildren()) {
            const eng::PhysicsBody* body = child->getPhysicsBody();
            // The position is relative to the parent and has to be converted: in a layer moved up
            // by 100, a bubble at -40 is at 60 on screen and still counts. Below 0 it has left the
            // screen.
            if (body && body->getContactTestBitmask() == ContactMask::kFalling &&
                parent->convertToWorldSpace(child->getPosition()).y >= 0)
                return true;
        }
    }
    return false;
}
