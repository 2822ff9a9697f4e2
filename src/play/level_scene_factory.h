#pragma once

namespace eng {
class Scene;
}

// The game-play scene of a level by its type: the scrolling level for types 1 and 2, the
// rotating level for type 3.
//
// createLevelScene reads the level file "levelData/levelData<N>.json" through the search paths;
// createLoadedLevelScene uses the level the reader holds already (a file read by a tool). Both
// reset the grid statics first, as starting a level from its intro panel does. A level that
// cannot be read, or whose type is not 1, 2 or 3, gives null (logged).
eng::Scene* createLevelScene(int levelNumber);
eng::Scene* createLoadedLevelScene(int levelNumber);
