// The game-play scene's assembly, its input handling and the debris task.
#include "play/hello_world.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/contact_masks.h"
#include "board/my_body_parser.h"
#include "board/my_game_scene.h"
#include "bridges/ads_handler.h"
#include "bridges/sound_manager.h"
#include "effects/falling_effect.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/input/touch.h"
#include "engine/physics/event_listener_physics_contact.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/loading_bar.h"
#include "play/bubble_cannon.h"
#include "play/game_screens.h"

namespace {

const char* const kFont = "Panel/newFont/coloredNum.fnt";

// The scene's layout and timings. Positions are in design units from the visible frame, the
// portal or a panel, as each comment says; "above the portal" counts the portal top's height.

// Repeating tasks: the burst task and the debris task.
constexpr float kBurstTaskSeconds = 0.03f;
constexpr float kDebrisTaskSeconds = 0.01f;
// The cannon strip is ROW_GAP - 1 rows of this height (times the scale factor).
constexpr float kStripRowHeight = 50.0f;

// Walls: edge segments of this border width just outside the design rectangle, and their
// see-through edges; the top wall of a rotating board drops 100 below the frame's top.
constexpr int kWallBorder = 6;
constexpr int kWallEdgeScale = 2;
constexpr std::uint8_t kWallEdgeOpacity = 80;
constexpr int kTopWallDrop = 100;

// Background and portal: the portal stands 50 (times the scale) above the visible bottom.
constexpr int kBackgroundZOrder = -5000;
constexpr int kPortalLift = 50;
constexpr int kPortalZOrder = 40;
constexpr eng::PhysicsMaterial kPortalMaterial(0.6f, 0.8f, 5.0f);

// Cannon strip: the swap button, turning once every 3 s and resting 0.5 s, the moves on it,
// the bubble stand, and the cannon itself.
constexpr int kSwapLeftOfCentre = 100;
constexpr float kSwapAbovePortal = 1.4f;
constexpr float kSwapScale = 0.7f;
constexpr float kSwapTurnSeconds = 3.0f;
constexpr int kSwapTurnDegrees = 360;
constexpr float kSwapRestSeconds = 0.5f;
constexpr int kMovesFontSize = 30;
// Over the cannon's barrel (z-order 3), which swings across it when aiming far left.
constexpr int kMovesZOrder = 4;
constexpr int kStandRightOfEdge = 70;
constexpr float kStandAbovePortal = 0.85f;
constexpr float kCannonAbovePortal = 1.7f;

// Buckets: five lights over the portal, each with a round sensor 60 below it.
constexpr int kBucketCount = 5;
constexpr int kLightLift = 70;
constexpr int kLightZOrder = 20;
constexpr int kBucketBelowLight = 60;
constexpr int kBucketRadius = 40;
constexpr eng::PhysicsMaterial kBucketMaterial(1.0f, 0.0f, 0.5f);

// Bands: the top band hangs 30 below the frame's top (the top panel under it); the cover over
// scrolled-out rows has the band's colour, opaque.
constexpr eng::Color4B kTopCoverColour(45, 15, 114, 255);
constexpr eng::Color4B kTopBandColour(45, 15, 114, 230);
constexpr int kTopBandHeight = 50;
constexpr int kTopBandDrop = 30;
constexpr eng::Color4B kBottomBandColour(36, 6, 81, 255);
constexpr int kBottomBandHeight = 70;
constexpr int kBottomBandZOrder = 6;
constexpr int kGrassZOrder = 41;

// Panels on the top panel: the progress bar with stars at 30, 60 and 90 % of its width, the
// target panel and the score panel; labels sit 5 above their panel's middle.
constexpr int kBarY = 50;
constexpr float kStarAt[] = {0.3f, 0.6f, 0.9f};
constexpr int kStarZOrder = 3;
constexpr int kPanelY = 65;
constexpr int kLabelLift = 5;
constexpr int kTargetTextRight = 15;
constexpr int kTargetTextZOrder = 5;
constexpr int kTargetIconX = 40;
constexpr int kCubIconY = 20;
constexpr float kCubIconScale = 0.2f;
constexpr float kScorePanelAt = 0.6f;
constexpr float kScoreTextAt = 0.7f;

// The mascot beside the cannon: its win dance is queued 3.3 s in.
constexpr float kMascotScale = 0.3f;
constexpr float kMascotWinDelay = 3.3f;
constexpr int kMascotX = 220;
constexpr float kMascotAbovePortal = 1.9f;

std::string intText(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

// A sprite of a file or a sheet frame; an empty sprite (logged by the engine) when neither
// exists, so the layout still has a node to place.
eng::Sprite* picture(const std::string& name) {
    eng::Sprite* sprite = eng::Sprite::create(name);
    return sprite ? sprite : eng::Sprite::create();
}

eng::Node* wallNode(const eng::Vec2& from, const eng::Vec2& to, unsigned mask) {
    eng::Node* node = eng::Node::create();
    eng::PhysicsBody* body = eng::PhysicsBody::createEdgeSegment(
        from, to, eng::PHYSICSBODY_MATERIAL_DEFAULT, kWallBorder);
    body->setDynamic(false);
    body->setContactTestBitmask(mask);
    node->setPhysicsBody(body);
    return node;
}

}  // namespace

// Only the number is kept here. gameScene has to be set before init runs, or init builds no level.
HelloWorld::HelloWorld(int number) : levelNumber(number) {}

// Gives null for no scene, for a scene without a child of this name and for a child of another
// type, so callers need just one check.
HelloWorld* HelloWorld::inScene(const eng::Node* scene) {
    return scene ? dynamic_cast<HelloWorld*>(scene->getChildByName(kLayerName)) : nullptr;
}

eng::Scene* HelloWorld::sceneForLayer(HelloWorld* layer, bool stepping, const char* kind,
                                      int levelNumber) {
    eng::Scene* scene = eng::Scene::createWithPhysics();
    if (!scene) return nullptr;
    if (eng::PhysicsWorld* world = scene->getPhysicsWorld()) {
        world->setGravity(eng::Vec2(0, -kGravity));
        world->setAutoStep(stepping);
    }
    if (!layer) {
        eng::log::error(std::string(kind) + " level " + std::to_string(levelNumber) +
                        ": the game-play layer could not be set up");
        return scene;
    }
    layer->setName(kLayerName);
    scene->addChild(layer);
    return scene;
}

// The listener leaves the world before its reference, taken in addListeners, is given back. The
// cannon's release answers the extra reference from create, while the shot direction and the board
// belong to this layer alone and are deleted.
HelloWorld::~HelloWorld() {
    if (contactListener_) {
        if (contactWorld_) contactWorld_->removeContactListener(contactListener_);
        contactListener_->release();
    }
    if (cannon) cannon->release();
    delete shotDirection;
    delete gameScene;
}

float HelloWorld::lowerStripLimit() {
    // Measured from the bottom of what is visible, where the cannon, the swap button and the
    // bubble stand are placed (the same on a frame whose visible origin is at y 0).
    return g_visibleframeRect.visibleOrigin.y + kStripRowHeight * g_visibleframeRect.scaleFactor *
                                                    static_cast<float>(Bubble::ROW_GAP - 1);
}

void HelloWorld::onEnter() {
    eng::Layer::onEnter();
    // The physics world belongs to the scene this layer was put on.
    if (contactListener_ && !contactWorld_) {
        // init runs before the layer is on a scene, so the world can be found only now, by
        // climbing the parents to the first scene that has one. The contactWorld_ test above keeps
        // the listener from being added twice.
        for (eng::Node* n = getParent(); n; n = n->getParent()) {
            if (auto* scene = dynamic_cast<eng::Scene*>(n); scene && scene->getPhysicsWorld()) {
                contactWorld_ = scene->getPhysicsWorld();
                contactWorld_->addContactListener(contactListener_);
                break;
            }
        }
    }
    AdsHandler::getInstance()->showBanner();
}

// Forgetting the world lets a later onEnter register again, and keeps the destructor from using a
// world that may have gone with its scene.
void HelloWorld::onExit() {
    if (contactWorld_ && contactListener_) contactWorld_->removeContactListener(contactListener_);
    contactWorld_ = nullptr;
    eng::Layer::onExit();
}

bool HelloWorld::init() {
    // The periodic win/loss check, the shot direction, the layer itself; then the scene's parts
    // in the order they are drawn and found.
    schedule([this](float dt) { checkForWinLoose(dt); }, kWinLooseCheckSeconds, kWinLooseCheck);
    if (!shotDirection) shotDirection = new eng::Vec2(0, 0);
    if (!eng::Layer::init()) return false;
    if (!gameScene || !gameScene->level) {
        // A scene without a board (the level checker's) has nothing more to build.
        unschedule(kWinLooseCheck);
        return true;
    }

    addWalls();
    addListeners();
    const PortalNodes portalNodes = addPortal();
    addCannonStrip(portalNodes);
    addCannonAndBuckets(portalNodes);
    // The burst and debris tasks.
    schedule([this](float dt) { chech_matchingBubbles(dt); }, kBurstTaskSeconds,
             "chech_matchingBubbles");
    schedule([this](float dt) { moveDebris(dt); }, kDebrisTaskSeconds, "stonefall");

    addBands();
    addPanels();
    addMascot(portalNodes);
    return true;
}

// The side walls the shot bounces off (and the top wall of a rotating board), with their
// see-through edges.
void HelloWorld::addWalls() {
    const AppVisibleGameFrame& f = g_visibleframeRect;
    const float s = f.scaleFactor;
    const eng::Rect& dr = f.designRect;
    Level* level = gameScene->level;

    addChild(wallNode(eng::Vec2(dr.getMinX() - kWallBorder, dr.getMinY()),
                      eng::Vec2(dr.getMinX(), dr.getMaxY()), ContactMask::kSideWall));
    eng::Sprite* leftRect = picture("rect.png");
    leftRect->setPosition(dr.getMinX() - leftRect->getContentSize().width, f.center.y);
    leftRect->setScale(kWallEdgeScale);
    leftRect->setFlippedX(true);
    leftRect->setOpacity(kWallEdgeOpacity);
    addChild(leftRect);
    if (level->gameType == Level::ROTATING)
        addChild(wallNode(eng::Vec2(f.topLeft.x + kWallBorder, f.topLeft.y - kTopWallDrop * s),
                          eng::Vec2(f.topRight.x + kWallBorder, f.topRight.y - kTopWallDrop),
                          ContactMask::kTopWall));
    addChild(wallNode(eng::Vec2(dr.getMaxX() + kWallBorder, dr.getMinY()),
                      eng::Vec2(dr.getMaxX() + kWallBorder, dr.getMaxY()), ContactMask::kSideWall));
    eng::Sprite* rightRect = picture("rect.png");
    rightRect->setPosition(dr.getMaxX() + rightRect->getContentSize().width, f.center.y);
    rightRect->setScale(kWallEdgeScale);
    rightRect->setOpacity(kWallEdgeOpacity);
    addChild(rightRect);
}

// Touches, physics contacts and keys.
void HelloWorld::addListeners() {
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    touchListener = eng::EventListenerTouchOneByOne::create();
    // A touch that onTouchBegan accepts is not passed on to the listeners after this one.
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) {
        return onTouchBegan(t, e);
    };
    touchListener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    contactListener_ = eng::EventListenerPhysicsContact::create();
    // This listener is not given to the dispatcher but waits for onEnter to find a world, so the
    // layer needs its own reference to it until then; the destructor gives it back.
    contactListener_->retain();
    contactListener_->onContactBegin = [this](eng::PhysicsContact& c) { return onContactBegin(c); };
    contactListener_->onContactPreSolve = [this](eng::PhysicsContact& c,
                                                 eng::PhysicsContactPreSolve& p) {
        return onContactPreSolve(c, p);
    };
    contactListener_->onContactPostSolve = [this](eng::PhysicsContact& c,
                                                  const eng::PhysicsContactPostSolve& p) {
        onContactPostSolve(c, p);
    };
    contactListener_->onContactSeparate = [this](eng::PhysicsContact& c) { onContactSeparate(c); };
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode k, eng::Event* e) {
        onKeyReleased(k, e);
    };
    keys->onKeyPressed = [this](eng::EventKeyboard::KeyCode k, eng::Event* e) {
        onKeyPressed(k, e);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

// The background and the portal at the bottom of the frame.
HelloWorld::PortalNodes HelloWorld::addPortal() {
    const AppVisibleGameFrame& f = g_visibleframeRect;
    const float ox = f.visibleOrigin.x;
    const float oy = f.visibleOrigin.y;
    const float W = f.visibleWidth;
    const float s = f.scaleFactor;

    // Background.
    eng::Sprite* bg = picture("bg.jpg");
    bg->setAnchorPoint(eng::Vec2(0.5f, 0));
    bg->setPosition(ox + W / 2, oy);
    addChild(bg, kBackgroundZOrder);

    // Portal.
    eng::Sprite* portalTop = picture("baseportaltop.png");
    portalTop->setPosition(f.center.x,
                           oy + portalTop->getContentSize().height / 2 + kPortalLift * s);
    portalTop->setScale(s);
    addChild(portalTop, -1);
    eng::Sprite* portal = picture("baseportal.png");
    portal->setPosition(portalTop->getPosition());
    portal->setName("baseportal");
    addChild(portal, kPortalZOrder);
    portal->setScale(s);

    return {portalTop, portal};
}

// The swap button with the moves left on it, and the stand of the next bubble.
void HelloWorld::addCannonStrip(const PortalNodes& portalNodes) {
    const AppVisibleGameFrame& f = g_visibleframeRect;
    const float s = f.scaleFactor;
    const eng::Rect& dr = f.designRect;
    Level* level = gameScene->level;

    eng::Sprite* portalTop = portalNodes.top;
    eng::Sprite* portal = portalNodes.base;
    // Swap button.
    eng::Sprite* swap = picture("switchBubble.png");
    swap->setPosition(
        f.center.x - kSwapLeftOfCentre,
        portalTop->getPositionY() + kSwapAbovePortal * portalTop->getBoundingBox().size.height);
    swap->setName("swapButton");
    swap->setScale(kSwapScale);
    swap->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::RotateBy::create(kSwapTurnSeconds, -kSwapTurnDegrees),
                              eng::DelayTime::create(kSwapRestSeconds))));
    addChild(swap);

    // Moves label.
    movesLabel = eng::Label::createWithBMFont(kFont, intText(level->movesLeft));
    if (movesLabel) {
        movesLabel->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        movesLabel->setName("movesLable");
        movesLabel->setBMFontSize(kMovesFontSize);
        movesLabel->setPosition(swap->getPositionX(), swap->getPositionY() + kLabelLift);
        addChild(movesLabel, kMovesZOrder);
    }

    // Bubble stand.
    const eng::Vec2 standAt(
        dr.getMinX() + kStandRightOfEdge,
        portal->getPositionY() + kStandAbovePortal * portal->getBoundingBox().size.height);
    eng::Sprite* standTop = picture("ballstandtop.png");
    standTop->setPosition(standAt);
    standTop->setScale(s);
    addChild(standTop, 0);
    eng::Sprite* standBottom = picture("ballstandbottom.png");
    standBottom->setPosition(standAt);
    standBottom->setName("bubbleHolder");
    standBottom->setScale(s);
    addChild(standBottom, 1);
}

