#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/affine_transform.h"
#include "engine/base/geometry.h"

namespace eng {

// A skeletal animation in our own small format: pure data, no nodes. A skeleton file and an atlas
// file, both JSON.
//
// Skeleton:
//   { "bones": [ {"name": "root", "x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1},
//                {"name": "body", "parent": "root", ...}, ... ],
//     "slots": [ {"name": "body", "bone": "body", "region": "body"}, ... ],
//     "animations": { "idle": { "duration": 2.0, "timelines": [
//         {"bone": "head", "type": "rotate", "keys": [{"time": 0, "angle": 0}, ...]},
//         {"bone": "root", "type": "translate", "keys": [{"time": 0, "x": 0, "y": 10}, ...]},
//         {"bone": "body", "type": "scale", "keys": [{"time": 0, "x": 1, "y": 0.9}, ...]} ]}}}
//   Bones come parents first; a bone without "parent" is a root. Skeleton space is y up; x, y
//   place a bone in its parent's space, rotation is in degrees counter-clockwise. Slots are listed
//   in draw order, back to front. A rotate key adds to the bone's rotation, a translate key to its
//   position, a scale key multiplies its scale; between keys values are linear, before the first
//   and after the last key they hold. "duration" may be left out: the last key's time is used.
//
// Atlas:
//   { "page": "panda.png", "width": 512, "height": 256,
//     "regions": { "body": {"x": 0, "y": 0, "width": 150, "height": 150,
//                           "pivotX": 75, "pivotY": 75}, ... } }
//   Region rectangles are pixels on the page, y down from its top-left; the pivot, in pixels from
//   the region's top-left, is the point of the picture that sits on its bone's origin.
class SkeletonData {
  public:
    struct Region {
        std::string name;
        Rect rect;   // on the page, y down
        Vec2 pivot;  // from the region's top-left, y down
    };
    // One slot of a pose. `transform` maps the region's own pixels (origin at its bottom-left
    // corner, y up, so the quad is (0,0)-(width,height)) into skeleton space.
    struct SlotPose {
        std::string slot;
        std::string region;
        AffineTransform transform;
    };

    // Parses both files. On any error returns false, sets `error` (if given) to a message naming
    // the problem and leaves the data empty.
    bool load(std::string_view skeletonJson, std::string_view atlasJson, std::string* error);

    bool empty() const { return bones_.empty(); }
    const std::string& pageFile() const { return page_; }
    const Region* region(const std::string& name) const;
    size_t slotCount() const { return slots_.size(); }

    bool hasAnimation(const std::string& name) const;
    // 0 for an unknown animation.
    float duration(const std::string& name) const;
    std::vector<std::string> animationNames() const;

    // The slots, in draw order, posed by `animation` at `time` seconds: with `loop` the time wraps
    // round the animation's duration, otherwise it is held at 0 and at the end. An unknown
    // animation gives the setup pose.
    std::vector<SlotPose> pose(const std::string& animation, float time, bool loop) const;

  private:
    enum class Channel { Rotate, Translate, Scale };
    struct Key {
        float time, a, b;
    };
    struct Timeline {
        int bone;
        Channel channel;
        std::vector<Key> keys;
    };
    struct Animation {
        std::string name;
        float duration;
        std::vector<Timeline> timelines;
    };
    struct Bone {
        std::string name;
        int parent;
        float x, y, rotation, scaleX, scaleY;
    };
    struct Slot {
        std::string name;
        int bone;
        int region;
    };

    bool parseAtlas(std::string_view text, std::string& error);
    bool parseSkeleton(std::string_view text, std::string& error);
    int boneIndex(const std::string& name) const;
    const Animation* animation(const std::string& name) const;
    static void sample(const std::vector<Key>& keys, float t, float* a, float* b);

    std::string page_;
    Size pageSize_;
    std::vector<Region> regions_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<Animation> animations_;
};

}  // namespace eng
