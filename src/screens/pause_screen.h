#pragma once

#include "screens/custom_layer_color.h"

namespace eng {
class Node;
class Ref;
class Sprite;
}  // namespace eng
class AppVisibleGameFrame;
class CustomButton;

// The popup the pause button opens over a level: close it and play on, leave to level selection
// (home, or restart, which asks for a full-page ad on even levels and, despite its name, also
// leads to level selection), and switch the music and the sound effects.
class PauseScreen : public CustomLayerColor {
  public:
    static PauseScreen* createLayer(int levelNumber);

    // The two ways out to level selection; only the first press of either acts.
    void goHome(eng::Ref* sender);
    void restartGame(eng::Ref* sender);
    // The close button and the back key: the popup goes, play goes on.
    void close();

    void onEnter() override;
    void onExit() override;
    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) override;

    // The level being played (set by createLayer).
    static inline int levelNumber = 0;
    int tapCount = 0;

    static constexpr const char* kPanelName = "pausePanel";

  protected:
    PauseScreen() = default;

  private:
    bool build();
    // The steps of build: the close, leaving and switch buttons, the level's number and the
    // promotion tiles (these on the fitted root, outside the sliding panel).
    void addButtons(eng::Sprite* panel);
    void addLevelTitle(eng::Sprite* panel);
    void addPromotionTiles(eng::Node* root, const AppVisibleGameFrame& frame);

    // Closed or left by one of its own ways (each hides the native ad and gives the music back).
    bool answered_ = false;
};