// The portal's body, the cannon, the aiming guide and the five buckets.
void HelloWorld::addCannonAndBuckets(const PortalNodes& portalNodes) {
    const AppVisibleGameFrame& f = g_visibleframeRect;
    const float oy = f.visibleOrigin.y;
    const float s = f.scaleFactor;
    const eng::Rect& dr = f.designRect;

    eng::Sprite* portalTop = portalNodes.top;
    eng::Sprite* portal = portalNodes.base;
    // Portal body: the bouncing floor under the buckets.
    MyBodyParser* shapes = MyBodyParser::getInstance();
    if (shapes->parseJsonFile("portal.json")) {
        if (eng::PhysicsBody* body = shapes->bodyFormJson(portal, "portalbody", kPortalMaterial)) {
            body->setDynamic(false);
            portal->setPhysicsBody(body);
        }
    } else {
        eng::log::warning("game scene: no portal.json; the portal has no body");
    }

    // Cannon.
    cannon = BubbleCannon::create("cannon-newtop.png", "leg-new.png");
    if (cannon) {
        cannon->spawnCannon(
            eng::Vec2(dr.getMidX(), portalTop->getPositionY() +
                                        kCannonAbovePortal * portalTop->getContentSize().height +
                                        kPortalLift * s),
            this);
        cannon->fillCannon_Mag(this);
    }

    // Aiming guide and the per-frame update.
    ray.add_AimHelper(this);
    ray.hideRay();
    scheduleUpdate();

    // Buckets. The outer buckets give 100, the inner ones 300 and the centre 500.
    const float w = portal->getBoundingBox().size.width;
    const float offsets[] = {-2 * w / 5, -w / 5, 0, w / 5, 2 * w / 5};
    for (int i = 0; i < kBucketCount; ++i) {
        eng::Sprite* light = picture("light.png");
        light->setPosition(f.center.x + offsets[i], oy + kLightLift + kPortalLift * s);
        light->setScale(s);
        addChild(light, kLightZOrder);
        eng::Node* bucket = eng::Node::create();
        bucket->setPosition(light->getPositionX(), light->getPositionY() - kBucketBelowLight);
        eng::PhysicsBody* body = eng::PhysicsBody::createCircle(kBucketRadius, kBucketMaterial);
        body->setDynamic(false);
        body->setContactTestBitmask(ContactMask::kBuckets[i]);
        bucket->setPhysicsBody(body);
        addChild(bucket);
    }
}

