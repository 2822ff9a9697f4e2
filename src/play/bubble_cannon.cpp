// The cannon: its sprites, the two-bubble magazine, firing with the reload animation, and the
// swap of the loaded and the waiting bubble.
#include "play/bubble_cannon.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "board/bubble.h"
#include "board/contact_masks.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "bridges/sound_manager.h"
#include "engine/actions/call_func.h"
#include "engine/actions/move_by.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/input/touch.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "play/hello_world.h"

// One value shared by all cannons. fillCannon_Mag refreshes it before it looks at the magazine, so
// even a call that finds bubbles loaded updates the waiting place.
eng::Vec2 bubbleHolderPosition;

namespace {

// The cannon's parts are drawn at 0.8 of their pictures; the legs reach 0.3 of their height up
// behind the barrel, and the loaded bubble sits in the barrel's glass at 0.85.
constexpr float kCannonScale = 0.8f;
constexpr float kLegsOverlap = 0.3f;
constexpr float kGlassScale = 0.85f;

// Both halves of a swap use this same time, so the bubble going out reaches the holder as the
// other reaches the glass and isBusy clears.
constexpr float kReloadSeconds = 0.2f;

// A sprite of a frame or file; an empty sprite (logged) when the art is missing, so that the
// cannon still works.
eng::Sprite* cannonSprite(const std::string& name) {
    eng::Sprite* sprite = eng::Sprite::create(name);
    if (sprite) return sprite;
    eng::log::warning("cannon: no picture '" + name + "'; an empty sprite stands in");
    // assembleCannon names and retains the result with no null check, so a missing picture has to
    // give a sprite here, not null.
    return eng::Sprite::create();
}

// Takes `node` off its parent without stopping its actions and adds it to `parent`.
void reparent(eng::Node* node, eng::Node* parent, int z, const eng::Vec2& position) {
    // Leaving the old parent may drop the last reference to the node; this one keeps it alive
    // until the new parent holds it.
    node->retain();
    // The actions must go on: putInGlass runs from inside the bubble's own sequence, and a later
    // step of that sequence clears isBusy. Stopping it here would leave the cannon busy for good.
    if (node->getParent()) node->removeFromParentAndCleanup(false);
    node->setLocalZOrder(z);
    // The position is in the new parent's space and is not converted, so callers pass layer
    // coordinates for the layer and glassCentre for the glass.
    node->setPosition(position);
    parent->addChild(node, z);
    node->release();
}

// Finds the label by the name addCannonStrip gives it, so the odd spelling has to stay the same in
// both places; without a match the number is left alone.
void showMoves(HelloWorld* layer, int moves) {
    if (auto* label = layer->getChildByName<eng::Label*>("movesLable"))
        label->setString(std::to_string(moves));
}

}  // namespace

BubbleCannon* BubbleCannon::create(const std::string& barrelFrame, const std::string& legsFrame) {
    auto* cannon = new BubbleCannon();
    cannon->assembleCannon(barrelFrame, legsFrame);
    cannon->autorelease();
    cannon->retain();
    return cannon;
}

// Gives back the references taken in assembleCannon. Sprites still standing on a layer live on
// through their parent.
BubbleCannon::~BubbleCannon() {
    for (eng::Sprite* sprite : {barrel, base, legs, glass})
        if (sprite) sprite->release();
}

// Sets all four sprite pointers; the other methods use them unchecked, so nothing may be called on
// a cannon before this has run.
bool BubbleCannon::assembleCannon(const std::string& barrelFrame, const std::string& legsFrame) {
    glass = cannonSprite("glass-trim.png");
    glass->setName("shotBubblePosition");
    barrel = cannonSprite(barrelFrame);
    legs = cannonSprite(legsFrame);
    base = cannonSprite("cannon-new.png");
    // Held until the cannon goes, so that they survive until they are spawned on a layer.
    for (eng::Sprite* sprite : {barrel, base, legs, glass}) sprite->retain();
    return true;
}

void BubbleCannon::spawnCannon(const eng::Vec2& p, eng::Node* layer) {
    if (!layer) {
        eng::log::error("cannon: no layer to stand on");
        return;
    }
    for (eng::Sprite* sprite : {legs, barrel, base, glass})
        if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);

    barrel->setScale(kCannonScale);
    const float barrelHeight = barrel->getBoundingBox().size.height;
    barrel->setPosition(p.x, p.y - barrelHeight);
    barrel->setAnchorPoint(eng::Vec2(0.5f, 0.0f));

    legs->setScale(kCannonScale);
    legs->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    const float legsHeight = legs->getBoundingBox().size.height;
    legs->setPosition(p.x, p.y + kLegsOverlap * legsHeight - barrelHeight);

    base->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    base->setScale(kCannonScale);
    base->setPosition(p.x, p.y - barrelHeight);

    const eng::Size& barrelContent = barrel->getContentSize();
    glass->setPosition(barrelContent.width / 2,
                       barrelContent.height / 2 - glass->getContentSize().height / 2);
    glass->setName("bubbleglass");
    glass->setScale(kGlassScale);

    layer->addChild(legs, 2);
    layer->addChild(barrel, 3);
    layer->addChild(base, 0);
    barrel->addChild(glass, 4);
}

