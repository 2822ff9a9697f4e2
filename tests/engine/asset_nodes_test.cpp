/*
 * Checks sprites, labels and particle emitters by the draw calls they issue and the sizes they
 * report, not by pixels on a screen. The fixture points file lookup at the test assets, loads one
 * sprite sheet and collects warnings, then empties the pool and drops the shared caches so that no
 * state reaches the next test. Direct draws use the identity transform and a renderer that only
 * records, so recorded offsets are in the node's own space. Emitters are stepped by hand, except
 * in the last test, which runs a scene through the harness and director.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "support/harness.h"

using namespace eng;

namespace {

const std::string kAssets = std::string(MQ_TEST_FIXTURES) + "/assets";

// Keeps every draw call so a test can see what a node asked for.
class RecordingRenderer : public Renderer {
  public:
    // Filled by position in the two draw overrides below, so a change in the order of these fields
    // must be made there too.
    struct Call {
        // Null marks a plain rectangle. The pointer is borrowed, so read it only while the texture
        // is still alive.
        const Texture2D* texture;
        Rect source;
        bool rotated;
        Size size;
        AffineTransform transform;
        Color4B tint;
        BlendMode blend;
        bool flipX;
    };
    void beginFrame(const AffineTransform&, Color4B) override {}
    void drawTexture(const Texture2D& texture, const Rect& sourceRect, bool rotated,
                     const Size& size, const AffineTransform& transform, Color4B tint,
                     BlendMode blend, bool flipX) override {
        calls.push_back({&texture, sourceRect, rotated, size, transform, tint, blend, flipX});
    }
    void drawRect(const Size& size, const AffineTransform& transform, Color4B color) override {
        calls.push_back({nullptr, Rect(), false, size, transform, color, BlendMode::Alpha, false});
    }
    void endFrame() override {}
    std::vector<Call> calls;
};

class AssetNodesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FileUtils::getInstance()->setAssetRoot(kAssets);
        // The sink captures this fixture, which is why TearDown replaces it before the fixture
        // goes away.
        log::setSink([this](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warning) warnings += line + "\n";
        });
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // count on the sheet being loaded.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/sheet.plist"));
    }
    void TearDown() override {
        // Nodes waiting in the pool are let go first, while the caches they draw from still exist.
        AutoreleasePool::getInstance().clear();
        SpriteFrameCache::destroyInstance();
        BitmapFont::purgeCache();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
        log::setSink({});
    }
    std::string warnings;
};

}  // namespace

TEST_F(AssetNodesTest, SpriteFromAFileShowsTheWholePicture) {
    Sprite* sprite = Sprite::create("picture.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getSpriteFrame(), nullptr);
    RecordingRenderer r;
    sprite->draw(r, AffineTransform::identity(), 0.5f, Color3B::WHITE);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].source, Rect(0, 0, 30, 20));
    EXPECT_EQ(r.calls[0].size, Size(30, 20));
    // Opacity 0.5 becomes 0.5 * 255 = 127.5, which must round up to 128; cutting off the fraction
    // would give 127.
    EXPECT_EQ(r.calls[0].tint.a, 128);
}

TEST_F(AssetNodesTest, SpriteFactoriesFallBackOrGiveNothing) {
    // A name that is no file but is a frame makes the sprite from the frame.
    Sprite* fromFrameName = Sprite::create("red.png");
    ASSERT_NE(fromFrameName, nullptr);
    EXPECT_EQ(fromFrameName->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png"));
    EXPECT_EQ(Sprite::create("nothing.png"), nullptr);
    EXPECT_EQ(Sprite::create("broken.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_NE(warnings.find("nothing.png"), std::string::npos);

    // An empty sprite draws nothing.
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    RecordingRenderer r;
    empty->draw(r, AffineTransform::identity(), 1, Color3B::WHITE);
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(AssetNodesTest, TrimmedFrameDrawsAtItsOffsetAndMirrorsWhenFlipped) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(sprite, nullptr);
    // The size is the 20x20 of the untrimmed picture, not the 10x8 that is left after trimming, so
    // layout does not depend on how much was trimmed.
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    RecordingRenderer r;
    sprite->draw(r, AffineTransform::identity(), 1, Color3B::WHITE);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].size, Size(10, 8));
    EXPECT_FLOAT_EQ(r.calls[0].transform.tx, 8);  // (20 - 10) / 2 + 3
    EXPECT_FLOAT_EQ(r.calls[0].transform.ty, 4);  // (20 - 8) / 2 - 2
    EXPECT_FALSE(r.calls[0].flipX);

    sprite->setFlippedX(true);
    sprite->setBlendMode(BlendMode::Additive);
    sprite->draw(r, AffineTransform::identity(), 1, Color3B::RED);
    ASSERT_EQ(r.calls.size(), 2u);
    // The space left of the 10-wide piece was 8, so the space right of it was 20 - 8 - 10 = 2;
    // flipping swaps the two.
    EXPECT_FLOAT_EQ(r.calls[1].transform.tx, 2);  // mirrored inside the 20-wide picture
    EXPECT_TRUE(r.calls[1].flipX);
    EXPECT_EQ(r.calls[1].blend, BlendMode::Additive);
    EXPECT_EQ(r.calls[1].tint, Color4B(255, 0, 0, 255));
}

TEST_F(AssetNodesTest, SettingFramesByNameKeepsThePictureWhenTheFrameIsMissing) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("red.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->setSpriteFrame("rotated.png"));
    // Width and height are those of the upright picture, even though the frame is marked as
    // rotated.
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    EXPECT_TRUE(sprite->isTextureRectRotated());
    SpriteFrame* shown = sprite->getSpriteFrame();
    EXPECT_FALSE(sprite->setSpriteFrame("nowhere.png"));
    EXPECT_EQ(sprite->getSpriteFrame(), shown);
    // The cast selects the overload that takes a frame, not the one that takes a name.
    sprite->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_EQ(sprite->getSpriteFrame(), shown);

    // Switching to a whole picture drops the frame.
    EXPECT_TRUE(sprite->setTexture("picture.png"));
    EXPECT_EQ(sprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    EXPECT_FALSE(sprite->setTexture("nothing.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
}

TEST_F(AssetNodesTest, SpriteKeepsItsFrameAliveAfterTheCacheIsEmptied) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("red.png");
    ASSERT_NE(sprite, nullptr);
    // With both caches emptied, the sprite has to keep the frame and its texture alive by itself.
    // The check at the end reads the texture through the recorded pointer, which would dangle
    // otherwise.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    RecordingRenderer r;
    sprite->draw(r, AffineTransform::identity(), 1, Color3B::WHITE);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].texture->getContentSize(), Size(64, 32));
}

// Label metrics with the fixture font: line height 20; '1' and '2' advance 10 with a kerning of
// -2 between "1" and "2"; the space advances 5.
struct LabelCase {
    const char* text;
    // Zero leaves the font at its own size; the loop calls the setter only for values above it.
    float fontSize;
    Size expected;
    std::size_t lines;
};

TEST_F(AssetNodesTest, LabelContentSizeFollowsTextFontSizeAndLines) {
    // Widths add the advances and the kerning of each neighbouring pair: "12" is 10 + 10 - 2 = 18,
    // and at size 40 the scale is 40 / 20 = 2, giving 36x40. The two-line text has lines of 10 and
    // 20, so it is 20 wide and 2 * 20 = 40 high. Empty text still counts as one line, 20 high.
    const LabelCase cases[] = {
        {"12", 0, Size(18, 20), 1},     // kerning applies
        {"21", 0, Size(20, 20), 1},     // but not the other way round
        {"12", 40, Size(36, 40), 1},    // font size 40 doubles a 20-high font
        {"1\n22", 0, Size(20, 40), 2},  // widest line, two lines high
        {"", 0, Size(0, 20), 1},
        {"1x1", 0, Size(20, 20), 1},  // a character the font lacks takes no room
    };
    for (const LabelCase& c : cases) {
        Label* label = Label::createWithBMFont("fonts/digits.fnt", c.text);
        ASSERT_NE(label, nullptr);
        if (c.fontSize > 0) label->setBMFontSize(c.fontSize);
        EXPECT_EQ(label->getContentSize(), c.expected) << c.text;
        EXPECT_EQ(label->getLineCount(), c.lines) << c.text;
    }
}

TEST_F(AssetNodesTest, LabelTextChangesItsSizeAndAFailingFontGivesNothing) {
    Label* label = Label::createWithBMFont("fonts/digits.fnt", "0", TextHAlignment::CENTER);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    label->setString("1212");
    EXPECT_EQ(label->getString(), "1212");
    // Four advances of 10 less the kerning of the two "12" pairs: 40 - 4 = 36. The "21" pair in
    // the middle has none.
    EXPECT_EQ(label->getContentSize(), Size(36, 20));
    EXPECT_EQ(Label::createWithBMFont("fonts/missing.fnt", "1"), nullptr);
    EXPECT_NE(warnings.find("missing.fnt"), std::string::npos);
}

TEST_F(AssetNodesTest, LabelCentresItsTextInsideItsDimensions) {
    Label* label = Label::createWithBMFont("fonts/digits.fnt", "12");
    ASSERT_NE(label, nullptr);
    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setDimensions(100, 50);
    EXPECT_EQ(label->getContentSize(), Size(100, 50));
    RecordingRenderer r;
    label->draw(r, AffineTransform::identity(), 1, Color3B::WHITE);
    ASSERT_EQ(r.calls.size(), 2u);
    // Line of width 18 starts at 41; '1' sits 1 further right. The block's top is at 35 and
    // the glyph (16 high) starts 2 below it.
    EXPECT_FLOAT_EQ(r.calls[0].transform.tx, 42);
    // y grows upwards and the transform holds the glyph's lower edge: the block's top is at (50 +
    // 20) / 2 = 35, so the edge is at 35 - 2 - 16 = 17.
    EXPECT_FLOAT_EQ(r.calls[0].transform.ty, 17);
    EXPECT_EQ(r.calls[0].size, Size(8, 16));
    EXPECT_EQ(r.calls[0].source, Rect(0, 0, 8, 16));
    EXPECT_FLOAT_EQ(r.calls[1].transform.tx, 50);  // 41 + 10 - 2 + 1

    label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::TOP);
    r.calls.clear();
    label->draw(r, AffineTransform::identity(), 1, Color3B::WHITE);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_FLOAT_EQ(r.calls[0].transform.tx, 83);  // 100 - 18 + 1
    EXPECT_FLOAT_EQ(r.calls[0].transform.ty, 32);  // 50 - 2 - 16

    // Setting the content size of a label sets its layout box.
    label->setContentSize(Size(60, 30));
    EXPECT_EQ(label->getDimensions(), Size(60, 30));
    EXPECT_EQ(label->getContentSize(), Size(60, 30));
}

TEST_F(AssetNodesTest, ShrinkMakesTextFitItsBoxButNeverLarger) {
    // Ten advances give 100, and each of the five "12" pairs takes 2 off.
    Label* label = Label::createWithBMFont("fonts/digits.fnt", "1212121212");  // 90 wide
    ASSERT_NE(label, nullptr);
    label->setDimensions(45, 20);
    EXPECT_FLOAT_EQ(label->getRenderingScale(), 1);  // no shrink asked: it overflows
    label->setOverflow(Label::Overflow::SHRINK);
    EXPECT_NEAR(label->getRenderingScale(), 0.5f, 1e-3);
    EXPECT_EQ(label->getContentSize(), Size(45, 20));

    // Short text is not blown up.
    label->setString("1");
    EXPECT_FLOAT_EQ(label->getRenderingScale(), 1);

    // Words wrap to the box; shrinking prefers the largest scale, here one line again.
    label->setString("11 22");  // 45 wide on one line
    label->setDimensions(30, 20);
    // "11 22" measures 20 + 5 + 20 = 45, so one line fits at 30 / 45, about 0.667. Two lines would
    // need 40 of height in a box of 20 and so a scale of 0.5, which is why the single line wins.
    EXPECT_NEAR(label->getRenderingScale(), 30.0f / 45.0f, 1e-3);
    EXPECT_EQ(label->getLineCount(), 1u);

    // The font size is the starting scale of the shrink.
    label->setString("1212121212");
    label->setDimensions(45, 100);
    // Size 10 in a 20-high font starts the scale at 0.5, where the text is 90 * 0.5 = 45 wide and
    // just fits. Halving it again for the box would give 0.25.
    label->setBMFontSize(10);
    EXPECT_NEAR(label->getRenderingScale(), 0.5f, 1e-3);
}

TEST_F(AssetNodesTest, LabelWrapsAtSpacesInsideItsWidth) {
    Label* label = Label::createWithBMFont("fonts/digits.fnt", "11 22 1");
    ASSERT_NE(label, nullptr);
    // A height of 0 lets the box grow with the text. "11 22" needs 45 and "22 1" needs 35, both
    // over 30, so each word takes its own line and the height is 3 * 20 = 60.
    label->setDimensions(30, 0);
    EXPECT_EQ(label->getLineCount(), 3u);
    EXPECT_EQ(label->getContentSize(), Size(30, 60));
}

namespace {

std::vector<Vec2> runSparks(unsigned seed, int frames) {
    // Seeding comes before the emitter is made, so that any random number it draws belongs to the
    // new sequence.
    seedRandom(seed);
    ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
    std::vector<Vec2> positions;
    // A failed load gives an empty list. Two empty lists compare equal, so the caller checks for
    // emptiness before comparing runs.
    if (!sparks) return positions;
    for (int i = 0; i < frames; ++i) sparks->update(1.0f / 60);
    for (const auto& p : sparks->getParticles()) positions.push_back(p.position);
    return positions;
}

}  // namespace

TEST_F(AssetNodesTest, ParticlesRepeatExactlyForTheSameSeed) {
    std::vector<Vec2> a = runSparks(7, 12);
    std::vector<Vec2> b = runSparks(7, 12);
    std::vector<Vec2> c = runSparks(8, 12);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(AssetNodesTest, FiniteEmitterStopsThenRemovesItselfWhenItsParticlesAreGone) {
    seedRandom(1);
    Node* parent = Node::create();
    // The extra reference keeps the parent alive when the pool is cleared at the end; the release
    // on the last line balances it.
    parent->retain();
    ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
    ASSERT_NE(sparks, nullptr);
    parent->addChild(sparks);
    EXPECT_EQ(sparks->getBlendMode(), BlendMode::Additive);
    ASSERT_NE(sparks->getTexture(), nullptr);

    std::size_t most = 0;
    int frame = 0;
    for (; frame < 15; ++frame) {
        sparks->update(1.0f / 60);
        most = std::max(most, sparks->getParticleCount());
    }
    EXPECT_FALSE(sparks->isActive());  // 0.25 s have passed
    // 40 * 0.25 = 10 particles; one fewer is allowed because the fractions added per frame may
    // fall just short. The upper bound below is the emitter's maximum of 20.
    EXPECT_GE(most, 9u);               // 40 a second for a quarter second
    EXPECT_LE(most, 20u);
    EXPECT_EQ(parent->getChildrenCount(), 1u);

    RecordingRenderer r;
    sparks->draw(r, AffineTransform::identity(), 1, Color3B::WHITE);
    ASSERT_EQ(r.calls.size(), sparks->getParticleCount());
    EXPECT_EQ(r.calls[0].blend, BlendMode::Additive);
    EXPECT_EQ(r.calls[0].texture, sparks->getTexture());

    // frame carries on from 15, and the cap of 60 ends the loop if the emitter never leaves. The
    // child count is checked before each update, so the emitter is not stepped after its removal.
    for (; frame < 60 && parent->getChildrenCount() > 0; ++frame) sparks->update(1.0f / 60);
    EXPECT_EQ(parent->getChildrenCount(), 0u);  // the longest life is 0.6 s
    // 0.6 s is 36 frames at 60 a second, with one more for rounding.
    EXPECT_LE(frame, 15 + 37);
    AutoreleasePool::getInstance().clear();
    parent->release();
}

TEST_F(AssetNodesTest, ParticleFilesThatCannotBeReadGiveNothing) {
    EXPECT_EQ(ParticleSystemQuad::create("nothing.plist"), nullptr);
    EXPECT_EQ(ParticleSystemQuad::create("truncated.plist"), nullptr);
    EXPECT_EQ(ParticleSystemQuad::create("sheets/sheet.plist"), nullptr);  // no particles in it
}

TEST_F(AssetNodesTest, EmitterOnTheStageStepsItselfAndLeavesWhenDone) {
    mqtest::Harness harness;
    Scene* scene = Scene::create();
    harness.run(scene);
    ParticleSystemQuad* sparks = ParticleSystemQuad::create("sparks.plist");
    ASSERT_NE(sparks, nullptr);
    sparks->setPosition(100, 100);
    scene->addChild(sparks);
    Sprite* picture = Sprite::create("picture.png");
    ASSERT_NE(picture, nullptr);
    picture->setPosition(200, 300);
    scene->addChild(picture);
    harness.step(6);
    EXPECT_GT(sparks->getParticleCount(), 0u);

    // Drawn through the scene: the sprite's centre lands on its position.
    RecordingRenderer r;
    harness.director()->drawScene(r);
    bool sawPicture = false;
    for (const auto& call : r.calls) {
        if (call.texture == picture->getTexture()) {
            sawPicture = true;
            // (15, 10) is the middle of the 30x20 picture, where the sprite's default anchor sits,
            // so it must land on the node's position.
            EXPECT_EQ(call.transform.apply(Vec2(15, 10)), Vec2(200, 300));
        }
    }
    // Without this the loop would pass even if the picture was never drawn.
    EXPECT_TRUE(sawPicture);

    // The picture is the one child that stays. sparks may be gone after this, so it must not be
    // used again.
    EXPECT_TRUE(harness.stepUntil([&] { return scene->getChildrenCount() == 1; }, 60));
}
