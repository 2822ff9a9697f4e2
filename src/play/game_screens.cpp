/*
 * Defines the static hooks, which start empty and stay so until assigned.
 */
#include "play/game_screens.h"

std::function<eng::Scene*()> GameScreens::levelSelection;
std::function<eng::Node*(int level)> GameScreens::pause;
std::function<eng::Node*()> GameScreens::bonusOffer;
std::function<eng::Node*(int level, int score, int gameState, int stars)> GameScreens::result;
