/*
 * Stores in four GameScreens slots a lambda that calls the matching screen's factory whenever it
 * is run, so game play reaches these screens through the slots and needs none of their headers.
 */
#include "screens/game_screens_install.h"

#include "play/game_screens.h"
#include "screens/bonus_screen.h"
#include "screens/level_page.h"
#include "screens/pause_screen.h"
#include "screens/win_loose.h"

void installGameScreens() {
    GameScreens::levelSelection = [] { return LevelPage::createScene(); };
    GameScreens::pause = [](int level) -> eng::Node* { return PauseScreen::createLayer(level); };
    GameScreens::bonusOffer = []() -> eng::Node* { return BonusScreen::createLayer(); };
    GameScreens::result = [](int level, int score, int gameState, int stars) -> eng::Node* {
        return WinLoose::createLayer(level, score, gameState, stars);
    };
}
