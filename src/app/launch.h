#pragma once

struct CommandLine;
// The game itself: the view chosen on the command line (a window, or a screenshot with no
// window), the launch steps, the first scene (the loading screen, or --level N), and the main loop.
// Returns the exit status.
int runGame(const CommandLine& commandLine);
