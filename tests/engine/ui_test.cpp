/*
 * Drives the button, loading bar and page view as a player would, with touches and stepped time
 * from the harness, and checks their state, the events their listeners report and what they draw.
 * Each test starts with a new scene and one layer, to which the widgets are added; the page view
 * tests extend that fixture with a view of three pages. Touch points use the same coordinates as
 * node positions, with y growing upwards. Drawing is checked by visiting a widget with a renderer
 * that only records its texture calls.
 */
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
#include "engine/ui/page_view.h"
#include "support/harness.h"

namespace {

using eng::Button;
using eng::LoadingBar;
using eng::Rect;
using eng::Size;
using eng::Vec2;
using Type = Button::TouchEventType;

// Keeps the texture draws and ignores rectangles and frame boundaries, so the size of calls is the
// number of pictures drawn. It never clears itself; tests use a new one for each visit they want
// to inspect.
class RecordingRenderer : public eng::Renderer {
  public:
    // Copies of the arguments, which stay valid after the visit. The source rectangle is the part
    // taken from the texture, size is how large it is drawn before the transform is applied.
    struct Call {
        Rect source;
        Size size;
        eng::AffineTransform transform;
        bool flipX;
        eng::Color4B color;
    };
    void beginFrame(const eng::AffineTransform&, eng::Color4B) override {}
    void drawTexture(const eng::Texture2D&, const Rect& source, bool, const Size& size,
                     const eng::AffineTransform& transform, eng::Color4B color, eng::BlendMode,
                     bool flipX) override {
        // The braces fill Call in the order its fields are declared, with flipX before color,
        // although the parameters come the other way round. Reordering the fields means changing
        // this line too.
        calls.push_back({source, size, transform, flipX, color});
    }
    void drawRect(const Size&, const eng::AffineTransform&, eng::Color4B) override {}
    void endFrame() override {}
    std::vector<Call> calls;
};

// Sheet frames of given sizes, as the game's sprite sheets give them.
using mqtest::addFrame;

// The listeners set up in addButton write into events_ and clicks_, so a test touches the screen
// and then reads these. Both collect over the whole test, and counts checked late include the
// earlier touches.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The frames have to be in the cache before a widget asks for them by name. The pressed
        // picture has a size of its own, so that a test can tell by size that it is the one shown.
        addFrame("btn.png", 100, 40);
        addFrame("btn_down.png", 50, 20);
        addFrame("btn_off.png", 100, 40);
        addFrame("bar.png", 200, 10);
        scene_ = eng::Scene::create();
        layer_ = eng::Layer::create();
        scene_->addChild(layer_);
        harness_.run(scene_);
    }
    // The frame cache is one shared instance that outlives the fixture, so frames left in it would
    // still be found by the next test.
    void TearDown() override { eng::SpriteFrameCache::getInstance()->removeSpriteFrames(); }

    // A button centred at (200, 300) recording what it reports.
    Button* addButton() {
        // All three pictures are given here; tests of missing pictures create their own button
        // instead.
        Button* b =
            Button::create("btn.png", "btn_down.png", "btn_off.png", Button::TextureResType::PLIST);
        b->setPosition(200, 300);
        // Touch events and clicks are recorded apart, because a release can end a touch without
        // being a click.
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

// The button covers x 150 to 250 and y 280 to 320, so every point used here is on it. A release
// over the button gives both an ENDED event and a click.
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

// x 400 is far beyond the button's right edge at 250. Where the finger is on release decides the
// outcome: CANCELED takes the place of ENDED and no click follows.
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
    // Returning true claims the touch, so this listener would count any tap that gets past the
    // button.
    listener->onTouchBegan = [&below](eng::Touch*, eng::Event*) {
        ++below;
        return true;
    };
    // Tied to the layer, the button's parent. In scene graph order the child is offered a touch
    // before its parent, so the button can swallow it first.
    harness_.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                      layer_);
    EXPECT_TRUE(b->isSwallowTouches());
    harness_.tap(Vec2(200, 300));
    EXPECT_EQ(below, 0);
    harness_.tap(Vec2(600, 600));  // off the button
    EXPECT_EQ(below, 1);
    // Still one click: the tap off the button reached the layer and did not count for the button.
    EXPECT_EQ(clicks_, 1);
}

