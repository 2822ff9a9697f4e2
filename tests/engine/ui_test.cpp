#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/render/renderer.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/loading_bar.h"
#include "support/harness.h"

namespace {

using eng::Button;
using eng::LoadingBar;
using eng::Rect;
using eng::Size;
using eng::Vec2;
using Type = Button::TouchEventType;

class RecordingRenderer : public eng::Renderer {
  public:
    struct Call {
        Rect source;
        Size size;
        eng::AffineTransform transform;
        bool flipX;
    };
    void beginFrame(const eng::AffineTransform&, eng::Color4B) override {}
    void drawTexture(const eng::Texture2D&, const Rect& source, bool, const Size& size,
                     const eng::AffineTransform& transform, eng::Color4B, eng::BlendMode,
                     bool flipX) override {
        calls.push_back({source, size, transform, flipX});
    }
    void drawRect(const Size&, const eng::AffineTransform&, eng::Color4B) override {}
    void endFrame() override {}
    std::vector<Call> calls;
};

// Sheet frames of given sizes, as the game's sprite sheets give them.
void addFrame(const std::string& name, int w, int h) {
    auto* texture = new eng::Texture2D();
    texture->initWithRgba(w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 255));
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(
        eng::SpriteFrame::create(texture, Rect(0, 0, float(w), float(h))), name);
    texture->release();
}

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        addFrame("btn.png", 100, 40);
        addFrame("btn_down.png", 50, 20);
        addFrame("btn_off.png", 100, 40);
        addFrame("bar.png", 200, 10);
        scene_ = eng::Scene::create();
        layer_ = eng::Layer::create();
        scene_->addChild(layer_);
        harness_.run(scene_);
    }
    void TearDown() override { eng::SpriteFrameCache::getInstance()->removeSpriteFrames(); }

    // A button centred at (200, 300) recording what it reports.
    Button* addButton() {
        Button* b =
            Button::create("btn.png", "btn_down.png", "btn_off.png", Button::TextureResType::PLIST);
        b->setPosition(200, 300);
        b->addTouchEventListener([this](eng::Ref*, Type t) { events_.push_back(t); });
        b->addClickEventListener([this](eng::Ref*) { ++clicks_; });
        layer_->addChild(b);
        return b;
    }

    mqtest::Harness harness_;
    eng::Scene* scene_ = nullptr;
    eng::Layer* layer_ = nullptr;
    std::vector<Type> events_;
    int clicks_ = 0;
};

TEST_F(UiTest, ButtonReportsPressAndReleaseOverItAndClicks) {
    Button* b = addButton();
    EXPECT_EQ(b->getContentSize(), Size(100, 40));  // the normal picture's
    EXPECT_TRUE(harness_.touchBegan(Vec2(230, 310)));
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(b->getShownPicture()->getContentSize(), Size(50, 20));  // the pressed picture
    harness_.touchMoved(Vec2(240, 305));
    EXPECT_TRUE(harness_.touchEnded(Vec2(240, 305)));
    EXPECT_EQ(events_, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::ENDED}));
    EXPECT_EQ(clicks_, 1);
    EXPECT_FALSE(b->isHighlighted());
}

TEST_F(UiTest, ButtonReleasedElsewhereIsCancelledWithoutAClick) {
    addButton();
    harness_.touchBegan(Vec2(200, 300));
    harness_.touchMoved(Vec2(400, 300));
    harness_.touchEnded(Vec2(400, 300));
    EXPECT_EQ(events_.back(), Type::CANCELED);
    EXPECT_EQ(clicks_, 0);
}

TEST_F(UiTest, ButtonSwallowsItsTouchesAndLetsOthersThrough) {
    Button* b = addButton();
    int below = 0;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&below](eng::Touch*, eng::Event*) {
        ++below;
        return true;
    };
    harness_.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                      layer_);
    EXPECT_TRUE(b->isSwallowTouches());
    harness_.tap(Vec2(200, 300));
    EXPECT_EQ(below, 0);
    harness_.tap(Vec2(600, 600));  // off the button
    EXPECT_EQ(below, 1);
    EXPECT_EQ(clicks_, 1);
}

TEST_F(UiTest, DisabledOrHiddenButtonTakesNoTouch) {
    Button* b = addButton();
    b->setEnabled(false);
    EXPECT_EQ(b->getShownPicture()->getContentSize(), Size(100, 40));
    EXPECT_FALSE(harness_.tap(Vec2(200, 300)));
    b->setEnabled(true);
    layer_->setVisible(false);
    EXPECT_FALSE(harness_.tap(Vec2(200, 300)));
    layer_->setVisible(true);
    b->setTouchEnabled(false);
    EXPECT_FALSE(harness_.tap(Vec2(200, 300)));
    b->setTouchEnabled(true);
    EXPECT_TRUE(harness_.tap(Vec2(200, 300)));
    EXPECT_EQ(clicks_, 1);
}

