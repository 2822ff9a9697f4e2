// Shape files: the body parser, and the physics bodies it makes for a node of the portal's size
// under each name the game asks for (and whatever name the file's first body has).

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/my_body_parser.h"
#include "engine/assets/json_parse.h"
#include "engine/base/ref.h"
#include "engine/physics/physics_body.h"
#include "engine/scene/sprite.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MyBodyParser* parser = MyBodyParser::getInstance();
    if (!parser->parse(data, size)) return 0;
    std::string names[2] = {"portalbody", ""};
    rapidjson::Document doc;
    if (!eng::json::parse(fuzz::text(data, size), doc).IsError() && doc.IsObject()) {
        auto bodies = doc.FindMember("rigidBodies");
        if (bodies != doc.MemberEnd() && bodies->value.IsArray() && !bodies->value.Empty() &&
            bodies->value[0].IsObject()) {
            auto name = bodies->value[0].FindMember("name");
            if (name != bodies->value[0].MemberEnd() && name->value.IsString())
                names[1] = name->value.GetString();
        }
    }
    eng::Node* node = eng::Node::create();
    node->retain();
    node->setContentSize(eng::Size(294, 286));
    node->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    for (const std::string& name : names) {
        if (eng::PhysicsBody* body = parser->bodyFormJson(node, name, eng::PhysicsMaterial())) {
            body->retain();
            body->release();
        }
    }
    node->release();
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
