#include "engine/render/draw_queue.h"

#include <algorithm>

namespace eng {

void DrawQueue::beginFrame(const AffineTransform& designToFrame, Color4B clear) {
    calls_.clear();
    z_ = 0;
    target_.beginFrame(designToFrame, clear);
}

void DrawQueue::drawTexture(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                            const Size& size, const AffineTransform& transform, Color4B tint,
                            BlendMode blend, bool flipX) {
    calls_.push_back({z_, &texture, sourceRect, rotated, size, transform, tint, blend, flipX});
}

void DrawQueue::drawRect(const Size& size, const AffineTransform& transform, Color4B color) {
    calls_.push_back({z_, nullptr, Rect(), false, size, transform, color, BlendMode::Alpha, false});
}

void DrawQueue::endFrame() {
    std::stable_sort(calls_.begin(), calls_.end(),
                     [](const Call& a, const Call& b) { return a.z < b.z; });
    for (const Call& c : calls_) {
        if (c.texture) {
            target_.drawTexture(*c.texture, c.sourceRect, c.rotated, c.size, c.transform, c.color,
                                c.blend, c.flipX);
        } else {
            target_.drawRect(c.size, c.transform, c.color);
        }
    }
    calls_.clear();
    target_.endFrame();
}

}  // namespace eng
