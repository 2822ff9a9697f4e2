/*
 * Checks the text scripts that drive a game's input, and the JSON dump of a scene. Script text
 * becomes InputLine values, and an InputReplay, built from these or streaming a file, plays them
 * while a harness steps the director frame by frame; an InputRecorder writes such a file from a
 * live run. Listeners on the scene log what it hears as strings stamped with the director's frame
 * count, so a recorded run and its replay compare as plain lists. The director, the caches and the
 * file utilities are shared by the whole process, so a run gets its own harness and the dump test
 * takes down what it loaded.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/ref.h"
#include "engine/devtools/input_recording.h"
#include "engine/devtools/scene_dump.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_keyboard.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "support/harness.h"

using eng::Director;
using eng::EventKeyboard;
using eng::InputLine;
using eng::Node;
using eng::Vec2;

namespace {

using Log = std::vector<std::string>;

// Two fixed decimals give one spelling per position, so logs compare as text: 100.25 and 200
// become "100.25,200.00". Differences too small for the second decimal do not show.
std::string point(Vec2 p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f,%.2f", p.x, p.y);
    return buffer;
}

// Writes "<frame> <what>" for every touch and key the scene hears.
void listen(Node* node, Log& log) {
    // Reads the count when an event arrives, not when the listener is made. The listeners below
    // copy this lambda because it is gone once listen() returns; the log they hold by reference,
    // so it must outlive the last event.
    auto frame = [] { return std::to_string(Director::getInstance()->getTotalFrames()) + " "; };
    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&log, frame](eng::Touch* t, eng::Event*) {
        log.push_back(frame() + "began " + point(t->getLocation()));
        // Claims the touch, so that its moves and its end or cancel come to this listener as well.
        return true;
    };
    touches->onTouchMoved = [&log, frame](eng::Touch* t, eng::Event*) {
        log.push_back(frame() + "moved " + point(t->getLocation()));
    };
    touches->onTouchEnded = [&log, frame](eng::Touch* t, eng::Event*) {
        log.push_back(frame() + "ended " + point(t->getLocation()));
    };
    touches->onTouchCancelled = [&log, frame](eng::Touch*, eng::Event*) {
        log.push_back(frame() + "cancelled");
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches,
                                                                                          node);
    auto* keys = eng::EventListenerKeyboard::create();
    // Pad buttons get a prefix to keep them apart from keyboard keys: KEY_PAD_LEFT is logged as
    // "pad dpleft", which cannot be taken for the left arrow key.
    auto name = [](EventKeyboard::KeyCode k) {
        return EventKeyboard::isPadKey(k) ? std::string("pad ") + eng::padButtonName(k)
                                          : std::string(eng::keyName(k));
    };
    keys->onKeyPressed = [&log, frame, name](EventKeyboard::KeyCode k, eng::Event*) {
        log.push_back(frame() + "pressed " + name(k));
    };
    keys->onKeyReleased = [&log, frame, name](EventKeyboard::KeyCode k, eng::Event*) {
        log.push_back(frame() + "released " + name(k));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys,
                                                                                          node);
}

// Parses a script held in memory. A caller that passes no error string is not told of a failure,
// so leave it out only for text known to be good.
std::vector<InputLine> parse(const std::string& text, std::string* error = nullptr) {
    std::istringstream in(text);
    std::vector<InputLine> lines;
    std::string why;
    bool ok = eng::parseInputScript(in, lines, why);
    // Overwrites whatever the caller's string held, so an empty string afterwards means that the
    // whole script was read.
    if (error) *error = ok ? "" : why;
    return lines;
}

// The process id keeps test processes running at the same time from writing over each other's
// file. The caller removes the file.
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            (name + "-" + std::to_string(::getpid()) + ".txt"))
        .string();
}

}  // namespace

TEST(InputScript, ReadsEveryKindOfLine) {
    std::string error;
    auto lines = parse(
        "# a comment, then a blank line\n"
        "\n"
        "{\"frame\": 0, \"touch\": \"began\", \"x\": 10.5, \"y\": -3}\r\n"
        "{\"frame\": 4, \"touch\": \"cancelled\", \"x\": 1, \"y\": 2, \"id\": 1}\n"
        "{\"frame\": 4, \"key\": \"escape\"}\n"
        "{\"frame\": 5, \"key\": \"left\", \"state\": \"released\"}\n"
        "{\"frame\": 9, \"tap\": \"playBtn\"}\n"
        "{\"frame\": 10, \"pad\": \"dpleft\", \"state\": \"pressed\"}\n"
        "{\"frame\": 11, \"axis\": \"lefty\", \"value\": -0.8}\n"
        "{\"frame\": 12, \"key\": \"shifttab\"}\n"
        "{\"frame\": 30, \"end\": true}\n",
        &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].kind, InputLine::Kind::Touch);
    EXPECT_EQ(lines[0].lineNumber, 3);
    EXPECT_FLOAT_EQ(lines[0].point.x, 10.5f);
    EXPECT_FLOAT_EQ(lines[0].point.y, -3.0f);
    EXPECT_EQ(lines[1].phase, eng::TouchPhase::Cancelled);
    EXPECT_EQ(lines[1].touchId, 1);
    EXPECT_EQ(lines[2].key, EventKeyboard::KeyCode::KEY_ESCAPE);
    // A key line without a "state" stands for a press and a release together.
    EXPECT_EQ(lines[2].keyState, InputLine::KeyState::PressedAndReleased);
    EXPECT_EQ(lines[3].keyState, InputLine::KeyState::Released);
    EXPECT_EQ(lines[4].node, "playBtn");
    // A pad button has no kind of its own: it is read as a key line with one of the KEY_PAD codes.
    EXPECT_EQ(lines[5].kind, InputLine::Kind::Key);
    EXPECT_EQ(lines[5].key, EventKeyboard::KeyCode::KEY_PAD_LEFT);
    EXPECT_EQ(lines[5].keyState, InputLine::KeyState::Pressed);
    EXPECT_EQ(lines[6].kind, InputLine::Kind::Axis);
    EXPECT_EQ(lines[6].axis, eng::EventDispatcher::PadAxis::LEFT_Y);
    EXPECT_FLOAT_EQ(lines[6].value, -0.8f);
    EXPECT_EQ(lines[7].key, EventKeyboard::KeyCode::KEY_BACKTAB);
    EXPECT_EQ(lines[8].kind, InputLine::Kind::End);
    // An "end" line gives the length exactly and the argument is not added. Without one, the
    // argument is the number of frames to run on after the last line: frame 7 is the eighth frame,
    // so 8 + 120 = 128.
    EXPECT_EQ(eng::InputReplay(lines).framesToRun(120), 30u);
    EXPECT_EQ(eng::InputReplay(parse("{\"frame\": 7, \"key\": \"back\"}")).framesToRun(120), 128u);
}

TEST(InputScript, NamesTheBadLine) {
    const std::string good = "{\"frame\": 3, \"key\": \"back\"}\n";
    // Each error is the start of the message expected. The line with a zero byte is built with an
    // explicit length, because a string made from the bare literal would stop at that byte and
    // leave valid JSON. The badly formed "gameFrame" values are reported for their form even
    // though a second line is the wrong place for them too.
    struct Case {
        std::string line;
        std::string error;
    } cases[] = {
        {"{\"frame\": 3, \"key\": \"back\"", "line 2: not JSON"},
        {"[1, 2]", "line 2: not a JSON object"},
        {"{\"key\": \"back\"}", "line 2: \"frame\" must be a whole number from 0"},
        {"{\"frame\": -1, \"key\": \"back\"}", "line 2: \"frame\" must be"},
        {"{\"frame\": 2.5, \"key\": \"back\"}", "line 2: \"frame\" must be"},
        {"{\"frame\": 2, \"key\": \"back\"}", "line 2: frame 2 comes after frame 3"},
        {"{\"frame\": 3}", "line 2: a line needs exactly one of"},
        {"{\"frame\": 3, \"key\": \"back\", \"tap\": \"x\"}", "line 2: a line needs exactly one"},
        {"{\"frame\": 3, \"touch\": \"pressed\", \"x\": 1, \"y\": 1}", "line 2: \"touch\" must be"},
        {"{\"frame\": 3, \"touch\": \"began\", \"x\": 1}", "line 2: a touch needs numbers"},
        {"{\"frame\": 3, \"touch\": \"began\", \"x\": \"1\", \"y\": 1}", "line 2: a touch needs"},
        {"{\"frame\": 3, \"key\": \"f13\"}", "line 2: \"key\" must be one of back,"},
        {"{\"frame\": 3, \"key\": \"back\", \"state\": \"held\"}", "line 2: \"state\" must be"},
        {"{\"frame\": 3, \"tap\": \"\"}", "line 2: \"tap\" must name a node"},
        {"{\"frame\": 3, \"end\": false}", "line 2: \"end\" must be true"},
        {std::string("{\"frame\": 3, \"key\": \"back\"}\0garbage", 34), "line 2: not JSON"},
        {"{\"frame\": 3, \"tap\": \"" + std::string(5000, 'x') + "\"}",
         "line 2: longer than 4096 bytes"},
        {"{\"frame\": 3, \"gameFrame\": \"540x960\"}", "line 2: the \"gameFrame\" line can only"},
        {"{\"frame\": 3, \"gameFrame\": \"540 by 960\"}", "line 2: \"gameFrame\" must be"},
        {"{\"frame\": 3, \"gameFrame\": \"0x960\"}", "line 2: \"gameFrame\" must be"},
        {"{\"frame\": 3, \"gameFrame\": \"540x9600\"}", "line 2: \"gameFrame\" must be"},
        {"{\"frame\": 3, \"gameFrame\": \"540x960x\"}", "line 2: \"gameFrame\" must be"},
        {"{\"frame\": 3, \"pad\": \"left\"}", "line 2: \"pad\" must be one of a, b, x,"},
        {"{\"frame\": 3, \"pad\": \"a\", \"state\": \"down\"}", "line 2: \"state\" must be"},
        {"{\"frame\": 3, \"axis\": \"rightx\", \"value\": 0}", "line 2: \"axis\" must be"},
        {"{\"frame\": 3, \"axis\": \"leftx\"}", "line 2: an axis needs a \"value\""},
        {"{\"frame\": 3, \"axis\": \"leftx\", \"value\": 1.5}", "line 2: an axis needs"},
        {"{\"frame\": 3, \"axis\": \"leftx\", \"value\": \"0\"}", "line 2: an axis needs"},
    };
    for (const Case& c : cases) {
        std::string error;
        parse(good + c.line + "\n", &error);
        // rfind with position 0 can match only at the very start, so this asks whether the message
        // begins with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.line << " -> " << error;
    }
    std::string error;
    // The second line is good in itself and in order; it is refused only because it follows the
    // end.
    parse("{\"frame\": 3, \"end\": true}\n{\"frame\": 4, \"key\": \"back\"}\n", &error);
    EXPECT_EQ(error, "line 2: nothing may follow the \"end\" line");
}

// A replay of a file is checked whole before the run (a bad last line fails at once, with its
// number) and then read as the frames come; its length is its last line's.
TEST(InputReplayFile, IsCheckedWholeThenStreamed) {
    const std::string path = tempPath("mq-replay-file");
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += "{\"frame\": " + std::to_string(i) + ", \"key\": \"p\"}\n";
    std::ofstream(path) << lines << "{\"frame\": 5, \"key\": \"p\"}\n";
    std::string error;
    EXPECT_EQ(eng::InputReplay::open(path, error), nullptr);
    EXPECT_EQ(error, "line 1001: frame 5 comes after frame 999");
    std::ofstream(path) << lines << "{\"frame\": 1200, \"end\": true}\n";
    std::unique_ptr<eng::InputReplay> replay = eng::InputReplay::open(path, error);
    ASSERT_NE(replay, nullptr) << error;
    // The length comes from the end line at 1200, not from the last key at 999, and is known
    // before a single frame has been played.
    EXPECT_EQ(replay->framesToRun(120), 1200u);
    EXPECT_EQ(eng::InputReplay::open(path + ".missing", error), nullptr);
    EXPECT_EQ(error, "cannot be opened");
    std::remove(path.c_str());
}

// What the game heard while recording, it hears again from the file, in the same frames.
TEST(InputRecording, ReplaysWhatWasRecordedFrameForFrame) {
    const std::string path = tempPath("mq-record");
    // Declared outside both blocks, since the listeners of each run write here by reference and
    // the lists are compared after both harnesses are gone.
    Log heard, replayed;
    {
        mqtest::Harness h;
        eng::Scene* scene = eng::Scene::create();
        listen(scene, heard);
        h.run(scene);
        eng::InputRecorder recorder;
        ASSERT_TRUE(recorder.start(path, eng::Size(600, 800)));
        // The count is already 1 after run(), so these two steps bring it to 3, the frame the
        // first touch is logged under. Recorded frames are the director's own numbers and do not
        // start again at 0 when recording begins.
        h.step(2);
        h.touchBegan(Vec2(100.25f, 200));
        h.step();
        h.touchMoved(Vec2(120, 210.5f));
        h.touchEnded(Vec2(130, 220));
        h.step();
        // This touch is never ended, so that cancelAllTouches() has one to cancel.
        h.touchBegan(Vec2(5, 6));
        h.director()->getEventDispatcher()->cancelAllTouches();
        h.pressBack();
        h.step();
        // A pad's button, and its stick past half-way to the left and back to the middle.
        eng::EventDispatcher* events = h.director()->getEventDispatcher();
        events->dispatchKey(EventKeyboard::KeyCode::KEY_PAD_A, true);
        events->dispatchKey(EventKeyboard::KeyCode::KEY_PAD_A, false);
        events->dispatchPadAxis(eng::EventDispatcher::PadAxis::LEFT_X, -0.8f);
        h.step();
        events->dispatchPadAxis(eng::EventDispatcher::PadAxis::LEFT_X, 0);
        h.step();
        recorder.finish(h.director()->getTotalFrames());
    }
    std::ifstream in(path);
    std::string error;
    std::vector<InputLine> lines;
    ASSERT_TRUE(eng::parseInputScript(in, lines, error)) << error;
    // One line for the game frame, three for the first touch, two for the cancelled one, two each
    // for back, the pad button and the stick, and one for the end. The direction presses that the
    // stick causes get no lines beyond its own two; a replay that had both would press twice.
    ASSERT_EQ(lines.size(), 13u);
    // The frame the run was played in comes first; a replay plays in it.
    EXPECT_EQ(lines.front().kind, InputLine::Kind::GameFrame);
    EXPECT_EQ(eng::InputReplay(lines).gameFrame(), eng::Size(600, 800));
    // A script without a "gameFrame" line gives no size at all, not an empty one.
    EXPECT_EQ(eng::InputReplay(parse("{\"frame\": 7, \"key\": \"back\"}")).gameFrame(),
              std::nullopt);
    EXPECT_EQ(lines.back().kind, InputLine::Kind::End);
    EXPECT_EQ(lines.back().frame, 8u);
    {
        mqtest::Harness h;
        eng::Scene* scene = eng::Scene::create();
        listen(scene, replayed);
        std::unique_ptr<eng::InputReplay> replay = eng::InputReplay::open(path, error);
        ASSERT_NE(replay, nullptr) << error;
        replay->install();
        h.run(scene);
        // run() has already played one frame, so 8 - 1 = 7 steps bring the replay to the count at
        // which the recording was finished.
        h.step(int(replay->framesToRun(0)) - 1);
        EXPECT_FALSE(replay->failed());
    }
    // Removed only after the replay has gone, as it reads the file while the frames are played.
    std::remove(path.c_str());
    Log expected = {"3 began 100.25,200.00", "4 moved 120.00,210.50", "4 ended 130.00,220.00",
                    "5 began 5.00,6.00",     "5 cancelled",           "5 pressed back",
                    "5 released back",       "6 pressed pad a",       "6 released pad a",
                    "6 pressed pad dpleft",  "7 released pad dpleft"};
    // Both logs are held against a written list, not just against each other, so a fault that
    // changed both runs alike would still show.
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(replayed, expected);
}

namespace {

// The anchor is the middle of the box, so the position given is also the centre that a tap should
// hit, in the parent's units.
Node* box(const std::string& name, Vec2 position, int z, Node* parent) {
    Node* n = Node::create();
    n->setName(name);
    n->setContentSize(eng::Size(10, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(position);
    parent->addChild(n, z);
    return n;
}

}  // namespace

// A tap goes to the first shown node of its name in drawing order, at the centre of its world
// box: past a hidden one, one under a hidden parent, and one drawn later; when none is shown the
// replay fails with its line and ends the run.
TEST(InputReplayTap, TouchesTheFirstShownNodeOfItsName) {
    mqtest::Harness h;
    eng::Scene* scene = eng::Scene::create();
    Log heard;
    listen(scene, heard);
    Node* panel = Node::create();
    panel->setPosition(Vec2(100, 50));
    // With the panel at (100, 50) and scale 2, a child at (x, y) lies at (100 + 2x, 50 + 2y) in
    // the world.
    panel->setScale(2);
    scene->addChild(panel);
    box("btn", Vec2(5, 5), 0, panel)->setVisible(false);
    Node* later = box("btn", Vec2(20, 20), 3, panel);
    // Added after the other two but drawn before them, because its z of -1 is lowest. A search in
    // order of arrival would pick the wrong node.
    Node* first = box("btn", Vec2(40, 10), -1, panel);
    Node* hidden = Node::create();
    hidden->setVisible(false);
    // At -5 this parent comes before the panel, so its button would be found first if only the
    // button's own visible flag were looked at.
    scene->addChild(hidden, -5);
    box("btn", Vec2(300, 300), 0, hidden);
    h.run(scene);

    EXPECT_EQ(eng::findShownNodeByName(scene, "btn"), first);
    // The script starts at frame 1 because run() has already played frame 0.
    eng::InputReplay replay(
        parse("{\"frame\": 1, \"tap\": \"btn\"}\n"
              "{\"frame\": 2, \"tap\": \"btn\"}\n"
              "{\"frame\": 3, \"tap\": \"btn\"}\n"));
    replay.install();
    h.step();
    // The name is looked up again for each tap, so the second goes to the next shown node: (20,
    // 20) in the panel is (140, 90) in the world, where the first tap hit (180, 70).
    first->setVisible(false);
    h.step();
    later->setVisible(false);
    // No shown "btn" is left for the tap at frame 3. The step asked for beyond it must add nothing
    // to the log.
    h.step(2);
    Log expected = {"1 began 180.00,70.00", "1 ended 180.00,70.00", "2 began 140.00,90.00",
                    "2 ended 140.00,90.00"};
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(replay.failed());
    EXPECT_EQ(replay.error(), "line 3: at frame 3 no visible node is named \"btn\"");
    EXPECT_TRUE(h.director()->isEnded());
}

// The dump shows each node where it is on the screen, in design units, with what the type adds,
// and the children in drawing order (local z-order, then arrival).
TEST(SceneDump, DescribesEveryNodeInWorldUnits) {
    // The root has to be set before the sheet is loaded, and the sheet before a sprite is made
    // from its frame name "red.png".
    eng::FileUtils::getInstance()->setAssetRoot(std::string(MQ_TEST_FIXTURES) + "/assets");
    ASSERT_TRUE(
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/sheet.plist"));
    {
        mqtest::Harness h;
        eng::Scene* scene = eng::Scene::create();
        Node* panel = Node::create();
        panel->setName("panel");
        panel->setPosition(Vec2(100, 50));
        // Different scales for the two axes, so that swapping them would show in the box and in
        // scaleY.
        panel->setScale(2, 0.5f);
        scene->addChild(panel);
        eng::Sprite* red = eng::Sprite::createWithSpriteFrameName("red.png");
        red->setPosition(Vec2(10, 10));
        red->setOpacity(128);
        panel->addChild(red, 2);
        eng::Sprite* photo = eng::Sprite::create("photo.jpg");
        photo->setVisible(false);
        // Has the same z as the red sprite, so only arrival order puts it second. The button is
        // added last but is dumped first for its z of -1.
        panel->addChild(photo, 2);
        eng::Button* button = eng::Button::create();
        button->setName("nextBtn");
        button->loadTextureNormal("picture.png");
        button->setEnabled(false);
        panel->addChild(button, -1);
        eng::Label* label = eng::Label::createWithBMFont("fonts/digits.fnt", "42");
        ASSERT_NE(label, nullptr);
        scene->addChild(label, 1);
        h.run(scene);

        rapidjson::Document doc;
        // Parse() copies the strings it keeps, so the dump's temporary text may go at the end of
        // this statement.
        doc.Parse(eng::sceneToJson(scene).c_str());
        ASSERT_TRUE(doc.IsObject());
        EXPECT_STREQ(doc["type"].GetString(), "Scene");
        const auto& kids = doc["children"];
        ASSERT_EQ(kids.Size(), 2u);
        EXPECT_STREQ(kids[0]["name"].GetString(), "panel");
        EXPECT_STREQ(kids[1]["type"].GetString(), "Label");
        EXPECT_STREQ(kids[1]["text"].GetString(), "42");
        const auto& inPanel = kids[0]["children"];
        ASSERT_EQ(inPanel.Size(), 3u);
        EXPECT_STREQ(inPanel[0]["type"].GetString(), "Button");
        EXPECT_STREQ(inPanel[0]["frame"].GetString(), "picture.png");
        EXPECT_FALSE(inPanel[0]["enabled"].GetBool());
        EXPECT_EQ(inPanel[0]["z"].GetInt(), -1);
        const auto& sprite = inPanel[1];
        EXPECT_STREQ(sprite["frame"].GetString(), "red.png");
        EXPECT_EQ(sprite["opacity"].GetInt(), 128);
        EXPECT_TRUE(sprite["visible"].GetBool());
        // The anchor (the centre) at (10, 10) in the panel: (120, 55) in the world; the box
        // stretched by the panel's scales.
        EXPECT_DOUBLE_EQ(sprite["x"].GetDouble(), 120);
        EXPECT_DOUBLE_EQ(sprite["y"].GetDouble(), 55);
        // Width and height are dumped unscaled, while the box is in world units and holds its low
        // corner and then its high corner, not a corner and a size. Half the width times 2 is w,
        // and half the height times 0.5 is ht / 4, on either side of (120, 55).
        double w = sprite["width"].GetDouble(), ht = sprite["height"].GetDouble();
        const auto& b = sprite["box"];
        EXPECT_NEAR(b[0].GetDouble(), 120 - w, 0.01);
        EXPECT_NEAR(b[1].GetDouble(), 55 - ht / 4, 0.01);
        EXPECT_NEAR(b[2].GetDouble(), 120 + w, 0.01);
        EXPECT_NEAR(b[3].GetDouble(), 55 + ht / 4, 0.01);
        EXPECT_STREQ(inPanel[2]["frame"].GetString(), "photo.jpg");
        EXPECT_FALSE(inPanel[2]["visible"].GetBool());
        EXPECT_DOUBLE_EQ(kids[0]["scaleY"].GetDouble(), 0.5);
    }
    // Runs after the harness is gone. Pending autoreleased objects are let go first, then the
    // frame and font caches, and only then the textures; leaving any of this would carry assets
    // and the fixture root into later tests.
    eng::AutoreleasePool::getInstance().clear();
    eng::SpriteFrameCache::destroyInstance();
    eng::BitmapFont::purgeCache();
    eng::TextureCache::destroyInstance();
    eng::FileUtils::destroyInstance();
}

// A tap while input is off (a scene transition) is dropped as a finger's would be, and the log
// says which line it was.
TEST(InputReplayTap, ATapDuringATransitionIsDroppedAndSaidSo) {
    mqtest::Harness h;
    eng::Scene* scene = eng::Scene::create();
    Log heard;
    listen(scene, heard);
    box("playBtn", Vec2(100, 100), 0, scene);
    h.run(scene);
    std::vector<std::string> warnings;
    // Keeps warnings and anything graver, so ordinary log lines do not upset the count below.
    eng::log::setSink([&](eng::LogLevel level, const std::string& line) {
        if (level >= eng::LogLevel::Warning) warnings.push_back(line);
    });
    eng::InputReplay replay(parse("{\"frame\": 1, \"tap\": \"playBtn\"}\n"));
    replay.install();
    // Switching the dispatcher off is all of a transition that this test needs. The node is shown
    // and can be found, so the tap is lost only because input is off.
    h.director()->getEventDispatcher()->setEnabled(false);
    h.step();
    h.director()->getEventDispatcher()->setEnabled(true);
    // Taken out before the checks, since the sink writes to a local vector and must not outlive
    // it.
    eng::log::setSink({});
    EXPECT_TRUE(heard.empty());
    // A dropped tap does not fail the replay, unlike a tap whose node cannot be found.
    EXPECT_FALSE(replay.failed());
    // Must stop the test if it fails, because the next check reads warnings[0].
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(
        warnings[0].find("line 1: the tap on \"playBtn\" at frame 1 comes while input is off"),
        std::string::npos)
        << warnings[0];
}
