#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "engine/physics/physics_material.h"

struct cpShape;
struct cpSpace;

namespace eng {

class PhysicsShape;
class ChipmunkBody;

// The Chipmunk pieces of one PhysicsShape (an edge box has four). Each piece carries the shape
// as its user data, so the contact callbacks find their way back.
class ChipmunkShape {
  public:
    ChipmunkShape(PhysicsShape* owner, ChipmunkBody& body);
    ~ChipmunkShape();
    ChipmunkShape(const ChipmunkShape&) = delete;
    ChipmunkShape& operator=(const ChipmunkShape&) = delete;

    void addCircle(float radius, Vec2 offset);
    void addPolygon(const std::vector<Vec2>& points);
    void addSegment(Vec2 a, Vec2 b, float radius);

    void setMaterial(const PhysicsMaterial& material);
    void setSensor(bool sensor);

    // Joins or leaves the space the body is in.
    void addToSpace(cpSpace* space);
    void removeFromSpace(cpSpace* space);

    // Cuts the pieces loose from their owner (destroyed inside a step); contacts then skip them.
    void orphan();

    static PhysicsShape* ownerOf(const cpShape* piece);

  private:
    PhysicsShape* owner_;
    ChipmunkBody& body_;
    std::vector<cpShape*> pieces_;
    PhysicsMaterial material_;
    bool sensor_ = false;
};

}  // namespace eng
