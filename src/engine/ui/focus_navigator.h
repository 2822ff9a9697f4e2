#pragma once

#include <set>
#include <utility>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/input/event_keyboard.h"
#include "engine/scene/director.h"

namespace eng {

class Button;
class EventDispatcher;
class Node;
class PageView;

// The keyboard's (and a gamepad's) focus on the screens: one for the director (the views install
// it), hearing every key before the listeners do. The screen or popup that has the keys is the
// focus scope drawn on top (Node::setFocusScope); without one (a level being played) the keys go on
// to the game as before. Inside the scope the focus sits on one of its buttons that can be pressed
// now, in reading order (rows from the top, each from the left):
//
// - the arrows (and the pad's d-pad or left stick) move it to the nearest button that way; on a
//   page view, an arrow with no button that way at the page's edge turns the page;
// - Tab and Shift+Tab move to the next and the previous button in reading order, round;
// - Page Up and Page Down turn a page view one page back and on, keeping the place on the page;
// - Enter, Space and the pad's A press the focused button as a tap would (Button::press).
//
// The focus starts on the button marked Button::setFocusFirst, else the first in reading order,
// whenever a scope gets the keys; a scope that gets them back (its popup closed) has the focus
// where it left it. A focus ring shows round the focused button
// from the first key on; a touch (the mouse) hides it until the next key. The first key after
// that only shows the ring, except Enter, Space and A, which press at once. The back keys are
// never taken: the screens keep their meanings.
//
// A key that was taken on its press is also taken on its release, so that the popup a press
// opens does not hear the release as its own.
class FocusNavigator : public Director::Helper {
  public:
    explicit FocusNavigator(EventDispatcher& events);
    ~FocusNavigator() override;
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    // The director's navigator, made on the first call.
    static FocusNavigator* installOn(Director& director);
    // The running director's navigator, or nullptr.
    static FocusNavigator* current();

    // Once a frame: follows the scope on top and keeps the ring on the focused button.
    void frame() override;
    // Lets go of every node held (the director is being torn down).
    void clear() override;

    // -- for tests and tools
    Button* getFocused() const { return focused_; }
    bool isRingShown() const { return shown_; }
    // The focus ring's node while it is on the stage ("focusRing"), else nullptr.
    Node* getRing() const;
    // The buttons that may take the focus now, in reading order.
    std::vector<Button*> candidates();
    // The scope that has the keys now, or nullptr.
    Node* currentScope();

  private:
    enum class Move { UP, DOWN, LEFT, RIGHT, NEXT, PREVIOUS, PAGE_BACK, PAGE_ON };
    bool onKey(EventKeyboard::KeyCode key, bool pressed);
    void onTouch();
    // Makes sure the focus is on a candidate of the scope on top; false when there is none.
    bool settle();
    void focus(Button* button);
    void move(Move how);
    bool turnPage(PageView* view, Move how);
    void placeRing();
    void hideRing();
    // Lets go of the remembered scopes `drop` answers true for.
    template <typename Drop>
    void forget(Drop drop);

    EventDispatcher& events_;
    Node* scope_ = nullptr;      // retained
    Button* focused_ = nullptr;  // retained
    Node* ring_ = nullptr;       // retained
    bool shown_ = false;
    std::set<EventKeyboard::KeyCode> taken_;  // pressed keys whose release is taken too
    // Where the focus was in the scopes under the one on top, both retained; dropped once the
    // scope has left the stage.
    std::vector<std::pair<Node*, Button*>> remembered_;
};

}  // namespace eng
