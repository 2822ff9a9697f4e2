#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "headless/autoplay_result.h"
#include "headless/player_model.h"

// One try to play: a level file, the seed of the try, who plays it and, when given, the frame
// it is played at (else the pool's).
struct AutoplayTask {
    AutoplayTask(std::string file_, unsigned seed_, PlayerModel player_ = PlayerModel::perfect(),
                 std::optional<std::pair<int, int>> frame_ = std::nullopt)
        : file(std::move(file_)), seed(seed_), player(player_), frame(frame_) {}
    std::string file;
    unsigned seed = 1;
    PlayerModel player = PlayerModel::perfect();
    std::optional<std::pair<int, int>> frame;
};

// Plays every task and returns the results in task order, whatever `jobs` is. The tries run in
// `jobs` player processes started once and fed one try after another over a pipe, so that the
// game's assets are looked up and loaded once per process rather than once per try; a try sets
// up and tears down its own scene, seeded by its task alone, so it plays the same game in any
// process and after any other try. A process that dies costs its try (an "error" naming the
// signal) and is started again for the rest. `inOrder` is told each result as soon as it and all
// before it are in; `progress` the number of tries finished so far, whatever their order.
std::vector<AutoplayResult> playTries(
    const std::vector<AutoplayTask>& tasks, int jobs,
    const std::optional<std::pair<int, int>>& frame,
    const std::function<void(std::size_t, const AutoplayResult&)>& inOrder = {},
    const std::function<void(std::size_t)>& progress = {});
