#pragma once

#include <string>
#include <vector>

#include "screens/custom_layer_color.h"

namespace eng {
class FiniteTimeAction;
class Label;
class Ref;
class Node;
class Sprite;
}  // namespace eng
class AppVisibleGameFrame;

// The result popup over the game-play scene when a level ends, won or lost: the level number,
// the level's stars popping in one by one, the score, and the buttons back to level selection. A
// win saves the progress (next level unlocked, best score, best stars) before anything is shown.
class WinLoose : public CustomLayerColor {
  public:
    static int levelNumber;
    static int currentScore;
    static int gameState;  // 1 won, 0 lost
    static int currentlevelStar;

    // Sets the four values above and builds the popup (not yet added anywhere). Null for a level
    // number outside the levels.
    static WinLoose* createLayer(int levelNumber, int currentScore, int gameState,
                                 int currentlevelStar);

    // The stored form of a progress table: entries 0..count-1 in decimal, joined by ",", no
    // trailing comma; empty for count 0. A count beyond the table writes the whole table.
    static std::string starValueToString(std::vector<int> table, int count);

    // A win of `level` in memory: the next level unlocked (unless it is the last or a higher one
    // is unlocked already), and the best score and best stars raised. A level outside the tables
    // changes nothing.
    static void recordWin(int level, int score, int stars);
    // The whole progress written to the store: "StarValues", "BestScores", "unlockedLevels".
    static void writeProgress();

    // Back to level selection through a fade (next, reload, back key) or a slide (home).
    void restartGame(eng::Ref* sender);
    void goHome(eng::Ref* sender);

    void onEnter() override;
    void onExit() override;
    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) override;

  private:
    bool build();
    // A win of the level shown, recorded in the tables and written to the store (the first step
    // of a win's build): the progress read again from the store, the win recorded in it and the
    // whole progress written back, in one batch.
    void saveWin();
    // The steps of build, each adding its part to the panel in drawing order.
    void addWinButtons(eng::Sprite* panel, const AppVisibleGameFrame& frame);
    void addLossButtons(eng::Sprite* panel);
    eng::Label* addTitleAndScore(eng::Sprite* panel);  // the score's label, null if none
    std::vector<eng::FiniteTimeAction*> addStars(eng::Sprite* panel);  // their reveals, in turn
    void revealStar(eng::Node* star);

    int shownScore = 0;
    int tapCount = 0;
};
