#include "engine/render/frame_memory.h"

#include <algorithm>
#include <cstring>

namespace eng {
namespace {

bool sameTransform(const AffineTransform& a, const AffineTransform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

std::size_t mix(std::size_t h, std::uint64_t v) {
    return h ^ (std::size_t(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

// Copies the bits with memcpy, since reading a float through an integer pointer would be
// undefined.
std::uint64_t bitsOf(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// `b` less the pixels it shares with `a`: up to four rectangles (the bands above and below `a`,
// the parts left and right of it between them).
int subtract(const PixelRect& b, const PixelRect& a, PixelRect out[4]) {
    if (!a.intersects(b)) {
        out[0] = b;
        return 1;
    }
    int n = 0;
    const int bottomA = a.y + a.h, bottomB = b.y + b.h, rightA = a.x + a.w, rightB = b.x + b.w;
    if (b.y < a.y) out[n++] = {b.x, b.y, b.w, a.y - b.y};
    if (bottomB > bottomA) out[n++] = {b.x, bottomA, b.w, bottomB - bottomA};
    const int y0 = std::max(a.y, b.y), y1 = std::min(bottomA, bottomB);
    if (b.x < a.x) out[n++] = {b.x, y0, a.x - b.x, y1 - y0};
    if (rightB > rightA) out[n++] = {rightA, y0, rightB - rightA, y1 - y0};
    return n;
}

// Near rectangles as their union, whatever it costs: for a great many, before weighing each.
void uniteNear(std::vector<PixelRect>& rects, int gap) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (rects[i].grown(gap + 1).intersects(rects[j])) {
                    rects[i] = unite(rects[i], rects[j]);
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
            }
        }
    }
}

bool anyOverlap(const std::vector<PixelRect>& rects) {
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            if (rects[i].intersects(rects[j])) return true;
    return false;
}

}  // namespace

bool DrawnCall::drawsSameAs(const DrawnCall& o) const {
    return texture == o.texture && sourceRect.origin.x == o.sourceRect.origin.x &&
           sourceRect.origin.y == o.sourceRect.origin.y &&
           sourceRect.size.width == o.sourceRect.size.width &&
           sourceRect.size.height == o.sourceRect.size.height && rotated == o.rotated &&
           size.width == o.size.width && size.height == o.size.height &&
           sameTransform(transform, o.transform) && color.r == o.color.r && color.g == o.color.g &&
           color.b == o.color.b && color.a == o.color.a && blend == o.blend && flipX == o.flipX &&
           snapped == o.snapped;
}

std::size_t DrawnCall::hash() const {
    std::size_t h = std::size_t(texture);
    for (float f : {sourceRect.origin.x, sourceRect.origin.y, sourceRect.size.width,
                    sourceRect.size.height, size.width, size.height, transform.a, transform.b,
                    transform.c, transform.d, transform.tx, transform.ty})
        h = mix(h, bitsOf(f));
    return mix(
        h, (std::uint64_t(color.r) << 24 | std::uint64_t(color.g) << 16 |
            std::uint64_t(color.b) << 8 | color.a) ^
               (std::uint64_t(rotated) << 32 | std::uint64_t(flipX) << 33 |
                std::uint64_t(blend == BlendMode::Additive) << 34 | std::uint64_t(snapped) << 35));
}

std::vector<PixelRect> mergeRects(std::vector<PixelRect> rects, int gap) {
    rects.erase(
        std::remove_if(rects.begin(), rects.end(), [](const PixelRect& r) { return r.empty(); }),
        rects.end());
    // Two near rectangles become their union only when it costs fewer pixels than drawing them
    // apart (the second less what it shares with the first, in up to four pieces, each with its
    // cost of a rectangle); rectangles that overlap and are not worth uniting are cut apart.
    // In passes over the rectangles in order of their left edge, so that each is weighed only
    // against those that begin within its reach.
    std::vector<char> gone;
    std::vector<PixelRect> pieces;
    bool changed = true;
    // Weighing pairs alone can go round in a circle: two pieces of a cut rectangle are worth
    // uniting, and their union is cut again by the rectangle that cut it. Each pass's outcome
    // is told by its count and area; one that comes back two passes later is such a circle, and
    // of its two states the one where nothing overlaps is kept.
    struct Outcome {
        std::size_t count = 0;
        long long area = -1;
        bool operator==(const Outcome&) const = default;
    };
    Outcome before[2];
    int settling = 0;  // passes left once a circle is seen
    for (int pass = 0; changed && pass < 32; ++pass) {
        changed = false;
        std::sort(rects.begin(), rects.end(),
                  [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
        gone.assign(rects.size(), 0);
        pieces.clear();
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (gone[i]) continue;
            // A union adds at least the columns (rows) between the two times a's height
            // (width); past four rectangles' cost, the most that drawing them apart can add, it
            // never pays, and two so far apart share no pixel either. Worked out again as `a`
            // grows.
            PixelRect a{}, near{};
            int reachX = 0;
            auto weigh = [&] {
                a = rects[i];
                reachX = int(std::min<long long>(gap, 4 * kRectCost / a.h));
                const int reachY = int(std::min<long long>(gap, 4 * kRectCost / a.w));
                near = PixelRect{a.x - reachX - 1, a.y - reachY - 1, a.w + 2 * reachX + 2,
                                 a.h + 2 * reachY + 2};
            };
            weigh();
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (gone[j]) continue;
                const PixelRect b = rects[j];
                if (b.x > a.x + a.w + reachX) break;  // and so are all after it
                if (!near.intersects(b)) continue;
                PixelRect rest[4];
                const int n = subtract(b, a, rest);
                long long apart = a.area() + kRectCost * (1 + n);
                for (int k = 0; k < n; ++k) apart += rest[k].area();
                const PixelRect u = unite(a, b);
                if (u.area() + kRectCost <= apart) {
                    // Grown: weighed again against all after it.
                    rects[i] = u;
                    gone[j] = 1;
                    changed = true;
                    weigh();
                    j = i;
                } else if (a.intersects(b)) {
                    gone[j] = 1;
                    pieces.insert(pieces.end(), rest, rest + n);
                    changed = true;
                }
            }
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < rects.size(); ++i)
            if (!gone[i]) rects[kept++] = rects[i];
        rects.resize(kept);
        rects.insert(rects.end(), pieces.begin(), pieces.end());
        if (!changed) break;
        if (settling > 0) {
            if (!anyOverlap(rects) || --settling == 0) break;
            continue;
        }
        Outcome now{rects.size(), 0};
        for (const PixelRect& r : rects) now.area += r.area();
        if (now == before[pass % 2]) {
            if (!anyOverlap(rects)) {
                changed = false;
                break;
            }
            settling = 1;
        }
        before[pass % 2] = now;
    }
    if (changed) changed = anyOverlap(rects);
    // Past the bound, or a circle whose states both overlap: whatever still overlaps becomes
    // one.
    if (changed) uniteNear(rects, -1);
    return rects;
}

std::vector<PixelRect> FrameMemory::updateInPlace(std::vector<DrawnCall>& calls,
                                                  const AffineTransform& designToFrame, int width,
                                                  int height, bool& whole) {
    // On the first frame, or after a change of size or transform, the old boxes say nothing about
    // the new pixels.
    whole = !valid_ || width != width_ || height != height_ ||
            !sameTransform(designToFrame, designToFrame_);
    std::vector<PixelRect> damage;
    byHash_.resize(calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) byHash_[i] = {calls[i].hash(), i};
    if (!whole) {
        // Match this frame's calls to the last frame's in order: a call matches the earliest
        // equal last call after the previous match. Whatever is left over changed.
        matched_.assign(last_.size(), false);
        // Matches may only move forward. If A, B, C becomes B, A, C, then B matches and A, now
        // behind it, does not, so A's old and new boxes are redrawn; a changed order can change
        // what lies on top.
        std::size_t next = 0;
        for (std::size_t c = 0; c < calls.size(); ++c) {
            const DrawnCall& call = calls[c];
            std::size_t best = last_.size();
            // Equal hashes lie together, in order of index: the first that fits is the earliest.
            auto it = std::lower_bound(lastByHash_.begin(), lastByHash_.end(),
                                       std::pair<std::size_t, std::size_t>{byHash_[c].first, next});
            for (; it != lastByHash_.end() && it->first == byHash_[c].first; ++it) {
                const std::size_t i = it->second;
                if (!matched_[i] && last_[i].drawsSameAs(call)) {
                    best = i;
                    break;
                }
            }
            if (best < last_.size()) {
                matched_[best] = true;
                next = best + 1;
            } else {
                damage.push_back(call.box);
            }
        }
        for (std::size_t i = 0; i < last_.size(); ++i)
            if (!matched_[i]) damage.push_back(last_[i].box);
        // Near rectangles are cheaper drawn as one; many or most of the frame, as the whole.
        damage = mergeRects(std::move(damage), 8);
        // Within the frame no two boxes are further apart than this gap, so they all become one
        // rectangle.
        if (damage.size() > 16) damage = mergeRects(std::move(damage), width + height);
        long long area = 0;
        for (const PixelRect& r : damage) area += (long long)r.w * r.h;
        // Beyond 60 percent the whole frame is drawn: at 100 by 100, 6000 damaged pixels stay
        // partial and 6001 do not. The long long casts keep the products from overflowing an int.
        if (area * 10 > (long long)width * height * 6) whole = true;
    }
    if (whole) damage = {PixelRect{0, 0, width, height}};
    valid_ = true;
    width_ = width;
    height_ = height;
    designToFrame_ = designToFrame;
    last_.swap(calls);
    // Sorting by hash and then index is what lower_bound relies on in the next frame. It is done
    // after a whole redraw too, so that the next frame has something to compare with.
    std::sort(byHash_.begin(), byHash_.end());
    lastByHash_.swap(byHash_);
    return damage;
}

}  // namespace eng
