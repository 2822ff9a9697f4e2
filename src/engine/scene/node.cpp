/*
 * Keeps the tree of nodes that is drawn, scheduled and sent enter and exit hooks as a unit. A
 * parent holds one reference on each child, taken in addChild and given back in detachChild or the
 * destructor. Setters only mark the transform or the child order as stale; the work is done when a
 * transform is asked for or the children are next sorted. Hooks pass from parent to child over a
 * retained copy of the list, and running_ decides whether scheduled tasks start paused. Scheduler
 * and node systems are reached through the director, and are skipped when it does not exist.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/node_system.h"
#include "engine/scene/scheduler.h"

namespace eng {
namespace {

// One counter serves all nodes. A node takes a new number when it is constructed, added to a
// parent or given a different local z-order, so later events sort later among equals.
unsigned g_nextOrderOfArrival = 1;

// Asks for the director only if it exists, so a node destroyed after the director does not bring
// it back.
Scheduler* scheduler() {
    Director* d = Director::getInstanceIfExists();
    return d ? d->getScheduler() : nullptr;
}

// What acts on nodes besides the scheduler (the actions, then the input); none without a
// director.
std::array<NodeSystem*, 2> nodeSystems() {
    Director* d = Director::getInstanceIfExists();
    return d ? d->getNodeSystems() : std::array<NodeSystem*, 2>{};
}

// Treats each channel as a fraction of 255 and rounds down: 200 times 128 gives 25600 / 255 = 100.
// White leaves the other colour unchanged.
Color3B multiply(const Color3B& a, const Color3B& b) {
    return {static_cast<std::uint8_t>(a.r * b.r / 255), static_cast<std::uint8_t>(a.g * b.g / 255),
            static_cast<std::uint8_t>(a.b * b.b / 255)};
}

// Children kept alive while a hook runs on each: a hook may remove (and so release) siblings.
std::vector<Node*> retainedCopy(const std::vector<Node*>& children) {
    // Each copy must be handed to releaseAll afterwards, or its nodes keep an extra reference and
    // are never freed.
    std::vector<Node*> copy = children;
    for (Node* c : copy) c->retain();
    return copy;
}

void releaseAll(std::vector<Node*>& nodes) {
    for (Node* n : nodes) n->release();
}

}  // namespace

Node* Node::create() {
    Node* node = new Node();
    return keepIf(node, node->init());
}

Node::Node() : orderOfArrival_(g_nextOrderOfArrival++) {}

// Children that someone else still retains outlive this node, so their parent pointer is cleared
// before the release. The scheduler and node systems are told last, so that they keep no pointer
// to a dead node.
Node::~Node() {
    if (physicsBody_) setPhysicsBody(nullptr);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (Scheduler* s = scheduler()) s->unscheduleAllForTarget(this);
    for (NodeSystem* system : nodeSystems())
        if (system) system->nodeCleanedUp(this);
}

// ---------------------------------------------------------------- ordering

void Node::setLocalZOrder(int z) {
    // Setting the same order again changes nothing, so the node keeps its place among its equals.
    // A real change only flags the parent; the list itself is not reordered here.
    if (localZOrder_ == z) return;
    localZOrder_ = z;
    // A re-ordered child goes after its siblings of the same order.
    orderOfArrival_ = g_nextOrderOfArrival++;
    if (parent_) parent_->childrenNeedSort_ = true;
}

void Node::sortAllChildren() {
    if (!childrenNeedSort_) return;
    // Orders by local z, then by arrival: z-orders 1, 0, 0 with arrivals 5, 7, 6 become (0, 6),
    // (0, 7), (1, 5).
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenNeedSort_ = false;
}

// ---------------------------------------------------------------- geometry

void Node::setPosition(const Vec2& p) {
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& a) {
    anchorPoint_ = a;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setContentSize(const Size& s) {
    contentSize_ = s;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
    markTransformDirty();
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

void Node::markTransformDirty() {
    transformDirty_ = true;
}

AffineTransform Node::getNodeToParentTransform() const {
    // The cache holds until a setter of position, anchor, size, scale or rotation, or a new
    // parent, marks it stale. Both cache fields are mutable so that this can stay const.
    if (!transformDirty_) return cachedTransform_;
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = position_;
    if (ignoreAnchorForPosition_) origin += anchor;
    // Rotation is clockwise in degrees; the transform turns counter-clockwise for positive angles.
    float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    // The last factor acts on a point first: move the anchor to the origin, scale, rotate, then
    // move to the position. A 100 by 50 node with anchor (0.5, 0.5), scale 2 and position (200,
    // 100) sends its corner (0, 0) to (-50, -25), (-100, -50) and at last (100, 50).
    cachedTransform_ = AffineTransform::translation(origin.x, origin.y)
                           .concat(AffineTransform::rotation(radians))
                           .concat(AffineTransform::scale(scaleX_, scaleY_))
                           .concat(AffineTransform::translation(-anchor.x, -anchor.y));
    transformDirty_ = false;
    return cachedTransform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's transform goes on the left, so it is applied after those below it. The cost
    // grows with the depth, as only the single steps are cached.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The AR variants measure from the anchor point: in a 100 by 50 node with a centred anchor,
    // (0, 0) stands for (50, 25).
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---------------------------------------------------------------- hierarchy

void Node::addChild(Node* child) {
    // The shorter overloads fill in what the child already has and all end in the one taking a
    // name, which makes the checks and does the insertion.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->name_ : std::string());
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log::error("Node::addChild: null child ignored");
        return;
    }
    child->tag_ = tag;
    addChild(child, localZOrder, child->name_);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        log::error("Node::addChild: null child ignored");
        return;
    }
    if (child == this) {
        log::error("Node::addChild: a node cannot be its own child");
        return;
    }
    if (child->parent_) {
        log::error("Node::addChild: child \"" + child->name_ +
                   "\" already has a parent; remove it first");
        return;
    }
    // The child has no parent at this point, so only the topmost node of this tree can match it.
    for (const Node* p = this; p; p = p->parent_) {
        if (p == child) {
            log::error("Node::addChild: adding an ancestor as a child would make a cycle");
            return;
        }
    }
    child->retain();
    child->name_ = name;
    insertChild(child, localZOrder);
    onChildAdded(child);
    // Under a running parent the child enters at once. If the parent's transition is still under
    // way, the second hook is left to the parent's own onEnterTransitionDidFinish.
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int localZOrder) {
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = g_nextOrderOfArrival++;
    child->parent_ = this;
    child->markTransformDirty();
    children_.push_back(child);
    childrenNeedSort_ = true;
}

void Node::removeChild(Node* child, bool cleanup) {
    // Null and nodes that are not direct children are ignored without a message.
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // The hooks may change the children, so the child is looked up again before erasing.
    child->retain();
    // The exit hooks and the clean-up run while the child is still attached, so they can reach the
    // parent. The extra reference taken above keeps the child alive throughout.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end() && index < children_.size() && children_[index] == child)
        it = children_.begin() + static_cast<std::ptrdiff_t>(index);
    // When a hook has already removed the child, this is skipped, so the parent's reference is not
    // given back twice.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        log::debug("Node::removeChildByTag: no child with tag " + std::to_string(tag));
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    } else {
        log::debug("Node::removeChildByName: no child named \"" + name + "\"");
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children = retainedCopy(children_);
    for (Node* child : children) {
        // A hook run for an earlier child may have detached this one or moved it to another
        // parent, in which case it is left alone.
        if (child->parent_ == this) removeChild(child, cleanup);
    }
    releaseAll(children);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // INVALID_TAG is the tag of nodes that were never given one, so searching for it would return
    // an arbitrary child. With duplicates the first in the current list order wins.
    if (tag == INVALID_TAG) return nullptr;
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // Nodes start with an empty name, so an empty search would match unnamed children.
    if (name.empty()) return nullptr;
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

// ---------------------------------------------------------------- life on the stage

void Node::onEnter() {
    transitionFinished_ = false;
    // Set before the children enter, so a child added by one of their hooks is entered by addChild
    // itself. That is also why children already running are passed over.
    running_ = true;
    std::vector<Node*> children = retainedCopy(children_);
    for (Node* child : children) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
    releaseAll(children);
    // Tasks scheduled while the node was off the stage were paused, and start to run from here.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    // Remembered so that children added from now on get this hook straight from addChild; the next
    // onEnter clears it.
    transitionFinished_ = true;
    std::vector<Node*> children = retainedCopy(children_);
    for (Node* child : children) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
    releaseAll(children);
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> children = retainedCopy(children_);
    for (Node* child : children) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
    releaseAll(children);
}

void Node::onExit() {
    // Pausing keeps the tasks registered, so a node that exits without clean-up carries on with
    // them when it enters again.
    pause();
    running_ = false;
    std::vector<Node*> children = retainedCopy(children_);
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
    releaseAll(children);
}

void Node::cleanup() {
    // Takes the node's tasks away for good, unlike pause, and does so whether or not the node is
    // running.
    unscheduleAllCallbacks();
    for (NodeSystem* system : nodeSystems())
        if (system) system->nodeCleanedUp(this);
    std::vector<Node*> children = retainedCopy(children_);
    for (Node* child : children) child->cleanup();
    releaseAll(children);
}

// ---------------------------------------------------------------- scheduling

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    Scheduler* s = scheduler();
    if (!s) return;
    // The callback holds a bare pointer to this node, which is why the destructor must unschedule
    // it. Off the stage the target is paused at once and waits for onEnter.
    s->scheduleUpdate(this, priority, [this](float dt) { update(dt); });
    if (!running_) s->pauseTarget(this);
}

void Node::unscheduleUpdate() {
    if (Scheduler* s = scheduler()) s->unscheduleUpdate(this);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0, REPEAT_FOREVER, 0, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval,
                    const std::string& key) {
    schedule(callback, interval, REPEAT_FOREVER, 0, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned repeat,
                    float delay, const std::string& key) {
    if (Scheduler* s = scheduler())
        s->schedule(callback, this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay,
                        const std::string& key) {
    // A repeat of 0 means no run after the first, so the callback runs once, after the delay.
    schedule(callback, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (Scheduler* s = scheduler()) s->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (Scheduler* s = scheduler()) s->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    Scheduler* s = scheduler();
    return s && s->isScheduled(key, this);
}

void Node::pause() {
    if (Scheduler* s = scheduler()) s->pauseTarget(this);
    for (NodeSystem* system : nodeSystems())
        if (system) system->nodePaused(this);
}

void Node::resume() {
    if (Scheduler* s = scheduler()) s->resumeTarget(this);
    for (NodeSystem* system : nodeSystems())
        if (system) system->nodeResumed(this);
}

// ---------------------------------------------------------------- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, float parentOpacity,
                 const Color3B& parentColor) {
    // Hides the whole subtree, since the children are visited only from here.
    if (!visible_) return;
    sortAllChildren();
    AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    float opacity = parentOpacity * static_cast<float>(opacity_) / 255.0f;
    Color3B color = multiply(parentColor, color_);
    // Without cascading the children start again from 1 and white, which also drops what came from
    // further up. With it, a node and its child both at opacity 128 draw the child at about 0.25.
    float childOpacity = cascadeOpacity_ ? opacity : 1.0f;
    Color3B childColor = cascadeColor_ ? color : Color3B::WHITE;

    std::size_t i = 0;
    // Relies on the sort above: the negative orders come first, are drawn beneath this node, and
    // the index then carries on with the rest.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, transform, childOpacity, childColor);
    // Set right before drawing, because the children visited above have put their own value in the
    // renderer.
    renderer.setGlobalZOrder(globalZOrder_);
    draw(renderer, transform, opacity, color);
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, transform, childOpacity, childColor);
}

// Walks the tree in drawing order and then sorts by global z, keeping the walk's order among
// equals. A root with children A (local z -1) and B (0) gives A 1, root 2, B 3; raising A's global
// z to 1 gives root 1, B 2, A 3. Invisible nodes are numbered as well.
void Node::refreshEventPriorities(Node* root) {
    if (!root) return;
    std::vector<Node*> order;
    // Same order as visit: negative z-order children, the node, then the rest.
    auto walk = [&order](auto&& self, Node* node) -> void {
        node->sortAllChildren();
        std::size_t i = 0;
        for (; i < node->children_.size() && node->children_[i]->localZOrder_ < 0; ++i)
            self(self, node->children_[i]);
        order.push_back(node);
        for (; i < node->children_.size(); ++i) self(self, node->children_[i]);
    };
    walk(walk, root);
    std::stable_sort(order.begin(), order.end(), [](const Node* a, const Node* b) {
        return a->globalZOrder_ < b->globalZOrder_;
    });
    int index = 1;
    for (Node* node : order) node->eventPriorityIndex_ = index++;
}

}  // namespace eng
