#pragma once

struct CommandLine;
namespace eng {
class Scene;
}

// The first scene while the game's own screens are still to come: the title on the generated
// background; a tap starts level 1.
eng::Scene* createTitleCardScene();

// The game itself: the view chosen on the command line (a window, or a screenshot with no
// window), the launch steps, the first scene, and the main loop. Returns the exit status.
int runGame(const CommandLine& commandLine);
