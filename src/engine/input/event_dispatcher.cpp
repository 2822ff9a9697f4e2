/*
 * Keeps the list of registered listeners and carries touches, keys and stick movements to them.
 * Each dispatch asks ordered() for a fresh list, retains what is in it, and checks isLive() just
 * before each call, so callbacks may register, remove or pause listeners while the loop runs.
 * Touches in progress live in touches_ from their begin to their end or cancel, and a listener's
 * claimed_ ids decide who hears the later phases. Stick movements become key presses and join the
 * key path in deliverKey().
 */
#include "engine/input/event_dispatcher.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/input/event_touch.h"
#include "engine/scene/node.h"

namespace eng {

namespace {

// Keeps an object alive for the length of a scope.
class Hold {
  public:
    // Null is accepted, so a fixed-priority listener, which has no node, needs no special case at
    // the call.
    explicit Hold(Ref* object) : object_(object) {
        if (object_) object_->retain();
    }
    ~Hold() {
        if (object_) object_->release();
    }
    // A copy would release the object a second time without having retained it.
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    Ref* object_;
};

// The node must not be null; a node without a parent is its own root.
Node* rootOf(Node* node) {
    while (node->getParent()) node = node->getParent();
    return node;
}

bool isAncestorOrSelf(const Node* ancestor, const Node* node) {
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // This also releases the listeners in keptWithNode_; the touches still in progress carry a
    // reference of their own, given up below.
    removeAllEventListeners();
    for (auto& [id, touch] : touches_) touch->release();
    touches_.clear();
}

// ---------------------------------------------------------------- registration

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log::error("EventDispatcher: a scene-graph listener needs a listener and a node; ignored");
        return;
    }
    if (listener->registered_) {
        log::error("EventDispatcher: listener is already registered; ignored");
        return;
    }
    if (!listener->checkAvailable()) {
        log::debug("EventDispatcher: listener registered before its callbacks were set");
    }
    // It may be one kept alive after a removal by type: it is registered again.
    for (auto it = keptWithNode_.begin(); it != keptWithNode_.end(); ++it) {
        if (it->second == listener) {
            keptWithNode_.erase(it);
            listener->release();
            break;
        }
    }
    listener->retain();
    listener->registered_ = true;
    listener->paused_ = false;
    // The node is what marks a scene-graph listener: ordered() groups by it and isLive() asks
    // whether it is running. The listener holds it as a plain pointer, without retaining it.
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) {
        log::error("EventDispatcher: null listener; ignored");
        return;
    }
    // Zero would land among the listeners that run after the scene graph, since ordered() only
    // tests for a negative value.
    if (priority == 0) {
        log::error("EventDispatcher: fixed priority 0 is the scene graph's; listener ignored");
        return;
    }
    if (listener->registered_) {
        log::error("EventDispatcher: listener is already registered; ignored");
        return;
    }
    listener->retain();
    listener->registered_ = true;
    listener->paused_ = false;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

// Takes a listener out of the list and settles the registration's reference, either by releasing
// it or by handing it to keptWithNode_. A listener that is not in the list is left untouched, so
// callers working from a copied list may pass one that has gone meanwhile.
void EventDispatcher::unregister(EventListener* listener, bool keepAliveWithNode) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    listener->registered_ = false;
    // Forgotten claims mean that a listener registered again later does not hear the rest of a
    // touch it claimed before.
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(listener)->claimed_.clear();
    // A fixed-priority listener has no node to be kept with, so it is released even when keeping
    // was asked for.
    if (keepAliveWithNode && listener->node_) {
        keptWithNode_.emplace(listener->node_, listener);  // the registration's reference moves
        return;
    }
    listener->node_ = nullptr;
    listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    unregister(listener, false);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    // Collected first, because unregister() erases from listeners_ and would upset a loop running
    // over it.
    std::vector<EventListener*> doomed;
    for (EventListener* l : listeners_)
        if (l->getType() == type) doomed.push_back(l);
    for (EventListener* l : doomed) unregister(l, true);
}

