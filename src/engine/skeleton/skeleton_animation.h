#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace eng {

class SkeletonData;
class Texture2D;

// A skeletal-animation node: a skeleton file and its atlas (our own JSON format, see
// SkeletonData), posed every frame by the animation playing on track 0. The skeleton's origin
// sits at the node's position (content size zero, anchor at the origin). Animations are set, or
// queued behind what plays, each looping or not; a queued one starts `delay` seconds after the
// one before it started, or with a delay of 0 or less when that one ends (a looping one: at the
// end of its current loop) plus the delay. Only track 0 exists.
class SkeletonAnimation : public Node {
  public:
    struct TrackEntry {
        std::string animation;
        bool loop = false;
        // Seconds after the previous entry's start at which this one starts (queued entries).
        float delay = 0;
        // Seconds this entry has played.
        float trackTime = 0;
        float duration = 0;
    };

    // nullptr (logged) when either file is missing or malformed. `scale` multiplies the
    // skeleton's own size (1 as drawn by the artist).
    static SkeletonAnimation* createWithJsonFile(const std::string& skeletonFile,
                                                 const std::string& atlasFile, float scale = 1);
    // Forgets the skeletons read so far (they are kept per file pair and shared between nodes).
    static void purgeCache();

    ~SkeletonAnimation() override;
    bool initWithJsonFile(const std::string& skeletonFile, const std::string& atlasFile,
                          float scale);

    // Plays `name` at once, dropping the queue. nullptr (logged, nothing changed) for an unknown
    // animation or a track other than 0.
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    // Queues `name` behind the last entry of the track (plays it at once, after `delay`, when
    // the track is empty). nullptr (logged) as setAnimation.
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
    // The entry playing on the track; nullptr when none.
    TrackEntry* getCurrent(int trackIndex = 0);
    std::size_t getQueuedCount() const { return queue_.size(); }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    float getTimeScale() const { return timeScale_; }
    bool hasAnimation(const std::string& name) const;

    // The pose being shown: slot name, region and the region's transform in node space.
    struct DrawnSlot {
        std::string slot;
        std::string region;
        AffineTransform transform;
    };
    std::vector<DrawnSlot> currentPose() const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, float opacity,
              const Color3B& color) override;

  private:
    SkeletonAnimation() = default;
    bool checkTrack(int trackIndex, const std::string& name) const;

    std::shared_ptr<const SkeletonData> data_;
    Texture2D* page_ = nullptr;  // retained
    float scale_ = 1;
    float timeScale_ = 1;
    std::unique_ptr<TrackEntry> current_;
    // Queued behind the current entry, in order; each delay counts from the previous one's start
    // (the first one's, on an empty track, from when the track became empty).
    std::vector<std::unique_ptr<TrackEntry>> queue_;
    // Seconds the track has been empty.
    float idleTime_ = 0;
};

}  // namespace eng
