/*
 * Collects a frame's draw calls and replays them to the target in z order, repainting just the
 * changed parts when the target keeps its last picture. The draw methods only record; endFrame()
 * sorts, works out the pixels each call touches, and then chooses between a whole repaint and one
 * clipped pass per damaged rectangle. Calls hold plain texture pointers, so a texture must live
 * until endFrame() has submitted it.
 */
#include "engine/render/draw_queue.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/texture2d.h"
#include "engine/render/kept_picture.h"

namespace eng {

void DrawQueue::beginFrame(const AffineTransform& designToFrame, Color4B clear) {
    calls_.clear();
    z_ = 0;
    designToFrame_ = designToFrame;
    clear_ = clear;
}

void DrawQueue::drawTexture(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                            const Size& size, const AffineTransform& transform, Color4B tint,
                            BlendMode blend, bool flipX) {
    // The two empty fields at the end are the pixel rectangle and the box, which endFrame() fills
    // in once the frame size is known.
    calls_.push_back(
        {z_, &texture, sourceRect, rotated, size, transform, tint, blend, flipX, {}, {}});
}

void DrawQueue::drawRect(const Size& size, const AffineTransform& transform, Color4B color) {
    calls_.push_back(
        {z_, nullptr, Rect(), false, size, transform, color, BlendMode::Alpha, false, {}, {}});
}

void DrawQueue::submit(const Call& c) {
    if (c.texture) {
        target_->drawTexture(*c.texture, c.sourceRect, c.rotated, c.size, c.transform, c.color,
                             c.blend, c.flipX);
    } else {
        target_->drawRect(c.size, c.transform, c.color);
    }
}

// Only the first call in `order` that touches `rect` decides, since it is painted first: if it is
// translucent, turned or too small, the answer is false even when a later call would cover
// everything. `order` must therefore be in drawing order.
bool DrawQueue::coveredByOpaque(const std::vector<std::size_t>& order, const PixelRect& rect,
                                int width, int height) const {
    for (std::size_t i : order) {
        const Call& c = calls_[i];
        if (!c.box.intersects(rect)) continue;
        AffineTransform t = designToFrame_.concat(c.transform);
        if (!c.texture || c.color.a != 255 || c.blend != BlendMode::Alpha || t.b != 0 || t.c != 0 ||
            !c.texture->isOpaque())
            return false;
        // A pixel to spare inside the frame, where filtering and rounding may leave the edge.
        float x0 = float(rect.x) - (rect.x > 0 ? 1.0f : 0.0f);
        // For example, y 20 and h 40 in a frame 100 high ask the quad to span 19 to 61; at the
        // frame's own edge no spare pixel is asked.
        float y0 = float(rect.y) - (rect.y > 0 ? 1.0f : 0.0f);
        float x1 = float(rect.x + rect.w) + (rect.x + rect.w < width ? 1.0f : 0.0f);
        float y1 = float(rect.y + rect.h) + (rect.y + rect.h < height ? 1.0f : 0.0f);
        return c.pixels.getMinX() <= x0 && c.pixels.getMinY() <= y0 && c.pixels.getMaxX() >= x1 &&
               c.pixels.getMaxY() >= y1;
    }
    return false;
}

void DrawQueue::endFrame() {
    // The sort must be stable: calls of equal z keep the order they were made in.
    std::stable_sort(calls_.begin(), calls_.end(),
                     [](const Call& a, const Call& b) { return a.z < b.z; });
    const Size frame = target_->framePixels();
    const int width = int(frame.width), height = int(frame.height);
    KeptPicture* kept = width > 0 && height > 0 ? target_->keptPicture() : nullptr;
    // Without pixels there are no boxes or damage to compute, so the calls go straight through.
    if (width <= 0 || height <= 0) {
        target_->beginFrame(designToFrame_, clear_);
        for (const Call& c : calls_) submit(c);
        calls_.clear();
        target_->endFrame();
        return;
    }

    // Where each call lands.
    const AffineTransform toPicture =
        AffineTransform{1, 0, 0, -1, 0, float(height)}.concat(designToFrame_);
    for (Call& c : calls_) {
        // Design y grows upward and picture y downward: with an identity design transform and
        // height 600, a quad from y 100 to 150 lands at 450 to 500.
        c.pixels = toPicture.concat(c.transform).apply(Rect(0, 0, c.size.width, c.size.height));
        const Rect& p = c.pixels;
        if (!std::isfinite(p.getMinX()) || !std::isfinite(p.getMaxX()) ||
            !std::isfinite(p.getMinY()) || !std::isfinite(p.getMaxY())) {
            // A box over the whole frame keeps such a call in every pass, and avoids converting a
            // NaN to int below, which is undefined.
            c.box = {0, 0, width, height};
            continue;
        }
        // A pixel of margin for filtering; for a turned quad, room for a renderer that lays it
        // turned to the nearest degree at the nearest pixel (half a pixel, and half a degree
        // at its corners).
        const AffineTransform t = designToFrame_.concat(c.transform);
        float margin = 1;
        // A turned quad with 300 by 400 bounds has a diagonal of 500, so 2.2 rounds up to 3 and
        // the margin is 5.
        if (t.b != 0 || t.c != 0)
            margin = 2 + std::ceil(0.0088f * 0.5f * std::hypot(p.size.width, p.size.height));
        float x0 = std::clamp(std::floor(p.getMinX()) - margin, 0.0f, float(width));
        float y0 = std::clamp(std::floor(p.getMinY()) - margin, 0.0f, float(height));
        float x1 = std::clamp(std::ceil(p.getMaxX()) + margin, 0.0f, float(width));
        float y1 = std::clamp(std::ceil(p.getMaxY()) + margin, 0.0f, float(height));
        c.box = {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
    }

    // Stays true without a kept picture, so the partial branch below can use `kept` unchecked.
    bool whole = true;
    std::vector<PixelRect> damage;
    if (kept) {
        drawn_.clear();
        for (Call& c : calls_) {
            drawn_.push_back({c.texture ? c.texture->getSerial() : 0, c.sourceRect, c.rotated,
                              c.size, c.transform, c.color, c.blend, c.flipX, c.box});
            // Snapping comes before updateInPlace(), so the damage is worked out from the final
            // boxes.
            if (c.texture) kept->snapCall(*c.texture, designToFrame_, drawn_.back());
            // A call laid at whole steps may say where it lays more tightly.
            c.box = drawn_.back().box;
        }
        damage = kept->frameMemory().updateInPlace(drawn_, designToFrame_, width, height, whole);
        // Taken even when the whole frame is repainted, which covers those rectangles anyway.
        std::vector<PixelRect> unsettled = kept->takeUnsettled();
        if (!whole && !unsettled.empty()) {
            damage.insert(damage.end(), unsettled.begin(), unsettled.end());
            damage = mergeRects(std::move(damage), 8);
        }
    }

    const PixelRect everything{0, 0, width, height};
    if (whole) {
        inside_.resize(calls_.size());
        for (std::size_t i = 0; i < inside_.size(); ++i) inside_[i] = i;
        // A picture kept under an opaque cover needs no clearing first.
        if (kept && coveredByOpaque(inside_, everything, width, height)) {
            kept->beginFrameOver(designToFrame_);
        } else {
            target_->beginFrame(designToFrame_, clear_);
        }
        if (kept) kept->setDamage({everything});
        for (const Call& c : calls_) submit(c);
    } else {
        kept->beginFrameOver(designToFrame_);
        kept->setDamage(damage);
        for (const PixelRect& rect : damage) {
            // Indices are gathered in ascending order, which preserves the z order within the
            // rectangle.
            inside_.clear();
            for (std::size_t i = 0; i < calls_.size(); ++i)
                if (calls_[i].box.intersects(rect)) inside_.push_back(i);
            kept->setClip(&rect);
            // The last frame's pixels are still here, so without an opaque cover they must be
            // filled over, or translucent calls would blend onto them again.
            if (!coveredByOpaque(inside_, rect, width, height)) kept->fill(rect, clear_);
            for (std::size_t i : inside_) submit(calls_[i]);
        }
        // The clip points at an element of `damage`, so it is dropped before the frame ends.
        kept->setClip(nullptr);
    }
    calls_.clear();
    target_->endFrame();
}

}  // namespace eng