eng::Vec2 BubbleCannon::getCannonPosition() {
    return barrel->getPosition();
}

// Zero is upright; the scene passes 90 minus its aiming angle, so an aim of 60 turns the barrel by
// 30. The legs stay still, and a refused value leaves the last turn in place.
void BubbleCannon::setCannonRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        eng::log::warning("cannon: a turn that is not a number is ignored");
        return;
    }
    barrel->setRotation(degrees);
    base->setRotation(degrees);
}

eng::Vec2 BubbleCannon::glassCentre() const {
    const eng::Size& s = glass->getContentSize();
    return eng::Vec2(s.width / 2, s.height / 2);
}

void BubbleCannon::putInGlass(Bubble* bubble) {
    reparent(bubble, glass, 0, glassCentre());
}

// Also called from the reload when moves were granted after the last bubble had gone. It fills an
// empty magazine and never tops up one that holds a single bubble.
void BubbleCannon::fillCannon_Mag(HelloWorld* layer) {
    if (!layer) return;
    if (eng::Node* holder = layer->getChildByName("bubbleHolder")) {
        bubbleHolderPosition =
            eng::Vec2(holder->getPositionX(),
                      holder->getPositionY() + holder->getBoundingBox().size.height / 2);
    } else {
        eng::log::warning("cannon: the scene has no bubble holder; the next bubble waits at " +
                          std::to_string(bubbleHolderPosition.x) + ", " +
                          std::to_string(bubbleHolderPosition.y));
    }
    if (!magazine.empty()) return;
    if (!layer->gameScene) {
        eng::log::error("cannon: no board to take colours from; the magazine stays empty");
        return;
    }
    const std::vector<int> colours = layer->gameScene->getBubbleTypeinMainbubbleMatrix();

    Bubble* loaded = layer->gameScene->createSimpleBubble(colours);
    Bubble* next = layer->gameScene->createSimpleBubble(colours);
    // Both are checked before either is added, so the magazine gets two bubbles or none.
    if (!loaded || !next) {
        eng::log::error("cannon: could not make its bubbles");
        return;
    }
    loaded->setPosition(glassCentre());
    glass->addChild(loaded);
    next->setPosition(bubbleHolderPosition);
    layer->addChild(next);
    loaded->setName("shotbubble");
    next->setName("shotbubble");
    // The order is the rule the class relies on: front is in the glass, back is in the holder.
    magazine.push_back(loaded);
    magazine.push_back(next);
}

