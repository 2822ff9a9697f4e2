// What the software renderer draws: a small scene of a colour layer, transformed sprites from a
// fixture picture, an additive sprite and a label, checked pixel by pixel at known points.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/render/software/software_renderer.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/window/screenshot.h"
#include "support/harness.h"

namespace {

using eng::Color3B;
using eng::Color4B;
using eng::Vec2;

const std::string kFixture = std::string(MQ_TEST_FIXTURES) + "/render/quadrants.png";
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kWhite(255, 255, 255, 255), kBackdrop(20, 40, 60, 255);

// Within a step of rounding per channel.
::testing::AssertionResult near(Color4B got, Color4B want, int tolerance = 3) {
    int d = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b),
                      std::abs(got.a - want.a)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
           << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ","
           << int(want.a) << ")";
}

// The fixture's upright picture is the left 16x16: red top-left, green top-right, blue
// bottom-left, white bottom-right. The right 16x16 holds the same picture stored rotated 90
// degrees clockwise, as a sprite sheet does.
eng::SpriteFrame* frame(bool rotated) {
    eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(kFixture);
    return eng::SpriteFrame::create(texture, eng::Rect(rotated ? 16 : 0, 0, 16, 16), rotated,
                                    Vec2(), eng::Size(16, 16));
}

class RenderTest : public ::testing::Test {
  protected:
    // Design 768x1024 shown in a 384x512 frame: half a pixel per design unit.
    mqtest::Harness harness{eng::Size(384, 512)};
    eng::SoftwareRenderer renderer{384, 512};

    // Draws the running scene and reads the pixel under a design point.
    Color4B at(float x, float y) { return renderer.pixelAtFramePoint(x / 2, y / 2); }
    void draw() { harness.director()->drawScene(renderer); }

    eng::Scene* sceneWithBackdrop() {
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create(kBackdrop));
        return scene;
    }
    // A 64x64 design-unit sprite (16 pixels scaled 4) of the fixture centred on `p`.
    eng::Sprite* quadrants(eng::Node* parent, Vec2 p, bool rotatedFrame = false) {
        eng::Sprite* s = eng::Sprite::createWithSpriteFrame(frame(rotatedFrame));
        s->setScale(4);
        s->setPosition(p);
        parent->addChild(s);
        return s;
    }
    // The four quadrant colours of a 64x64 sprite centred on `p`: TL, TR, BL, BR on screen.
    void expectQuadrants(Vec2 p, Color4B tl, Color4B tr, Color4B bl, Color4B br) {
        EXPECT_TRUE(near(at(p.x - 16, p.y + 16), tl)) << "top-left at " << p.x << "," << p.y;
        EXPECT_TRUE(near(at(p.x + 16, p.y + 16), tr)) << "top-right at " << p.x << "," << p.y;
        EXPECT_TRUE(near(at(p.x - 16, p.y - 16), bl)) << "bottom-left at " << p.x << "," << p.y;
        EXPECT_TRUE(near(at(p.x + 16, p.y - 16), br)) << "bottom-right at " << p.x << "," << p.y;
    }
};

TEST_F(RenderTest, SpritesFollowScaleRotationFlipAndSheetRotation) {
    eng::Scene* scene = sceneWithBackdrop();
    quadrants(scene, Vec2(100, 100));
    // Turned a quarter clockwise: the top-left corner goes to the top-right.
    quadrants(scene, Vec2(250, 100))->setRotation(90);
    quadrants(scene, Vec2(400, 100))->setFlippedX(true);
    // Stored rotated in the sheet, drawn upright.
    quadrants(scene, Vec2(550, 100), true);
    // Negative scale mirrors vertically; nested in a turned parent the turns add up.
    quadrants(scene, Vec2(100, 300))->setScaleY(-4);
    eng::Node* parent = eng::Node::create();
    parent->setPosition(400, 300);
    parent->setRotation(90);
    scene->addChild(parent);
    quadrants(parent, Vec2(0, 0))->setRotation(90);
    harness.run(scene);
    draw();

    expectQuadrants(Vec2(100, 100), kRed, kGreen, kBlue, kWhite);
    expectQuadrants(Vec2(250, 100), kBlue, kRed, kWhite, kGreen);
    expectQuadrants(Vec2(400, 100), kGreen, kRed, kWhite, kBlue);
    expectQuadrants(Vec2(550, 100), kRed, kGreen, kBlue, kWhite);
    expectQuadrants(Vec2(100, 300), kBlue, kWhite, kRed, kGreen);
    expectQuadrants(Vec2(400, 300), kWhite, kBlue, kGreen, kRed);
    // Outside every sprite the backdrop shows.
    EXPECT_TRUE(near(at(175, 100), kBackdrop));
    EXPECT_TRUE(near(at(100, 140), kBackdrop));
}

