#pragma once

struct CommandLine;
// The game itself: the view chosen on the command line (a window, or a screenshot with no
// window), the launch steps, the first scene (the loading screen, or --level N), and the main loop.
// Returns the exit status.
int runGame(const CommandLine& commandLine);

// The director, its scenes and every asset cache, released; the command line calls it on every
// way out of every command (a level that cannot be started, a tool's early error included).
void releaseEngine();
