#pragma once

#include <optional>
#include <string>
#include <vector>

#include "headless/player_model.h"

// What the player or a tool asked for on the command line.
struct CommandLine {
    std::string command;             // "" for the game itself, else "check-level", "simulate", ...
    std::vector<std::string> files;  // positional arguments of the command
    std::optional<unsigned> seed;
    std::optional<std::string> dataDir;
    std::optional<std::string> assetsDir;
    std::optional<std::pair<int, int>> frame;  // visible frame in design units, headless
    std::optional<int> level;
    std::optional<std::string> shots;  // simulate: the aim angles, "A,B,..."
    bool video = false;                // simulate: a rewarded video is available
    std::optional<int> tries;          // autoplay: tries per level
    std::optional<int> jobs;           // autoplay: levels played side by side
    bool curve = false;                // autoplay: judge each level against its band
    std::vector<PlayerModel> players;  // autoplay: who plays (the first is judged)
    std::optional<std::string> chart;  // autoplay: the curve's chart as a PNG
    std::optional<std::string> sheet;  // check-level: a contact sheet of the boards as a PNG
    bool help = false;
    bool version = false;
    // How a scene is shown: the window's frame in pixels, full screen, or no window at all and
    // a PNG of the last of `frames` frames.
    std::optional<std::pair<int, int>> window;
    bool fullscreen = false;
    std::optional<std::string> screenshot;
    int frames = 1;
    bool framesGiven = false;
    bool headless = false;  // no window and no picture: the frames run, nothing is drawn
    // The tools: input written down as it comes (--record), input read from a script instead
    // of the window (--replay), the scene graph written at the end of the run (--dump-scene).
    std::optional<std::string> record;
    std::optional<std::string> replay;
    std::optional<std::string> dumpScene;
    std::optional<std::string> remoteSettings;  // the remote settings' address ("" for none)
    std::string storeType;  // store set: "int", "bool" or "string" for a new key
};

struct ParseResult {
    std::optional<CommandLine> commandLine;
    std::string error;  // set when commandLine is empty
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usageText();
// Runs what the command line asks for and returns the process exit status.
int runCommandLine(const CommandLine& commandLine);
