#include "screens/game_screens_install.h"

#include "play/game_screens.h"
#include "screens/level_page.h"
#include "screens/win_loose.h"

void installGameScreens() {
    GameScreens::levelSelection = [] { return LevelPage::createScene(); };
    GameScreens::result = [](int level, int score, int gameState, int stars) -> eng::Node* {
        return WinLoose::createLayer(level, score, gameState, stars);
    };
}
