#pragma once

#include "screens/custom_layer_color.h"

namespace eng {
class Ref;
class Scene;
class Sprite;
struct Vec2;
}  // namespace eng

// The level intro panel, opened over level selection by the button of an unlocked level: the
// level's number and goal, and a play button that starts the level. A touch outside the panel
// or the back key closes it and leaves the player on level selection.
class GameOverPage : public CustomLayerColor {
  public:
    // The level the panel is for.
    static int levelNumber;

    // Reads the level's file and builds the panel; the caller adds it to the level page at z 3.
    // The second argument is not used.
    static GameOverPage* createLayer(int levelNumber, int unused);

    void playGame(eng::Ref* sender);

    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) override;
    void onExit() override;

    // The goal text shown for a level type ("Clear The Top", "FreePandaCubs", " ").
    static const char* goalText(int levelType);

  private:
    bool build();
    // The steps of build: the level's number, goal icon and goal text (the icon's position
    // returned), the pulsing play button, and the goal's illustration below the icon.
    eng::Vec2 addLevelAndGoal(eng::Sprite* panel);
    void addPlayButton(eng::Sprite* panel);
    void addIllustration(eng::Sprite* panel, const eng::Vec2& iconAt);
    // Whether the level read and is of a type the game plays.
    bool playable() const;
    // What keeps the level from starting, said on the panel.
    void addProblem(eng::Sprite* panel, const eng::Vec2& iconAt);
    void close();

    int tapCount = 0;
    // What the panel stands on: the layer's fitted content (see screen_fit.h).
    eng::Node* content_ = nullptr;
    // Whether the level's file was read; a level that cannot be read does not start.
    bool levelRead_ = false;
};
