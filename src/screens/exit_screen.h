#pragma once

#include "screens/custom_layer_color.h"

namespace eng {
class Sprite;
}

// The title screen's back-key popup: quit the game, or stay. Closing (its close button or the
// back key again) plays the click and takes it away; quitting ends the director's main loop,
// which ends the game (everything is already saved as it happens).
class ExitScreen : public CustomLayerColor {
  public:
    static ExitScreen* createLayer();

    void closePanel();
    void exitGame();

    void onEnter() override;
    void onExit() override;
    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) override;

    static constexpr const char* kPanelName = "exitPanel";

  protected:
    ExitScreen() = default;

  private:
    bool build();
};
