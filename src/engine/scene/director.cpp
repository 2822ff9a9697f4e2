/*
 * Runs the game frame by frame, holds the scene on stage and maps design units to frame pixels.
 * mainLoop takes scripted input, moves the clock, runs the scheduler, makes a pending scene
 * switch, draws and then empties the autorelease pool. Asking for another scene only stores it,
 * retained, in nextScene_; setNextScene makes the change later in the frame, after the scheduler
 * is done. The size setters end in updateViewScale, and the visible area and both coordinate
 * conversions build on the scale it stores.
 */
#include "engine/scene/director.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/quit_signals.h"
#include "engine/base/ref.h"
#include "engine/render/draw_queue.h"
#include "engine/render/frame_memory.h"
#include "engine/render/kept_picture.h"
#include "engine/render/renderer.h"
#include "engine/scene/node_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/transition.h"

namespace eng {
namespace {

Director* g_director = nullptr;

}  // namespace

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::getInstanceIfExists() {
    return g_director;
}

EventDispatcher* Director::eventDispatcherIfExists() {
    return g_director ? g_director->getEventDispatcher() : nullptr;
}

void Director::reset() {
    delete g_director;
    g_director = nullptr;
}

Director::Director() : scheduler_(std::make_unique<Scheduler>()) {
    makeSystems();
    updateViewScale();
}

Director::~Director() {
    // Scenes and everything they hold go while the services still run; then the services drop
    // what they keep. Nodes that die after this see no director.
    for (auto& helper : helpers_) helper->clear();
    if (runningScene_) {
        if (runningScene_->isRunning()) {
            runningScene_->onExitTransitionDidStart();
            runningScene_->onExit();
        }
        runningScene_->cleanup();
        runningScene_->release();
        runningScene_ = nullptr;
    }
    // A waiting scene was only retained by the director, so dropping that reference is all it
    // needs.
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    actions_->clearAll();
    input_->clearAll();
    scheduler_->unscheduleAll();
    if (view_) view_->release();
    // Cleared before the members are destroyed, so getInstanceIfExists gives nullptr to whatever
    // their destructors run.
    g_director = nullptr;
}

// ---------------------------------------------------------------- frame and design resolution

void Director::setFrameSize(const Size& pixels) {
    // An empty frame would make the view scale zero, and getVisibleSize divides by it.
    if (pixels.width <= 0 || pixels.height <= 0) {
        log::error("Director::setFrameSize: frame " + std::to_string(pixels.width) + "x" +
                   std::to_string(pixels.height) + " is empty; keeping " +
                   std::to_string(frameSize_.width) + "x" + std::to_string(frameSize_.height));
        return;
    }
    frameSize_ = pixels;
    updateViewScale();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // updateViewScale divides by both sides, so neither may be zero.
    if (width <= 0 || height <= 0) {
        log::error("Director::setDesignResolutionSize: design size must be positive; keeping " +
                   std::to_string(designSize_.width) + "x" + std::to_string(designSize_.height));
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    updateViewScale();
}

// The larger ratio covers the frame, the smaller one fits inside it. A 768x1024 design in a
// 1080x1920 frame has ratios 1.40625 and 1.875: NO_BORDER takes 1.875, SHOW_ALL 1.40625.
void Director::updateViewScale() {
    float sx = frameSize_.width / designSize_.width;
    float sy = frameSize_.height / designSize_.height;
    viewScale_ = policy_ == ResolutionPolicy::NO_BORDER ? std::max(sx, sy) : std::min(sx, sy);
}

Size Director::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        // In that 1080x1920 frame, 1080 / 1.875 leaves 576 of the 768 design units in view, and
        // the full height of 1024. The min keeps rounding from giving more than the design size.
        return {std::min(designSize_.width, frameSize_.width / viewScale_),
                std::min(designSize_.height, frameSize_.height / viewScale_)};
    }
    return designSize_;
}

Vec2 Director::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        Size visible = getVisibleSize();
        // The crop is equal on both sides: (768 - 576) / 2 puts the visible left edge at x = 96.
        return {(designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2};
    }
    return {};
}

AffineTransform Director::getDesignToFrameTransform() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        Vec2 origin = getVisibleOrigin();
        // The translation acts on the point first, in design units, then the scale: x = 96 becomes
        // 0 and lands on the frame's left edge.
        return AffineTransform::scale(viewScale_, viewScale_)
            .concat(AffineTransform::translation(-origin.x, -origin.y));
    }
    // Here the offset is in frame pixels and is added after scaling. With scale 1.40625 the design
    // is 1440 pixels high in a 1920 frame, so oy is 240, one bar's height.
    float ox = (frameSize_.width - designSize_.width * viewScale_) / 2;
    float oy = (frameSize_.height - designSize_.height * viewScale_) / 2;
    return AffineTransform::translation(ox, oy).concat(
        AffineTransform::scale(viewScale_, viewScale_));
}

Vec2 Director::convertFrameToDesign(Vec2 framePoint) const {
    return getDesignToFrameTransform().inverse().apply(framePoint);
}

