#pragma once

#include "screens/custom_layer_color.h"

// The out-of-bubbles offer the game-play scene opens when the moves run out short of the target
// and a rewarded video is ready: watch it for ten more bubbles, or give up and lose the level.
// The back key does nothing while it is open (it stays until one of its buttons is pressed).
class BonusScreen : public CustomLayerColor {
  public:
    static BonusScreen* createLayer();

    // The offer button: only the first press acts; the extra bubbles come when the video's
    // reward reaches the game-play scene.
    void getReward();
    // The give-up button: the level is lost.
    void giveUp();

    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) override;

    int tapCount = 0;

    static constexpr const char* kPanelName = "bonusPanel";

  protected:
    BonusScreen() = default;

  private:
    bool build();
};
