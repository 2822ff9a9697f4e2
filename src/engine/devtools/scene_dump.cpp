/*
 * Inspects the scene graph in two ways: it writes the tree as JSON, and it finds a visible node by
 * name as a player would meet it in drawing order. Both take children from drawingOrder, so they
 * agree on sibling order, and that call sorts the live nodes' child lists in place. The dump
 * includes hidden nodes and marks them, whereas the search leaves out their whole branch.
 */
#include "engine/devtools/scene_dump.h"

#include <cxxabi.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"

namespace eng {
namespace {

// The node's class without its namespaces: "Sprite", "Button", "MyGameScene".
std::string typeName(const Node* node) {
    // Dereferencing the pointer makes typeid report the object's actual class rather than Node.
    const char* mangled = typeid(*node).name();
    int status = 0;
    // The demangled text is allocated with malloc, so it must be released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Keeps what follows the last "::", so "eng::Sprite" becomes "Sprite".
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// A texture's key relative to the asset tree, as the game names its files.
std::string assetName(const std::string& path) {
    const std::string& root = FileUtils::getInstance()->getAssetRoot();
    // With root "assets", the path "assets/ui/a.png" becomes "ui/a.png"; a path outside the root
    // is returned whole.
    if (!root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0) {
        std::size_t from = root.size();
        while (from < path.size() && path[from] == '/') ++from;
        return path.substr(from);
    }
    return path;
}

// Prefers the name of the sprite frame and falls back to the texture's key when there is no frame
// or the cache has no name for it.
std::string spriteFrameName(const Sprite* sprite) {
    if (sprite->getSpriteFrame()) {
        std::string name = SpriteFrameCache::getInstance()->getNameOf(sprite->getSpriteFrame());
        if (!name.empty()) return name;
    }
    if (sprite->getTexture())
        return assetName(TextureCache::getInstance()->getKeyOf(sprite->getTexture()));
    return std::string();
}

// The children in the order they are drawn (local z-order, then arrival).
std::vector<Node*> drawingOrder(Node* node) {
    // Sorting must come before the list is read; the caller gets its own copy of the pointers.
    node->sortAllChildren();
    return node->getChildren();
}

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Writes one complete object and recurses for the children, so it can be used wherever the writer
// expects a value. Each Key must be followed by exactly one value.
void writeNode(Writer& w, Node* node) {
    w.StartObject();
    w.Key("type");
    w.String(typeName(node).c_str());
    w.Key("name");
    w.String(node->getName().c_str());
    AffineTransform toWorld = node->getNodeToWorldTransform();
    // The anchor is taken in the node's own space and carried through the full transform, so the
    // scale and rotation of its parents are included.
    Vec2 anchor = toWorld.apply(node->getAnchorPointInPoints());
    w.Key("x");
    w.Double(anchor.x);
    w.Key("y");
    w.Double(anchor.y);
    Rect box = worldBoundingBox(node);
    w.Key("box");
    // Keeps the four numbers of the box on one line; the default is restored below so that the
    // children array is spread out again.
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    w.StartArray();
    w.Double(box.getMinX());
    w.Double(box.getMinY());
    w.Double(box.getMaxX());
    w.Double(box.getMaxY());
    w.EndArray();
    w.SetFormatOptions(rapidjson::kFormatDefault);
    w.Key("width");
    w.Double(node->getContentSize().width);
    w.Key("height");
    w.Double(node->getContentSize().height);
    w.Key("scaleX");
    w.Double(node->getScaleX());
    w.Key("scaleY");
    w.Double(node->getScaleY());
    w.Key("visible");
    w.Bool(node->isVisible());
    w.Key("opacity");
    w.Int(node->getOpacity());
    w.Key("z");
    w.Int(node->getLocalZOrder());
    if (auto* label = dynamic_cast<Label*>(node)) {
        w.Key("text");
        w.String(label->getString().c_str());
    }
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        w.Key("frame");
        w.String(spriteFrameName(sprite).c_str());
    }
    if (auto* button = dynamic_cast<Button*>(node)) {
        w.Key("frame");
        w.String(button->getNormalFile().c_str());
        w.Key("enabled");
        w.Bool(button->isEnabled());
    }
    std::vector<Node*> children = drawingOrder(node);
    if (!children.empty()) {
        w.Key("children");
        w.StartArray();
        for (Node* child : children) writeNode(w, child);
        w.EndArray();
    }
    w.EndObject();
}

}  // namespace

Rect worldBoundingBox(const Node* node) {
    // The content rectangle starts at the node's own (0, 0), not at its anchor.
    Rect content(Vec2(), node->getContentSize());
    return node->getNodeToWorldTransform().apply(content);
}

// Climbs through the parents and stops at the first hidden one; a null node counts as shown.
bool isShown(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

Node* findShownNodeByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    // The nodes as visit() draws them: negative z-order children, the node, the others; then
    // by global z-order, keeping that order among equals.
    std::vector<Node*> order;
    // A lambda cannot refer to itself by name in its own initialiser, so it receives itself as
    // self in order to recurse.
    auto walk = [&order](auto&& self, Node* node) -> void {
        if (!node->isVisible()) return;
        std::vector<Node*> children = drawingOrder(node);
        std::size_t i = 0;
        // The children are sorted, so those with negative z come first and i carries on from
        // there: with z of -1, 0 and 2, the first goes before the node and the other two after it.
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            self(self, children[i]);
        order.push_back(node);
        for (; i < children.size(); ++i) self(self, children[i]);
    };
    // walk looks only downward, so a hidden node above root has to be ruled out here.
    if (!isShown(root)) return nullptr;
    walk(walk, root);
    // The sort must be stable, or nodes with equal global z would lose the tree order built by the
    // walk.
    std::stable_sort(order.begin(), order.end(), [](const Node* a, const Node* b) {
        return a->getGlobalZOrder() < b->getGlobalZOrder();
    });
    for (Node* node : order)
        if (node->getName() == name) return node;
    return nullptr;
}

std::string sceneToJson(Node* root) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.SetIndent(' ', 1);
    w.SetMaxDecimalPlaces(2);
    // A missing root gives the JSON value null, so the output is still a valid document.
    if (root)
        writeNode(w, root);
    else
        w.Null();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

bool writeSceneDump(const std::string& path) {
    Director* director = Director::getInstanceIfExists();
    // Without a director or a running scene the file is still written, holding null.
    std::string json = sceneToJson(director ? director->getRunningScene() : nullptr);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(json.data(), 1, json.size(), f) == json.size();
    // Closes the file even after a short write, and counts a failed close as a failed dump because
    // buffered data may be lost there.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) {
        log::error("scene dump: cannot write " + path);
        return false;
    }
    log::info("scene dump: wrote " + path);
    return true;
}

}  // namespace eng
