#include "headless/autoplay.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "bridges/desktop_host.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/touch.h"
#include "engine/platform/url_opener.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/window/headless/headless_loop.h"
#include "headless/asset_watch.h"
#include "headless/board_watch.h"
#include "headless/curve_chart.h"
#include "headless/curve_summary.h"
#include "headless/level_check.h"
#include "headless/level_tally.h"
#include "headless/output_line.h"
#include "headless/progress_counter.h"
#include "headless/shot_planner.h"
#include "headless/simulate.h"
#include "play/bubble_cannon.h"
#include "play/hello_world.h"
#include "screens/level_start.h"

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Longest waits, in frames: for the next shot to become possible on a quiet board, for a shot
// to end, and for the end-of-level check to decide.
// A level starts by scrolling its board up to show its last rows, a tenth of a second per row
// with touches off: 100 s for a board at the row cap, so the wait to fire covers that.
constexpr unsigned long long kWaitToFire = 120 * 60;
constexpr unsigned long long kWaitShot = 60 * 60;
// 18000 frames are five minutes at 60 frames a second; the wait for a shot above is one minute.
constexpr unsigned long long kWaitOutcome = 300 * 60;
// More shots than any level has moves: the player gives up rather than loop.
constexpr int kMostShots = 1000;

constexpr double kSecondsPerNanosecond = 1e-9;
// The summary's figures: win rates to a ten-thousandth, stars and seconds to a thousandth.
constexpr double kRateUnit = 0.0001;
constexpr double kStarsUnit = 0.001;
constexpr double kSecondsUnit = 0.001;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * kSecondsPerNanosecond;
}

const char* outcomeName(HelloWorld::Outcome outcome) {
    switch (outcome) {
        case HelloWorld::Outcome::Won:
            return "won";
        case HelloWorld::Outcome::Lost:
            return "lost";
        case HelloWorld::Outcome::Offer:
            return "offer";
        case HelloWorld::Outcome::Playing:
            break;
    }
    return "playing";
}

void touch(eng::TouchPhase phase, const eng::Vec2& at) {
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, at);
}

// Where a finger swaps the two bubbles: the swap button, else the holder, else the barrel, as
// long as it lies in the cannon strip (a touch ending above the strip fires instead).
bool swapPoint(HelloWorld* scene, eng::Vec2* point) {
    const float limit = HelloWorld::lowerStripLimit();
    for (const char* name : {"swapButton", "bubbleHolder"}) {
        if (const eng::Node* node = scene->getChildByName(name)) {
            const eng::Rect box = node->getBoundingBox();
            const eng::Vec2 centre(box.getMidX(), box.getMidY());
            // A node without width is passed over and the next candidate tried. The centre is
            // compared with the strip limit before it is converted to world space, which is what
            // the touch needs.
            if (box.size.width > 0 && centre.y < limit) {
                *point = scene->convertToWorldSpace(centre);
                return true;
            }
        }
    }
    if (scene->cannon && scene->cannon->barrel) {
        const eng::Rect box = scene->cannon->barrel->getBoundingBox();
        const eng::Vec2 centre(box.getMidX(), box.getMidY());
        if (box.size.width > 0 && centre.y < limit) {
            *point = scene->convertToWorldSpace(centre);
            return true;
        }
    }
    return false;
}

// One shot of the automatic player: waits for a board at rest, asks the planner, swaps when it
// says so and fires. False when no shot could be fired.
bool playOneShot(eng::HeadlessLoop& loop, HelloWorld* layer, const PlayerModel& player,
                 PlayerRandom& random, AutoplayResult& result) {
    // A player looks at a board at rest before aiming.
    loop.runUntil(
        [&] {
            return (BoardWatch(layer).mayFire() && BoardWatch(layer).quiet()) ||
                   BoardWatch(layer).levelOver();
        },
        kWaitToFire);
    if (BoardWatch(layer).levelOver() || !BoardWatch(layer).mayFire()) return false;

    const ShotPlanner::Choice choice = chooseShot(ShotPlanner(layer), player, random);
    eng::Vec2 aim;
    if (choice.valid) {
        aim = choice.touch;
    } else if (!ShotPlanner(layer).touchPointFor(ShotPlanner::kStraightUpDegrees, &aim)) {
        return false;
    }
    if (choice.valid && choice.swap) {
        eng::Vec2 at;
        if (swapPoint(layer, &at)) {
            touch(eng::TouchPhase::Began, at);
            touch(eng::TouchPhase::Ended, at);
            loop.runUntil([&] { return !layer->cannon->isBusy; }, kWaitToFire);
        }
    }
    const Level* level = layer->gameScene->level;
    const int movesBefore = level->movesLeft;
    const Bubble* loaded =
        layer->cannon->magazine.empty() ? nullptr : layer->cannon->magazine.front();
    const int colour = loaded ? loaded->image_id : -1;
    touch(eng::TouchPhase::Began, aim);
    touch(eng::TouchPhase::Ended, aim);
    if (layer->shotsInFlight.empty() && level->movesLeft == movesBefore) return false;
    ++result.shots;
    result.colours.push_back(colour);
    loop.runUntil([&] { return layer->shotsInFlight.empty(); }, kWaitShot);
    return true;
}

}  // namespace

