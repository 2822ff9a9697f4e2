#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/affine_transform.h"
#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace eng {

class Action;
class Renderer;
class PhysicsBody;
class Scheduler;
class ActionManager;
class EventDispatcher;

// A node of the scene graph. Positions are in the parent's coordinates, y up; rotation is in
// degrees, clockwise positive; the anchor point is a fraction of the content size and is the point
// that sits at `position` and about which the node scales and turns.
class Node : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    ~Node() override;
    virtual bool init() { return true; }

    // -- identity
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // A screen or popup whose buttons the keyboard's focus moves between (FocusNavigator): the
    // scope drawn on top has the keys; buttons of a scope inside it belong to that one.
    void setFocusScope(bool on) { focusScope_ = on; }
    bool isFocusScope() const { return focusScope_; }

    // -- ordering. Drawing goes by global z-order first, then local z-order among siblings,
    // then the order children were added.
    int getLocalZOrder() const { return localZOrder_; }
    virtual void setLocalZOrder(int z);
    float getGlobalZOrder() const { return globalZOrder_; }
    void setGlobalZOrder(float z) { globalZOrder_ = z; }

    // -- geometry
    const Vec2& getPosition() const { return position_; }
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(const Vec2& a);
    Vec2 getAnchorPointInPoints() const;
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& s);
    // Layers and scenes place their origin at `position` whatever their anchor (the anchor still
    // is the pivot of scale and rotation).
    void setIgnoreAnchorPointForPosition(bool ignore);

    float getScale() const { return scaleX_; }  // meaningful when both scales are equal
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setScale(float s) { setScale(s, s); }
    virtual void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float getRotation() const { return rotation_; }
    virtual void setRotation(float degrees);
    bool isFlippedX() const { return flippedX_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }

    // -- appearance. Opacity and colour are a node's own unless its parent cascades them: then a
    // child is drawn with the product of its own opacity (0-255) and the parent's (cascaded
    // further up in turn). Neither cascades by default, so a panel made invisible keeps its
    // label visible.
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }

    // -- hierarchy. A child is retained by its parent. Removing with clean-up stops the child's
    // actions and scheduled tasks (recursively); without clean-up they resume if it is re-added.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <typename T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    // Children sorted in drawing order (local z-order, then arrival).
    void sortAllChildren();

    // -- transforms
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    // The content rectangle in the parent's coordinates (axis-aligned box of the transformed
    // rectangle).
    Rect getBoundingBox() const;

    // -- life on the stage
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops every action and scheduled task of this node and its children.
    virtual void cleanup();

    // -- actions (run by the director's action manager; defined in engine/actions/node_actions.cpp)
    Action* runAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag);
    std::size_t getNumberOfRunningActions() const;

    // -- scheduling (on the director's scheduler). Intervals in seconds; repeat is the number of
    // extra runs after the first (REPEAT_FOREVER for ever); delay is before the first run.
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffe;
    void scheduleUpdate();  // calls update(dt) every frame
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval,
                  const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned repeat,
                  float delay, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay,
                      const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Pauses/resumes this node's actions and tasks (not its children's).
    void pause();
    void resume();

    // -- physics: the body follows the node (the world moves the node for dynamic bodies;
    // defined in engine/physics/node_physics.cpp)
    void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return physicsBody_; }

    // -- drawing
    // Draws this node and its children. `parentTransform` maps the parent's coordinates to the
    // frame; `parentOpacity` and `parentColor` are the cascaded values (0..1 factors).
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform,
                       float parentOpacity, const Color3B& parentColor);
    // Draws this node's own content; `transform` maps its content rectangle to the frame.
    virtual void draw(Renderer& renderer, const AffineTransform& transform, float opacity,
                      const Color3B& color) {}

    // The order in which nodes are visited for drawing, used by touch priority: higher is
    // drawn later (on top). Refreshed by refreshEventPriorities, which the event dispatcher calls
    // before it hands out an event.
    int getEventPriorityIndex() const { return eventPriorityIndex_; }
    void setEventPriorityIndex(int index) { eventPriorityIndex_ = index; }
    // Numbers every node under `root` (root included) in drawing order, global z-order first,
    // starting at 1; a node not under a running scene keeps the index it had.
    static void refreshEventPriorities(Node* root);

  protected:
    Node();
    virtual void onChildAdded(Node* child) {}
    void markTransformDirty();

  private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, std::size_t index, bool cleanup);

    std::string name_;
    int tag_ = INVALID_TAG;
    void* userData_ = nullptr;
    bool focusScope_ = false;
    int localZOrder_ = 0;
    float globalZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    bool ignoreAnchorForPosition_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool flippedX_ = false;
    std::uint8_t opacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    bool visible_ = true;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool childrenNeedSort_ = false;
    bool running_ = false;
    bool transitionFinished_ = false;
    PhysicsBody* physicsBody_ = nullptr;
    int eventPriorityIndex_ = 0;

    mutable AffineTransform cachedTransform_;
    mutable bool transformDirty_ = true;
};

}  // namespace eng
