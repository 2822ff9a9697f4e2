#pragma once

namespace eng {

class Node;

// Something that happened and is handed to listeners in priority order. A listener may stop it
// (mark it consumed) so that the listeners after it never see it.
class Event {
  public:
    enum class Type { TOUCH, KEYBOARD };

    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called (null for a fixed-priority listener).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

  private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

}  // namespace eng