// Three separate ways to refuse touches, each undone before the next is tried, so that each is
// shown to be enough by itself. The final tap proves that all were undone, and the single click
// that no refused tap was counted.
TEST_F(UiTest, DisabledOrHiddenButtonTakesNoTouch) {
    Button* b = addButton();
    b->setEnabled(false);
    EXPECT_EQ(b->getShownPicture()->getContentSize(), Size(100, 40));
    EXPECT_FALSE(harness_.tap(Vec2(200, 300)));
    b->setEnabled(true);
    // Hides the parent, not the button: a button under a hidden ancestor must not react either.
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
    // The halved button is 50 x 20. With the anchor in the middle of its top edge at (200, 300),
    // it reaches from 200 - 25 = 175 to 225 across and from 300 - 20 = 280 up to 300. Mirroring
    // does not move the box.
    EXPECT_EQ(b->getBoundingBox(), Rect(175, 280, 50, 20));
    // This point and the next were both on the button before the anchor and scale changed, so they
    // would still hit if the test used the old box.
    EXPECT_FALSE(harness_.tap(Vec2(200, 310)));  // above the top edge now
    EXPECT_FALSE(harness_.tap(Vec2(230, 290)));  // beyond the halved width
    EXPECT_TRUE(harness_.tap(Vec2(220, 285)));
    EXPECT_EQ(clicks_, 1);

    RecordingRenderer renderer;
    b->visit(renderer, eng::AffineTransform::identity(), 1, eng::Color3B::WHITE);
    ASSERT_EQ(renderer.calls.size(), 1u);
    // Mirroring arrives as a flag on the draw call, which a real renderer has to honour.
    EXPECT_TRUE(renderer.calls[0].flipX);
}

TEST_F(UiTest, ButtonComesBackToTouchesAfterLeavingTheStage) {
    Button* b = addButton();
    // Taking the button off its parent drops the parent's reference, which could be the last one.
    // The extra reference keeps it alive until the layer holds it again, and is then given back.
    b->retain();
    b->removeFromParent();  // clean-up drops its listener
    layer_->addChild(b);
    b->release();
    EXPECT_TRUE(harness_.tap(Vec2(200, 300)));
    EXPECT_EQ(clicks_, 1);
}

TEST_F(UiTest, PressZoomDrawsThePressedPictureLarger) {
    Button* b = addButton();
    // The zoom is off until setPressedActionEnabled turns it on.
    EXPECT_FLOAT_EQ(b->getPictureScale(), 1);
    b->setPressedActionEnabled(true);
    harness_.touchBegan(Vec2(200, 300));
    EXPECT_FLOAT_EQ(b->getPictureScale(), 1.1f);
    RecordingRenderer renderer;
    b->visit(renderer, eng::AffineTransform::identity(), 1, eng::Color3B::WHITE);
    ASSERT_EQ(renderer.calls.size(), 1u);
    // The 50 x 20 pressed picture covers the 100 x 40 button, 1.1 times, about its centre.
    const eng::AffineTransform& t = renderer.calls[0].transform;
    // The picture is 50 wide and the button 100, so it is stretched by 2, then by the zoom: 2 *
    // 1.1 = 2.2.
    EXPECT_NEAR(t.a, 2.2f, 1e-4);
    // The picture's centre has to land on the button's centre; zooming about a corner would shift
    // it.
    EXPECT_NEAR(t.apply(Vec2(25, 10)).x, 200, 1e-3);
    EXPECT_NEAR(t.apply(Vec2(25, 10)).y, 300, 1e-3);
    harness_.touchEnded(Vec2(200, 300));
    EXPECT_FLOAT_EQ(b->getPictureScale(), 1);
}

// A picture that cannot be found costs a warning, not the button: create still returns a node, and
// a picture loaded later is drawn.
TEST_F(UiTest, ButtonWithAMissingPictureStillWorks) {
    mqtest::LogCapture log;
    Button* b = Button::create("no-such.png", "", "", Button::TextureResType::PLIST);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(log.contains("no-such.png", eng::LogLevel::Warning));
    EXPECT_EQ(b->getShownPicture(), nullptr);
    // Has to come before the load below, since the point is that a later picture does not replace
    // this size.
    b->setContentSize(Size(30, 30));
    b->loadTextureNormal("btn.png", Button::TextureResType::PLIST);
    EXPECT_EQ(b->getContentSize(), Size(30, 30));  // a size set by hand is kept
    RecordingRenderer renderer;
    b->visit(renderer, eng::AffineTransform::identity(), 1, eng::Color3B::WHITE);
    EXPECT_EQ(renderer.calls.size(), 1u);
}

