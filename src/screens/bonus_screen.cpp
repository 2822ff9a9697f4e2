/*
 * Builds the out-of-bubbles offer and carries out the player's answer. createLayer() sets up the
 * shade, then build() hangs the panel, buttons, picture and question on a fitted root; the
 * contents are placed in the panel's own coordinates, so they travel with it as it drops. build()
 * pauses the music, so giveUp() and getReward() both resume it after taking the layer off its
 * parent. Giving up reports the loss to the parent scene directly, while the offer only asks
 * AdsHandler for the video and closes.
 */
#include "screens/bonus_screen.h"

#include "bridges/ads_handler.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/input/event.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "play/hello_world.h"
#include "screens/custom_button.h"
#include "screens/popup_music.h"
#include "screens/screen_fit.h"
#include "screens/sprite_or_empty.h"

namespace {

// The offer: a 480 x 420 panel (when its picture is missing) dropping from above to 120 over
// the centre, over a shade; the give-up button at its corner, the pulsing offer at its foot
// and the question in the top fifth of it.
constexpr eng::Color4B kShadeColour(0, 0, 0, 200);
constexpr eng::Size kPanelSize(480, 420);
constexpr int kPanelAboveCentre = 120;
constexpr float kGiveUpScale = 0.8f;
constexpr float kOfferPulseScale = 1.1f;
constexpr float kElasticPeriod = 0.3f;
constexpr int kOfferZOrder = 11;
constexpr float kQuestionWidth = 0.9f;
constexpr float kQuestionHeight = 0.2f;
constexpr float kQuestionUp = 0.86f;
constexpr int kQuestionFontSize = 20;

}  // namespace

BonusScreen* BonusScreen::createLayer() {
    auto* layer = new BonusScreen();
    layer = eng::keepIf(layer, layer->initWithColor(kShadeColour) && layer->build());
    if (!layer) eng::log::error("bubble offer: could not be made");
    return layer;
}

bool BonusScreen::build() {
    pauseMusicForPopup();
    const AppVisibleGameFrame& frame = fittedFrame();
    eng::Node* root = addFittedRoot(this);

    eng::Sprite* panel = spriteOrEmpty("BonusScreen/bg.png", kPanelSize, "bubble offer");
    panel->setName(kPanelName);
    // The panel starts one visible height above its resting place and the move below brings it
    // down by that same height: with a height of 800 it goes from 920 to 120 above the centre.
    panel->setPosition(frame.center.x, frame.center.y + kPanelAboveCentre + frame.visibleHeight);
    root->addChild(panel);
    panel->runAction(
        eng::EaseBackInOut::create(eng::MoveBy::create(0.5f, eng::Vec2(0, -frame.visibleHeight))));
    const eng::Size ps = panel->getContentSize();

    if (CustomButton* giveUp = CustomButton::create()) {
        giveUp->setName("giveUpBtn");
        giveUp->loadTexture("cancel.png", "cancel.png", "cancel.png", 1.0f, CustomButton::kLocal);
        giveUp->setScale(kGiveUpScale);
        giveUp->setPosition(ps.width, ps.height);
        giveUp->setOnTouchEnded([this] { this->giveUp(); });
        panel->addChild(giveUp);
    }
    if (CustomButton* offer = CustomButton::create()) {
        offer->setName("playOnBtn");
        offer->setAnchorPoint(eng::Vec2(0.5f, 1));
        offer->loadTexture("BonusScreen/playon.png", "BonusScreen/playon.png",
                           "BonusScreen/playon.png", 1.0f, CustomButton::kLocal);
        offer->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::DelayTime::create(2.0f),
             eng::EaseElasticIn::create(eng::ScaleTo::create(1.0f, kOfferPulseScale),
                                        kElasticPeriod),
             eng::EaseElasticOut::create(eng::ScaleTo::create(1.0f, 1.0f), kElasticPeriod)})));
        // With the anchor at the top middle, a height of one button puts its lower edge on the
        // panel's foot. The textures must be loaded first, or there is no height to read.
        offer->setPosition(ps.width / 2, offer->getBoundingBox().size.height);
        offer->setOnTouchEnded([this] { getReward(); });
        // The keyboard's focus starts on the offer.
        setDefaultButton(offer);
        panel->addChild(offer, kOfferZOrder);
    }
    if (eng::Sprite* bubbles = eng::Sprite::create("BonusScreen/bonus.png")) {
        bubbles->setPosition(ps.width / 2, ps.height / 2);
        panel->addChild(bubbles);
    }
    if (eng::Label* question = eng::Label::createWithBMFont("Panel/newFont/coloredAlphabet.fnt",
                                                            "Need more bubbles \nto play on..?",
                                                            eng::TextHAlignment::CENTER)) {
        // On the 480 x 420 panel the box is 432 x 84, centred at a height of 361.2; text too large
        // for it is shrunk.
        question->setDimensions(kQuestionWidth * ps.width, kQuestionHeight * ps.height);
        question->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        question->setOverflow(eng::Label::Overflow::SHRINK);
        question->setBMFontSize(kQuestionFontSize);
        question->setPosition(ps.width / 2, kQuestionUp * ps.height);
        panel->addChild(question);
    }
    return true;
}

void BonusScreen::giveUp() {
    // The parent may hold the last reference, so the layer keeps itself alive until its work is
    // done.
    retain();
    // Done before the removal, after which getParent() would no longer give the scene. Under any
    // other kind of parent the popup merely closes.
    if (auto* level = dynamic_cast<HelloWorld*>(getParent())) level->setLooseGameOver(true);
    removeFromParent();
    resumeMusicAfterPopup();
    release();
}

void BonusScreen::getReward() {
    // The first press sees 0 and goes on, later ones see 1 or more and return, so one offer asks
    // for one video.
    if (tapCount++ > 0) return;
    AdsHandler::getInstance()->showRewardVideo();
    retain();
    removeFromParent();
    resumeMusicAfterPopup();
    release();
}

void BonusScreen::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) {
    if (!eng::EventKeyboard::isBackKey(key)) return;
    // The offer stays until one of its buttons answers it.
    if (event) event->stopPropagation();
}
