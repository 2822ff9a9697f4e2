#pragma once

#include "engine/base/ref.h"

namespace eng {

class Node;
class EventDispatcher;

// Base of the listeners. A listener is registered with the event dispatcher either at the
// scene-graph priority of a node (the node drawn on top hears first; paused while the node is not
// on the stage; dropped when the node is cleaned up or destroyed) or at a fixed priority (negative
// values before every scene-graph listener, positive after, lower first). The dispatcher retains
// a registered listener.
class EventListener : public Ref {
  public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD };

    Type getType() const { return type_; }
    // A disabled listener stays registered but hears nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    // The node whose drawing order sets this listener's priority (null for fixed priority).
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    // Whether the callbacks are set so that the listener can take part.
    virtual bool checkAvailable() const = 0;

  protected:
    explicit EventListener(Type type) : type_(type) {}

  private:
    friend class EventDispatcher;

    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned order_ = 0;  // order of registration, the tie-break between equal priorities
};

}  // namespace eng