AutoplayResult playLevelAutomatically(const std::string& file, unsigned seed,
                                      const std::optional<std::pair<int, int>>& frame,
                                      const PlayerModel& player) {
    const double started = cpuSeconds();
    AutoplayResult result;
    result.file = file;
    result.seed = seed;
    result.player = player.name();
    PlayerRandom random(seed);
    result.outcome = "error";

    eng::seedRandom(seed);
    eng::log::setThreshold(eng::LogLevel::Error);
    eng::UrlOpener::setLaunchingEnabled(false);
    const auto size =
        frame.value_or(std::pair<int, int>{kDefaultWindowWidth, kDefaultWindowHeight});
    eng::HeadlessLoop loop(
        eng::Size(static_cast<float>(size.first), static_cast<float>(size.second)));
    Bubble::resetStaticElements();
    AssetWatch assets;
    applyLaunchSettings();
    loadGameArt();
    DesktopHost::install();
    DesktopHost::setRewardVideoLoaded(false);

    const LevelReport check = checkLevel(file);
    eng::AutoreleasePool::getInstance().clear();
    if (!check.playable) {
        result.error = check.error;
        result.seconds = cpuSeconds() - started;
        return result;
    }
    eng::seedRandom(seed);
    eng::startSimulatedClockAt(headlessClockStart(seed));
    std::error_code ec;
    const std::string path = std::filesystem::absolute(file, ec).string();
    eng::Scene* scene = createLevelScene(levelNumberOfFile(file), path, &result.error);
    auto* layer = HelloWorld::inScene(scene);
    if (!layer) {
        if (result.error.empty()) result.error = "the game-play scene could not be set up";
        result.seconds = cpuSeconds() - started;
        return result;
    }
    eng::Director::getInstance()->runWithScene(scene);
    loop.step();
    auto untrusted = [&] {
        result.outcome = "untrusted";
        result.error = assets.fault();
        eng::Director::reset();
        eng::AutoreleasePool::getInstance().clear();
        result.seconds = cpuSeconds() - started;
        return result;
    };
    // What the scene is built of is loaded by now: no try is worth playing on broken art.
    if (assets.faulty()) return untrusted();

    while (result.shots < kMostShots && !BoardWatch(layer).levelOver())
        if (!playOneShot(loop, layer, player, random, result)) break;

    // Once the moves are spent or the target is met, the end-of-level check decides.
    const Level* level = layer->gameScene->level;
    if (level->movesLeft <= 0 || layer->collectedTargets >= level->target)
        loop.runUntil([&] { return layer->outcome != HelloWorld::Outcome::Playing; }, kWaitOutcome);
    result.outcome = outcomeName(layer->outcome);
    result.score = layer->score;
    result.stars = layer->starCount;
    result.frames = loop.framesRun();
    result.error.clear();
    // An effect's art is loaded when it first plays.
    if (assets.faulty()) return untrusted();

    eng::Director::reset();
    eng::AutoreleasePool::getInstance().clear();
    result.seconds = cpuSeconds() - started;
    return result;
}

namespace {

std::vector<AutoplayResult> playedBy(const std::vector<AutoplayResult>& results,
                                     const PlayerModel& player) {
    std::vector<AutoplayResult> mine;
    for (const AutoplayResult& r : results)
        if (r.player == player.name()) mine.push_back(r);
    return mine;
}

}  // namespace