void EventDispatcher::releaseKeptFor(Node* node) {
    auto [first, last] = keptWithNode_.equal_range(node);
    std::vector<EventListener*> kept;
    // The entries leave the map before any release, so the map never holds a pointer to a listener
    // that the release destroyed.
    for (auto it = first; it != last; ++it) kept.push_back(it->second);
    keptWithNode_.erase(first, last);
    for (EventListener* l : kept) {
        l->node_ = nullptr;
        l->release();
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    std::vector<EventListener*> doomed;
    for (EventListener* l : listeners_)
        if (l->node_ && (l->node_ == node || (recursive && isAncestorOrSelf(node, l->node_))))
            doomed.push_back(l);
    for (EventListener* l : doomed) unregister(l, false);
    if (!recursive) {
        releaseKeptFor(node);
        return;
    }
    // A node with two kept listeners is listed twice here; the second releaseKeptFor() finds an
    // empty range and does nothing. Walking up from keptNode reads the node, so its entries must
    // be gone before the node is destroyed.
    std::vector<Node*> kept;
    for (auto& [keptNode, l] : keptWithNode_)
        if (isAncestorOrSelf(node, keptNode)) kept.push_back(keptNode);
    for (Node* n : kept) releaseKeptFor(n);
}

void EventDispatcher::removeAllEventListeners() {
    // A copy, since each unregister() shortens listeners_.
    std::vector<EventListener*> doomed = listeners_;
    for (EventListener* l : doomed) unregister(l, false);
    std::vector<EventListener*> kept;
    for (auto& [node, l] : keptWithNode_) kept.push_back(l);
    keptWithNode_.clear();
    for (EventListener* l : kept) {
        l->node_ = nullptr;
        l->release();
    }
}

// Only listeners registered at this moment are marked; one added to the node afterwards starts
// unpaused. Fixed-priority listeners have no node and are never touched.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : listeners_)
        if (l->node_ && (l->node_ == node || (recursive && isAncestorOrSelf(node, l->node_))))
            l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : listeners_)
        if (l->node_ && (l->node_ == node || (recursive && isAncestorOrSelf(node, l->node_))))
            l->paused_ = false;
}

std::size_t EventDispatcher::getListenerCount(EventListener::Type type) const {
    return static_cast<std::size_t>(std::count_if(
        listeners_.begin(), listeners_.end(), [type](auto* l) { return l->getType() == type; }));
}

// ---------------------------------------------------------------- order

std::vector<EventListener*> EventDispatcher::ordered(EventListener::Type type) {
    // Three groups are sorted apart and then joined. Disabled and paused listeners are included,
    // as isLive() drops them later.
    std::vector<EventListener*> fixedBefore, sceneGraph, fixedAfter;
    for (EventListener* l : listeners_) {
        if (l->getType() != type) continue;
        if (l->node_)
            sceneGraph.push_back(l);
        else if (l->fixedPriority_ < 0)
            fixedBefore.push_back(l);
        else
            fixedAfter.push_back(l);
    }

    // Drawing order of every tree that holds a listener's node; a tree found earlier ranks above
    // one found later (in practice there is one tree, the running scene).
    std::unordered_map<Node*, int> rootRank;
    for (EventListener* l : sceneGraph) {
        Node* root = rootOf(l->node_);
        // The emplace succeeds only for a root not seen before, so each tree is numbered once per
        // call, and the ranks run 0, 1, 2 in the order the roots are found.
        if (rootRank.emplace(root, static_cast<int>(rootRank.size())).second)
            Node::refreshEventPriorities(root);
    }
    std::stable_sort(sceneGraph.begin(), sceneGraph.end(),
                     [&rootRank](const EventListener* a, const EventListener* b) {
                         // Both roots were entered by the loop above, so these lookups never add
                         // to the map during the sort.
                         int ra = rootRank[rootOf(a->node_)], rb = rootRank[rootOf(b->node_)];
                         if (ra != rb) return ra < rb;
                         int pa = a->node_->getEventPriorityIndex();
                         int pb = b->node_->getEventPriorityIndex();
                         if (pa != pb) return pa > pb;  // drawn later hears first
                         // Reached by listeners on the same node: the one registered first hears
                         // first.
                         return a->order_ < b->order_;
                     });
    // Lower numbers come first: -10 before -5 in the first group, 1 before 20 in the last. Equal
    // priorities fall back to registration order.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::stable_sort(fixedBefore.begin(), fixedBefore.end(), byPriority);
    std::stable_sort(fixedAfter.begin(), fixedAfter.end(), byPriority);

    std::vector<EventListener*> all = std::move(fixedBefore);
    all.insert(all.end(), sceneGraph.begin(), sceneGraph.end());
    all.insert(all.end(), fixedAfter.begin(), fixedAfter.end());
    return all;
}

