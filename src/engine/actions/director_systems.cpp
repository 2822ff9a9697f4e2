// The director's systems that act on nodes, made here because they live above the scene graph:
// the action manager, stepped before every other per-frame update, and the event dispatcher.
#include <climits>
#include <memory>

#include "engine/actions/action_manager.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/node_system.h"
#include "engine/scene/scheduler.h"

namespace eng {
namespace {

class ActionSystem : public NodeSystem {
  public:
    ActionManager manager;
    void nodePaused(Node* node) override { manager.pauseTarget(node); }
    void nodeResumed(Node* node) override { manager.resumeTarget(node); }
    void nodeCleanedUp(Node* node) override { manager.removeAllActionsFromTarget(node); }
    void clearAll() override { manager.removeAllActions(); }
};

class InputSystem : public NodeSystem {
  public:
    EventDispatcher dispatcher;
    void nodePaused(Node* node) override { dispatcher.pauseEventListenersForTarget(node); }
    void nodeResumed(Node* node) override { dispatcher.resumeEventListenersForTarget(node); }
    void nodeCleanedUp(Node* node) override { dispatcher.removeEventListenersForTarget(node); }
    void transitionStarted() override { dispatcher.setEnabled(false); }
    void transitionEnded() override { dispatcher.setEnabled(true); }
    void clearAll() override { dispatcher.removeAllEventListeners(); }
};

}  // namespace

void Director::makeSystems() {
    auto actions = std::make_unique<ActionSystem>();
    auto input = std::make_unique<InputSystem>();
    actionManager_ = &actions->manager;
    eventDispatcher_ = &input->dispatcher;
    actions_ = std::move(actions);
    input_ = std::move(input);
    // Actions step before every other per-frame update, as the game expects.
    ActionManager* manager = actionManager_;
    scheduler_->scheduleUpdate(manager, INT_MIN, [manager](float dt) { manager->update(dt); });
}

}  // namespace eng
