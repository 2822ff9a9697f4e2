#pragma once

#include <filesystem>
#include <system_error>

#include "board/bubble.h"
#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/platform/user_default.h"

namespace mqtest {

// What a test of the game leaves in shared caches, forgotten so that the next test starts
// clean: the sheets' frames, the fonts, the bubbles' shared pictures, the store and the asset
// root (a later test must not find this one's art by file name); then its data directory.
inline void forgetGameState(const std::filesystem::path& dataDir) {
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    eng::BitmapFont::purgeCache();
    Bubble::resetStaticElements();
    eng::UserDefault::destroyInstance();
    eng::FileUtils::destroyInstance();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}

}  // namespace mqtest
