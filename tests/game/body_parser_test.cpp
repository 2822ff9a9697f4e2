/*
 * Checks how JSON text becomes polygons and then a physics body fitted to a node. The texts go
 * through parseText into one shared parser instance, and the queries that follow read the state
 * those loads left there. The coordinate arithmetic is checked alone first, then again in the
 * points of a finished body.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/my_body_parser.h"
#include "engine/physics/physics_shape_polygon.h"
#include "engine/scene/sprite.h"
#include "support/harness.h"

namespace {

using eng::Vec2;

bool parseText(const std::string& text) {
    return MyBodyParser::getInstance()->parse(reinterpret_cast<const unsigned char*>(text.data()),
                                              text.size());
}

TEST(BodyParser, VerticesAreReversedScaledByTheWidthAndShiftedToTheAnchor) {
    // The last point comes out first: x = 1 * 100 - 0.5 * 100 = 50 and y = 0.5 * 100 - 0.5 * 50 =
    // 25.
    auto v = MyBodyParser::polygonVertices({{0, 0}, {1, 0}, {1, 0.5f}}, eng::Size(100, 50),
                                           Vec2(0.5f, 0.5f));
    EXPECT_EQ(v, (std::vector<Vec2>{{50, 25}, {50, -25}, {-50, -25}}));
    // y is measured in picture widths too; the anchor shift uses the height.
    v = MyBodyParser::polygonVertices({{0.5f, 1}}, eng::Size(80, 40), Vec2(0, 1));
    EXPECT_EQ(v, (std::vector<Vec2>{{40, 40}}));
}

TEST(BodyParser, FindsTheFirstBodyOfTheExactName) {
    // The entry without a name must be passed over, and the later duplicate must not replace or
    // extend the first match.
    ASSERT_TRUE(parseText(R"({"rigidBodies": [
        {"origin": {"x": 0, "y": 0}, "polygons": [[{"x": 9, "y": 9}]]},
        {"name": "portalbody", "polygons": [[{"x": 0, "y": 0}, {"x": 1, "y": 0}, {"x": 1, "y": 1}],
                                            [{"x": 0, "y": 0}, {"x": 1, "y": 1}, {"x": 0, "y": 1}]]},
        {"name": "portalbody", "polygons": [[{"x": 5, "y": 5}]]}]})"));
    std::vector<std::vector<Vec2>> pieces;
    ASSERT_TRUE(MyBodyParser::getInstance()->bodyPolygons("portalbody", pieces));
    ASSERT_EQ(pieces.size(), 2u);
    // The pieces keep the file's numbers and order; reversing and scaling come later, in
    // bodyFormJson.
    EXPECT_EQ(pieces[0], (std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}}));
    EXPECT_FALSE(MyBodyParser::getInstance()->bodyPolygons("PortalBody", pieces));

    mqtest::Harness harness;
    eng::Node* node = eng::Node::create();
    node->setContentSize(eng::Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    eng::PhysicsBody* body = MyBodyParser::getInstance()->bodyFormJson(
        node, "portalbody", eng::PhysicsMaterial(0.6f, 0.8f, 5.0f));
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->getShapes().size(), 2u);
    auto* first = dynamic_cast<eng::PhysicsShapePolygon*>(body->getShapes()[0]);
    ASSERT_NE(first, nullptr);
    // The file's (1, 1) on a 100x50 node gives x = 100 - 50 = 50 and y = 100 - 25 = 75.
    EXPECT_EQ(first->getPoints(), (std::vector<Vec2>{{50, 75}, {50, -25}, {-50, -25}}));
    EXPECT_EQ(MyBodyParser::getInstance()->bodyFormJson(node, "portalBody", {}), nullptr);
}

TEST(BodyParser, BadFilesHoldNoBodies) {
    mqtest::Harness harness;
    mqtest::LogCapture log;
    eng::Node* node = eng::Node::create();
    for (const char* text :
         {"{\"rigidBodies\": [", "{\"rigidBodies\": []}", "{\"rigidBodies\": 3}", "[1, 2]"}) {
        // The result is not checked here: whether or not the text parses, no body may come out of
        // it.
        parseText(text);
        EXPECT_EQ(MyBodyParser::getInstance()->bodyFormJson(node, "portalbody", {}), nullptr)
            << text;
    }
    EXPECT_FALSE(parseText("not json"));
    EXPECT_FALSE(MyBodyParser::getInstance()->parseJsonFile("/no/such/portal.json"));
    EXPECT_EQ(MyBodyParser::getInstance()->bodyFormJson(node, "portalbody", {}), nullptr);
}

}  // namespace
