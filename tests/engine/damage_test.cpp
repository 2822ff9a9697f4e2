// What the frame memory says must be drawn again between two frames, how changed rectangles
// merge, and the resampling of pictures to the display's scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/frame_memory.h"
#include "engine/render/resample.h"

namespace {

using eng::DrawnCall;
using eng::PixelRect;

// A call of picture `texture` at (x, y) in a 100x100 frame, one design unit per pixel.
DrawnCall call(std::uint64_t texture, int x, int y, int w = 10, int h = 10,
               std::uint8_t alpha = 255) {
    DrawnCall c;
    c.texture = texture;
    c.sourceRect = eng::Rect(0, 0, float(w), float(h));
    c.size = eng::Size(float(w), float(h));
    c.transform = eng::AffineTransform::translation(float(x), float(y));
    c.color = eng::Color4B(255, 255, 255, alpha);
    c.box = {x, y, w, h};
    return c;
}

long long area(const std::vector<PixelRect>& rects) {
    long long a = 0;
    for (const PixelRect& r : rects) a += (long long)r.w * r.h;
    return a;
}

bool covers(const std::vector<PixelRect>& rects, const PixelRect& want) {
    for (const PixelRect& r : rects)
        if (r.x <= want.x && r.y <= want.y && r.x + r.w >= want.x + want.w &&
            r.y + r.h >= want.y + want.h)
            return true;
    return false;
}

struct Case {
    std::string name;
    std::vector<DrawnCall> before, after;
    std::vector<PixelRect> mustCover;  // pixels that can differ
    long long maxArea;                 // and not much more than them
};

TEST(FrameMemory, RedrawsTheOldAndNewPlaceOfWhatChangedAndNothingElse) {
    const std::vector<DrawnCall> scene = {call(1, 0, 0, 100, 100), call(2, 10, 10), call(3, 60, 60),
                                          call(2, 80, 10)};
    auto with = [&](std::size_t i, DrawnCall c) {
        std::vector<DrawnCall> s = scene;
        s[i] = c;
        return s;
    };
    std::vector<DrawnCall> swapped = scene;
    std::swap(swapped[1], swapped[2]);
    std::vector<DrawnCall> gone = scene;
    gone.erase(gone.begin() + 2);
    std::vector<DrawnCall> added = scene;
    added.push_back(call(4, 40, 40));
    const std::vector<Case> cases = {
        {"nothing changed", scene, scene, {}, 0},
        {"a sprite moved",
         scene,
         with(3, call(2, 80, 30)),
         {{80, 10, 10, 10}, {80, 30, 10, 10}},
         2 * 100 + 10 * 10 * 2},
        {"a sprite faded", scene, with(2, call(3, 60, 60, 10, 10, 128)), {{60, 60, 10, 10}}, 100},
        {"a new picture in the same place",
         scene,
         with(1, call(9, 10, 10)),
         {{10, 10, 10, 10}},
         100},
        {"two calls drawn the other way round", scene, swapped, {{10, 10, 10, 10}}, 2 * 100},
        {"a sprite gone", scene, gone, {{60, 60, 10, 10}}, 100},
        {"a sprite added", scene, added, {{40, 40, 10, 10}}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::FrameMemory memory;
        bool whole = false;
        memory.update(c.before, eng::AffineTransform::identity(), 100, 100, whole);
        EXPECT_TRUE(whole) << "the first frame is drawn whole";
        std::vector<PixelRect> damage =
            memory.update(c.after, eng::AffineTransform::identity(), 100, 100, whole);
        EXPECT_FALSE(whole);
        for (const PixelRect& r : c.mustCover) EXPECT_TRUE(covers(damage, r));
        EXPECT_LE(area(damage), c.maxArea);
    }
}

TEST(FrameMemory, ANewViewSizeOrForgottenFrameIsDrawnWhole) {
    const std::vector<DrawnCall> scene = {call(1, 0, 0, 100, 100), call(2, 10, 10)};
    const eng::AffineTransform id = eng::AffineTransform::identity();
    struct Step {
        std::string name;
        eng::AffineTransform view;
        int width;
        bool forget;
    };
    for (const Step& s :
         {Step{"a new view transform", eng::AffineTransform::scale(2, 2), 100, false},
          Step{"a new frame size", id, 120, false}, Step{"invalidated", id, 100, true}}) {
        SCOPED_TRACE(s.name);
        eng::FrameMemory memory;
        bool whole = false;
        memory.update(scene, id, 100, 100, whole);
        if (s.forget) memory.invalidate();
        std::vector<PixelRect> damage = memory.update(scene, s.view, s.width, 100, whole);
        EXPECT_TRUE(whole);
        EXPECT_EQ(damage, (std::vector<PixelRect>{{0, 0, s.width, 100}}));
    }
}

TEST(FrameMemory, MergedRectanglesNeverOverlap) {
    // A chain that only overlaps through its middle, and one far off.
    std::vector<PixelRect> merged =
        eng::mergeRects({{0, 0, 10, 10}, {30, 0, 10, 10}, {8, 0, 24, 4}, {80, 80, 5, 5}, {}}, 0);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0], (PixelRect{0, 0, 40, 10}));
    EXPECT_EQ(merged[1], (PixelRect{80, 80, 5, 5}));
}

