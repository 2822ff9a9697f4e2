// Level files: the reader, then the checker's whole derivation (the board built as the level's
// scene builds it) for a file that parses.

#include <cstddef>
#include <cstdint>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/level_read_from_json.h"
#include "engine/assets/file_utils.h"
#include "engine/base/ref.h"
#include "engine/scene/director.h"
#include "fuzz_support.h"
#include "headless/level_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    eng::FileUtils::getInstance()->setAssetRoot(MQ_FUZZ_ASSETS);
    eng::Director::getInstance()->setFrameSize(eng::Size(768, 1024));
    Bubble::resetStaticElements();
    applyLaunchSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::text(data, size));
    if (!LevelReadFromJson::readFromText(text, "fuzz")) return 0;
    bool ok = false;
    checkLevelFile(fuzz::writeInput("level.json", text), ok);
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
