#include "headless/simulate.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/contact_masks.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "bridges/desktop_host.h"
#include "engine/actions/action_manager.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener_touch_one_by_one.h"
#include "engine/input/touch.h"
#include "engine/physics/physics_body.h"
#include "engine/platform/url_opener.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/window/headless/headless_loop.h"
#include "engine/window/screenshot.h"
#include "headless/asset_watch.h"
#include "headless/board_watch.h"
#include "headless/level_check.h"
#include "headless/output_line.h"
#include "headless/split_mix.h"
#include "play/bubble_cannon.h"
#include "play/hello_world.h"
#include "screens/level_start.h"

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Longest waits, in frames: for a shot to become possible, for the board to calm down after a
// shot, and for the end-of-level check to decide.
// A level starts by scrolling its board up to show its last rows, a tenth of a second per row
// with touches off: 100 s for a board at the row cap, so the wait to fire covers that.
constexpr unsigned long long kWaitToFire = 120 * 60;
constexpr unsigned long long kWaitQuiet = 120 * 60;
constexpr unsigned long long kWaitOutcome = 300 * 60;

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfTurnDegrees = 180.0;
// An angle prints as a whole number when it is one, up to a billion.
constexpr double kWholeAngleLimit = 1e9;
// A finger aims at least 300 from the cannon along the angle.
constexpr float kAimReach = 300;

// The clock starts below 4000 s, in whole microseconds.
constexpr unsigned long long kClockSpanMicroseconds = 4000000000ull;
constexpr double kMicrosecondsPerSecond = 1e6;

Level* levelOf(const HelloWorld* scene) {
    return scene->gameScene ? scene->gameScene->level : nullptr;
}

void writeAngle(Writer& w, double angle) {
    if (std::floor(angle) == angle && std::fabs(angle) < kWholeAngleLimit)
        w.Int64(static_cast<long long>(angle));
    else
        w.Double(angle);
}

std::string shotLine(int shot, double angle, const HelloWorld* scene, bool landed,
                     const eng::Vec2& cell) {
    const Level* level = levelOf(scene);
    rapidjson::StringBuffer out;
    Writer w(out);
    w.StartObject();
    w.Key("shot");
    w.Int(shot);
    w.Key("angle");
    writeAngle(w, angle);
    w.Key("landed");
    if (landed) {
        w.StartArray();
        w.Int(static_cast<int>(cell.x));
        w.Int(static_cast<int>(cell.y));
        w.EndArray();
    } else {
        w.Null();
    }
    w.Key("cells");
    w.StartArray();
    for (const auto& line : level->bubbleMatrix) {
        w.StartArray();
        for (const Bubble* b : line) w.Int(b ? b->image_id : -1);
        w.EndArray();
    }
    w.EndArray();
    w.Key("rowOffset");
    w.Int(Bubble::rowOffset);
    if (level->gameType == Level::ROTATING && scene->gameScene->bubbleLayer) {
        // The board's turn about its hub, in degrees (clockwise positive), to a hundredth.
        w.Key("rotation");
        w.Double(std::round(scene->gameScene->bubbleLayer->getRotation() * 100.0) / 100.0);
    }
    w.Key("score");
    w.Int(scene->score);
    w.Key("collectedTargets");
    w.Int(scene->collectedTargets);
    w.Key("target");
    w.Int(level->target);
    w.Key("movesLeft");
    w.Int(level->movesLeft);
    w.Key("stars");
    w.Int(scene->starCount);
    w.EndObject();
    return out.GetString();
}

std::string outcomeLine(const HelloWorld* scene, unsigned long long frames) {
    const char* outcome = "playing";
    switch (scene->outcome) {
        case HelloWorld::Outcome::Won:
            outcome = "won";
            break;
        case HelloWorld::Outcome::Lost:
            outcome = "lost";
            break;
        case HelloWorld::Outcome::Offer:
            outcome = "offer";
            break;
        case HelloWorld::Outcome::Playing:
            break;
    }
    rapidjson::StringBuffer out;
    Writer w(out);
    w.StartObject();
    w.Key("outcome");
    w.String(outcome);
    w.Key("score");
    w.Int(scene->score);
    w.Key("stars");
    w.Int(scene->starCount);
    w.Key("frames");
    w.Uint64(frames);
    w.EndObject();
    return out.GetString();
}