// The player's tries of a run: the whole, the win rate and the frames simulated per second of
// the players' CPU, with the player model and its parameters.
std::string autoplaySummaryLine(const std::vector<AutoplayResult>& results,
                                const PlayerModel& player) {
    int won = 0;
    long long stars = 0;
    unsigned long long frames = 0;
    double seconds = 0;
    std::size_t runs = 0;
    std::set<std::string> levels, levelsWon;
    for (const AutoplayResult& r : results) {
        if (r.player != player.name()) continue;
        ++runs;
        levels.insert(r.file);
        if (r.outcome == "won") {
            ++won;
            levelsWon.insert(r.file);
        }
        stars += r.stars;
        frames += r.frames;
        seconds += r.seconds;
    }
    const double count = static_cast<double>(runs);
    rapidjson::StringBuffer out;
    Writer w(out);
    w.SetMaxDecimalPlaces(4);
    w.StartObject();
    w.Key("summary");
    w.Bool(true);
    w.Key("runs");
    w.Uint64(runs);
    w.Key("won");
    w.Int(won);
    w.Key("winRate");
    w.Double(runs > 0 ? rounded(won / count, kRateUnit) : 0);
    w.Key("meanStars");
    w.Double(runs > 0 ? rounded(static_cast<double>(stars) / count, kStarsUnit) : 0);
    w.Key("levels");
    w.Uint64(levels.size());
    w.Key("levelsWon");
    w.Uint64(levelsWon.size());
    w.Key("frames");
    w.Uint64(frames);
    w.Key("seconds");
    w.Double(rounded(seconds, kSecondsUnit));
    w.Key("framesPerCpuSecond");
    w.Double(seconds > 0 ? rounded(static_cast<double>(frames) / seconds, 1) : 0);
    w.Key("player");
    w.String(player.name());
    if (player.kind == PlayerModel::Kind::Human) {
        w.Key("aimSigmaDegrees");
        w.Double(player.aimSigmaDegrees);
        w.Key("carelessShare");
        w.Double(player.carelessShare);
    }
    w.EndObject();
    return out.GetString();
}

int runAutoplay(const AutoplayOptions& options) {
    if (options.files.empty()) {
        std::fputs("marrowquintel: autoplay needs at least one level file\n", stderr);
        return 2;
    }
    const std::vector<PlayerModel> players = options.players.empty()
                                                 ? std::vector<PlayerModel>{PlayerModel::perfect()}
                                                 : options.players;
    const int tries = options.tries < 1 ? 1 : options.tries;
    std::vector<AutoplayTask> tasks;
    for (const std::string& file : options.files)
        for (const PlayerModel& player : players)
            for (int t = 0; t < tries; ++t)
                tasks.push_back(
                    {file, options.seed + static_cast<unsigned>(t), player, std::nullopt});

    // A counter on the terminal for long runs; nothing when stderr is a file or a pipe.
    ProgressCounter counter("autoplay", tasks.size(), "tries");
    const std::vector<AutoplayResult> results = playTries(
        tasks, options.jobs, options.frame,
        [](std::size_t, const AutoplayResult& r) { printLine(autoplayLine(r)); },
        [&](std::size_t finished) { counter.show(finished); });
    counter.finish();

    // The curve is judged for the first player; the others' rates stand beside it.
    const std::vector<LevelTally> tallies = tallyLevels(playedBy(results, players.front()));
    bool proven = true;
    if (options.curve) {
        std::vector<std::pair<std::string, std::vector<LevelTally>>> beside;
        for (std::size_t p = 1; p < players.size(); ++p)
            beside.emplace_back(players[p].name(), tallyLevels(playedBy(results, players[p])));
        for (std::size_t i = 0; i < tallies.size(); ++i) {
            std::vector<std::pair<std::string, const LevelTally*>> others;
            for (const auto& [name, theirs] : beside)
                if (i < theirs.size()) others.emplace_back(name, &theirs[i]);
            printLine(curveLine(tallies[i], players.front().name(), others));
            if (!tallies[i].proven()) proven = false;
        }
        const auto frame =
            options.frame.value_or(std::pair<int, int>{kDefaultWindowWidth, kDefaultWindowHeight});
        printLine(curveSummaryLine(tallies, players.front().name(), frame));
    }
    for (const PlayerModel& player : players) printLine(autoplaySummaryLine(results, player));
    for (const AutoplayResult& r : results) {
        if (r.outcome == "untrusted") {
            std::fprintf(stderr, "%s\n", untrustedMessage("autoplay", r.error).c_str());
            return kUntrustedStatus;
        }
    }
    if (options.chart) {
        const bool drawn = drawCurveChart(tallies, *options.chart);
        eng::AutoreleasePool::getInstance().clear();  // the chart's nodes
        if (!drawn) return 1;
    }
    for (const AutoplayResult& r : results)
        if (r.outcome == "error") return 1;
    return proven ? 0 : 1;
}
