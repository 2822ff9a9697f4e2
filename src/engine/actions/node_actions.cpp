// A node's actions: the node hands them to the director's action manager, which runs them.
#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace eng {
namespace {

// Gives nullptr when no director exists. The node methods below then do nothing, or report no
// action or a count of 0.
ActionManager* actionManager() {
    Director* d = Director::getInstanceIfExists();
    return d ? d->getActionManager() : nullptr;
}

}  // namespace

// Returns the given action even if there is no manager or the manager refuses it as already
// running, so a non-null result does not prove that it started.
Action* Node::runAction(Action* action) {
    if (!action) {
        log::error("Node::runAction: null action ignored");
        return nullptr;
    }
    // On a node that is not running, a first action is added paused and waits until the manager
    // resumes the target.
    if (ActionManager* am = actionManager()) am->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (ActionManager* am = actionManager()) am->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    if (ActionManager* am = actionManager()) am->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (ActionManager* am = actionManager()) am->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) {
    if (ActionManager* am = actionManager()) return am->getActionByTag(tag, this);
    return nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    if (ActionManager* am = actionManager()) return am->getNumberOfRunningActionsInTarget(this);
    return 0;
}

}  // namespace eng
