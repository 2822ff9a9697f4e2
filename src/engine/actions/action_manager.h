#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

// Steps every running action once per frame. The director owns the one manager; nodes reach it
// through runAction/stopAction... (Node delegates here).
//
// Ownership: the manager retains an action while it runs and retains its target while the target
// has actions, so a node cannot be destroyed in the middle of its own action (a RemoveSelf or a
// call-back that removes the node is safe). Actions are stepped per target in the order the
// targets first got an action, and per target in the order the actions were added.
//
// Changes made during update() (from call-backs): an action removed is never stepped again and is
// released at the end of the update; an action added is first stepped on the next update.
class ActionManager {
  public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    // Starts `action` on `target`. `paused` applies only when the target has no running action
    // yet (Node::runAction passes !isRunning()); otherwise the target keeps its paused state.
    // A null action or target, or an action already running, is logged and ignored.
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    // The first action of `target` with that tag.
    void removeActionByTag(int tag, Node* target);
    // Every action of `target` with that tag.
    void removeAllActionsByTag(int tag, Node* target);

    // The first running action of `target` with that tag, or nullptr.
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Running actions that will end by themselves (not repeat-forever) on targets that are not
    // paused: what a headless tool waits for before it calls the scene still.
    std::size_t getNumberOfEndingActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Advances every action of every unpaused target by dt seconds; finished actions are stopped
    // and removed.
    void update(float dt);

  private:
    struct Slot {
        Action* action;  // nullptr once removed during an update
        bool fresh;      // added during the current update: not stepped before the next one
    };
    struct Entry {
        Node* target = nullptr;
        std::vector<Slot> slots;
        bool paused = false;
    };

    Entry* find(const Node* target) const;
    void dropAction(Entry& entry, std::size_t index);
    void compact();

    std::vector<Entry*> entries_;  // in order of arrival
    std::unordered_map<const Node*, Entry*> index_;
    std::vector<Action*> pendingRelease_;  // removed during update(), released after it
    bool updating_ = false;
};

}  // namespace eng
