#pragma once

#include <string>

#include "engine/base/geometry.h"

namespace eng {

class Node;

// A node's bounding box in world (design) units: its content rectangle through every transform
// above it.
Rect worldBoundingBox(const Node* node);
// Whether the node and every node above it are visible.
bool isShown(const Node* node);
// The first node called `name` in drawing order (global z-order, then the tree's own order)
// whose whole branch is visible; nullptr when there is none.
Node* findShownNodeByName(Node* root, const std::string& name);

// The scene graph below `root` as JSON: for each node its type, name, world anchor position x/y,
// world box [left, bottom, right, top], content width/height, scaleX/scaleY, visible, opacity,
// z (local z-order), text (labels), frame (sprites; buttons' normal image), enabled (buttons),
// and its children in drawing order.
std::string sceneToJson(Node* root);
// Writes the running scene's JSON to `path`; false (logged) when it cannot.
bool writeSceneDump(const std::string& path);

}  // namespace eng
