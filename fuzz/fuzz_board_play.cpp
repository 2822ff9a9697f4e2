// The board built from a level file and played: the level as the game reads it, then a few
// shots fired at angles taken from the input, through the simulator (the scene the game plays,
// its physics and effects, until the board is quiet and the level is won, lost or waits).
// Input: one byte for the number of shots (1 to 3), a byte per shot for its angle, the level.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "board/level_read_from_json.h"
#include "engine/assets/file_utils.h"
#include "engine/base/ref.h"
#include "fuzz_support.h"
#include "headless/simulate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    eng::FileUtils::getInstance()->setAssetRoot(MQ_FUZZ_ASSETS);
    // The simulator prints a line a shot: not wanted in the fuzzer's log.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t shots = 1 + data[0] % 3;
    if (size < 1 + shots) return 0;
    SimulateOptions options;
    for (std::size_t i = 0; i < shots; ++i)
        options.shots.push_back(10.0 + data[1 + i] * 160.0 / 255.0);
    const std::string level(fuzz::text(data + 1 + shots, size - 1 - shots));
    // Only a file the reader takes is worth a board (the level target covers the rest).
    if (!LevelReadFromJson::readFromText(level, "fuzz")) return 0;
    options.file = fuzz::writeInput("level.json", level);
    options.seed = data[0];
    (void)runSimulate(options);
    fuzz::quietLog();  // the simulator sets its own log threshold
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
