#pragma once

#include <functional>
#include <vector>

#include "engine/input/event_listener.h"

namespace eng {

class Touch;
class Event;

// Hears touches one at a time. A listener claims a touch by answering true from onTouchBegan; only
// the listeners that claimed a touch hear its moves, end and cancel. A swallowing listener that
// claims a touch hides it from every listener after it.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

    bool init() { return true; }
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

  private:
    friend class EventDispatcher;

    bool swallow_ = false;
    std::vector<int> claimed_;  // ids of the touches this listener claimed
};

}  // namespace eng
