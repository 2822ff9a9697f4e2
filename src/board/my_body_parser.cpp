/*
 * Loads named polygon shapes from JSON and builds physics bodies from them for scene nodes. One
 * shared instance holds a single parsed document, and a new load replaces it, so the right file
 * must be loaded before bodyFormJson is called. That method fetches the raw points through
 * bodyPolygons, fits them to the node's size and anchor with polygonVertices, and adds one polygon
 * shape to the body for each usable piece.
 */
#include "board/my_body_parser.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <string_view>

#include "engine/assets/file_utils.h"
#include "engine/assets/json_parse.h"
#include "engine/base/log.h"
#include "engine/physics/physics_shape_polygon.h"
#include "engine/scene/node.h"

struct MyBodyParser::Document {
    rapidjson::Document json;
};

MyBodyParser::MyBodyParser() : doc_(std::make_unique<Document>()) {
    // Starting from an empty object means that a lookup before the first load just finds no shape.
    doc_->json.SetObject();
}

// Defined here, where Document is a complete type, because deleting it through its smart pointer
// requires that.
MyBodyParser::~MyBodyParser() = default;

MyBodyParser* MyBodyParser::getInstance() {
    // Built on the first call and kept until the program ends; callers must not delete the
    // returned pointer.
    static MyBodyParser instance;
    return &instance;
}

bool MyBodyParser::parseJsonFile(const std::string& path) {
    std::string text;
    if (!eng::FileUtils::getInstance()->readFile(path, text)) {
        eng::log::error("shape file " + path + " could not be read");
        // A failed load drops the shapes of the previous file, so later lookups find nothing
        // rather than outdated outlines.
        doc_->json.SetObject();
        return false;
    }
    return parse(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

bool MyBodyParser::parse(const unsigned char* bytes, std::size_t length) {
    // A fresh document: the previous file's values and their memory go with it.
    const rapidjson::ParseResult parsed = eng::json::parse(
        std::string_view(reinterpret_cast<const char*>(bytes), length), doc_->json);
    if (parsed.IsError()) {
        eng::log::error("shape file does not parse");
        doc_->json.SetObject();
        return false;
    }
    return true;
}

namespace {

// The first entry of "rigidBodies" called `name`, or null.
const rapidjson::Value* findBody(const rapidjson::Document& doc, const std::string& name) {
    // Valid JSON may have an array or a plain value at the top, and FindMember may only be called
    // on an object.
    if (!doc.IsObject()) return nullptr;
    auto bodies = doc.FindMember("rigidBodies");
    if (bodies == doc.MemberEnd() || !bodies->value.IsArray() || bodies->value.Empty())
        return nullptr;
    for (const auto& entry : bodies->value.GetArray()) {
        if (!entry.IsObject()) continue;
        auto n = entry.FindMember("name");
        if (n == entry.MemberEnd() || !n->value.IsString()) continue;
        // When names repeat, the first entry wins.
        if (std::string(n->value.GetString(), n->value.GetStringLength()) == name) return &entry;
    }
    return nullptr;
}

// Shape points lie within this many units of the body's origin; anything farther is clamped.
constexpr double kFarthest = 1e6;

// A missing or non-numeric coordinate counts as 0, and 1e9 is cut to 1000000. Clamping comes
// before the cast because a double beyond a float's range has no defined conversion.
float number(const rapidjson::Value& point, const char* key) {
    auto it = point.FindMember(key);
    if (it == point.MemberEnd() || !it->value.IsNumber()) return 0;
    // Beyond a float's range the point is nonsense anyway; keep it finite.
    return static_cast<float>(std::clamp(it->value.GetDouble(), -kFarthest, kFarthest));
}

}  // namespace

bool MyBodyParser::bodyPolygons(const std::string& name,
                                std::vector<std::vector<eng::Vec2>>& out) const {
    out.clear();
    const rapidjson::Value* body = findBody(doc_->json, name);
    if (!body) return false;
    auto polygons = body->FindMember("polygons");
    // A known body without polygons still returns true with an empty list; false is kept for a
    // name that was not found.
    if (polygons == body->MemberEnd() || !polygons->value.IsArray()) return true;
    for (const auto& polygon : polygons->value.GetArray()) {
        if (!polygon.IsArray()) continue;
        std::vector<eng::Vec2> points;
        for (const auto& point : polygon.GetArray()) {
            if (!point.IsObject()) continue;
            points.emplace_back(number(point, "x"), number(point, "y"));
        }
        // Pieces are passed on whatever their number of points; bodyFormJson drops the short ones.
        out.push_back(std::move(points));
    }
    return true;
}

std::vector<eng::Vec2> MyBodyParser::polygonVertices(const std::vector<eng::Vec2>& points,
                                                     const eng::Size& size,
                                                     const eng::Vec2& anchor) {
    std::vector<eng::Vec2> vertices;
    vertices.reserve(points.size());
    const float w = size.width;
    const float h = size.height;
    // Walks the points backwards, which reverses the winding. Both coordinates are scaled by the
    // width, and only the anchor shift in y uses the height: for a 100 x 50 node anchored at (0.5,
    // 0.5), point (0.2, 0.4) becomes (20 - 50, 40 - 25) = (-30, 15).
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        vertices.emplace_back(it->x * w - anchor.x * w, it->y * w - anchor.y * h);
    return vertices;
}

eng::PhysicsBody* MyBodyParser::bodyFormJson(eng::Node* node, const std::string& name,
                                             eng::PhysicsMaterial material) {
    std::vector<std::vector<eng::Vec2>> polygons;
    if (!node || !bodyPolygons(name, polygons)) return nullptr;
    eng::PhysicsBody* body = eng::PhysicsBody::create();
    if (!body) return nullptr;
    const eng::Size size = node->getContentSize();
    const eng::Vec2 anchor = node->getAnchorPoint();
    for (const auto& points : polygons) {
        std::vector<eng::Vec2> vertices = polygonVertices(points, size, anchor);
        // A polygon needs at least three corners; skipping just this piece keeps the rest of the
        // body.
        if (vertices.size() < 3) {
            eng::log::warning("shape " + name + " has a piece of fewer than three points; skipped");
            continue;
        }
        auto* shape = eng::PhysicsShapePolygon::create(
            vertices.data(), static_cast<int>(vertices.size()), material, eng::Vec2());
        if (shape) body->addShape(shape);
    }
    // The body may carry no shapes at all when no piece was usable, so a non-null result does not
    // prove that it can collide.
    return body;
}