// The head-up display's frame: the cover over scrolled-out rows, the top band and panel, the
// pause button, the bottom band and the grass.
void HelloWorld::addBands() {
    const AppVisibleGameFrame& f = g_visibleframeRect;
    const float ox = f.visibleOrigin.x;
    const float oy = f.visibleOrigin.y;
    const float W = f.visibleWidth;
    const float top = f.topCenter.y;
    Level* level = gameScene->level;

    // Rows a scrolling board has pushed above its top line are out of play; under the top
    // panel, whose lower edge follows the visible width, they would peek out. A strip of the
    // band's colour from the top line up to the band keeps them out of sight.
    if (level->gameType != Level::ROTATING) {
        eng::LayerColor* cover =
            eng::LayerColor::create(kTopCoverColour, W, top - kTopBandDrop - Bubble::topLine());
        cover->setName("topCover");
        cover->setPosition(ox, Bubble::topLine());
        addChild(cover);
    }

    // Top band.
    eng::LayerColor* band = eng::LayerColor::create(kTopBandColour, W, kTopBandHeight);
    band->setPosition(ox, top - kTopBandDrop);
    addChild(band);

    // Top panel.
    topPanel = picture("newPanels/top_panel.png");
    if (topPanel->getContentSize().width > 0)
        topPanel->setScale(W / topPanel->getContentSize().width);
    topPanel->setName("toppanel");
    topPanel->setPosition(f.center.x,
                          top - kTopBandDrop - topPanel->getBoundingBox().size.height / 2);
    addChild(topPanel);

    // Pause button.
    if (eng::Button* pause = eng::Button::create("pauseBtn.png", "pauseBtn.png", "pauseBtn.png")) {
        pause->setName("pauseBtn");
        pause->setAnchorPoint(eng::Vec2(0.5f, 1));
        pause->setFlippedX(true);
        pause->setScale(0.5f);
        pause->setPosition(ox + pause->getBoundingBox().size.width / 2, top);
        pause->addClickEventListener([this](eng::Ref*) { pauseButtonPressed(); });
        addChild(pause);
    }

    // Bottom band and grass.
    eng::LayerColor* bottom = eng::LayerColor::create(kBottomBandColour, W, kBottomBandHeight);
    bottom->setPosition(ox, oy);
    addChild(bottom, kBottomBandZOrder);
    eng::Sprite* grass = picture("grass.png");
    grass->setPosition(ox + f.center.x, oy + grass->getContentSize().height);
    addChild(grass, kGrassZOrder);
}