TEST_F(RenderTest, TintOpacityCascadeAndAdditiveBlending) {
    eng::Scene* scene = sceneWithBackdrop();
    quadrants(scene, Vec2(100, 100))->setColor(Color3B(255, 0, 0));
    // Half opacity on a parent that cascades it fades the child.
    eng::Node* fading = eng::Node::create();
    fading->setOpacity(128);
    fading->setCascadeOpacityEnabled(true);
    scene->addChild(fading);
    // A parent that does not (the default) leaves its child as it is.
    eng::Node* hidden = eng::Node::create();
    hidden->setOpacity(0);
    hidden->setPosition(0, 200);
    scene->addChild(hidden);
    quadrants(hidden, Vec2(100, 100));
    quadrants(fading, Vec2(250, 100));
    quadrants(scene, Vec2(400, 100))->setBlendMode(eng::BlendMode::Additive);
    eng::Sprite* faintAdd = quadrants(scene, Vec2(550, 100));
    faintAdd->setBlendMode(eng::BlendMode::Additive);
    faintAdd->setOpacity(128);
    harness.run(scene);
    draw();

    // Tint multiplies: white becomes red, green becomes black.
    expectQuadrants(Vec2(100, 100), kRed, Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255), kRed);
    float k = 128.0f / 255.0f;
    auto mix = [&](Color4B c) {
        return Color4B(std::uint8_t(std::lround(c.r * k + kBackdrop.r * (1 - k))),
                       std::uint8_t(std::lround(c.g * k + kBackdrop.g * (1 - k))),
                       std::uint8_t(std::lround(c.b * k + kBackdrop.b * (1 - k))), 255);
    };
    expectQuadrants(Vec2(250, 100), mix(kRed), mix(kGreen), mix(kBlue), mix(kWhite));
    expectQuadrants(Vec2(100, 300), kRed, kGreen, kBlue, kWhite);
    // Additive: the backdrop shows through and adds up (clamped at 255).
    expectQuadrants(Vec2(400, 100), Color4B(255, 40, 60, 255), Color4B(20, 255, 60, 255),
                    Color4B(20, 40, 255, 255), kWhite);
    EXPECT_TRUE(near(at(550 - 16, 100 + 16), Color4B(20 + 128, 40, 60, 255)));
}

TEST_F(RenderTest, GlobalThenLocalZOrder) {
    eng::Scene* scene = sceneWithBackdrop();
    // Added last but with a lower global order: drawn under the backdrop, so hidden.
    eng::Sprite* under = quadrants(scene, Vec2(100, 100));
    under->setGlobalZOrder(-1);
    // Among siblings, the higher local order is drawn on top whatever the order of adding.
    auto* top = eng::LayerColor::create(Color4B(0, 255, 0, 255), 40, 40);
    auto* bottom = eng::LayerColor::create(Color4B(255, 0, 0, 255), 40, 40);
    top->setPosition(300, 300);
    bottom->setPosition(320, 320);
    scene->addChild(top, 2);
    scene->addChild(bottom, 1);
    // A child with negative local order is drawn under its parent.
    auto* parent = eng::LayerColor::create(Color4B(0, 0, 255, 255), 40, 40);
    parent->setPosition(500, 300);
    scene->addChild(parent);
    auto* behind = eng::LayerColor::create(Color4B(255, 255, 255, 255), 40, 40);
    parent->addChild(behind, -1);
    harness.run(scene);
    draw();

    EXPECT_TRUE(near(at(100, 100), kBackdrop));
    EXPECT_TRUE(near(at(330, 330), kGreen));
    EXPECT_TRUE(near(at(350, 350), kRed));
    EXPECT_TRUE(near(at(520, 320), kBlue));
}

