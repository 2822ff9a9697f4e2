#pragma once

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/base/affine_transform.h"
#include "engine/base/geometry.h"

namespace eng {

class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;
class Renderer;
class DrawQueue;
class GLView;
class NodeSystem;
class Ref;

enum class ResolutionPolicy {
    // Scale the design uniformly until it covers the whole frame; crop what overflows.
    NO_BORDER,
    // Scale the design uniformly until it fits inside the frame; letterbox the rest.
    SHOW_ALL,
};

// The one director: owns the running scene, the scheduler, the action manager and the event
// dispatcher, and runs the main loop one frame at a time. The frame is the window's drawable area
// in pixels (or the headless frame); the design resolution maps it to design units.
class Director {
  public:
    static Director* getInstance();
    // The director if it has been made and is not being torn down, else nullptr (for nodes that
    // die late and must not bring a new director to life).
    static Director* getInstanceIfExists();
    // That director's event dispatcher, or nullptr when there is none (a listener's owner that
    // outlives the director has nothing left to remove itself from).
    static EventDispatcher* eventDispatcherIfExists();
    // Tears the director down to its freshly-made state (scenes released, tasks cleared).
    static void reset();

    // -- the view (window or headless picture). The director keeps it; the frame size becomes
    // the view's frame. Both are defined with the view, in engine/window/director_view.cpp.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const;

    // -- frame and design resolution
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    // Design units per frame pixel is 1 / getViewScale().
    float getViewScale() const { return viewScale_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const { return designSize_; }
    // Maps design units to frame pixels (both y up): what the backend draws with.
    AffineTransform getDesignToFrameTransform() const;
    // A frame pixel position (y up) in design units: how the backends place touches.
    Vec2 convertFrameToDesign(Vec2 framePoint) const;

    // -- time
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    // Seconds of game time since start (the simulated clock headless).
    double getTotalTime() const { return totalTime_; }
    unsigned long long getTotalFrames() const { return totalFrames_; }
    // Stop/start: while stopped, mainLoop does nothing (the window losing focus).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Pause/resume: scheduler and actions halt but frames are still drawn.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // -- scenes
    void runWithScene(Scene* scene);
    // `scene` may be a transition scene that wraps the incoming scene.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    // Asks the main loop to end; the backend checks isEnded(). A quit signal (SIGINT, SIGTERM)
    // ends it too, once the game has installed quit_signals.
    void end() { ended_ = true; }
    bool isEnded() const;

    // -- the services
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
    // The same two as what acts on nodes (the actions, then the input), for the nodes' pause,
    // resume and clean-up and for transitions.
    std::array<NodeSystem*, 2> getNodeSystems() const { return {actions_.get(), input_.get()}; }

    // -- helpers the director keeps for its life (the screens' keyboard focus, which a view
    // installs): each is told of every frame before it is drawn, and lets go of what it holds
    // before the scenes go.
    class Helper {
      public:
        virtual ~Helper() = default;
        virtual void frame() = 0;
        virtual void clear() = 0;
    };
    void addHelper(std::unique_ptr<Helper> helper) { helpers_.push_back(std::move(helper)); }
    template <typename T>
    T* findHelper() const {
        for (const auto& helper : helpers_)
            if (auto* found = dynamic_cast<T*>(helper.get())) return found;
        return nullptr;
    }

    // Input that comes from a script instead of the window (--replay): called at the start of
    // every frame with the frame's number (0 for the first), before the clock moves, to hand
    // that frame's touches and keys to the event dispatcher. It returns false once it has
    // nothing more to give, and is then dropped.
    void setFrameInputFeed(std::function<bool(unsigned long long frame)> feed) {
        inputFeed_ = std::move(feed);
    }
    bool hasFrameInputFeed() const { return bool(inputFeed_); }

    // One frame: advance the clock, run main-thread functions and the scheduler (actions first,
    // then per-frame updates, then tasks), switch scenes, draw with `renderer` if given, then
    // drain the autorelease pool.
    void mainLoop(float dt, Renderer* renderer = nullptr);
    // Draws the running scene (used by mainLoop and by screenshots).
    void drawScene(Renderer& renderer);

    ~Director();

  private:
    Director();
    // Makes the action manager and the event dispatcher: defined above the scene graph, in
    // engine/actions/director_systems.cpp.
    void makeSystems();
    void setNextScene();
    void updateViewScale();

    Size frameSize_{768, 1024};
    Size designSize_{768, 1024};
    ResolutionPolicy policy_ = ResolutionPolicy::NO_BORDER;
    float viewScale_ = 1;
    double animationInterval_ = 1.0 / 60;
    double totalTime_ = 0;
    unsigned long long totalFrames_ = 0;
    bool animating_ = true;
    bool paused_ = false;
    bool ended_ = false;
    std::function<bool(unsigned long long)> inputFeed_;
    Ref* view_ = nullptr;  // the GLView, kept as the Ref it is
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    const Scene* lastDrawnScene_ = nullptr;  // compared only, never followed
    // The frame's draw calls, kept from frame to frame for its buffers.
    std::unique_ptr<DrawQueue> queue_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<NodeSystem> actions_;  // owns *actionManager_
    std::unique_ptr<NodeSystem> input_;    // owns *eventDispatcher_
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;
    std::vector<std::unique_ptr<Helper>> helpers_;  // after the dispatcher: they go first
};

// The engine's shared Mersenne-twister. Seeded from the clock unless seedRandom() is called
// (--seed); game logic draws from it and nothing else.
std::mt19937& sharedRandom();
void seedRandom(unsigned seed);
// Uniform integer in [min, max] from the shared generator (the bounds may come in either order).
int randomInt(int min, int max);
// Uniform in [0, 1) from the shared generator.
float random01();

}  // namespace eng
