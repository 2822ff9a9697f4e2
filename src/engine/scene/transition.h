#pragma once

#include "engine/base/color.h"
#include "engine/scene/scene.h"

namespace eng {

class LayerColor;

// A scene that shows the running scene giving way to a new one over `duration` seconds, then
// hands the stage to the new scene. The new scene enters (onEnter) when the transition starts and
// hears onEnterTransitionDidFinish when it ends; the old scene hears onExitTransitionDidStart at
// the start and onExit at the end. Input is off while it runs.
class TransitionScene : public Scene {
  public:
    ~TransitionScene() override;

    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity,
               const Color3B& parentColor) override;

  protected:
    TransitionScene() = default;
    bool initWithDuration(float duration, Scene* scene);
    // Shows progress t in [0, 1].
    virtual void apply(float t) = 0;
    // Puts both scenes back to their plain look before the hand-over.
    virtual void restore();

    bool inSceneOnTop_ = true;

  private:
    void finish();

    Scene* inScene_ = nullptr;
    Scene* outScene_ = nullptr;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
};

// Fades the old scene out to a colour, then the new scene in from it.
class TransitionFade : public TransitionScene {
  public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);

  protected:
    TransitionFade() = default;
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    void apply(float t) override;
    void restore() override;

  private:
    LayerColor* curtain_ = nullptr;  // a child of the transition
};

// Slides the new scene in from the right over the old one (easing out).
class TransitionMoveInR : public TransitionScene {
  public:
    static TransitionMoveInR* create(float duration, Scene* scene);

  protected:
    TransitionMoveInR() = default;
    void apply(float t) override;
    void restore() override;
};

}  // namespace eng