// Where a finger goes to aim at `angle`: far enough out along the line to be above the
// cannon strip.
eng::Vec2 aimPoint(HelloWorld* scene, double angle) {
    const eng::Vec2 from = scene->cannon->getCannonPosition();
    const double radians = angle * kPi / kHalfTurnDegrees;
    const float dx = static_cast<float>(std::cos(radians));
    const float dy = static_cast<float>(std::sin(radians));
    float reach = kAimReach;
    const float needed = HelloWorld::lowerStripLimit() + 10 - from.y;
    if (dy > 0 && needed > reach * dy) reach = needed / dy;
    return eng::Vec2(from.x + reach * dx, from.y + reach * dy);
}

// Fires at `angle` degrees the way a player does: a touch that begins and ends there.
void fireAt(HelloWorld* scene, double angle) {
    const eng::Vec2 at = aimPoint(scene, angle);
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouch(eng::TouchPhase::Began, at);
    dispatcher->dispatchTouch(eng::TouchPhase::Ended, at);
}

// Fires at each angle in turn once a shot is possible, and prints a shot's line once the board
// is quiet after it. Angles left when the level is over are not fired.
void playShots(eng::HeadlessLoop& loop, HelloWorld* layer, const std::vector<double>& shots) {
    int fired = 0;
    for (double angle : shots) {
        if (BoardWatch(layer).levelOver()) continue;
        loop.runUntil([&] { return BoardWatch(layer).mayFire() || BoardWatch(layer).levelOver(); },
                      kWaitToFire);
        if (BoardWatch(layer).levelOver() || !BoardWatch(layer).mayFire()) continue;

        const int movesBefore = levelOf(layer)->movesLeft;
        fireAt(layer, angle);
        if (layer->shotsInFlight.empty() || levelOf(layer)->movesLeft == movesBefore) continue;
        ++fired;
        // Kept alive while it flies, so that where it ends up can be read afterwards.
        Bubble* shot = layer->shotsInFlight.front();
        shot->retain();
        loop.runUntil([&] { return layer->shotsInFlight.empty(); }, kWaitQuiet);
        // The snap gives the shot its cell, on every board; a shot that never snapped (lost off
        // the screen, or dropped with no free cell beside what it hit) keeps (-1, -1). Its cell
        // is read now, in the frame it landed: whatever takes it afterwards (its group's burst,
        // the final spark, the rotating board's wall check) does not undo the landing.
        const bool landed = shot->row >= 0 && shot->column >= 0;
        const eng::Vec2 cell(static_cast<float>(shot->column), static_cast<float>(shot->row));
        shot->release();
        loop.runUntil([&] { return BoardWatch(layer).quiet(); }, kWaitQuiet);
        printLine(shotLine(fired, angle, layer, landed, cell));
    }
}

// Once the moves are spent or the target is met, the end-of-level check decides; else the board
// calms down.
void waitForTheEnd(eng::HeadlessLoop& loop, HelloWorld* layer) {
    const Level* level = levelOf(layer);
    if (level->movesLeft <= 0 || layer->collectedTargets >= level->target)
        loop.runUntil([&] { return layer->outcome != HelloWorld::Outcome::Playing; }, kWaitOutcome);
    else
        loop.runUntil([&] { return BoardWatch(layer).quiet(); }, kWaitQuiet);
}

// A level the checker passed whose scene could not be made: {"file": ..., "error": ...}.
void printSceneError(const std::string& file, const std::string& error) {
    rapidjson::StringBuffer out;
    Writer w(out);
    w.StartObject();
    w.Key("file");
    w.String(file.c_str());
    w.Key("error");
    w.String(error.c_str());
    w.EndObject();
    printLine(out.GetString());
}

}  // namespace

