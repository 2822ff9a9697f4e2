#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/affine_transform.h"
#include "engine/render/renderer.h"

namespace eng {

// One draw call as it lands in the frame: what it draws (equal calls draw equal pixels) and the
// frame pixels it can touch.
struct DrawnCall {
    std::uint64_t texture = 0;  // the picture's serial; 0 for a solid rectangle
    Rect sourceRect;
    bool rotated = false;
    Size size;
    AffineTransform transform;
    Color4B color;
    BlendMode blend = BlendMode::Alpha;
    bool flipX = false;
    PixelRect box;  // the pixels it may change, with a pixel of margin for filtering
    // `transform` is what the renderer lays instead (see KeptPicture::snapCall), not the node's.
    bool snapped = false;

    bool drawsSameAs(const DrawnCall& other) const;
    std::size_t hash() const;
};

// What a renderer that keeps its picture drew last: the last frame's calls in drawing order.
// Given the next frame's calls it says which pixels can differ: the boxes of the calls that are
// new or gone, matched in order, so that every pixel outside them is covered by the same calls
// in the same order as before and so holds the same colour.
class FrameMemory {
  public:
    // Forgets the last frame: the next one is drawn whole (a new scene, a transition, a new
    // window surface).
    void invalidate() { valid_ = false; }

    // The disjoint rectangles of a `width` x `height` frame to draw again for `calls` (which the
    // memory then keeps); `whole` says the frame must be drawn whole. Empty and not whole: the
    // frame is the same picture as the last.
    std::vector<PixelRect> update(std::vector<DrawnCall> calls,
                                  const AffineTransform& designToFrame, int width, int height,
                                  bool& whole) {
        return updateInPlace(calls, designToFrame, width, height, whole);
    }
    // As update, and hands the last frame's calls back in `calls`, so that their room serves
    // the frame after.
    std::vector<PixelRect> updateInPlace(std::vector<DrawnCall>& calls,
                                         const AffineTransform& designToFrame, int width,
                                         int height, bool& whole);

  private:
    bool valid_ = false;
    int width_ = 0, height_ = 0;
    AffineTransform designToFrame_;
    std::vector<DrawnCall> last_;
    // Each of last_'s calls as (hash, index), sorted; and the room for this frame's.
    std::vector<std::pair<std::size_t, std::size_t>> lastByHash_, byHash_;
    std::vector<bool> matched_;
};

// What drawing one more rectangle of a frame's damage costs beyond its pixels (finding the
// calls that cross it, clipping each to it), in pixels.
inline constexpr long long kRectCost = 512;

// Rectangles covering the same pixels such that no two overlap (drawing them one after the
// other then draws no pixel twice): two within `gap` of each other are united where that costs
// fewer pixels (kRectCost for each rectangle) than it saves, and overlapping ones not worth
// uniting are cut apart. Exposed for tests.
std::vector<PixelRect> mergeRects(std::vector<PixelRect> rects, int gap);

}  // namespace eng
