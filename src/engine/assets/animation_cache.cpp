/*
 * Turns an animations property list into Animation objects and keeps them by name in one shared
 * cache. Frame names are resolved while loading, so a stored animation holds the frames
 * themselves. The cache owns one reference per entry, taken in addAnimation and given back on
 * replacement or in removeAll; getAnimation lends the pointer without adding one.
 */
#include "engine/assets/animation_cache.h"

#include <cmath>
#include <memory>

#include "engine/assets/animation.h"
#include "engine/assets/plist.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/base/log.h"

namespace eng {

namespace {
// getInstance and destroyInstance share this slot; after a destroy, the next getInstance builds a
// new, empty cache.
std::unique_ptr<AnimationCache>& instanceSlot() {
    static std::unique_ptr<AnimationCache> instance;
    return instance;
}
}  // namespace

AnimationCache* AnimationCache::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<AnimationCache>();
    return slot.get();
}

void AnimationCache::destroyInstance() {
    instanceSlot().reset();
}

AnimationCache::~AnimationCache() {
    removeAll();
}

bool AnimationCache::addAnimationsWithFile(const std::string& plist) {
    auto root = loadPlist(plist);
    if (!root) return false;
    const PlistValue& animations = (*root)["animations"];
    if (!animations.isDict()) {
        log::warning("animations: '" + plist + "' has no \"animations\" dictionary");
        return false;
    }
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const auto& [name, entry] : animations.dict()) {
        float delay = entry["delay"].asFloat(0);
        // Zero is let through; NaN, infinite and negative delays are replaced.
        if (!std::isfinite(delay) || delay < 0) {
            log::warning("animations: '" + name + "' in '" + plist +
                         "' has a bad delay; using 0.1 s");
            delay = 0.1f;
        }
        int loops = entry["loops"].asInt(1);
        // Raised to 1 before the cast, since -1 as unsigned would be a huge count.
        if (loops < 1) loops = 1;
        Animation* animation = Animation::create();
        animation->setDelayPerUnit(delay);
        animation->setLoops(unsigned(loops));
        animation->setRestoreOriginalFrame(entry["restoreOriginalFrame"].asBool(false));
        for (const PlistValue& frameName : entry["frames"].array()) {
            std::string n = frameName.asString();
            SpriteFrame* frame = frames->getSpriteFrameByName(n);
            if (!frame) {
                log::warning("animations: '" + name + "' needs the missing frame '" + n + "'");
                continue;
            }
            animation->addSpriteFrame(frame);
        }
        // Nothing is stored here, so an animation added earlier under this name stays.
        if (animation->getFrames().empty()) {
            log::warning("animations: '" + name + "' in '" + plist + "' has no frames; skipped");
            continue;
        }
        addAnimation(animation, name);
    }
    return true;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retained before the old entry is released, so adding the same animation again under its name
    // cannot destroy it.
    animation->retain();
    auto [it, inserted] = animations_.emplace(name, animation);
    if (!inserted) {
        it->second->release();
        it->second = animation;
    }
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    if (it == animations_.end()) {
        log::warning("animations: no animation named '" + name + "'");
        return nullptr;
    }
    return it->second;
}

void AnimationCache::removeAll() {
    // The map is emptied before the releases, so code run by a release finds an empty cache.
    auto animations = std::move(animations_);
    animations_.clear();
    for (auto& [name, animation] : animations) animation->release();
}

}  // namespace eng
