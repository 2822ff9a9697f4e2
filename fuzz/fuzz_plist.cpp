// Property lists, read as each kind the game has: a sprite sheet (cut from a small picture), the
// animations built from its frames, and a particle emitter.

#include <cstddef>
#include <cstdint>

#include "engine/assets/animation_cache.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/particle_config.h"
#include "engine/assets/plist.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/ref.h"
#include "engine/render/software/software_renderer.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    eng::FileUtils::getInstance()->setAssetRoot(fuzz::scratch());
    eng::SoftwareRenderer picture(64, 64);
    picture.beginFrame(eng::AffineTransform::identity(), eng::Color4B(200, 100, 50, 255));
    std::string why;
    return picture.writePng(fuzz::scratch() + "/sheet.png", why) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeInput("list.plist", fuzz::text(data, size));
    if (!eng::loadPlist("list.plist")) return 0;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("list.plist", "sheet.png");
    eng::AnimationCache::getInstance()->addAnimationsWithFile("list.plist");
    (void)eng::ParticleConfig::load("list.plist");
    eng::AnimationCache::destroyInstance();
    eng::SpriteFrameCache::destroyInstance();
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