// The progress bar with its stars, the target panel and the score panel on the top panel.
void HelloWorld::addPanels() {
    Level* level = gameScene->level;

    // Progress bar with its three stars.
    const eng::Size panelSize = topPanel->getContentSize();
    barBase = picture("newPanels/bar_base.png");
    barBase->setPosition(panelSize.width / 2, kBarY);
    topPanel->addChild(barBase);
    progressBar = eng::LoadingBar::create("newPanels/bar_top.png", 0);
    if (progressBar) {
        progressBar->setName("progressbar");
        progressBar->setPercent(0);
        progressBar->setPosition(barBase->getPosition() + eng::Vec2(2, 0));
        topPanel->addChild(progressBar, 1);
        const float barWidth = progressBar->getContentSize().width;
        for (int i = 0; i < 3; ++i) {
            eng::Sprite* star = picture("blankstar1.png");
            star->setName("star" + std::to_string(i + 1));
            star->setPosition(kStarAt[i] * barWidth, 0);
            progressBar->addChild(star, kStarZOrder);
        }
    }

    // Target panel. The panels are see-through; their labels stay visible.
    targetPanel = picture("newPanels/scorepanel.png");
    targetPanel->setName("targetPanel");
    targetPanel->setCascadeOpacityEnabled(false);
    targetPanel->setOpacity(0);
    targetPanel->setPosition(panelSize.width - targetPanel->getContentSize().width / 2, kPanelY);
    topPanel->addChild(targetPanel);
    const eng::Size tp = targetPanel->getContentSize();
    char targetText[64];
    std::snprintf(targetText, sizeof targetText, " %i/%i", collectedTargets, level->target);
    if (eng::Label* label = eng::Label::createWithBMFont(kFont, targetText)) {
        label->setName("targetLable");
        label->setPosition(tp.width / 2 + kTargetTextRight, tp.height / 2 + kLabelLift);
        targetPanel->addChild(label, kTargetTextZOrder);
    }
    const int type = static_cast<int>(level->gameType);
    if (type == 2 || type == 3) {
        if (auto* icon = eng::SkeletonAnimation::createWithJsonFile(
                "Small-panda/small-panda.json", "Small-panda/small-panda.atlas")) {
            icon->setName("targeticon");
            icon->setPosition(kTargetIconX, kCubIconY);
            icon->setScale(kCubIconScale);
            targetPanel->addChild(icon);
        }
    } else if (type == 1) {
        eng::Sprite* icon = picture("symbol.png");
        icon->setName("targeticon");
        icon->setPosition(kTargetIconX, tp.height / 2);
        targetPanel->addChild(icon);
    }

    // Score panel.
    scorePanel = picture("newPanels/scorepanel.png");
    scorePanel->setName("scorePanel");
    scorePanel->setPosition(kScorePanelAt * scorePanel->getContentSize().width, kPanelY);
    topPanel->addChild(scorePanel);
    const eng::Size sp = scorePanel->getContentSize();
    if (eng::Label* label = eng::Label::createWithBMFont(kFont, intText(score))) {
        label->setName("scoreLable");
        label->setPosition(kScoreTextAt * sp.width, sp.height / 2 + kLabelLift);
        scorePanel->addChild(label);
    }
    scorePanel->setCascadeOpacityEnabled(false);
    scorePanel->setOpacity(0);
}

