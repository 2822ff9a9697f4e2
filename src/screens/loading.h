#pragma once

#include "engine/scene/layer.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

// The first scene: a background while the game's art, animations and sounds load, then the
// title screen. When the store says a newer version is out ("app_version", written by the remote
// settings) than the one installed, a prompt offers the update first; loading waits for its
// "later" button.
class Loading : public eng::Layer {
  public:
    static eng::Scene* createScene();
    static Loading* create();

    bool init() override;
    // Schedules the loading once, 0.02 s later (key "Loading").
    void loadAssets();

    static constexpr const char* kPromptName = "updatePrompt";
    static constexpr const char* kTaskName = "Loading";
    // How long the loading screen stays after loading, and the fade to the title.
    static constexpr float kStaySeconds = 2.0f;
    static constexpr float kFadeSeconds = 0.5f;

  protected:
    Loading() = default;

  private:
    void showUpdatePrompt();
    void loadAll();

    bool loadScheduled_ = false;
};