void BubbleCannon::reload_CannonMagBubbles(HelloWorld* layer) {
    if (!layer || !layer->gameScene || !layer->gameScene->level) {
        eng::log::error("cannon: fired with no board");
        return;
    }
    MyGameScene* board = layer->gameScene;
    Level* level = board->level;
    // The colours as the board is now: the next bubble and the spelled bubbles take theirs from
    // this list, even though the next bubble is made only when the reload ends.
    const std::vector<int> colours = board->getBubbleTypeinMainbubbleMatrix();
    if (magazine.empty()) return;
    if (isBusy) {
        // The loaded bubble is still on its way into the glass (or out of it).
        eng::log::debug("cannon: busy; not fired");
        return;
    }
    if (level->movesLeft <= 0) {
        // A bubble may still wait in the holder after the last move; it is not a shot.
        eng::log::debug("cannon: no moves left; not fired");
        return;
    }

    SoundManager::shared().playSound(Sound::Shoot);
    // Counted before the reload is decided, so the code below sees the moves left after this shot.
    level->movesLeft -= 1;
    showMoves(layer, level->movesLeft);

    Bubble* shot = magazine.front();
    // The shot leaves from the barrel's pivot in layer space, not from the glass where it was
    // drawn.
    reparent(shot, layer, 0, barrel->getPosition());
    eng::PhysicsBody* body = eng::PhysicsBody::createCircle(shot->getContentSize().width / 2);
    if (body) {
        body->setName("firedBody");
        body->setContactTestBitmask(ContactMask::kShot);
        // The scene's world pulls down at 700; without this the shot would bend away from the
        // aimed line.
        body->setGravityEnable(false);
        shot->setPhysicsBody(body);
    }
    // While this list holds a bubble, the scene refuses new touches, which also covers the time
    // before the sequence below sets isBusy.
    layer->shotsInFlight.push_back(shot);
    magazine.pop_front();

    if (level->movesLeft > 0) {
        if (!magazine.empty()) {
            Bubble* next = magazine.front();
            next->runAction(
                eng::Sequence::create(eng::CallFunc::create([layer, level] {
                                          if (level->movesLeft == 0 && layer->touchListener)
                                              layer->touchListener->setEnabled(false);
                                      }),
                                      eng::CallFunc::create([this] { isBusy = true; }),
                                      eng::MoveTo::create(kReloadSeconds, barrel->getPosition()),
                                      eng::CallFunc::create([this, next] { putInGlass(next); }),
                                      eng::CallFunc::create([this, layer, level, board, colours] {
                                          // With one move left the bubble now in the glass is the
                                          // last shot, so the holder stays empty: firing at 3
                                          // leaves 2 and makes a fresh bubble, firing at 2 leaves
                                          // 1 and makes none.
                                          if (level->movesLeft <= 1) return;
                                          Bubble* fresh = board->createSimpleBubble(colours);
                                          // Leaves just this step; the next one still frees the
                                          // cannon, which then holds one bubble.
                                          if (!fresh) return;
                                          fresh->setPosition(bubbleHolderPosition);
                                          fresh->setName("shot");
                                          layer->addChild(fresh);
                                          magazine.push_back(fresh);
                                      }),
                                      eng::CallFunc::create([this] { isBusy = false; })));
        } else {
            // Moves remain but nothing is left to load (the last bubble went with a move granted
            // after it): load the cannon afresh rather than leave it unable to fire.
            fillCannon_Mag(layer);
        }
    }

    // The spelled bubbles take new colours from the board as it is (the shot is not on it yet).
    board->spelled();
}

bool BubbleCannon::swap_CannonBubbles(HelloWorld* layer, eng::Touch* touch) {
    if (!layer || !touch || magazine.size() != 2 || isBusy) return false;
    // Bounding boxes are in the space of the node's parent, so the touch is brought into the
    // layer's space before the tests.
    const eng::Vec2 at = layer->convertToNodeSpace(touch->getLocation());
    eng::Node* swapButton = layer->getChildByName("swapButton");
    eng::Node* holder = layer->getChildByName("bubbleHolder");
    const bool onButton = swapButton && swapButton->getBoundingBox().containsPoint(at);
    const bool onHolder = holder && holder->getBoundingBox().containsPoint(at);
    // The barrel's box can be compared with a layer point only while the layer is its parent.
    const bool onBarrel =
        barrel->getParent() == layer && barrel->getBoundingBox().containsPoint(at);
    if (!onButton && !onHolder && !onBarrel) return false;
    return swapBubbles(layer);
}

bool BubbleCannon::swapBubbles(HelloWorld* layer) {
    if (!layer || magazine.size() != 2 || isBusy) return false;
    try {
        startSwap(layer);
    } catch (const std::exception& e) {
        eng::log::warning(std::string("cannon: swap interrupted: ") + e.what());
    }
    return true;
}

// Needs two bubbles and an idle cannon, which swapBubbles has checked. Both bubbles travel as
// children of the layer, so that one set of coordinates serves both moves.
void BubbleCannon::startSwap(HelloWorld* layer) {
    SoundManager::shared().playSound(Sound::Exchange);
    Bubble* front = magazine.front();
    Bubble* back = magazine.back();
    reparent(back, layer, 0, back->getPosition());
    // At 2 the outgoing bubble passes behind the barrel, which is at 3.
    reparent(front, layer, 2, barrel->getPosition());
    // Set at once, not as an action, so a second swap or a shot in the same frame is refused.
    isBusy = true;

    front->runAction(eng::Sequence::create(
        eng::MoveTo::create(kReloadSeconds, bubbleHolderPosition), eng::CallFunc::create([front] {
            front->setLocalZOrder(0);
            front->setPosition(bubbleHolderPosition);
        })));
    back->runAction(
        eng::Sequence::create(eng::MoveTo::create(kReloadSeconds, barrel->getPosition()),
                              eng::CallFunc::create([this, back] { putInGlass(back); }),
                              eng::CallFunc::create([this] { isBusy = false; })));
    // The order changes now, ahead of the animation, so cannonMagazineCodes already reports the
    // new one; isBusy holds back firing until the bubble is in the glass.
    std::swap(magazine.front(), magazine.back());
}
