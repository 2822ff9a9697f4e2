/*
 * Loads what every level shares and turns a level number and file into a playable scene.
 * createLevelScene works through static state: it resets the bubbles, lets the reader fill its
 * statics from the file, checks the level type and only then builds the scene from what was read.
 * That order must be kept, and one level has to be built before another file is read.
 */
#include "screens/level_start.h"

#include <regex>

#include "board/bubble.h"
#include "board/level.h"
#include "board/level_read_from_json.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/base/log.h"
#include "engine/platform/user_default.h"
#include "engine/scene/scene.h"
#include "play/hello_world.h"
#include "play/level_scene_factory.h"
#include "screens/main_page.h"

void loadGameArt() {
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const char* sheet :
         {"animations/bubblenewbirst.plist", "animations/newlightining.plist",
          "animations/electric-ball.plist", "animations/bubbleseteffect.plist",
          "animations/boombastic-wh.plist", "animations/blastcircular.plist",
          "animations/pandaIdle.plist", "animations/pandaHappy.plist", "animations/Bubbles.plist",
          "animations/glare-reveal.plist", "Panel/Panels.plist", "GamePromo/glimmerWick.plist",
          "GamePromo/Tandrel.plist"})
        frames->addSpriteFramesWithFile(sheet);
    // Kept after the sheets, since animations are put together from sprite frames.
    eng::AnimationCache::getInstance()->addAnimationsWithFile("animations/animations.plist");
    MainPage::soundManager.PreloadAllSoundEffets();
}

void applyStoredSoundSwitches() {
    const eng::UserDefault* store = eng::UserDefault::getInstance();
    const bool music = store->getBoolForKey("BgMusic", true);
    MainPage::soundManager.loadSwitches(store->getBoolForKey("Sounds", true), music);
    // The switches are handed over before playback is requested.
    if (music) MainPage::soundManager.playBgmusic(true);
}

std::string levelFileName(int levelNumber) {
    return "levelData/levelData" + std::to_string(levelNumber) + ".json";
}

int levelNumberOfFile(const std::string& file) {
    // The digits must be followed by ".json" at the end of the name, so in
    // "levelData/levelData12.json" the folder part is passed over and 12 is found. At most six
    // digits keep stoi within int; a seven-digit number gives 0.
    static const std::regex pattern("levelData([0-9]{1,6})\\.json$");
    std::smatch m;
    if (std::regex_search(file, m, pattern)) return std::stoi(m[1].str());
    return 0;
}

eng::Scene* createLevelScene(int levelNumber, const std::string& file, std::string* error) {
    // Reports a problem to the caller, if it passed a string, and to the log, and returns null so
    // that each check can leave in one statement.
    auto fail = [&](const std::string& why) -> eng::Scene* {
        if (error) *error = why;
        eng::log::error("level " + std::to_string(levelNumber) + ": " + why);
        return nullptr;
    };
    Bubble::resetStaticElements();
    if (!LevelReadFromJson::read_Json(file))
        return fail(LevelReadFromJson::lastProblem.empty() ? "the level file cannot be read"
                                                           : LevelReadFromJson::lastProblem);
    const int type = LevelReadFromJson::levelType;
    if (type < Level::CLEAR_THE_TOP || type > Level::ROTATING)
        return fail("level type " + std::to_string(type) + " is not 1, 2 or 3");
    eng::Scene* scene = createLoadedLevelScene(levelNumber);
    // A scene alone is not enough: it must also contain the HelloWorld layer.
    if (!scene || !HelloWorld::inScene(scene))
        return fail("the game-play scene could not be set up");
    return scene;
}