// Rectangles are united only where that costs fewer pixels than it saves; overlapping ones not
// worth uniting are cut apart. Either way every pixel stays covered, once.
TEST(FrameMemory, RectanglesMergeOnlyWhereItPays) {
    struct Merge {
        std::string name;
        std::vector<PixelRect> rects;
        std::size_t count;
        long long area;
    };
    for (const Merge& m : {
             Merge{"a cross is cut, not filled in", {{0, 40, 100, 20}, {40, 0, 20, 100}}, 3, 3600},
             Merge{"two boxes nearly one", {{0, 0, 50, 50}, {2, 2, 50, 50}}, 1, 52 * 52},
             Merge{"two small near boxes", {{0, 0, 10, 10}, {14, 0, 10, 10}}, 1, 240},
             Merge{"two far apart", {{0, 0, 10, 10}, {60, 60, 10, 10}}, 2, 200},
             Merge{"two long ones side by side", {{0, 0, 100, 6}, {0, 12, 100, 6}}, 2, 1200},
             // Its two pieces are worth uniting, and their union is cut again by the first:
             // the cut pieces are kept, not the one box round both.
             Merge{"a corner overlap cut", {{0, 0, 51, 50}, {23, 41, 50, 51}}, 3, 4848},
         }) {
        SCOPED_TRACE(m.name);
        const std::vector<PixelRect> merged = eng::mergeRects(m.rects, 8);
        EXPECT_EQ(merged.size(), m.count);
        EXPECT_EQ(area(merged), m.area);
        for (std::size_t i = 0; i < merged.size(); ++i)
            for (std::size_t j = i + 1; j < merged.size(); ++j)
                EXPECT_FALSE(merged[i].intersects(merged[j])) << i << " and " << j;
        for (const PixelRect& r : m.rects)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    ASSERT_TRUE(covers(merged, {x, y, 1, 1})) << x << "," << y;
    }
}

TEST(Resample, AveragesByAreaWithPremultipliedColour) {
    // 4x2: an opaque red and green half, then opaque blue beside a fully transparent white.
    const std::vector<std::uint8_t> pixels = {
        255, 0,   0, 255, 255, 0,   0, 255, 0, 0, 255, 255, 255, 255, 255, 0,  //
        0,   255, 0, 255, 0,   255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0,
    };
    std::vector<std::uint8_t> half = eng::resampleRgba(pixels, 4, 2, 2, 1);
    // Red over green averages; the transparent white lends the blue no colour, only alpha.
    EXPECT_EQ(half, (std::vector<std::uint8_t>{128, 128, 0, 255, 0, 0, 255, 128}));
    // Growing an opaque picture keeps it opaque; an empty size gives nothing.
    std::vector<std::uint8_t> grown = eng::resampleRgba(pixels, 4, 2, 6, 3);
    ASSERT_EQ(grown.size(), 6u * 3u * 4u);
    EXPECT_EQ(grown[3], 255);
    EXPECT_TRUE(eng::resampleRgba(pixels, 4, 2, 0, 3).empty());
    EXPECT_TRUE(eng::resampleRgba({}, 4, 2, 2, 1).empty());
}

}  // namespace