// The mascot beside the cannon.
void HelloWorld::addMascot(const PortalNodes& portalNodes) {
    eng::Sprite* portalTop = portalNodes.top;
    if (auto* mascot = eng::SkeletonAnimation::createWithJsonFile(
            "Big-panda-animations/big-panda-animations.json",
            "Big-panda-animations/big-panda-animations.atlas")) {
        mascot->setName("bunnymother");
        mascot->setScale(kMascotScale);
        mascot->setAnimation(0, "idle-animation", true);
        mascot->addAnimation(0, "small-win", true, kMascotWinDelay);
        mascot->addAnimation(0, "idle-animation", true, 0);
        mascot->setPosition(kMascotX,
                            portalTop->getPositionY() +
                                kMascotAbovePortal * portalTop->getBoundingBox().size.height);
        addChild(mascot);
    }
}

// -- input

bool HelloWorld::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if ((cannon && cannon->isBusy) || !shotsInFlight.empty()) return false;
    const eng::Vec2 at = touch->getLocation();
    if (at.y < lowerStripLimit()) {
        ray.hideRay();
        return true;
    }
    if (!cannon) return true;
    // The finger takes over from the keyboard.
    keyboardAiming_ = false;
    aimAngle = getAngleOfTwoVectors(cannon->getCannonPosition(), at);
    cannon->setCannonRotation(kStraightUp - aimAngle);
    ray.unhideRay();
    ray.update(this, aimAngle, shotDirection);
    return true;
}

