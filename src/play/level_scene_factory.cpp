/*
 * Chooses the scene class from the type held in LevelReadFromJson's static fields, so a level must
 * have been read before the choice is made.
 */
#include "play/level_scene_factory.h"

#include <string>

#include "board/bubble.h"
#include "board/level.h"
#include "board/level_read_from_json.h"
#include "engine/base/log.h"
#include "play/rotate_level.h"
#include "play/scroll_level.h"

eng::Scene* createLevelScene(int levelNumber) {
    // The number is not padded: level 7 gives "levelData/levelData7.json".
    const std::string file = "levelData/levelData" + std::to_string(levelNumber) + ".json";
    if (!LevelReadFromJson::read_Json(file)) {
        eng::log::error("level " + std::to_string(levelNumber) +
                        " cannot be read: " + LevelReadFromJson::lastProblem);
        return nullptr;
    }
    return createLoadedLevelScene(levelNumber);
}

eng::Scene* createLoadedLevelScene(int levelNumber) {
    // Comes before createScene because the level constructors set Bubble's static offsets for
    // their own board.
    Bubble::resetStaticElements();
    // Kept as an int so that a value outside the enum, say 7, reaches the default branch and is
    // logged.
    const int type = LevelReadFromJson::levelType;
    switch (type) {
        case Level::CLEAR_THE_TOP:
        case Level::FREE_PANDA_CUBS:
            return ScrollLevel::createScene(static_cast<Level::GAMETYPE>(type), levelNumber);
        case Level::ROTATING:
            return RotateLevel::createScene(Level::ROTATING, levelNumber);
        default:
            eng::log::error("level " + std::to_string(levelNumber) + " has type " +
                            std::to_string(type) + ", which is not 1, 2 or 3");
            return nullptr;
    }
}
