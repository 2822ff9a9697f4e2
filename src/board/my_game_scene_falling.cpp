// Bubbles that leave the board without bursting: each becomes a spinning physics body kicked
// toward the middle and upwards, then falls under the scene's gravity into the buckets.
#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/contact_masks.h"
#include "board/my_game_scene.h"
#include "engine/base/log.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_material.h"
#include "engine/scene/director.h"

namespace {

constexpr float kImpulseUnit = 1500.0f;
constexpr float kSpin = -3.0f;
constexpr int kFallingZOrder = 5;
constexpr eng::PhysicsMaterial kFallingMaterial(0.1f, 1.0f, 5.0f);

void makeFalling(MyGameScene& board, Bubble* bubble, const char* bodyName) {
    if (!bubble) {
        eng::log::warning("falling bubbles: no bubble to drop");
        return;
    }
    bubble->setLocalZOrder(kFallingZOrder);
    board.physicsBubbleCount += 1;

    eng::PhysicsBody* body =
        eng::PhysicsBody::createCircle(bubble->getContentSize().width / 2, kFallingMaterial);
    if (!body) {
        eng::log::error("falling bubbles: no body for a dropped bubble");
        return;
    }
    bubble->setPhysicsBody(body);
    body->setContactTestBitmask(ContactMask::kFalling);
    body->setName(bodyName);

    // Bubbles right of the middle are pushed left, the others right; always upwards.
    const int across = eng::randomInt(5, 10);
    const int up = eng::randomInt(20, 30);
    const int h = bubble->getPositionX() > g_visibleframeRect.center.x ? -across : across;
    body->applyImpulse(
        eng::Vec2(static_cast<float>(h) * kImpulseUnit, static_cast<float>(up) * kImpulseUnit));
    body->setAngularVelocity(kSpin);
    bubble->setName("fallingbubble");
}

}  // namespace

void MyGameScene::convert_ToPhysicsBubbles(Bubble* bubble) {
    makeFalling(*this, bubble, "fallingbubble");
}

void MyGameScene::convert_ToPhysicsBubbles(std::list<Bubble*> bubbles) {
    for (Bubble* bubble : bubbles) makeFalling(*this, bubble, "physicsBubble");
}