TEST_F(UiTest, ButtonHitFollowsAnchorScaleAndFlip) {
    Button* b = addButton();
    // Anchored at the middle of its top edge, halved and mirrored, as the pause button is.
    b->setAnchorPoint(Vec2(0.5f, 1.0f));
    b->setScale(0.5f);
    b->setFlippedX(true);
    EXPECT_EQ(b->getBoundingBox(), Rect(175, 280, 50, 20));
    EXPECT_FALSE(harness_.tap(Vec2(200, 310)));  // above the top edge now
    EXPECT_FALSE(harness_.tap(Vec2(230, 290)));  // beyond the halved width
    EXPECT_TRUE(harness_.tap(Vec2(220, 285)));
    EXPECT_EQ(clicks_, 1);

    RecordingRenderer renderer;
    b->visit(renderer, eng::AffineTransform::identity(), 1, eng::Color3B::WHITE);
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_TRUE(renderer.calls[0].flipX);
}

TEST_F(UiTest, ButtonComesBackToTouchesAfterLeavingTheStage) {
    Button* b = addButton();
    b->retain();
    b->removeFromParent();  // clean-up drops its listener
    layer_->addChild(b);
    b->release();
    EXPECT_TRUE(harness_.tap(Vec2(200, 300)));
    EXPECT_EQ(clicks_, 1);
}

TEST_F(UiTest, PressZoomDrawsThePressedPictureLarger) {
    Button* b = addButton();
    EXPECT_FLOAT_EQ(b->getPictureScale(), 1);
    b->setPressedActionEnabled(true);
    harness_.touchBegan(Vec2(200, 300));
    EXPECT_FLOAT_EQ(b->getPictureScale(), 1.1f);
    RecordingRenderer renderer;
    b->visit(renderer, eng::AffineTransform::identity(), 1, eng::Color3B::WHITE);
    ASSERT_EQ(renderer.calls.size(), 1u);
    // The 50 x 20 pressed picture covers the 100 x 40 button, 1.1 times, about its centre.
    const eng::AffineTransform& t = renderer.calls[0].transform;
    EXPECT_NEAR(t.a, 2.2f, 1e-4);
    EXPECT_NEAR(t.apply(Vec2(25, 10)).x, 200, 1e-3);
    EXPECT_NEAR(t.apply(Vec2(25, 10)).y, 300, 1e-3);
    harness_.touchEnded(Vec2(200, 300));
    EXPECT_FLOAT_EQ(b->getPictureScale(), 1);
}

TEST_F(UiTest, ButtonWithAMissingPictureStillWorks) {
    mqtest::LogCapture log;
    Button* b = Button::create("no-such.png", "", "", Button::TextureResType::PLIST);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(log.contains("no-such.png", eng::LogLevel::Warning));
    EXPECT_EQ(b->getShownPicture(), nullptr);
    b->setContentSize(Size(30, 30));
    b->loadTextureNormal("btn.png", Button::TextureResType::PLIST);
    EXPECT_EQ(b->getContentSize(), Size(30, 30));  // a size set by hand is kept
    RecordingRenderer renderer;
    b->visit(renderer, eng::AffineTransform::identity(), 1, eng::Color3B::WHITE);
    EXPECT_EQ(renderer.calls.size(), 1u);
}

TEST_F(UiTest, LoadingBarShowsItsLeftPartByPercent) {
    LoadingBar* bar = LoadingBar::create("bar.png", 0);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(200, 10));
    struct Case {
        float percent;
        float kept;
        float shownWidth;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    mqtest::LogCapture log;
    for (Case c : {Case{0, 0, 0}, Case{25, 25, 50}, Case{65.5f, 65.5f, 131}, Case{100, 100, 200},
                   Case{140, 100, 200}, Case{-3, 0, 0}, Case{nan, 0, 0}, Case{inf, 100, 200}}) {
        bar->setPercent(c.percent);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.kept) << c.percent;
        RecordingRenderer renderer;
        bar->visit(renderer, eng::AffineTransform::identity(), 1, eng::Color3B::WHITE);
        if (c.shownWidth == 0) {
            EXPECT_TRUE(renderer.calls.empty()) << c.percent;
            continue;
        }
        ASSERT_EQ(renderer.calls.size(), 1u) << c.percent;
        EXPECT_FLOAT_EQ(renderer.calls[0].source.size.width, c.shownWidth) << c.percent;
        EXPECT_FLOAT_EQ(renderer.calls[0].size.width, c.shownWidth) << c.percent;
        EXPECT_FLOAT_EQ(renderer.calls[0].source.origin.x, 0);
        // Drawn from the bar's left edge (anchor at the centre, at the origin).
        EXPECT_FLOAT_EQ(renderer.calls[0].transform.tx, -100);
    }
    EXPECT_TRUE(log.contains("not a number", eng::LogLevel::Warning));
}

TEST_F(UiTest, LoadingBarWithoutItsPictureDrawsNothing) {
    mqtest::LogCapture log;
    LoadingBar* bar = LoadingBar::create("missing-bar.png", 50);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size());
    EXPECT_FLOAT_EQ(bar->getPercent(), 50);
    RecordingRenderer renderer;
    bar->visit(renderer, eng::AffineTransform::identity(), 1, eng::Color3B::WHITE);
    EXPECT_TRUE(renderer.calls.empty());
}

}  // namespace