// The percentage is limited to 0 to 100 and the bar shows that share of its 200 width from the
// left: 65.5 gives 131. Infinity counts as 100, while NaN becomes 0 with a warning; NaN compares
// false with both limits, so comparing alone would not catch it.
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
        // At zero the bar makes no draw call at all, instead of one with no width. Skipping the
        // rest also avoids indexing an empty list.
        if (c.shownWidth == 0) {
            EXPECT_TRUE(renderer.calls.empty()) << c.percent;
            continue;
        }
        ASSERT_EQ(renderer.calls.size(), 1u) << c.percent;
        // Source and drawn width shrink together, so the picture is cut off at the right and not
        // squeezed.
        EXPECT_FLOAT_EQ(renderer.calls[0].source.size.width, c.shownWidth) << c.percent;
        EXPECT_FLOAT_EQ(renderer.calls[0].size.width, c.shownWidth) << c.percent;
        EXPECT_FLOAT_EQ(renderer.calls[0].source.origin.x, 0);
        // Drawn from the bar's left edge (anchor at the centre, at the origin).
        EXPECT_FLOAT_EQ(renderer.calls[0].transform.tx, -100);
    }
    EXPECT_TRUE(log.contains("not a number", eng::LogLevel::Warning));
}

// Without its picture the bar has no size and draws nothing, but it still exists and keeps its
// percentage, so callers can go on updating it.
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

TEST_F(UiTest, DisabledButtonWithoutItsPictureShowsTheNormalOneGreyed) {
    Button* b = Button::create("btn.png", "", "", Button::TextureResType::PLIST);
    layer_->addChild(b);
    // Draws into a new recorder every time, so the colour is that of the current state. The empty
    // check keeps a button that drew nothing from indexing an empty list.
    auto drawnColour = [&] {
        RecordingRenderer renderer;
        b->visit(renderer, eng::AffineTransform::identity(), 1, eng::Color3B::WHITE);
        return renderer.calls.empty() ? eng::Color4B() : renderer.calls[0].color;
    };
    EXPECT_EQ(drawnColour(), eng::Color4B(255, 255, 255, 255));
    b->setEnabled(false);
    // With no disabled picture the normal one is tinted darker; its opacity stays full.
    EXPECT_EQ(drawnColour(), eng::Color4B(110, 110, 110, 255));
    EXPECT_FALSE(harness_.tap(b->getPosition()));
}

// Three pages of 400 x 300 in a view at (100, 100); each page holds a button at its centre.
class PageViewTest : public UiTest {
  protected:
    // The base set-up has to run first: it registers the button frames and creates the layer used
    // below.
    void SetUp() override {
        UiTest::SetUp();
        view_ = eng::PageView::create();
        view_->setContentSize(Size(400, 300));
        view_->setPosition(100, 100);
        for (int i = 0; i < 3; ++i) {
            eng::Layout* page = eng::Layout::create();
            page->setContentSize(Size(400, 300));
            Button* b = Button::create("btn.png", "", "", Button::TextureResType::PLIST);
            // The position is relative to the page. For the page in view, that puts the button at
            // (100 + 200, 100 + 150) = (300, 250) on the screen.
            b->setPosition(200, 150);
            // The index is captured by value, so each button reports its own page.
            b->addClickEventListener([this, i](eng::Ref*) { pressed_.push_back(i); });
            page->addChild(b);
            view_->addPage(page);
        }
        view_->addEventListener([this](eng::Ref*, eng::PageView::EventType) {
            // Records the index at the moment of the report, so turns_ lists the pages arrived at,
            // in order.
            turns_.push_back(view_->getCurrentPageIndex());
        });
        layer_->addChild(view_);
        harness_.step();
    }
    // Lets a scroll arrive.
    void settle() { harness_.stepSeconds(view_->getScrollDuration() + 0.05); }

    eng::PageView* view_ = nullptr;
    std::vector<int> pressed_;
    std::vector<int> turns_;
};

TEST_F(PageViewTest, PagesStandOneWidthApart) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(view_->getPage(i)->getPosition(), Vec2(400.0f * float(i), 0)) << i;
    // An index one past the last page gives null.
    EXPECT_EQ(view_->getPage(3), nullptr);
    EXPECT_EQ(view_->getTurnDistance(), 80);  // a fifth of the width
}

