#pragma once

#include <deque>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "board/bubble_kinds.h"
#include "board/play_scene.h"
#include "engine/base/geometry.h"
#include "engine/input/event_keyboard.h"
#include "play/my_ray.h"

class Bubble;
class BubbleCannon;
class FallingEffect;
class Level;
class MyGameScene;
namespace eng {
class Event;
class EventListenerTouchOneByOne;
class Label;
class LoadingBar;
class EventListenerPhysicsContact;
class PhysicsContact;
class PhysicsWorld;
class PhysicsContactPreSolve;
class PhysicsContactPostSolve;
class Scene;
class Sprite;
class Touch;
}  // namespace eng

// The game-play scene of one level: a layer that holds the board, the cannon, the aiming guide,
// the buckets, the head-up display, the physics walls and the listeners. The two level variants
// (ScrollLevel, RotateLevel) derive from it and build the board before initialising it.
//
// Member functions live in several files by what they do: hello_world.cpp (assembly, input,
// debris task), hello_world_grid.cpp (grid queries), hello_world_shot.cpp (flight, contacts,
// collision, snapping), hello_world_matching.cpp (groups, floating bubbles, row shifting) and
// hello_world_outcome.cpp (win, loss, progress, bonus phase).
class HelloWorld : public PlayScene {
  public:
    // Directions of a board scroll by whole rows.
    enum SCROLL : int { SCROLL_UP = 1, SCROLL_DOWN = -1 };

    // How the level has ended so far; headless tools read it. Offer: out of moves, the offer of
    // extra bubbles for a video is open (back to Playing when the reward comes).
    enum class Outcome { Playing, Won, Lost, Offer };

    // The key of the periodic win/loss check (checkForWinLoose every 1.5 s).
    static constexpr const char* kWinLooseCheck = "checkForWinLoose";
    static constexpr float kWinLooseCheckSeconds = 1.5f;
    // The scrolling and rotating variants release floating special bubbles every 0.09 s.
    static constexpr float kReleaseSpecialsSeconds = 0.09f;
    // The physics world's gravity, straight down.
    static constexpr int kGravity = 700;
    // The cannon's rotation is measured from straight up: 90 degrees less the aim angle.
    static constexpr int kStraightUp = 90;
    // The name of the level's layer in its scene.
    static constexpr const char* kLayerName = "scrollLayer";

    // The game-play layer of `scene` (its child named kLayerName), or null.
    static HelloWorld* inScene(const eng::Node* scene);

    // -- state of the level
    int levelNumber = 0;
    int starCount = 0;
    bool bonusOfferUsed = false;
    MyRay ray;
    eng::EventListenerTouchOneByOne* touchListener = nullptr;
    std::list<Bubble*> shotsInFlight;
    float aimAngle = 0.0f;
    eng::Vec2* shotDirection = nullptr;
    std::deque<Bubble*> caughtBubbles;
    bool shotJustPlaced = false;
    std::deque<Bubble*> releasedBubbles;
    BubbleCannon* cannon = nullptr;
    eng::Sprite* topPanel = nullptr;
    eng::Sprite* barBase = nullptr;
    eng::Label* movesLabel = nullptr;
    eng::LoadingBar* progressBar = nullptr;
    std::list<FallingEffect*> bonusBubbles;

    // Set by the win and loss paths when the level is decided (before the result popup opens).
    Outcome outcome = Outcome::Playing;

    explicit HelloWorld(int levelNumber);
    ~HelloWorld() override;