TEST_F(RenderTest, LabelGlyphsTakeTheLabelColour) {
    eng::Scene* scene = sceneWithBackdrop();
    eng::Label* label =
        eng::Label::createWithBMFont(std::string(MQ_TEST_FIXTURES) + "/render/quad.fnt", "AA");
    ASSERT_NE(label, nullptr);
    label->setScale(4);
    label->setColor(Color3B(255, 255, 0));
    label->setPosition(300, 300);
    scene->addChild(label);
    harness.run(scene);
    draw();

    // Two 8x8 white glyphs scaled 4: 64x32 design units centred on the label's position.
    EXPECT_TRUE(near(at(300 - 16, 300), Color4B(255, 255, 0, 255)));
    EXPECT_TRUE(near(at(300 + 16, 300), Color4B(255, 255, 0, 255)));
    EXPECT_TRUE(near(at(300 + 40, 300), kBackdrop));
    EXPECT_TRUE(near(at(300, 300 + 24), kBackdrop));
    eng::BitmapFont::purgeCache();
}

TEST_F(RenderTest, ScreenshotWritesThePictureOfTheFrame) {
    eng::Scene* scene = sceneWithBackdrop();
    quadrants(scene, Vec2(100, 100));
    harness.run(scene);
    std::string path = ::testing::TempDir() + "render_test_shot.png";
    std::remove(path.c_str());
    ASSERT_TRUE(eng::takeScreenshot(path, 3));

    // Read back through the engine's own decoder.
    auto* shot = new eng::Texture2D();
    ASSERT_TRUE(shot->initWithFile(path));
    EXPECT_EQ(shot->getPixelsWide(), 384);
    EXPECT_EQ(shot->getPixelsHigh(), 512);
    const auto& px = shot->getPixels();
    auto pixel = [&](int x, int yFromBottom) {
        std::size_t i = (std::size_t(511 - yFromBottom) * 384 + std::size_t(x)) * 4;
        return Color4B(px[i], px[i + 1], px[i + 2], px[i + 3]);
    };
    EXPECT_TRUE(near(pixel((100 - 16) / 2, (100 + 16) / 2), kRed));
    EXPECT_TRUE(near(pixel(300, 400), kBackdrop));
    shot->release();

    mqtest::LogCapture log;
    EXPECT_FALSE(eng::takeScreenshot("/nonexistent-dir/shot.png"));
    EXPECT_TRUE(log.contains("cannot write", eng::LogLevel::Error));
}

// Where the address space can be capped (not under AddressSanitizer, which reserves terabytes),
// a picture that does not fit is a logged failure, not an uncaught exception.
TEST_F(RenderTest, AScreenshotWithNoMemoryForItsPictureFailsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address space cannot be capped under AddressSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address space cannot be capped under AddressSanitizer";
#endif
#endif
    harness.run(sceneWithBackdrop());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Room for what runs now and some, not for 8192x8192 pixels (256 MiB).
        long pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        rlimit cap{};
        cap.rlim_cur = cap.rlim_max = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (64u << 20);
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &cap) != 0) ::_exit(3);
        harness.director()->setFrameSize(eng::Size(8192, 8192));
        mqtest::LogCapture log;
        bool written = eng::takeScreenshot(::testing::TempDir() + "render_test_huge.png");
        ::_exit(!written && log.contains("no memory for a 8192x8192 picture", eng::LogLevel::Error)
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