// A drag turns the page once it reaches the turn distance of 80: 150 does, while 40 and 60 let the
// page slide back. Dragging left goes to the next page, right to the previous one. The index
// changes on release, but the report waits for the scroll to arrive, and a page that slides back
// reports nothing.
TEST_F(PageViewTest, SwipeTurnsOnePageAndReportsOnArrival) {
    struct Case {
        float dx;       // the drag, from the middle of the view's empty lower part
        int landsOn;    // from page 1
        bool reported;  // a turn report on arrival
    };
    for (const Case& c :
         {Case{-150, 2, true}, Case{150, 0, true}, Case{-40, 1, false}, Case{60, 1, false}}) {
        // Each case starts on page 1 by a jump that reports nothing; clearing the list leaves just
        // this case's turns.
        view_->setCurrentPageIndex(1);
        turns_.clear();
        // y 130 is below the buttons, which span 230 to 270, so this tests the view's own drag.
        harness_.drag(Vec2(300, 130), Vec2(300 + c.dx, 130));
        EXPECT_EQ(view_->getCurrentPageIndex(), c.landsOn) << c.dx;
        EXPECT_TRUE(turns_.empty()) << "reported before arriving, drag " << c.dx;
        settle();
        // Offsets are negative, as pages move left: page 2 stands at -800.
        EXPECT_FLOAT_EQ(view_->getPagesOffset(), -400.0f * float(c.landsOn)) << c.dx;
        EXPECT_EQ(turns_, c.reported ? std::vector<int>{c.landsOn} : std::vector<int>{}) << c.dx;
    }
    // No page beyond the ends: a drag past the last page stays on it.
    view_->setCurrentPageIndex(2);
    turns_.clear();
    harness_.drag(Vec2(450, 130), Vec2(150, 130));
    settle();
    EXPECT_EQ(view_->getCurrentPageIndex(), 2);
    EXPECT_TRUE(turns_.empty());
    EXPECT_TRUE(pressed_.empty());
}

TEST_F(PageViewTest, DragFromAButtonTurnsThePageAndTheButtonDoesNotAct) {
    // The button of page 0 sits at (300, 250) on the screen.
    harness_.tap(Vec2(300, 250));
    // A plain tap goes through to the button and leaves the pages where they are.
    EXPECT_EQ(pressed_, std::vector<int>{0});
    EXPECT_EQ(view_->getPagesOffset(), 0);

    // 160 to the left, past the turn distance. The view takes the touch over from the button it
    // began on, so the button must not click.
    harness_.drag(Vec2(300, 250), Vec2(140, 250));
    EXPECT_EQ(pressed_, std::vector<int>{0}) << "the dragged button acted";
    settle();
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);
    EXPECT_EQ(turns_, std::vector<int>{1});
    // A finger that wobbles less than the drag distance still presses the button.
    harness_.touchBegan(Vec2(300, 250));
    // About 6 units of movement. Page 1 now stands where page 0 was, so the same spot presses its
    // button.
    harness_.touchMoved(Vec2(306, 252));
    harness_.touchEnded(Vec2(306, 252));
    EXPECT_EQ(pressed_, (std::vector<int>{0, 1}));
    EXPECT_EQ(view_->getPagesOffset(), -400);
}

TEST_F(PageViewTest, ScrollToPageTakesItsTimeAndClampsTheIndex) {
    view_->scrollToPage(2, 0.25f);
    // A second press counts from the target page and not from the one still on screen.
    EXPECT_EQ(view_->getCurrentPageIndex(), 2);  // at once, for a second press
    harness_.stepSeconds(0.1);
    EXPECT_TRUE(view_->isScrolling());
    // 0.1 s into a 0.25 s scroll the pages are between the start and page 2 at -800.
    EXPECT_LT(view_->getPagesOffset(), 0);
    EXPECT_GT(view_->getPagesOffset(), -800);
    harness_.stepSeconds(0.2);
    EXPECT_FALSE(view_->isScrolling());
    EXPECT_EQ(view_->getPagesOffset(), -800);
    EXPECT_EQ(turns_, std::vector<int>{2});

    // 7 is limited to 2, which is already current, so there is no turn.
    view_->scrollToPage(7, 0.25f);  // beyond the last page: stays on it, nothing to report
    settle();
    EXPECT_EQ(view_->getCurrentPageIndex(), 2);
    EXPECT_EQ(turns_, std::vector<int>{2});
    // The report comes within the call; no time has to pass for it.
    view_->scrollToPage(-3, 0);  // no time: a jump, still a turn
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
    EXPECT_EQ(turns_, (std::vector<int>{2, 0}));
    view_->setCurrentPageIndex(1);  // a silent jump
    EXPECT_EQ(view_->getPagesOffset(), -400);
    EXPECT_EQ(turns_, (std::vector<int>{2, 0}));
}

// The view covers 100 to 500 across and 100 to 400 up. The second point is on no button but is
// still taken, as a drag may begin there.
TEST_F(PageViewTest, TouchesOutsideTheViewAreNotTaken) {
    EXPECT_FALSE(harness_.tap(Vec2(50, 50)));
    EXPECT_TRUE(harness_.tap(Vec2(150, 130)));
}

}  // namespace
