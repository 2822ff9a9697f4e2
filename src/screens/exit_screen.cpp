#include "screens/exit_screen.h"

#include "bridges/ads_handler.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/input/event.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "screens/custom_button.h"
#include "screens/main_page.h"
#include "screens/popup_music.h"
#include "screens/screen_fit.h"
#include "screens/sprite_or_empty.h"

namespace {

// The exit popup: a 400 x 220 panel (when its picture is missing) at 1.2, sliding in from the
// left in 0.3 s to 120 above the centre, over a dark shade; its two buttons hang from its foot
// and the question sits across its middle.
constexpr eng::Color4B kShadeColour(0, 0, 0, 230);
constexpr eng::Size kPanelSize(400, 220);
constexpr float kPanelScale = 1.2f;
constexpr int kPanelAboveCentre = 120;
constexpr float kSlideInSeconds = 0.3f;
constexpr int kButtonZOrder = 11;
constexpr float kCloseAt = 0.2f;
constexpr float kExitAt = 0.7f;
constexpr int kQuestionFontSize = 25;
constexpr float kQuestionAt = 0.37f;

}  // namespace

ExitScreen* ExitScreen::createLayer() {
    auto* layer = new ExitScreen();
    layer = eng::keepIf(layer, layer->initWithColor(kShadeColour) && layer->build());
    if (!layer) eng::log::error("exit popup: could not be made");
    return layer;
}

bool ExitScreen::build() {
    pauseMusicForPopup();
    const AppVisibleGameFrame& frame = fittedFrame();
    eng::Node* root = addFittedRoot(this);

    // Without its panel the popup still asks: the buttons stand on an empty node.
    eng::Sprite* panel = spriteOrEmpty("exitpanel/panel.png", kPanelSize, "exit popup");
    panel->setName(kPanelName);
    panel->setScale(kPanelScale);
    panel->setPosition(frame.center.x - frame.visibleWidth, frame.center.y + kPanelAboveCentre);
    root->addChild(panel);
    panel->runAction(eng::EaseBackInOut::create(
        eng::MoveBy::create(kSlideInSeconds, eng::Vec2(frame.visibleWidth, 0))));
    const eng::Size ps = panel->getContentSize();

    auto addButton = [&](const char* picture, float x, const char* name,
                         void (ExitScreen::*act)()) {
        CustomButton* button = CustomButton::create();
        if (!button) return;
        button->setName(name);
        button->setAnchorPoint(eng::Vec2(0.5f, 1));
        button->loadTexture(picture, picture, picture, 1.0f, CustomButton::kLocal);
        button->setPosition(x, 0);
        button->setOnTouchEnded([this, act] { (this->*act)(); });
        panel->addChild(button, kButtonZOrder);
        // The keyboard's focus starts on the close button: Enter keeps the player in the game.
        if (act == &ExitScreen::closePanel) setDefaultButton(button);
    };
    addButton("exitpanel/close.png", kCloseAt * ps.width, "closeBtn", &ExitScreen::closePanel);
    addButton("exitpanel/ok.png", kExitAt * ps.width, "exitBtn", &ExitScreen::exitGame);

    if (eng::Label* question =
            eng::Label::createWithBMFont("Panel/newFont/simpleAlphabet.fnt",
                                         " do you want to exit ", eng::TextHAlignment::LEFT)) {
        question->setBMFontSize(kQuestionFontSize);
        const eng::Rect box = panel->getBoundingBox();
        question->setPosition(kQuestionAt * box.size.width, 0.5f * box.size.height);
        panel->addChild(question);
    }
    return true;
}

void ExitScreen::onEnter() {
    CustomLayerColor::onEnter();
    AdsHandler::getInstance()->hideBanner();
    AdsHandler::getInstance()->showNativeAdsPause();
}

void ExitScreen::onExit() {
    CustomLayerColor::onExit();
    AdsHandler::getInstance()->showBanner();
}

void ExitScreen::closePanel() {
    AdsHandler::getInstance()->hideNativeAdsPause();
    MainPage::soundManager.playSound(Sound::Button);
    // The popup may be the last owner of this call's object: finish the work first.
    retain();
    removeFromParent();
    resumeMusicAfterPopup();
    release();
}

void ExitScreen::exitGame() {
    eng::log::info("exit popup: quitting");
    eng::Director::getInstance()->end();
}

void ExitScreen::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) {
    if (!eng::EventKeyboard::isBackKey(key)) return;
    if (event) event->stopPropagation();
    closePanel();
}
