/*
 * Builds and owns the Chipmunk pieces that together form one physics shape on a body. Each piece
 * carries the owner in its user data, which ownerOf reads back until orphan clears it. Material
 * and sensor flag are stored here as well as on the pieces, so pieces added later receive them
 * too.
 */
#include "engine/physics/chipmunk/chipmunk_shape.h"

#include <chipmunk/chipmunk.h>

#include "engine/physics/chipmunk/chipmunk_body.h"

namespace eng {

ChipmunkShape::ChipmunkShape(PhysicsShape* owner, ChipmunkBody& body)
    : owner_(owner), body_(body) {}

// Pieces leave their space before being freed. The ChipmunkBody must still exist at this point,
// because removal from a space reaches into the piece's body.
ChipmunkShape::~ChipmunkShape() {
    for (cpShape* piece : pieces_) {
        if (cpSpace* space = cpShapeGetSpace(piece)) cpSpaceRemoveShape(space, piece);
        cpShapeFree(piece);
    }
}

void ChipmunkShape::addCircle(float radius, Vec2 offset) {
    cpShape* piece = cpCircleShapeNew(body_.handle(), radius, cpv(offset.x, offset.y));
    cpShapeSetUserData(piece, owner_);
    pieces_.push_back(piece);
    // Gives the new piece the stored surface and sensor flag; earlier pieces just receive the same
    // values again.
    setMaterial(material_);
}

void ChipmunkShape::addPolygon(const std::vector<Vec2>& points) {
    std::vector<cpVect> verts;
    verts.reserve(points.size());
    for (Vec2 p : points) verts.push_back(cpv(p.x, p.y));
    // Chipmunk copies the points and keeps their convex hull, so a concave outline would be filled
    // in; such a shape needs several convex pieces.
    cpShape* piece = cpPolyShapeNew(body_.handle(), static_cast<int>(verts.size()), verts.data(),
                                    cpTransformIdentity, 0.0);
    cpShapeSetUserData(piece, owner_);
    pieces_.push_back(piece);
    setMaterial(material_);
}

void ChipmunkShape::addSegment(Vec2 a, Vec2 b, float radius) {
    cpShape* piece = cpSegmentShapeNew(body_.handle(), cpv(a.x, a.y), cpv(b.x, b.y), radius);
    cpShapeSetUserData(piece, owner_);
    pieces_.push_back(piece);
    setMaterial(material_);
}

void ChipmunkShape::setMaterial(const PhysicsMaterial& material) {
    material_ = material;
    // Mass is handled by the body (density is ours); Chipmunk sees only the surface.
    for (cpShape* piece : pieces_) {
        cpShapeSetElasticity(piece, material.restitution);
        cpShapeSetFriction(piece, material.friction);
        cpShapeSetSensor(piece, sensor_);
    }
}

void ChipmunkShape::setSensor(bool sensor) {
    // Stored so that setMaterial does not undo it and later pieces inherit it.
    sensor_ = sensor;
    for (cpShape* piece : pieces_) cpShapeSetSensor(piece, sensor);
}

void ChipmunkShape::addToSpace(cpSpace* space) {
    // The check lets this be called again after adding pieces, when only the new ones join.
    for (cpShape* piece : pieces_)
        if (!cpSpaceContainsShape(space, piece)) cpSpaceAddShape(space, piece);
}

void ChipmunkShape::removeFromSpace(cpSpace* space) {
    for (cpShape* piece : pieces_)
        if (cpSpaceContainsShape(space, piece)) cpSpaceRemoveShape(space, piece);
}

void ChipmunkShape::orphan() {
    owner_ = nullptr;
    // Pieces can outlive the owner, so their back pointers are cleared too.
    for (cpShape* piece : pieces_) cpShapeSetUserData(piece, nullptr);
}

// Gives null for an orphaned piece, so callers must check.
PhysicsShape* ChipmunkShape::ownerOf(const cpShape* piece) {
    return static_cast<PhysicsShape*>(cpShapeGetUserData(piece));
}

}  // namespace eng
