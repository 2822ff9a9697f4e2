// A stand-in for the title screen until it is built: the generated background and title
// picture on a card that opens level selection at a tap.
#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "screens/level_page.h"
#include "screens/main_page.h"

// Builds the card straight into a scene and never makes a MainPage, so nothing that init or
// onEnter would do happens here: the stored switches are not read and no banner is asked for.
eng::Scene* MainPage::createScene() {
    eng::log::info(
        "launch: the title screen is not built yet; showing a title card that opens level "
        "selection");
    eng::Director* director = eng::Director::getInstance();
    eng::Size size = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    // The visible area need not start at zero: an origin of (0, 100) with a size of 768 x 824 has
    // its centre at (384, 512).
    eng::Vec2 center(origin.x + size.width / 2, origin.y + size.height / 2);

    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create(eng::Color4B(24, 18, 40, 255)));
    if (eng::Sprite* bg = eng::Sprite::create("bg.jpg")) {
        bg->setPosition(center);
        bg->setOpacity(150);
        scene->addChild(bg);
    }
    if (eng::Sprite* title = eng::Sprite::create("titlename.png")) {
        // Widths under 655 shrink the title in proportion, 524 giving 0.8; wider frames keep it at
        // its own size.
        float scale = std::min(size.width / 655.0f, 1.0f);
        title->setScale(scale);
        title->setPosition(center.x, center.y + 300);
        scene->addChild(title);
    }
    if (eng::Label* note =
            eng::Label::createWithBMFont("Panel/newFont/simpleAlphabet.fnt", "TAP TO PLAY")) {
        note->setPosition(center.x, origin.y + size.height * 0.2f);
        scene->addChild(note);
        // A round takes 1.6 s and dims to 110 of 255, so the text never disappears.
        note->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::FadeTo::create(0.8f, 110), eng::FadeTo::create(0.8f, 255)})));
    }
    auto* tap = eng::EventListenerTouchOneByOne::create();
    tap->setSwallowTouches(true);
    // Returning true claims the touch; otherwise onTouchEnded would not be called for it.
    tap->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    tap->onTouchEnded = [](eng::Touch*, eng::Event*) {
        eng::Director::getInstance()->replaceScene(LevelPage::createScene());
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(tap, scene);
    return scene;
}
