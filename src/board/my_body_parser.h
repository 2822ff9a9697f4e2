#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/physics/physics_body.h"

namespace eng {
class Node;
}

// Builds physics bodies from a shape-editor file: "rigidBodies", each with a "name" and
// "polygons" (convex pieces, each a list of {"x", "y"} points measured in picture widths from the
// picture's bottom-left corner). One file is held at a time.
class MyBodyParser {
  public:
    static MyBodyParser* getInstance();

    // Reads the whole file through the search paths and parses it; false for a missing file or
    // text that is not JSON (the parser then holds no bodies).
    bool parseJsonFile(const std::string& path);
    bool parse(const unsigned char* bytes, std::size_t length);

    // The body `name` for `node`, made of one polygon shape per piece, not attached to the node;
    // null when the file has no such body.
    eng::PhysicsBody* bodyFormJson(eng::Node* node, const std::string& name,
                                   eng::PhysicsMaterial material);

    // The vertices of one piece for a node of `size` with anchor `anchor`: the file's points in
    // reverse order, scaled by the picture's width and shifted to the anchor.
    static std::vector<eng::Vec2> polygonVertices(const std::vector<eng::Vec2>& points,
                                                  const eng::Size& size, const eng::Vec2& anchor);
    // The pieces of body `name` as the file gives them, or nothing (false) when there is none.
    bool bodyPolygons(const std::string& name, std::vector<std::vector<eng::Vec2>>& out) const;

    ~MyBodyParser();

  private:
    MyBodyParser();
    struct Document;
    std::unique_ptr<Document> doc_;
};
