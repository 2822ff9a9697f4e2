#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/input/event_keyboard.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"

namespace eng {

class Node;
class Event;
class EventTouch;
class EventListenerTouchOneByOne;

// Hands input to listeners. Order: fixed-priority listeners below 0 (lowest first), then the
// scene-graph listeners with the node drawn last (on top) first, then fixed-priority listeners
// above 0. The drawing order is worked out at every dispatch by walking the nodes' trees as they
// are drawn (global z-order first; among siblings local z-order, then arrival; children with a
// negative z before their parent), so it is right with no renderer at all.
//
// Listeners may be added and removed from inside a callback: a listener added during a dispatch
// first hears the next event, one removed is not called again.
class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // -- registration (the dispatcher retains the listener; a listener registers once)
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0 (that is the scene graph's place).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Does nothing for a listener that is not registered.
    void removeEventListener(EventListener* listener);
    // Removes every listener of one kind (the game stops all touch input this way). Scene-graph
    // listeners removed like this stay alive, unregistered, until their node is cleaned up or
    // destroyed, so that a node holding a plain pointer to its own listener can still switch it
    // on and off harmlessly.
    void removeEventListenersForType(EventListener::Type type);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    // Node::pause/resume: a paused listener hears nothing until resumed.
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    // A disabled dispatcher hands out nothing (used while a transition runs).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // -- entry points of the backends and the test harness. Points are in design units, y up.
    // Returns true when a listener claimed (began) or heard (moved/ended/cancelled) the touch.
    bool dispatchTouch(TouchPhase phase, Vec2 designPoint, int touchId = 0);
    // Cancels every touch in progress (the window lost focus).
    void cancelAllTouches();
    void dispatchKey(EventKeyboard::KeyCode key, bool pressed);
    // A gamepad stick moved (`value` from -1 to 1; x right, y down, as SDL gives them). The left
    // stick stands for the d-pad: past half-way it presses that direction's pad key, back under
    // a quarter it lets go of it, so a stick resting near the middle presses nothing.
    enum class PadAxis { LEFT_X, LEFT_Y };
    void dispatchPadAxis(PadAxis axis, float value);
    // Hands an event built elsewhere to the listeners of its kind (a touch event is replayed
    // touch by touch through dispatchTouch).
    void dispatchEvent(Event* event);

    // Hears every touch and key handed to the entry points above, before any listener (and
    // also while the dispatcher is disabled): what --record writes down. Empty functions hear
    // nothing.
    struct InputObserver {
        std::function<void(TouchPhase phase, Vec2 designPoint, int touchId)> touch;
        std::function<void(EventKeyboard::KeyCode key, bool pressed)> key;
        std::function<void(PadAxis axis, float value)> axis;
    };
    void setInputObserver(InputObserver observer) { observer_ = std::move(observer); }

    // Sees every key before the listeners do (while the dispatcher is enabled); a key it answers
    // true for goes no further. The keyboard focus of the screens sits here.
    void setKeyFilter(std::function<bool(EventKeyboard::KeyCode key, bool pressed)> filter) {
        keyFilter_ = std::move(filter);
    }
    // Told of every touch that begins (while the dispatcher is enabled).
    void setTouchWatcher(std::function<void()> watcher) { touchWatcher_ = std::move(watcher); }

    // -- inspection
    std::size_t getListenerCount() const { return listeners_.size(); }
    std::size_t getListenerCount(EventListener::Type type) const;
    bool hasActiveTouch(int touchId = 0) const { return touches_.count(touchId) != 0; }
    // Scene-graph listeners in the order the next event would reach them (for tests).
    std::vector<EventListener*> getOrderedListeners(EventListener::Type type);

  private:
    void unregister(EventListener* listener, bool keepAliveWithNode);
    void releaseKeptFor(Node* node);
    std::vector<EventListener*> ordered(EventListener::Type type);
    bool isLive(EventListener* listener) const;
    void dispatchKeyboardEvent(EventKeyboard& event);
    void deliverKey(EventKeyboard::KeyCode key, bool pressed);

    bool enabled_ = true;
    InputObserver observer_;
    std::function<bool(EventKeyboard::KeyCode, bool)> keyFilter_;
    std::function<void()> touchWatcher_;
    // The stick's direction held now, per axis: -1, 0 or 1.
    int stickX_ = 0, stickY_ = 0;
    int observing_ = 0;  // a cancel sent inside a dispatch is not the player's input
    unsigned nextOrder_ = 0;
    std::vector<EventListener*> listeners_;              // retained, in order of registration
    std::multimap<Node*, EventListener*> keptWithNode_;  // retained, unregistered
    std::map<int, Touch*> touches_;                      // touches in progress, retained
};

}  // namespace eng
