#pragma once

#include "engine/base/geometry.h"

namespace eng {

class PhysicsShape;
class PhysicsBody;
class Node;

// A touching pair of shapes, handed to the contact listeners from begin to separate. Valid only
// inside the callbacks.
class PhysicsContact {
  public:
    PhysicsContact(PhysicsShape* a, PhysicsShape* b) : shapeA_(a), shapeB_(b) {}

    PhysicsShape* getShapeA() const { return shapeA_; }
    PhysicsShape* getShapeB() const { return shapeB_; }
    PhysicsBody* getBodyA() const;
    PhysicsBody* getBodyB() const;
    Node* getNodeA() const;
    Node* getNodeB() const;

    // -- backend use
    bool beginReported = false;
    bool accepted = true;
    void setContactData(int count, Vec2 p0, Vec2 p1, Vec2 normal) {
        pointCount_ = count;
        points_[0] = p0;
        points_[1] = p1;
        normal_ = normal;
    }

  private:
    PhysicsShape* shapeA_;
    PhysicsShape* shapeB_;
    int pointCount_ = 0;
    Vec2 points_[2];
    Vec2 normal_;
};

// What a pre-solve callback may change for this step.
class PhysicsContactPreSolve {
  public:
    PhysicsContactPreSolve(float restitution, float friction)
        : restitution_(restitution), friction_(friction) {}
    float getRestitution() const { return restitution_; }
    float getFriction() const { return friction_; }

  private:
    float restitution_;
    float friction_;
};

// What the solver did with the contact this step.
class PhysicsContactPostSolve {
  public:
    PhysicsContactPostSolve(float restitution, float friction, Vec2 impulse)
        : restitution_(restitution), friction_(friction), impulse_(impulse) {}
    float getRestitution() const { return restitution_; }
    float getFriction() const { return friction_; }

  private:
    float restitution_;
    float friction_;
    Vec2 impulse_;
};

}  // namespace eng
