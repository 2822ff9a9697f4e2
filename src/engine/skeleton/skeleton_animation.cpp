#include "engine/skeleton/skeleton_animation.h"

#include "engine/assets/file_utils.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"

namespace eng {

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& skeletonFile,
                                                         const std::string& atlasFile,
                                                         float scale) {
    auto* node = new SkeletonAnimation();
    if (!node->initWithJsonFile(skeletonFile, atlasFile, scale)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::~SkeletonAnimation() {
    if (page_) page_->release();
}

bool SkeletonAnimation::initWithJsonFile(const std::string& skeletonFile,
                                         const std::string& atlasFile, float scale) {
    if (!Node::init()) return false;
    scale_ = scale;
    auto* files = FileUtils::getInstance();
    const std::string skeleton = files->getStringFromFile(skeletonFile);
    const std::string atlas = files->getStringFromFile(atlasFile);
    auto data = std::make_unique<SkeletonData>();
    std::string error;
    if (skeleton.empty() || atlas.empty()) {
        log::warning("skeleton: cannot read '" + skeletonFile + "' or '" + atlasFile + "'");
    } else if (!data->load(skeleton, atlas, &error)) {
        log::warning("skeleton: '" + skeletonFile + "': " + error);
    } else {
        data_ = std::move(data);
        // The page sits next to the atlas file.
        std::string dir;
        const auto slash = atlasFile.rfind('/');
        if (slash != std::string::npos) dir = atlasFile.substr(0, slash + 1);
        page_ = TextureCache::getInstance()->addImage(dir + data_->pageFile());
        if (page_) page_->retain();
    }
    return true;
}

void SkeletonAnimation::start(const Entry& entry) {
    current_ = entry;
    time_ = 0;
}

void SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    if (track != 0) return;
    queue_.clear();
    start({name, loop, 0});
}

void SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (track != 0) return;
    if (current_.name.empty() && queue_.empty()) {
        start({name, loop, 0});
        return;
    }
    // No delay: after one run of the entry before it.
    const std::string& before = queue_.empty() ? current_.name : queue_.back().name;
    if (delay <= 0 && data_) delay += data_->duration(before);
    queue_.push_back({name, loop, delay < 0 ? 0 : delay});
}

void SkeletonAnimation::clearTracks() {
    queue_.clear();
    current_ = {};
    time_ = 0;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
    if (!(dt > 0)) return;
    time_ += dt;
    while (!queue_.empty() && time_ >= queue_.front().delay) {
        const float over = time_ - queue_.front().delay;
        Entry next = queue_.front();
        queue_.pop_front();
        start(next);
        time_ = over;
    }
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& transform, float opacity,
                             const Color3B& color) {
    if (!isLoaded() || !page_) return;
    const AffineTransform base = transform.concat(AffineTransform::scale(scale_, scale_));
    const float alpha = (opacity < 0 ? 0 : opacity > 1 ? 1 : opacity) * 255.0f;
    for (const SkeletonData::SlotPose& slot : data_->pose(current_.name, time_, current_.loop)) {
        const SkeletonData::Region* region = data_->region(slot.region);
        if (!region) continue;
        renderer.drawTexture(
            *page_, region->rect, false, region->rect.size, base.concat(slot.transform),
            Color4B(color, static_cast<std::uint8_t>(alpha)), BlendMode::Alpha, false);
    }
}

}  // namespace eng
