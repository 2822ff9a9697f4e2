/*
 * Looks up the bodies and nodes of a touching pair through its shapes at each call, giving nullptr
 * when a shape has no body or a body no node.
 */
#include "engine/physics/physics_contact.h"

#include "engine/physics/physics_body.h"
#include "engine/physics/physics_shape.h"

namespace eng {

PhysicsBody* PhysicsContact::getBodyA() const {
    return shapeA_ ? shapeA_->getBody() : nullptr;
}

PhysicsBody* PhysicsContact::getBodyB() const {
    return shapeB_ ? shapeB_->getBody() : nullptr;
}

Node* PhysicsContact::getNodeA() const {
    PhysicsBody* b = getBodyA();
    return b ? b->getNode() : nullptr;
}

Node* PhysicsContact::getNodeB() const {
    PhysicsBody* b = getBodyB();
    return b ? b->getNode() : nullptr;
}

}  // namespace eng
