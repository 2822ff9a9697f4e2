#pragma once

// Connects the game-play scene to the screens it opens (GameScreens): level selection, pause,
// the out-of-bubbles offer and the result popup. Called once at start, before any level runs.
void installGameScreens();
