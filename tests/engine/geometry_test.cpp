/*
 * Checks that a transform's inverse undoes it and that concat() applies its argument before the
 * transform it is called on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/base/affine_transform.h"

using eng::AffineTransform;
using eng::Vec2;

TEST(AffineTransform, RoundTripsUnderRotationScaleAndTranslation) {
    const float angles[] = {0.f, 0.3f, 1.5707964f, 2.5f, -1.2f};
    // One scale mirrors, but none has a zero factor, which would flatten the plane and leave
    // nothing to invert.
    const Vec2 scales[] = {{1, 1}, {2, 0.5f}, {-1, 1}, {0.25f, 3}};
    const Vec2 p(13.5f, -7.25f);
    for (float angle : angles) {
        for (Vec2 s : scales) {
            AffineTransform t = AffineTransform::translation(40, -12)
                                    .concat(AffineTransform::rotation(angle))
                                    .concat(AffineTransform::scale(s.x, s.y));
            Vec2 back = t.inverse().apply(t.apply(p));
            EXPECT_NEAR(back.x, p.x, 1e-3f) << angle << " " << s.x;
            EXPECT_NEAR(back.y, p.y, 1e-3f) << angle << " " << s.x;
        }
    }
}

TEST(AffineTransform, ConcatAppliesTheRightHandSideFirst) {
    AffineTransform move = AffineTransform::translation(10, 0);
    AffineTransform turn = AffineTransform::rotation(std::numbers::pi_v<float> / 2);
    // Move then turn: (1,0) -> (11,0) -> (0,11).
    Vec2 p = turn.concat(move).apply(Vec2(1, 0));
    // The other order would give (10, 1): the turn takes (1,0) to (0,1), and the move then adds
    // 10.
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 11, 1e-4f);
}
