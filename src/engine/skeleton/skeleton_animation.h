#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/scene/node.h"
#include "engine/skeleton/skeleton_data.h"

namespace eng {

class Texture2D;

// A node that shows a skeletal animation: a skeleton file and an atlas file (SkeletonData's
// format), posed each frame by the animation playing on track 0. Animations queued behind the
// current one start when it has run for the queued delay (a looping one never ends by itself).
// A skeleton that cannot be loaded leaves an empty node that still keeps its tracks.
class SkeletonAnimation : public Node {
  public:
    static SkeletonAnimation* createWithJsonFile(const std::string& skeletonFile,
                                                 const std::string& atlasFile, float scale = 1);
    SkeletonAnimation();
    ~SkeletonAnimation() override;
    bool initWithJsonFile(const std::string& skeletonFile, const std::string& atlasFile,
                          float scale);

    // Replaces what track `track` plays (only track 0 is shown).
    void setAnimation(int track, const std::string& name, bool loop);
    // Queues `name` on the track, to start `delay` seconds after the last queued entry starts
    // (after the current one when nothing is queued); with no current entry it starts at once.
    void addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTracks();
    const std::string& getCurrentAnimationName() const { return current_.name; }
    bool isCurrentLooping() const { return current_.loop; }
    std::size_t queuedAnimationCount() const { return queue_.size(); }
    bool isLoaded() const { return data_ && !data_->empty(); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, float opacity,
              const Color3B& color) override;

  private:
    struct Entry {
        std::string name;
        bool loop = false;
        float delay = 0;
    };
    void start(const Entry& entry);

    std::unique_ptr<SkeletonData> data_;
    Texture2D* page_ = nullptr;  // retained
    float scale_ = 1;
    Entry current_;
    float time_ = 0;
    std::deque<Entry> queue_;
};

}  // namespace eng
