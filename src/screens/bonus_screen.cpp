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

BonusScreen* BonusScreen::createLayer() {
    auto* layer = new BonusScreen();
    if (!layer->initWithColor(eng::Color4B(0, 0, 0, 200)) || !layer->build()) {
        delete layer;
        eng::log::error("bubble offer: could not be made");
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool BonusScreen::build() {
    pauseMusicForPopup();
    const AppVisibleGameFrame& frame = fittedFrame();
    eng::Node* root = addFittedRoot(this);

    eng::Sprite* panel = spriteOrEmpty("BonusScreen/bg.png", eng::Size(480, 420), "bubble offer");
    panel->setName(kPanelName);
    panel->setPosition(frame.center.x, frame.center.y + 120 + frame.visibleHeight);
    root->addChild(panel);
    panel->runAction(
        eng::EaseBackInOut::create(eng::MoveBy::create(0.5f, eng::Vec2(0, -frame.visibleHeight))));
    const eng::Size ps = panel->getContentSize();

    if (CustomButton* giveUp = CustomButton::create()) {
        giveUp->setName("giveUpBtn");
        giveUp->loadTexture("cancel.png", "cancel.png", "cancel.png", 1.0f, CustomButton::kLocal);
        giveUp->setScale(0.8f);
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
             eng::EaseElasticIn::create(eng::ScaleTo::create(1.0f, 1.1f), 0.3f),
             eng::EaseElasticOut::create(eng::ScaleTo::create(1.0f, 1.0f), 0.3f)})));
        offer->setPosition(ps.width / 2, offer->getBoundingBox().size.height);
        offer->setOnTouchEnded([this] { getReward(); });
        // The keyboard's focus starts on the offer.
        setDefaultButton(offer);
        panel->addChild(offer, 11);
    }
    if (eng::Sprite* bubbles = eng::Sprite::create("BonusScreen/bonus.png")) {
        bubbles->setPosition(ps.width / 2, ps.height / 2);
        panel->addChild(bubbles);
    }
    if (eng::Label* question = eng::Label::createWithBMFont("Panel/newFont/coloredAlphabet.fnt",
                                                            "Need more bubbles \nto play on..?",
                                                            eng::TextHAlignment::CENTER)) {
        question->setDimensions(0.9f * ps.width, 0.2f * ps.height);
        question->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        question->setOverflow(eng::Label::Overflow::SHRINK);
        question->setBMFontSize(20);
        question->setPosition(ps.width / 2, 0.86f * ps.height);
        panel->addChild(question);
    }
    return true;
}

void BonusScreen::giveUp() {
    retain();
    if (auto* level = dynamic_cast<HelloWorld*>(getParent())) level->setLooseGameOver(true);
    removeFromParent();
    resumeMusicAfterPopup();
    release();
}

void BonusScreen::getReward() {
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
