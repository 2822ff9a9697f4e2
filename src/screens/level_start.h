#pragma once

#include <string>

namespace eng {
class Scene;
}

// What the loading screen loads before any level can play: the sprite sheets, the animation
// definitions and the sound effects (for tools that start a level without the loading screen).
void loadGameArt();

// What the title screen does for sound: the switches read from the store ("Sounds" and "BgMusic",
// on unless the player turned them off) and the music started when its switch is on.
void applyStoredSoundSwitches();

// The asset name of a level's file: "levelData/levelData" + number + ".json".
std::string levelFileName(int levelNumber);
// The level number in a level file's name ("levelData12.json" gives 12), or 0.
int levelNumberOfFile(const std::string& file);

// Reads the level file and makes its game-play scene as the level intro's play button does: the
// grid statics reset, the file read, then the scrolling variant for level types 1 and 2 or the
// rotating one for type 3. Null, with `error` set, for a file that cannot be read or played. The
// engine must be set up (frame, search paths, launch settings).
eng::Scene* createLevelScene(int levelNumber, const std::string& file, std::string* error);
