#pragma once

namespace eng {

class Node;

// What acts on the nodes of the stage from above the scene graph: the running actions and the
// input listeners. The director holds one of each; a node tells them when it pauses, resumes or
// is cleaned up (or dies), and a transition tells them when the stage starts and stops changing.
class NodeSystem {
  public:
    virtual ~NodeSystem() = default;
    virtual void nodePaused(Node* node) = 0;
    virtual void nodeResumed(Node* node) = 0;
    // Drops what the system holds for `node` (its actions, its listeners).
    virtual void nodeCleanedUp(Node* node) = 0;
    // Input is off while a transition runs.
    virtual void transitionStarted() {}
    virtual void transitionEnded() {}
    // Lets go of everything, when the director goes.
    virtual void clearAll() = 0;
};

}  // namespace eng
