#pragma once

#include "bridges/sound_manager.h"

namespace eng {
class Scene;
}

// The title screen. For now it only names the one sound manager every screen and effect plays
// its sounds through (the instance lives in bridges/); the title screen itself will grow around
// it.
class MainPage {
  public:
    static inline SoundManager& soundManager = SoundManager::shared();
    static eng::Scene* createScene();
};