std::vector<EventListener*> EventDispatcher::getOrderedListeners(EventListener::Type type) {
    return ordered(type);
}

// A listener may hear an event when it is still registered, switched on, not paused and, for a
// scene-graph listener, its node is on the stage.
bool EventDispatcher::isLive(EventListener* listener) const {
    if (!listener->registered_ || !listener->enabled_ || listener->paused_) return false;
    return !listener->node_ || listener->node_->isRunning();
}

// ---------------------------------------------------------------- dispatch

bool EventDispatcher::dispatchTouch(TouchPhase phase, Vec2 designPoint, int touchId) {
    // The depth is zero only for the outermost call, so a touch dispatched from within another
    // dispatch reaches neither the observer nor the touch watcher.
    if (observer_.touch && observing_ == 0) observer_.touch(phase, designPoint, touchId);
    if (!enabled_) return false;
    if (phase == TouchPhase::Began && touchWatcher_ && observing_ == 0) touchWatcher_();
    // The destructor lowers the count on each way out, including the early return for an unknown
    // touch.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(observing_);
    auto found = touches_.find(touchId);
    Touch* touch = nullptr;
    if (phase == TouchPhase::Began) {
        if (found != touches_.end()) {
            // A begin for a touch still in progress: the old one is over.
            dispatchTouch(TouchPhase::Cancelled, found->second->getLocation(), touchId);
        }
        // The map takes over the reference that comes with new; whichever step removes the entry
        // must release it.
        touch = new Touch(touchId, designPoint);
        touches_[touchId] = touch;
    } else {
        if (found == touches_.end()) return false;  // a move or end of no touch in progress
        touch = found->second;
        touch->moveTo(designPoint);
        // The entry goes before the listeners run, so hasActiveTouch() is already false for this
        // id inside their end and cancel callbacks.
        if (phase != TouchPhase::Moved) touches_.erase(found);  // the map's reference moves here
    }
    // Must come before the release below, which gives up the map's reference and could otherwise
    // destroy the touch before its listeners hear of it.
    Hold hold(touch);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touch->release();

    EventTouch event(phase, {touch});
    std::vector<EventListener*> order = ordered(EventListener::Type::TOUCH_ONE_BY_ONE);
    // The list is a snapshot: a callback may unregister a listener further down, and this
    // reference keeps the pointer valid until the loop has passed it.
    for (EventListener* l : order) l->retain();
    bool heard = false;
    for (EventListener* base : order) {
        if (!isLive(base)) continue;
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        Node* node = l->node_;
        // The callback may remove its own node from the scene; the node must last until the
        // callback returns.
        Hold holdNode(node);
        event.setCurrentTarget(node);
        bool claimed = false;
        if (phase == TouchPhase::Began) {
            if (!l->onTouchBegan) continue;
            claimed = l->onTouchBegan(touch, &event);
            // If the callback removed its own listener, unregister() has already cleared the
            // claims, and adding the id now would leave a stale one behind.
            if (claimed && l->registered_) l->claimed_.push_back(touchId);
        } else {
            auto it = std::find(l->claimed_.begin(), l->claimed_.end(), touchId);
            if (it == l->claimed_.end()) continue;
            claimed = true;
            // Erased before the callback, which may remove the listener and so clear the vector
            // that the iterator points into.
            if (phase != TouchPhase::Moved) l->claimed_.erase(it);
            if (phase == TouchPhase::Moved && l->onTouchMoved)
                l->onTouchMoved(touch, &event);
            else if (phase == TouchPhase::Ended && l->onTouchEnded)
                l->onTouchEnded(touch, &event);
            else if (phase == TouchPhase::Cancelled && l->onTouchCancelled)
                l->onTouchCancelled(touch, &event);
        }
        heard = heard || claimed;
        // When the first of two listeners swallows a begin, the second never sees it, holds no
        // claim, and so also misses that touch's moves and end.
        if ((claimed && l->swallow_) || event.isStopped()) break;
    }
    for (EventListener* l : order) l->release();
    return heard;
}

