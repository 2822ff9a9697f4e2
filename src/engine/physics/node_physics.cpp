// A node's physics body: the body follows the node (the world moves the node for dynamic bodies).
#include "engine/physics/physics_body.h"
#include "engine/scene/node.h"

namespace eng {

// The node retains its body; the body learns its node (and leaves any node it was on).
void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == physicsBody_) return;
    PhysicsBody* previous = physicsBody_;
    physicsBody_ = body;
    PhysicsBody::nodeBodyChanged(this, previous, body);
}

}  // namespace eng