void HelloWorld::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if ((cannon && cannon->isBusy) || !shotsInFlight.empty()) return;
    const eng::Vec2 at = touch->getLocation();
    if (at.y < lowerStripLimit()) {
        ray.hideRay();
        return;
    }
    if (!cannon) return;
    aimAngle = getAngleOfTwoVectors(cannon->getCannonPosition(), at);
    cannon->setCannonRotation(kStraightUp - aimAngle);
    ray.update(this, aimAngle, shotDirection);
}

void HelloWorld::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (!cannon || cannon->isBusy) return;
    ray.hideRay();
    const eng::Vec2 at = touch->getLocation();
    const Level* level = gameScene ? gameScene->level : nullptr;
    if (level && shotsInFlight.empty() && !cannon->isBusy && burstQueue.empty() &&
        collectedTargets < level->target) {
        if (at.y < lowerStripLimit()) {
            cannon->swap_CannonBubbles(this, touch);
            return;
        }
        eng::Vec2 d = at - cannon->getCannonPosition();
        const float length = d.length();
        *shotDirection = length > 0 ? d * (1.0f / length) : eng::Vec2(0, 1);
        cannon->reload_CannonMagBubbles(this);
    }
    if (at.y > lowerStripLimit()) {
        aimAngle = getAngleOfTwoVectors(cannon->getCannonPosition(), at);
        cannon->setCannonRotation(kStraightUp - aimAngle);
    }
}

