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
};

int runLevelCheck(const std::vector<std::string>& files, const LevelCheckOptions& options);

// One file's line (without the newline); `ok` tells whether the file is playable. The engine
// must already be set up (frame, search paths).
std::string checkLevelFile(const std::string& file, bool& ok);