double headlessClockStart(unsigned seed) {
    // The clock start is the seed's first SplitMix64 draw.
    std::uint64_t state = seed;
    const std::uint64_t z = splitMix64(state);
    return static_cast<double>(z % kClockSpanMicroseconds) / kMicrosecondsPerSecond;
}

bool parseShotList(const std::string& text, std::vector<double>& out, std::string& error) {
    out.clear();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        const double angle = std::strtod(item.c_str(), &end);
        if (item.empty() || end != item.c_str() + item.size() || !std::isfinite(angle) ||
            angle <= 0 || angle >= kHalfTurnDegrees) {
            error =
                "--shots needs angles in degrees strictly between 0 and 180, for example "
                "90,60,120; "
                "got '" +
                item + "'";
            return false;
        }
        out.push_back(angle);
    }
    if (out.empty() || (!text.empty() && text.back() == ',')) {
        error = "--shots needs at least one angle, for example 90,60,120";
        return false;
    }
    return true;
}

int runSimulate(const SimulateOptions& options) {
    if (options.file.empty()) {
        std::fputs("marrowquintel: simulate needs a level file\n", stderr);
        return 2;
    }
    if (options.shots.empty()) {
        std::fputs("marrowquintel: simulate needs --shots A,B,...\n", stderr);
        return 2;
    }
    eng::seedRandom(options.seed.value_or(0));
    eng::log::setThreshold(eng::LogLevel::Error);
    eng::UrlOpener::setLaunchingEnabled(false);

    const auto frame =
        options.frame.value_or(std::pair<int, int>{kDefaultWindowWidth, kDefaultWindowHeight});
    eng::HeadlessLoop loop(
        eng::Size(static_cast<float>(frame.first), static_cast<float>(frame.second)));
    Bubble::resetStaticElements();
    AssetWatch assets;
    applyLaunchSettings();
    loadGameArt();
    DesktopHost::install();
    DesktopHost::setRewardVideoLoaded(options.video);
    auto untrusted = [&] {
        std::fprintf(stderr, "%s\n", untrustedMessage("simulate", assets.fault()).c_str());
        eng::Director::reset();
        eng::AutoreleasePool::getInstance().clear();
        return kUntrustedStatus;
    };

    // A file the game cannot play is told as the checker tells it.
    bool ok = false;
    const std::string check = checkLevelFile(options.file, ok);
    eng::AutoreleasePool::getInstance().clear();
    if (!ok) {
        printLine(check);
        return 1;
    }
    eng::seedRandom(options.seed.value_or(0));
    eng::startSimulatedClockAt(headlessClockStart(options.seed.value_or(0)));

    std::error_code ec;
    const std::string path = std::filesystem::absolute(options.file, ec).string();
    std::string error;
    eng::Scene* scene = createLevelScene(levelNumberOfFile(options.file), path, &error);
    if (!scene) {
        printSceneError(options.file, error);
        return 1;
    }
    auto* layer = HelloWorld::inScene(scene);
    eng::Director::getInstance()->runWithScene(scene);
    loop.step();
    // What the scene is built of is loaded by now: no shot is worth playing on broken art.
    if (assets.faulty()) return untrusted();

    playShots(loop, layer, options.shots);
    waitForTheEnd(loop, layer);
    printLine(outcomeLine(layer, loop.framesRun()));

    bool pictureWritten = true;
    if (options.screenshot) {
        if (layer->outcome == HelloWorld::Outcome::Playing && BoardWatch(layer).mayFire())
            eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(
                eng::TouchPhase::Began, aimPoint(layer, options.shots.back()));
        pictureWritten = eng::takeScreenshot(*options.screenshot, options.frames);
    }
    // An effect's art is loaded when it first plays.
    if (assets.faulty()) return untrusted();

    eng::Director::reset();
    eng::AutoreleasePool::getInstance().clear();
    return pictureWritten ? 0 : 1;
}
