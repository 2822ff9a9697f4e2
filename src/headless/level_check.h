#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The level designers' checker: reads each level file as the game does, builds its board as the
// level's scene would, and prints one JSON line per file with what the game derives, or the
// fault that keeps the game from playing it. Returns 0 when every file is playable, else 1.
struct LevelCheckOptions {
    std::optional<unsigned> seed;
    std::optional<std::pair<int, int>> frame;
    // Draws each playable board on a scene of the visible frame into this PNG (with several
    // files, "-<level file name>" goes before the extension), after `frames` frames.
    std::optional<std::string> screenshot;
    int frames = 1;
    // Draws every board small, 20 to a page as the level map lays them out, into this PNG (with
    // more than one page, "-<page>" goes before the extension).
    std::optional<std::string> sheet;
};

int runLevelCheck(const std::vector<std::string>& files, const LevelCheckOptions& options);

// What the checker finds in one file: the fault that keeps the game from playing it, or what
// the game derives from it.
struct LevelReport {
    std::string file;
    bool playable = false;
    std::string error;  // what keeps the game from playing it
    int levelType = 0;
    int totalMoves = 0;
    int rows = 0;
    int columns = 0;
    int target = 0;
    int maxScore = 0;
    int rowOffset = 0;
    std::vector<std::pair<int, int>> anchorCells, reaperCells, bigCageCells, gearCells;  // (x, y)
    int topMarkers = 0;
    std::vector<std::vector<int>> cells;  // kind codes, row by row
    std::vector<int> colours;
    std::vector<std::string> warnings;
    // A screenshot was asked for and could not be written.
    bool pictureFailed = false;

    // The report as check-level prints it: one JSON line, without the newline.
    std::string line() const;
};

// Checks one file. The engine must already be set up (frame, search paths). With a
// `screenshot` path, a playable board is also drawn into that PNG (the game's art must be
// loaded for it to show). With a `picture`, a playable board is also drawn small into it,
// `picture->width` pixels wide (192 when 0), with what a thumbnail tells of the level.
struct BoardPicture;
LevelReport checkLevel(const std::string& file, const std::string& screenshot = "", int frames = 1,
                       BoardPicture* picture = nullptr);

// One file's line (without the newline); `ok` tells whether the file is playable (and its
// screenshot, if asked for, written).
std::string checkLevelFile(const std::string& file, bool& ok, const std::string& screenshot = "",
                           int frames = 1, BoardPicture* picture = nullptr);
