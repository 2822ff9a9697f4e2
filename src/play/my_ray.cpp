// The aiming guide: fifteen pulsing dots from the cannon along the aim, mirrored once at a side
// of the playing area and cut where they reach the board.
#include "play/my_ray.h"

#include <cmath>
#include <cstdint>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/repeat.h"
#include "engine/actions/scale_to.h"
#include "engine/actions/sequence.h"
#include "engine/base/log.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "play/bubble_cannon.h"
#include "play/hello_world.h"

namespace {
// The guide is 15 dots; each swells to 4 times its size in its pulse.
constexpr int kDotCount = 15;
constexpr float kPulseScale = 4.0f;
constexpr std::uint8_t kShownOpacity = 255;
}  // namespace

int MyRay::totalcirclePoints = kDotCount;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kDotSpacing = 50.0f;  // times the scale factor
constexpr float kPulseStep = 0.1f;

bool isNoCell(const eng::Vec2& cell) {
    return cell.x == -1 && cell.y == -1;
}

}  // namespace

void MyRay::add_AimHelper(HelloWorld* scene) {
    if (!scene) return;
    if (!dots.empty()) return;  // made once per scene
    origin = scene->cannon ? scene->cannon->getCannonPosition() : eng::Vec2();
    if (!scene->cannon) eng::log::warning("aiming guide: no cannon; the dots start at the origin");
    const float s = g_visibleframeRect.scaleFactor;
    for (int i = 1; i <= totalcirclePoints; ++i) {
        const float d = kDotSpacing * s * static_cast<float>(i - 1);
        const eng::Vec2 at = origin + eng::Vec2(0, d);
        dotPositions.push_back(at);
        eng::Sprite* dot = eng::Sprite::create("particle.png");
        if (!dot) dot = eng::Sprite::create();  // logged by the sprite; the guide still lays out
        dot->setPosition(at);
        scene->addChild(dot, 1);
        dots.push_back(dot);
        // The dots pulse one after another from the cannon outward; each cycle holds its own
        // start delay, so the cycles differ in length and the pattern drifts.
        dot->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::DelayTime::create(static_cast<float>(i - 1) * kPulseStep),
            eng::ScaleBy::create(kPulseStep, kPulseScale), eng::ScaleTo::create(kPulseStep, 1.0f),
            eng::DelayTime::create(static_cast<float>(totalcirclePoints) * kPulseStep))));
    }
}

void MyRay::hideRay() {
    for (eng::Sprite* dot : dots) dot->setOpacity(0);
}

void MyRay::unhideRay() {
    for (eng::Sprite* dot : dots) dot->setOpacity(kShownOpacity);
}

void MyRay::update(HelloWorld* scene, float angleDegrees, eng::Vec2*) {
    if (!scene || dots.empty()) return;
    if (!std::isfinite(angleDegrees)) {
        eng::log::warning("aiming guide: an aim that is not a number is ignored");
        return;
    }
    const float a = angleDegrees * kDegreesToRadians;
    const float s = g_visibleframeRect.scaleFactor;
    const int w = static_cast<int>(57 * s);
    const int h = w / 2;
    const eng::Rect& design = g_visibleframeRect.designRect;
    const float left = design.getMinX() + static_cast<float>(h);
    const float right = design.getMaxX() - static_cast<float>(h);
    const float nearBubble = kDotSpacing * s + 5;

    MyGameScene* board = scene->gameScene;
    eng::Layer* bubbleLayer = board ? board->bubbleLayer : nullptr;
    const Level* level = board ? board->level : nullptr;

    unhideRay();
    bool hit = false;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        eng::Vec2 p = origin + eng::Vec2(std::cos(a), std::sin(a)) *
                                   (kDotSpacing * s * static_cast<float>(i));
        // One mirror at a side; a mirrored point past the other side stays where it lands.
        if (p.x < left)
            p.x = 2 * left - p.x;
        else if (p.x > right)
            p.x = 2 * design.getMaxX() - static_cast<float>(w) - p.x;
        eng::Sprite* dot = dots[i];
        dot->setPosition(p);
        if (hit) {
            dot->setOpacity(0);
            continue;
        }
        if (!bubbleLayer || !level) continue;
        const eng::Vec2 inBoard = bubbleLayer->convertToNodeSpace(scene->convertToWorldSpace(p));
        const eng::Vec2 cell = Bubble::getPosition_InGrid(inBoard);
        if (!scene->check_IsvalidPosition(cell)) continue;
        const int row = static_cast<int>(cell.y);
        const int column = static_cast<int>(cell.x);
        if (level->bubbleAt(row, column)) {
            dot->setOpacity(0);
            hit = true;
            continue;
        }
        for (const eng::Vec2& near : scene->neighbour_BubblesPositionList(row, column)) {
            if (isNoCell(near)) continue;
            const Bubble* other =
                level->bubbleAt(static_cast<int>(near.y), static_cast<int>(near.x));
            if (other && other->getPosition().distance(inBoard) < nearBubble) {
                dot->setOpacity(0);
                hit = true;
                break;
            }
        }
    }
}
