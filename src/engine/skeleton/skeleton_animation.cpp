/*
 * Plays skeletal animations on one track and draws the result as textured quads from an atlas
 * page. Parsed skeletons live in a process-wide map and are shared read-only, while each node
 * keeps its own playing entry, queue and clocks. setAnimation and addAnimation fill those, update
 * moves time forward and promotes queued entries, and draw asks currentPose for the slots at the
 * entry's time. Initialisation must succeed first: until then there is no data, so requests are
 * refused and nothing is drawn.
 */
#include "engine/skeleton/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/assets/file_utils.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/skeleton_data.h"

namespace eng {
namespace {

struct CachedSkeleton {
    std::shared_ptr<const SkeletonData> data;
    std::string pagePath;
};

// A function-local static is built on the first call, so the map does not depend on the
// initialisation order of other globals.
std::map<std::string, CachedSkeleton>& cache() {
    static std::map<std::string, CachedSkeleton> skeletons;
    return skeletons;
}

// The slash stays on the result so that a file name can be appended directly: "ui/hero.json" gives
// "ui/", and "hero.json" gives an empty string.
std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& skeletonFile,
                                                         const std::string& atlasFile,
                                                         float scale) {
    auto* node = new SkeletonAnimation();
    return eng::keepIf(node, node->initWithJsonFile(skeletonFile, atlasFile, scale));
}

void SkeletonAnimation::purgeCache() {
    // Nodes hold their own shared pointer to the data, so those already made keep playing. The
    // next node for the same pair reads the files again.
    cache().clear();
}

SkeletonAnimation::~SkeletonAnimation() {
    if (page_) page_->release();
}

bool SkeletonAnimation::initWithJsonFile(const std::string& skeletonFile,
                                         const std::string& atlasFile, float scale) {
    if (!Node::init()) return false;
    FileUtils* files = FileUtils::getInstance();
    std::string skeletonPath = files->fullPathForFilename(skeletonFile);
    std::string atlasPath = files->fullPathForFilename(atlasFile);
    if (skeletonPath.empty() || atlasPath.empty()) {
        log::warning("skeleton: no file '" + (skeletonPath.empty() ? skeletonFile : atlasFile) +
                     "'");
        return false;
    }
    // Resolved paths make the key, so two spellings that lead to the same files share one entry.
    std::string key = skeletonPath + "|" + atlasPath;
    auto it = cache().find(key);
    if (it == cache().end()) {
        std::string skeletonText, atlasText, error;
        if (!files->readFile(skeletonPath, skeletonText) || !files->readFile(atlasPath, atlasText))
            return false;
        auto data = std::make_shared<SkeletonData>();
        if (!data->load(skeletonText, atlasText, &error)) {
            log::warning("skeleton: '" + skeletonFile + "' with '" + atlasFile + "': " + error);
            return false;
        }
        // A page name is relative to the atlas file's directory unless it starts with a slash.
        std::string page = data->pageFile();
        std::string pagePath =
            (!page.empty() && page.front() == '/') ? page : directoryOf(atlasPath) + page;
        // Failures have returned by now, so they are not remembered and a later attempt reads the
        // files again.
        it = cache().emplace(key, CachedSkeleton{std::move(data), pagePath}).first;
    }
    data_ = it->second.data;
    // A missing page still poses (and is reported by the texture cache); it draws nothing.
    page_ = TextureCache::getInstance()->addImage(it->second.pagePath);
    if (page_) page_->retain();
    // Zero and negative scales pass through; NaN and infinity fall back to 1, as they would spoil
    // every slot transform.
    scale_ = std::isfinite(scale) ? scale : 1;
    setAnchorPoint(Vec2());
    return true;
}

bool SkeletonAnimation::hasAnimation(const std::string& name) const {
    return data_ && data_->hasAnimation(name);
}

// True also implies that data_ is set, since hasAnimation tests it, so callers may dereference it
// afterwards.
bool SkeletonAnimation::checkTrack(int trackIndex, const std::string& name) const {
    if (trackIndex != 0) {
        log::warning("skeleton: only track 0 plays; '" + name + "' on track " +
                     std::to_string(trackIndex) + " ignored");
        return false;
    }
    if (!hasAnimation(name)) {
        log::warning("skeleton: no animation '" + name + "'");
        return false;
    }
    return true;
}

// The node owns the returned entry; the pointer is valid until a later entry takes its place.
SkeletonAnimation::TrackEntry* SkeletonAnimation::setAnimation(int trackIndex,
                                                               const std::string& name, bool loop) {
    if (!checkTrack(trackIndex, name)) return nullptr;
    // Queued delays count from the start of the entry being replaced, so they would mean nothing
    // after it.
    queue_.clear();
    current_ = std::make_unique<TrackEntry>();
    current_->animation = name;
    current_->loop = loop;
    current_->duration = data_->duration(name);
    return current_.get();
}

SkeletonAnimation::TrackEntry* SkeletonAnimation::addAnimation(int trackIndex,
                                                               const std::string& name, bool loop,
                                                               float delay) {
    if (!checkTrack(trackIndex, name)) return nullptr;
    if (!std::isfinite(delay)) delay = 0;
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = name;
    entry->loop = loop;
    entry->duration = data_->duration(name);
    // The last queued entry is the one to follow; the playing one counts when the queue is empty.
    const TrackEntry* previous = !queue_.empty() ? queue_.back().get() : current_.get();
    if (!previous) {
        // An empty track: starts after the delay, counted from now.
        idleTime_ = 0;
        entry->delay = std::max(0.0f, delay);
    } else if (delay > 0) {
        // Measured from the previous start, so it can cut that entry short: a delay of 0.5 behind
        // a 2 second animation switches at 0.5.
        entry->delay = delay;
    } else {
        // From the end of the one before: for the playing looping entry, its current loop's end.
        float end = previous->duration;
        // trackTime runs on across loops without wrapping. With duration 2 and trackTime 5,
        // floor(2.5) + 1 gives 3 loops, so the end is 6 and a delay of -0.5 makes 5.5. A looping
        // entry still in the queue has not started, so one duration is used for it.
        if (previous == current_.get() && previous->loop && previous->duration > 0)
            end = (std::floor(previous->trackTime / previous->duration) + 1) * previous->duration;
        entry->delay = std::max(0.0f, end + delay);
    }
    queue_.push_back(std::move(entry));
    return queue_.back().get();
}

SkeletonAnimation::TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) {
    return trackIndex == 0 ? current_.get() : nullptr;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void SkeletonAnimation::update(float dt) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    dt *= timeScale_;
    if (!current_) {
        if (queue_.empty()) return;
        idleTime_ += dt;
        if (idleTime_ < queue_.front()->delay) return;
        // Time past the delay belongs to the new entry: idle 1.25 against a delay of 1 starts it
        // at 0.25. dt is then zeroed so that this frame is not counted twice.
        float leftover = idleTime_ - queue_.front()->delay;
        current_ = std::move(queue_.front());
        queue_.erase(queue_.begin());
        current_->trackTime = leftover;
        dt = 0;
    }
    current_->trackTime += dt;
    // One long frame may pass several entries. With trackTime 1.75 and delays 1 and 0.5, the first
    // starts at 0.75 and the second at once takes over at 0.25. With an empty queue the current
    // entry stays, even past its duration.
    while (!queue_.empty() && current_->trackTime >= queue_.front()->delay) {
        float leftover = current_->trackTime - queue_.front()->delay;
        current_ = std::move(queue_.front());
        queue_.erase(queue_.begin());
        current_->trackTime = leftover;
    }
}