void EventDispatcher::cancelAllTouches() {
    // Copied because each cancel erases from touches_. If a callback ends another touch in the
    // meantime, its later cancel finds no entry and is dropped.
    std::vector<std::pair<int, Vec2>> active;
    for (auto& [id, touch] : touches_) active.emplace_back(id, touch->getLocation());
    for (auto& [id, where] : active) dispatchTouch(TouchPhase::Cancelled, where, id);
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode key, bool pressed) {
    if (observer_.key) observer_.key(key, pressed);
    deliverKey(key, pressed);
}

// Shared by real keys and those made from the stick, so the filter sees both, releases as well as
// presses.
void EventDispatcher::deliverKey(EventKeyboard::KeyCode key, bool pressed) {
    if (!enabled_) return;
    if (keyFilter_ && keyFilter_(key, pressed)) return;
    EventKeyboard event(key, pressed);
    dispatchKeyboardEvent(event);
}

void EventDispatcher::dispatchPadAxis(PadAxis axis, float value) {
    if (observer_.axis) observer_.axis(axis, value);
    // An infinite value would otherwise pass a threshold and press a key.
    if (!std::isfinite(value)) return;
    using K = EventKeyboard::KeyCode;
    const bool x = axis == PadAxis::LEFT_X;
    int& held = x ? stickX_ : stickY_;
    // The gap between 0.25 and 0.5 keeps a wavering stick from repeating its key. From rest, 0.4
    // presses nothing; 0.6 presses; back at 0.4 the key stays held; at 0.2 it is let go. Crossing
    // the middle also lets go: with 1 held, -0.3 gives 0, although it is beyond a quarter.
    int now = held;
    if (value >= 0.5f) {
        now = 1;
    } else if (value <= -0.5f) {
        now = -1;
    } else if (std::fabs(value) < 0.25f || (held > 0 && value < 0) || (held < 0 && value > 0)) {
        now = 0;
    }
    if (now == held) return;
    const K lower = x ? K::KEY_PAD_LEFT : K::KEY_PAD_UP;
    const K higher = x ? K::KEY_PAD_RIGHT : K::KEY_PAD_DOWN;
    const int was = held;
    // Stored before any key goes out, so a callback that feeds in another axis value compares it
    // with the new direction.
    held = now;
    // What the stick gives is not the player's own input: the observer heard the axis.
    if (was != 0) deliverKey(was < 0 ? lower : higher, false);
    // A jump from -0.8 to 0.8 releases the lower key first and then presses the higher one, so the
    // two are not held together.
    if (now != 0) deliverKey(now < 0 ? lower : higher, true);
}

// The enabled check is repeated here because dispatchEvent() comes straight to this point, past
// the key observer and the key filter.
void EventDispatcher::dispatchKeyboardEvent(EventKeyboard& event) {
    if (!enabled_) return;
    std::vector<EventListener*> order = ordered(EventListener::Type::KEYBOARD);
    for (EventListener* l : order) l->retain();
    for (EventListener* base : order) {
        if (!isLive(base)) continue;
        auto* l = static_cast<EventListenerKeyboard*>(base);
        Hold holdNode(l->node_);
        event.setCurrentTarget(l->node_);
        auto& callback = event.isPressed() ? l->onKeyPressed : l->onKeyReleased;
        if (callback) callback(event.getKeyCode(), &event);
        if (event.isStopped()) break;
    }
    for (EventListener* l : order) l->release();
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) return;
    if (event->getType() == Event::Type::KEYBOARD) {
        dispatchKeyboardEvent(*static_cast<EventKeyboard*>(event));
        return;
    }
    auto* touchEvent = static_cast<EventTouch*>(event);
    // Each touch is matched by id with those in progress, so a replayed move or end without an
    // earlier begin is dropped. Listeners receive a new event built by dispatchTouch(), not the
    // one passed in.
    for (Touch* touch : touchEvent->getTouches())
        dispatchTouch(touchEvent->getEventCode(), touch->getLocation(), touch->getId());
}

}  // namespace eng
