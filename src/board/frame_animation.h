#pragma once

#include <string>

namespace eng {
class Node;
}

// Runs the animation `name` of the animation cache on `node` for ever, backwards when `reverse`
// is set. A name the cache does not hold leaves the node still. Returns whether it runs.
bool runFrameAnimationForever(eng::Node* node, const std::string& name, bool reverse = false);