    // -- assembly and input (hello_world.cpp)
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool init() override;
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    virtual void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event);
    virtual void onKeyPressed(eng::EventKeyboard::KeyCode key, eng::Event* event);
    // The y below which a touch is in the cannon strip (swap button and bubble stand).
    static float lowerStripLimit();
    // The pause button's action.
    void pauseButtonPressed();
    // The debris task "stonefall".
    void moveDebris(float dt);

    // -- flight, contacts, collision and snapping (hello_world_shot.cpp)
    bool onContactBegin(eng::PhysicsContact& contact);
    bool onContactPreSolve(eng::PhysicsContact& contact, eng::PhysicsContactPreSolve& solve);
    void onContactPostSolve(eng::PhysicsContact& contact,
                            const eng::PhysicsContactPostSolve& solve);
    void onContactSeparate(eng::PhysicsContact& contact);
    // The cell (column, row) of the grid bubble the shot touches, or (-1, -1) for none.
    eng::Vec2 chk_Bubblescollision(Bubble* shot, const eng::Vec2& cell);
    void setPosition_InGrid(const eng::Vec2& hitCell, Bubble* shot);
    // A free neighbour cell (column, row) of (row, column) by the side the shot came from, or
    // (-1, -1).
    eng::Vec2 find_NearestSlot(int row, int column, bool shotIsLeft, bool shotIsAbove);

    // -- grid queries on the running level's board (hello_world_grid.cpp)
    // The contents of the in-bounds neighbour cells of (row, column), in direction order; empty
    // cells give null entries, cells outside the board are skipped.
    std::vector<Bubble*> neighbour_BubblesList(int row, int column) override;
    std::vector<Bubble*> neighbour_BubblesList(Bubble* bubble) override;
    // The six neighbour cells of (row, column) in direction order, (-1, -1) for those outside.
    std::vector<eng::Vec2> neighbour_BubblesPositionList(int row, int column) override;
    bool check_IsvalidPosition(const eng::Vec2& cell) override;
    // One step back toward the board for a cell outside it (column by one, row below 0 by one).
    eng::Vec2 correct_If_Invalid_Position(const eng::Vec2& cell);
    // How many scrolled-out rows may come back when `emptyRows` rows at the bottom are empty;
    // takes them off Bubble::rowOffset.
    int getShift_rowOffset(int emptyRows);
    bool islast_RowEmpty();
    // Degrees of the vector from `from` to `to`: 0 to the right, 90 straight up.
    static float getAngleOfTwoVectors(const eng::Vec2& from, const eng::Vec2& to);

    // -- matches, floating bubbles and row shifting (hello_world_matching.cpp)
    void reset_Bubbles();
    std::vector<Bubble*> findLinked_Bubble(Bubble* start, bool resetMarks,
                                           bool sameColour) override;
    std::vector<Bubble*> find_floatingBubbles(std::vector<eng::Vec2> anchors);
    void findAndProcessFloatingBubbles(float dt) override;
    void addEffect_NeighbourBubbles(Bubble* placed);
    int remove_EmptyRows() override;
    void shift_Rows(int rows, SCROLL direction, float secondsPerRow);
    // The burst task "chech_matchingBubbles": bursts at most one queued bubble.
    void chech_matchingBubbles(float dt);
    // The colour a bubble matches by: its code, or the code's last digit for categories 4 and 5.
    static int matchingColour(const Bubble* bubble);
    // The release tick "special_floatingBubbles" (every 0.09 s on both boards): sets off the first
    // row eliminator that the floating step released.
    void releaseFloatingSpecials(float dt);
    // The reaction of `neighbour` to a shot that landed beside it and made no group, as both
    // boards play it (the scrolling board plays cages and gabriz bubbles itself).
    void reactBesideShot(Bubble* shot, Bubble* neighbour, BubbleKind::BesideShot reaction);
    // A shot landed beside a rainbow: the rainbow's empty neighbour cells get simple bubbles of
    // the shot's colour, and the rainbow takes the shot's colour and look.
    void spreadRainbow(Bubble* shot, Bubble* rainbow);

    // -- win, loss, score, progress and bonus bubbles (hello_world_outcome.cpp)
    void checkForWinLoose(float dt);
    void updateProgressBar(float dt) override;
    void setWinGameOver(bool stopTasks);
    void setLooseGameOver(bool stopTasks);
    void callForBousBubbles();
    void awardBonusBubbles();
    void checkBubbleCannonMag();
    // One step of the bonus phase (task "kk").
    void bonusStep(float dt);

    // -- the desktop keyboard and a gamepad (hello_world_keys.cpp): Left and Right (the pad's
    // d-pad or left stick) turn the aim: a press nudges it once, a key held past a quarter of a
    // second turns it on, ever faster, never past the angles a finger can aim at. Space or Up
    // (the pad's A) fires where it points, Tab (X) swaps the loaded bubble, P or Escape (Start)
    // pauses, Backspace (B) leaves for level selection. While the aim is turned from the keys
    // the aiming guide shows, as it does under a finger, until the shot goes.
    // The outer bounds of the aim from the keys, in degrees (0 right, 90 up).
    static constexpr float kKeyAimMin = 5.0f;
    static constexpr float kKeyAimMax = 175.0f;
    // The degrees a press turns the aim by.
    static constexpr float kKeyNudge = 0.5f;
    // Frames a key is held before the aim turns on by itself (a quarter of a second).
    static constexpr int kKeyRepeatDelay = 15;
    // Degrees the aim turns in the `frame`-th frame (from 0, the press) that a turning key is
    // held: the nudge of the press, nothing until the repeat delay, then ever faster.
    static float keyTurnStep(int frame);
    // The angles a finger can aim at: those of the points above the cannon strip, as far as the
    // visible frame's sides; the keys keep to them. {kKeyAimMin, kKeyAimMax} without a cannon.
    std::pair<float, float> keyAimRange() const;
    // One frame of turning by the held keys; run by the per-frame update.
    void turnAimFromKeys();
    // Fires where the cannon points, under the rules of a touch that ends above the cannon
    // strip; false when it may not fire now.
    bool fireFromKeys();
    // Swaps the loaded bubble as a touch on the swap button does; false when it may not.
    bool swapFromKeys();
    bool isKeyboardAiming() const { return keyboardAiming_; }

    // The codes of the bubbles in the cannon's magazine, front to back; empty while the scene
    // has no cannon.
    std::vector<int> cannonMagazineCodes() const override;

  protected:
    // -- what both boards do with a landed shot (hello_world_matching.cpp)
    // Snaps the shot into `cell` (or a free cell beside it); false when it found none and was
    // dropped.
    bool placeShot(Bubble* shot, const eng::Vec2& cell);
    // The shot's same-colour group goes to the front of the burst queue; freezed members thaw
    // instead of bursting.
    void queueGroup(const std::vector<Bubble*>& group);
    // Every gear turns once per shot.
    void turnGears();

    // The physics scene of a level (gravity (0, -700), stepping only when `stepping`) holding
    // `layer` under the name "scrollLayer". A layer that could not be set up (null) leaves the
    // scene empty, logged, so that the intro panel still gets a scene to show. `kind` names the
    // board in that log line.
    static eng::Scene* sceneForLayer(HelloWorld* layer, bool stepping, const char* kind,
                                     int levelNumber);

  private:
    // The steps of the floating pass (hello_world_matching.cpp): what a floating bubble does as
    // it lets go of the board, whether it then drops, and the drop onto the scene's physics.
    void letGo(Bubble* bubble, Level* level);
    static bool dropsWhenFloating(const Bubble* bubble);
    void dropFromBoard(const std::list<Bubble*>& dropping);

    // The steps of init(), in their order (hello_world.cpp).
    struct PortalNodes {
        eng::Sprite* top;
        eng::Sprite* base;
    };
    void addWalls();
    void addListeners();
    PortalNodes addPortal();
    void addCannonStrip(const PortalNodes& portalNodes);
    void addCannonAndBuckets(const PortalNodes& portalNodes);
    void addBands();
    void addPanels();
    void addMascot(const PortalNodes& portalNodes);

    // Aiming may change now (as a touch may): no shot flying, the cannon idle, touches on.
    bool mayTurnAim() const;
    void turnAimBy(float degrees);

    // The turning keys held: bit 0 Left, bit 1 Right; and for how many frames.
    int aimKeysHeld_ = 0;
    int aimKeyFrames_ = 0;
    bool keyboardAiming_ = false;
    // The contact listener lives on the physics world of the scene this layer is put on.
    eng::EventListenerPhysicsContact* contactListener_ = nullptr;  // retained
    eng::PhysicsWorld* contactWorld_ = nullptr;
};