std::vector<SkeletonAnimation::DrawnSlot> SkeletonAnimation::currentPose() const {
    std::vector<DrawnSlot> out;
    if (!data_) return out;
    std::vector<SkeletonData::SlotPose> pose =
        current_ ? data_->pose(current_->animation, current_->trackTime, current_->loop)
                 : data_->pose("", 0, false);
    // The scale is applied after the slot's transform, so distances between slots grow along with
    // the pictures.
    AffineTransform scale = AffineTransform::scale(scale_, scale_);
    out.reserve(pose.size());
    for (SkeletonData::SlotPose& p : pose)
        out.push_back({std::move(p.slot), std::move(p.region), scale.concat(p.transform)});
    return out;
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& transform, float opacity,
                             const Color3B& color) {
    if (!data_ || !page_) return;
    float alpha = std::clamp(opacity, 0.0f, 1.0f) * 255.0f;
    // Clamping comes before the conversion, so the byte cannot wrap. Opacities that round to zero,
    // such as 0.001 (0.255), skip the drawing altogether.
    Color4B tint(color, std::uint8_t(std::lround(alpha)));
    if (tint.a == 0) return;
    for (const DrawnSlot& slot : currentPose()) {
        const SkeletonData::Region* region = data_->region(slot.region);
        if (!region) continue;
        renderer.drawTexture(*page_, region->rect, false, region->rect.size,
                             transform.concat(slot.transform), tint, BlendMode::Alpha, false);
    }
}

}  // namespace eng