// ---------------------------------------------------------------- scenes

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log::error("Director::runWithScene: null scene ignored");
        return;
    }
    if (runningScene_ || nextScene_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    nextScene_ = scene;
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log::error("Director::replaceScene: null scene ignored");
        return;
    }
    // The opposite of the test in runWithScene, so the two cannot keep calling each other.
    if (!runningScene_ && !nextScene_) {
        runWithScene(scene);
        return;
    }
    if (scene == runningScene_ && !nextScene_) {
        log::warning("Director::replaceScene: the scene is already running");
        return;
    }
    // Retained before the release below: if the same scene is already waiting, the other order
    // could destroy it.
    scene->retain();
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
}

void Director::setNextScene() {
    Scene* next = nextScene_;
    // Emptied first, so a replaceScene made from the callbacks below is kept for the next frame.
    // The reference moves on to runningScene_ without another retain.
    nextScene_ = nullptr;
    Scene* previous = runningScene_;
    auto* fromTransition = dynamic_cast<TransitionScene*>(previous);
    bool toTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
    // The in-scene of a finished transition is on the stage already.
    bool alreadyEntered = fromTransition && fromTransition->getInScene() == next;

    // Set before the old scene exits, so its exit callbacks already get the new scene from
    // getRunningScene.
    runningScene_ = next;
    if (previous) {
        if (fromTransition) {
            // The transition hands over: it exits its out-scene and, when finished, completes
            // the in-scene's entrance.
            previous->onExit();
            previous->cleanup();
        } else if (!toTransition) {
            previous->onExitTransitionDidStart();
            previous->onExit();
            previous->cleanup();
        }
        // Into a transition: the transition holds the previous scene and exits it at its end.
        previous->release();
    }
    if (!alreadyEntered) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

// ---------------------------------------------------------------- the frame

bool Director::isEnded() const {
    return ended_ || quit_signals::requested();
}

void Director::mainLoop(float dt, Renderer* renderer) {
    if (!animating_ || isEnded()) return;
    if (inputFeed_ && !inputFeed_(totalFrames_)) inputFeed_ = nullptr;
    // Asked again because the feed may just have ended the game.
    if (isEnded()) return;
    // The negated test also catches NaN, which fails every comparison. A bad step counts as zero,
    // so game time never runs backwards.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    advanceClock(dt);
    totalTime_ += dt;
    ++totalFrames_;
    if (!paused_) {
        scheduler_->update(dt);
        if (runningScene_) runningScene_->updatePhysics(dt);
    } else {
        // Functions queued for the main thread still run during a pause.
        scheduler_->runFunctionsInMainThread();
    }
    // After the updates, so a switch they ask for shows in this very frame, and before the
    // helpers, which then see the new scene.
    if (nextScene_) setNextScene();
    for (auto& helper : helpers_) helper->frame();
    if (renderer) drawScene(*renderer);
    // Emptied last, so objects held only by the pool last through drawing.
    AutoreleasePool::getInstance().clear();
}

void Director::drawScene(Renderer& renderer) {
    // A new scene or a transition between two is drawn whole.
    if (KeptPicture* kept = renderer.keptPicture()) {
        if (runningScene_ != lastDrawnScene_ || dynamic_cast<TransitionScene*>(runningScene_))
            kept->frameMemory().invalidate();
    }
    lastDrawnScene_ = runningScene_;
    if (!queue_) queue_ = std::make_unique<DrawQueue>(renderer);
    // The queue outlives the call, and a screenshot may pass another renderer than the last frame
    // did.
    queue_->setTarget(renderer);
    DrawQueue& queue = *queue_;
    // Opaque black remains wherever nothing is drawn, and is the whole picture when no scene runs.
    queue.beginFrame(getDesignToFrameTransform(), Color4B(0, 0, 0, 255));
    if (runningScene_)
        runningScene_->visit(queue, AffineTransform::identity(), 1.0f, Color3B::WHITE);
    queue.endFrame();
}

// ---------------------------------------------------------------- the shared generator

namespace {

// Made on first use, so seedRandom works however early it is called: it replaces the clock seed
// before any number is drawn.
std::mt19937& generator() {
    static std::mt19937 g(static_cast<unsigned>(
        std::chrono::system_clock::now().time_since_epoch().count() & 0xffffffffu));
    return g;
}

}  // namespace

std::mt19937& sharedRandom() {
    return generator();
}

void seedRandom(unsigned seed) {
    generator().seed(seed);
}

int randomInt(int min, int max) {
    // The distribution requires min <= max.
    if (min > max) std::swap(min, max);
    std::uniform_int_distribution<int> d(min, max);
    return d(generator());
}

// The largest draw, 4294967295, shifts down to 16777215, and dividing by 16777216 stays below 1.
// All 32 bits could round up to 1 in a float.
float random01() {
    // 24 random bits: every value exact in a float and strictly below 1.
    return static_cast<float>(generator()() >> 8) / 16777216.0f;
}

}  // namespace eng
