/*
 * Drives the custom button and the popup layer with simulated taps, drags and key presses, and
 * judges them by who heard each event. A base layer lies at the bottom of the scene and counts the
 * touches and keys that get down to it, while a popup stacked above it logs what it receives. An
 * input the widgets claim leaves the base counters unchanged; one they let go raises them.
 * Counters and popup logs are not cleared within a test, so later expectations are running totals.
 * The last two tests turn to how a button takes its size, picture and background colour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "screens/custom_button.h"
#include "screens/custom_layer_color.h"
#include "support/harness.h"

namespace {

using eng::Size;
using eng::Vec2;
using Key = eng::EventKeyboard::KeyCode;

using mqtest::addFrame;

// A popup that records what the base hands it.
class RecordingPopup : public CustomLayerColor {
  public:
    // The new popup is autoreleased, so the caller must give it a parent to keep it alive; the
    // tests add it to the base layer straight away.
    static RecordingPopup* create(bool takesBack) {
        auto* p = new RecordingPopup();
        p->takesBack_ = takesBack;
        p->initWithColor(eng::Color4B(0, 0, 0, 200));
        p->autorelease();
        return p;
    }
    // The base's answer is passed back unchanged, because it decides whether the touch is claimed
    // and so whether the moved and ended calls follow.
    bool onTouchBegan(eng::Touch* t, eng::Event* e) override {
        seen.push_back("began");
        return CustomLayerColor::onTouchBegan(t, e);
    }
    void onTouchMoved(eng::Touch*, eng::Event*) override { seen.push_back("moved"); }
    void onTouchEnded(eng::Touch*, eng::Event*) override { seen.push_back("ended"); }
    // Keys other than back return before anything is logged or stopped, so Enter can travel on to
    // the base layer. Back is logged even when it is let through, which separates "heard" from
    // "taken".
    void onKeyReleased(Key key, eng::Event* event) override {
        if (key != Key::KEY_BACK) return;
        seen.push_back("back");
        if (takesBack_) event->stopPropagation();
    }
    std::vector<std::string> seen;

  private:
    bool takesBack_ = true;
};

class WidgetsTest : public ::testing::Test {
  protected:
    // The frames are registered first because buttons look them up by name. The scene is run last,
    // once the base layer and its listeners are in place.
    void SetUp() override {
        addFrame("wide.png", 120, 60);
        addFrame("icon.png", 40, 30);
        scene_ = eng::Scene::create();
        base_ = eng::Layer::create();
        scene_->addChild(base_);
        // What lies under the popups: a listener on the base layer hearing touches and keys.
        auto* touches = eng::EventListenerTouchOneByOne::create();
        // Returning true claims the touch.
        touches->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++touchesBelow_;
            return true;
        };
        auto* keys = eng::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](Key, eng::Event*) { ++keysBelow_; };
        dispatcher()->addEventListenerWithSceneGraphPriority(touches, base_);
        dispatcher()->addEventListenerWithSceneGraphPriority(keys, base_);
        harness_.run(scene_);
    }
    // The frame cache is a shared singleton, so the test frames are removed here instead of
    // lasting into the next test.
    void TearDown() override { eng::SpriteFrameCache::getInstance()->removeSpriteFrames(); }
    eng::EventDispatcher* dispatcher() { return harness_.director()->getEventDispatcher(); }

    // A custom button of "wide.png" centred at `at` on `parent`, counting its callbacks.
    CustomButton* addButton(eng::Node* parent, Vec2 at) {
        // The frame is 120 x 60, so a button at (300, 300) covers x 240 to 360 and y 270 to 330.
        // Every button made here feeds the same two counters.
        CustomButton* b = CustomButton::create();
        b->loadTexture("wide.png", "wide.png", "wide.png", 1.0f, CustomButton::kSpriteFrame);
        b->setPosition(at);
        b->setOnTouchBegan([this] { ++began_; });
        b->setOnTouchEnded([this] { ++ended_; });
        parent->addChild(b);
        return b;
    }

    mqtest::Harness harness_;
    eng::Scene* scene_ = nullptr;
    eng::Layer* base_ = nullptr;
    int touchesBelow_ = 0, keysBelow_ = 0;
    int began_ = 0, ended_ = 0;
};

TEST_F(WidgetsTest, PopupClaimsEveryTouchAndItsButtonsStillWork) {
    auto* popup = RecordingPopup::create(true);
    base_->addChild(popup, 100);
    harness_.step();
    addButton(popup, Vec2(300, 300));
    // The drag starts outside the button, so the popup itself claims the touch and hears the rest
    // of it.
    harness_.drag(Vec2(10, 10), Vec2(700, 1000));
    EXPECT_EQ(popup->seen,
              (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "ended"}));
    harness_.tap(Vec2(300, 300));
    EXPECT_EQ(ended_, 1);
    EXPECT_EQ(touchesBelow_, 0);
    // Gone from the stage, it claims nothing more.
    popup->destroyInstance();
    harness_.tap(Vec2(10, 10));
    EXPECT_EQ(touchesBelow_, 1);
}

TEST_F(WidgetsTest, BackKeyReachesTheTopmostPopupFirst) {
    auto* lower = RecordingPopup::create(true);
    auto* upper = RecordingPopup::create(true);
    base_->addChild(lower, 10);
    base_->addChild(upper, 20);
    // Both popups would take the key. The upper one, at z 20, hears it first and stops it, so the
    // lower log stays empty.
    harness_.pressBack();
    EXPECT_EQ(upper->seen, std::vector<std::string>{"back"});
    EXPECT_TRUE(lower->seen.empty());
    EXPECT_EQ(keysBelow_, 0);
    // A popup that does not take the key lets it go on down.
    upper->removeFromParent();
    auto* passing = RecordingPopup::create(false);
    base_->addChild(passing, 30);
    // The key passes through the popup at z 30 and is stopped by the lower one at z 10, which is
    // why the base count is still 0.
    harness_.pressBack();
    EXPECT_EQ(passing->seen, std::vector<std::string>{"back"});
    EXPECT_EQ(lower->seen, std::vector<std::string>{"back"});
    EXPECT_EQ(keysBelow_, 0);
}

TEST_F(WidgetsTest, EnterPressesThePopupsDefaultButtonWhileItCanBePressed) {
    auto* popup = RecordingPopup::create(true);
    base_->addChild(popup, 100);
    harness_.step();
    // No default button: Enter goes on to the popup's own handler and on down.
    harness_.pressKey(Key::KEY_ENTER);
    EXPECT_EQ((std::pair{began_, ended_}), (std::pair{0, 0}));
    EXPECT_EQ(keysBelow_, 1);

    CustomButton* ok = addButton(popup, Vec2(300, 300));
    popup->setDefaultButton(ok);
    harness_.pressKey(Key::KEY_ENTER);
    EXPECT_EQ((std::pair{began_, ended_}), (std::pair{1, 1}));
    EXPECT_EQ(keysBelow_, 1) << "a pressed default button takes the key";
    // A button switched off, or hidden, is not pressed: the key goes on as before.
    ok->setEnabled(false);
    // Each of these two presses reaches the base layer, taking its count from 1 to 3, while the
    // button's count stays at 1.
    harness_.pressKey(Key::KEY_ENTER);
    ok->setEnabled(true);
    ok->setVisible(false);
    harness_.pressKey(Key::KEY_ENTER);
    EXPECT_EQ(ended_, 1);
    EXPECT_EQ(keysBelow_, 3);
    // A default button whose press closes the popup.
    ok->setVisible(true);
    // This replaces the counting callback. The popup, and the button with it, leaves the stage
    // while the key press is still being handled.
    ok->setOnTouchEnded([popup] { popup->destroyInstance(); });
    const std::size_t children = base_->getChildren().size();
    harness_.pressKey(Key::KEY_ENTER);
    EXPECT_EQ(base_->getChildren().size(), children - 1);
    // With the popup gone nothing stands above the base layer, so this press is the fourth it
    // hears; the closing press was not passed down.
    harness_.pressKey(Key::KEY_ENTER);
    EXPECT_EQ(keysBelow_, 4);
}

TEST_F(WidgetsTest, ListenersAreSwitchedOnOnceAndOffOnlyWhenThere) {
    auto* popup = RecordingPopup::create(true);
    base_->addChild(popup);
    // Counted after the popup is added, so its own touch listener is included: switching on again
    // must add none, and switching off twice must remove just one.
    const auto touchListeners =
        dispatcher()->getListenerCount(eng::EventListener::Type::TOUCH_ONE_BY_ONE);
    popup->setTouchEnable(true);
    EXPECT_EQ(dispatcher()->getListenerCount(eng::EventListener::Type::TOUCH_ONE_BY_ONE),
              touchListeners);
    popup->setTouchEnable(false);
    popup->setTouchEnable(false);
    EXPECT_FALSE(popup->isTouchEnable());
    EXPECT_EQ(dispatcher()->getListenerCount(eng::EventListener::Type::TOUCH_ONE_BY_ONE),
              touchListeners - 1);
    harness_.tap(Vec2(10, 10));
    EXPECT_EQ(touchesBelow_, 1);
    EXPECT_TRUE(popup->isKeyBackEnable());
    popup->setKeyBackEnable(false);
    EXPECT_FALSE(popup->isKeyBackEnable());
    // The popup was created to take back, yet with its key handling off the press goes past it to
    // the base layer.
    harness_.pressBack();
    EXPECT_EQ(keysBelow_, 1);
}

TEST_F(WidgetsTest, ButtonBeginsOnceAndEndsAtEveryReleaseOverIt) {
    CustomButton* b = addButton(base_, Vec2(300, 300));
    EXPECT_FALSE(b->isPressedActionEnabled());
    EXPECT_TRUE(b->isScale9Enabled());
    harness_.tap(Vec2(300, 300));
    // Still inside the button, 20 right and 10 up from its centre. This second tap adds an end but
    // no further begin.
    harness_.tap(Vec2(320, 310));
    EXPECT_EQ(began_, 1);
    EXPECT_EQ(ended_, 2);
    EXPECT_EQ(b->isTouched, 1);
    // Released off the button: nothing.
    harness_.touchBegan(Vec2(300, 300));
    harness_.touchMoved(Vec2(600, 600));
    harness_.touchEnded(Vec2(600, 600));
    EXPECT_EQ(ended_, 2);
    EXPECT_EQ(touchesBelow_, 0);
}

TEST_F(WidgetsTest, PictureOnAButtonKeepsASizeItHasAndGivesOneItLacks) {
    CustomButton* sized = addButton(base_, Vec2(300, 300));
    sized->loadSpriteOnButton("icon.png", 1.1f, CustomButton::kSpriteFrame);
    ASSERT_NE(sized->getSprite(), nullptr);
    EXPECT_EQ(sized->getContentSize(), Size(120, 60));
    // The picture sits at the middle of the 120 x 60 button, not of its own 40 x 30 frame.
    EXPECT_EQ(sized->getSprite()->getPosition(), Vec2(60, 30));
    EXPECT_EQ(sized->getSprite()->getLocalZOrder(), 2);
    eng::Sprite* first = sized->getSprite();
    // A second load changes the frame of the existing sprite, so pointers to it stay valid.
    sized->loadSpriteOnButton("wide.png", 1.1f, CustomButton::kSpriteFrame);
    EXPECT_EQ(sized->getSprite(), first);
    EXPECT_EQ(sized->getSprite()->getContentSize(), Size(120, 60));

    // With no texture loaded the button has no size of its own, so it takes the picture's 40 x 30
    // and centres it at (20, 15).
    CustomButton* bare = CustomButton::create();
    bare->loadSpriteOnButton("icon.png", 1.0f, CustomButton::kSpriteFrame);
    EXPECT_EQ(bare->getContentSize(), Size(40, 30));
    EXPECT_EQ(bare->getSprite()->getPosition(), Vec2(20, 15));
}

TEST_F(WidgetsTest, ColourButtonRecoloursItsOneBackground) {
    CustomButton* b = CustomButton::create();
    b->loadColorButton(eng::Color4B(0, 0, 0, 0), eng::Color4B(0, 0, 0, 0), Size(50, 80), 1);
    eng::LayerColor* back = b->getBackLayer();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(b->getContentSize(), Size(50, 80));
    // The second call reuses the background layer, splitting the colour into RGB (10, 20, 30) and
    // opacity 40, and resizes both layer and button.
    b->loadColorButton(eng::Color4B(10, 20, 30, 40), eng::Color4B(0, 0, 0, 0), Size(60, 90), 1);
    EXPECT_EQ(b->getBackLayer(), back);
    EXPECT_EQ(b->getChildrenCount(), 1u);
    EXPECT_EQ(back->getColor(), (eng::Color3B{10, 20, 30}));
    EXPECT_EQ(back->getOpacity(), 40);
    EXPECT_EQ(back->getContentSize(), Size(60, 90));
    EXPECT_EQ(b->getContentSize(), Size(60, 90));
    // A transparent button is pressable all the same (the level page's label buttons are).
    b->setPosition(400, 500);
    b->setOnTouchEnded([this] { ++ended_; });
    base_->addChild(b);
    harness_.tap(Vec2(400, 500));
    EXPECT_EQ(ended_, 1);
}

}  // namespace
