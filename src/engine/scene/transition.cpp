/*
 * Runs the change from one scene to another as a scene of its own, which holds references to both
 * and draws them itself. Entering starts the new scene and schedules update(), which turns elapsed
 * time into progress and passes it to the subclass's apply(). At the end finish() restores both
 * scenes and asks the director to show the new one. onExit() then settles who stays on the stage,
 * using finished_ to tell a completed change from one cut short.
 */
#include "engine/scene/transition.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/node_system.h"

namespace eng {
namespace {

// Progress within this of the end counts as the end, so a 0.2 s transition at a 1/60 s step
// ends on its twelfth frame.
constexpr double kEndEpsilon = 1e-6;

// Until autorelease() the transition has no other owner, so a failed one is deleted directly, and
// its destructor releases whatever scenes it had already retained.
template <typename T>
T* finishCreate(T* transition, bool ok) {
    if (!ok) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

}  // namespace

// ---------------------------------------------------------------- TransitionScene

TransitionScene::~TransitionScene() {
    if (inScene_) inScene_->release();
    if (outScene_) outScene_->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene) {
        log::error("Transition: no scene to show");
        return false;
    }
    if (!Scene::init()) return false;
    // Negative, infinite and NaN durations become 0, which makes the first update finish the
    // transition.
    duration_ = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    inScene_ = scene;
    inScene_->retain();
    // The leaving scene is picked when the transition is created, not when it enters.
    Scene* running = Director::getInstance()->getRunningScene();
    if (running == scene) {
        log::warning("Transition: the scene shown is the running scene; nothing leaves");
    } else if (running) {
        outScene_ = running;
        outScene_->retain();
    }
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    for (NodeSystem* system : Director::getInstance()->getNodeSystems())
        system->transitionStarted();
    if (outScene_) outScene_->onExitTransitionDidStart();
    // The new scene may be the one already running, and it must not enter twice.
    if (!inScene_->isRunning()) inScene_->onEnter();
    // Sets the starting look before anything is drawn; otherwise the new scene could show in its
    // final place first.
    apply(0);
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Scene::onExit();
    for (NodeSystem* system : Director::getInstance()->getNodeSystems()) system->transitionEnded();
    // Done for a finished and an interrupted transition alike: the old scene leaves the stage in
    // both cases.
    if (outScene_ && outScene_->isRunning()) {
        outScene_->onExit();
        outScene_->cleanup();
    }
    if (finished_) {
        inScene_->onEnterTransitionDidFinish();
    } else if (inScene_->isRunning()) {
        // Replaced before it ended: the scene it was bringing in never takes the stage.
        inScene_->onExit();
        inScene_->cleanup();
    }
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    double t = duration_ > 0 ? elapsed_ / duration_ : 1.0;
    // The tolerance is a share of the duration, not a time: for 0.2 s it comes to 0.2
    // microseconds.
    if (t + kEndEpsilon >= 1.0) {
        finish();
        return;
    }
    apply(static_cast<float>(t));
}

void TransitionScene::finish() {
    // Set before the hand-over because onExit() reads it; otherwise the new scene would be taken
    // off the stage instead of told it has arrived.
    finished_ = true;
    unscheduleUpdate();
    restore();
    // Comes last, so nothing here touches the transition after the hand-over.
    Director::getInstance()->replaceScene(inScene_);
}

void TransitionScene::restore() {
    inScene_->setVisible(true);
    inScene_->setPosition(Vec2());
    if (outScene_) {
        outScene_->setVisible(true);
        outScene_->setPosition(Vec2());
    }
}

// The two scenes are not children of the transition, so they have to be visited by hand. The one
// visited second is drawn over the first, and a missing old scene is skipped.
void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform,
                            float parentOpacity, const Color3B& parentColor) {
    Scene* first = inSceneOnTop_ ? outScene_ : inScene_;
    Scene* second = inSceneOnTop_ ? inScene_ : outScene_;
    if (first) first->visit(renderer, parentTransform, parentOpacity, parentColor);
    if (second) second->visit(renderer, parentTransform, parentOpacity, parentColor);
    // The transition's own children (a curtain) on top.
    Scene::visit(renderer, parentTransform, parentOpacity, parentColor);
}

// ---------------------------------------------------------------- TransitionFade

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade();
    return finishCreate(t, t->initWithDuration(duration, scene, color));
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    // Starts fully transparent; apply() changes just its opacity.
    curtain_ = LayerColor::create(Color4B(color, 0));
    addChild(curtain_, 1000);
    return true;
}

void TransitionFade::apply(float t) {
    // First half: the old scene under a thickening curtain; second half: the new one under a
    // thinning curtain.
    bool firstHalf = t < 0.5f;
    // Cover rises to 1 at the middle and falls again: t = 0.25 and t = 0.75 both give 0.5, an
    // opacity of 128. The scenes swap at t = 0.5, when the curtain hides them fully.
    float cover = firstHalf ? t * 2 : (1 - t) * 2;
    curtain_->setOpacity(
        static_cast<std::uint8_t>(std::lround(std::clamp(cover, 0.0f, 1.0f) * 255)));
    if (getOutScene()) getOutScene()->setVisible(firstHalf);
    // With no old scene, the new one is visible throughout, also under the thickening curtain.
    getInScene()->setVisible(!firstHalf || !getOutScene());
}

void TransitionFade::restore() {
    TransitionScene::restore();
    curtain_->setOpacity(0);
}

// ---------------------------------------------------------------- TransitionMoveInR

TransitionMoveInR* TransitionMoveInR::create(float duration, Scene* scene) {
    auto* t = new TransitionMoveInR();
    return finishCreate(t, t->initWithDuration(duration, scene));
}

void TransitionMoveInR::apply(float t) {
    float width = Director::getInstance()->getWinSize().width;
    // Eases out: quick at first, settling at the end.
    float eased = std::sqrt(std::clamp(t, 0.0f, 1.0f));
    // Starts one full width to the right and ends at 0. With a width of 960, t = 0.25 gives eased
    // 0.5 and x = 480, so half the way is done in a quarter of the time.
    getInScene()->setPosition(Vec2(width * (1 - eased), 0));
}

// apply() moves just the new scene, so the base reset of position is enough.
void TransitionMoveInR::restore() {
    TransitionScene::restore();
}

}  // namespace eng