void HelloWorld::pauseButtonPressed() {
    SoundManager::shared().playSound(Sound::Button);
    // The popup is found by the name it is added under below, so pressing again while it is open
    // adds no second one.
    if (getChildByName("pauseScreen")) return;
    if (!GameScreens::pause) {
        eng::log::debug("game scene: pause pressed on level " + std::to_string(levelNumber) +
                        " with no pause popup to open");
        return;
    }
    // A hook that returns null opens nothing. At 100 the popup lies above the other parts of the
    // level, the highest of which is the grass at 41.
    if (eng::Node* popup = GameScreens::pause(levelNumber)) addChild(popup, 100, "pauseScreen");
}

// The elapsed time is ignored: each call moves every piece by one step, so the speed of the fall
// depends on how often the task runs.
void HelloWorld::moveDebris(float) {
    for (auto it = debrisEffects.begin(); it != debrisEffects.end();) {
        FallingEffect* piece = *it;
        piece->fallingMotion();
        piece->setRotation(piece->fallAngle);
        if (piece->getPositionY() < 0) {
            piece->removeFromParent();
            // erase returns the next piece, so the iterator advances either here or in the other
            // branch, not in both.
            it = debrisEffects.erase(it);
        } else {
            ++it;
        }
    }
    // One caught bubble is removed per run, in the order they were caught; at 0.01 seconds a run,
    // 20 of them take about 0.2 seconds.
    if (!caughtBubbles.empty()) {
        Bubble* caught = caughtBubbles.front();
        caughtBubbles.pop_front();
        // A null entry still uses up its turn and is dropped from the queue.
        if (caught) caught->removeFromParent();
    }
}

// Looks up the neighbours by the cell stored in the bubble, so its row and column have to be up to
// date; null gives an empty list.
std::vector<Bubble*> HelloWorld::neighbour_BubblesList(Bubble* bubble) {
    if (!bubble) return {};
    return neighbour_BubblesList(bubble->row, bubble->column);
}

// The loaded bubble's code comes first, then the waiting one's. The list is shorter near the end
// of the moves and empty without a cannon, so callers must check its size.
std::vector<int> HelloWorld::cannonMagazineCodes() const {
    std::vector<int> codes;
    if (!cannon) return codes;
    for (const Bubble* b : cannon->magazine)
        if (b) codes.push_back(b->image_id);
    return codes;
}
