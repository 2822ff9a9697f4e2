/*
 * Plays levels by sending touches to the game scene under a simulated clock and reports the
 * results as JSON lines. runAutoplay makes one task per file and seed, playTries forks a child for
 * each, and the child runs playLevelAutomatically and writes its autoplayLine into a pipe, from
 * which the parent rebuilds the result with parseLine. That line is thus also the protocol between
 * the processes: a field it leaves out, such as the colours, does not reach the parent. Within a
 * try, playOneShot repeats until the level is over, no shot can be fired or the shot cap is
 * reached.
 */
#include "headless/autoplay.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/wait.h>
#include <unistd.h>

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

// CPU time of the process rather than time on the wall, so a try that waits for a core while
// others run beside it is not charged for the wait.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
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

// Rounds to the nearest multiple of unit: 1.2346 with unit 0.001 becomes 1234.6, then 1235, then
// 1.235.
double rounded(double value, double unit) {
    return std::round(value / unit) * unit;
}

}  // namespace

namespace {

// One shot of the automatic player: waits for a board at rest, asks the planner, swaps when it
// says so and fires. False when no shot could be fired.
bool playOneShot(eng::HeadlessLoop& loop, HelloWorld* layer, AutoplayResult& result) {
    // A player looks at a board at rest before aiming.
    loop.runUntil(
        [&] {
            // The end of the level must end this wait too, or a level decided while the board
            // settles would run through all the frames of kWaitToFire.
            return (BoardWatch(layer).mayFire() && BoardWatch(layer).quiet()) ||
                   BoardWatch(layer).levelOver();
        },
        kWaitToFire);
    // Only mayFire is asked again after the wait: a board that never came to rest but would take a
    // touch still gets its shot.
    if (BoardWatch(layer).levelOver() || !BoardWatch(layer).mayFire()) return false;

    const ShotPlanner::Choice choice = ShotPlanner(layer).plan();
    eng::Vec2 aim;
    if (choice.valid) {
        aim = choice.touch;
    } else if (!ShotPlanner(layer).touchPointFor(90, &aim)) {
        return false;
    }
    if (choice.valid && choice.swap) {
        // When no swap point is found, the shot goes ahead with the bubble that is already loaded.
        eng::Vec2 at;
        if (swapPoint(layer, &at)) {
            touch(eng::TouchPhase::Began, at);
            touch(eng::TouchPhase::Ended, at);
            // The cannon does not fire while it is busy, so the aiming touch has to wait until the
            // swap is done.
            loop.runUntil([&] { return !layer->cannon->isBusy; }, kWaitToFire);
        }
    }
    const Level* level = layer->gameScene->level;
    const int movesBefore = level->movesLeft;
    // Read after the swap and before the firing touch, so that this is the bubble about to leave
    // the barrel; an empty magazine is recorded as -1.
    const Bubble* loaded =
        layer->cannon->magazine.empty() ? nullptr : layer->cannon->magazine.front();
    const int colour = loaded ? loaded->image_id : -1;
    touch(eng::TouchPhase::Began, aim);
    touch(eng::TouchPhase::Ended, aim);
    // A shot in flight or a spent move proves that the touch fired. With neither, the touch was
    // ignored, and returning false ends the try instead of repeating the same touch up to the shot
    // cap.
    if (layer->shotsInFlight.empty() && level->movesLeft == movesBefore) return false;
    ++result.shots;
    result.colours.push_back(colour);
    // This waits only for the flight to end; bursts and falling bubbles are waited for at the
    // start of the next call.
    loop.runUntil([&] { return layer->shotsInFlight.empty(); }, kWaitShot);
    return true;
}

}  // namespace

AutoplayResult playLevelAutomatically(const std::string& file, unsigned seed,
                                      const std::optional<std::pair<int, int>>& frame) {
    const double started = cpuSeconds();
    AutoplayResult result;
    result.file = file;
    result.seed = seed;
    // The outcome stays "error" until the level has been played, so the early returns below need
    // to fill in only the message and the time.
    result.outcome = "error";

    eng::seedRandom(seed);
    eng::log::setThreshold(eng::LogLevel::Error);
    eng::UrlOpener::setLaunchingEnabled(false);
    // Without a requested frame the level is played at 768 by 1024.
    const auto size = frame.value_or(std::pair<int, int>{768, 1024});
    eng::HeadlessLoop loop(
        eng::Size(static_cast<float>(size.first), static_cast<float>(size.second)));
    Bubble::resetStaticElements();
    // Must exist before the art is loaded and the level checked, or a complaint logged by either
    // would be missed.
    AssetWatch assets;
    applyLaunchSettings();
    loadGameArt();
    DesktopHost::install();
    DesktopHost::setRewardVideoLoaded(false);

    const LevelReport check = checkLevel(file);
    // Lets go of what the check left in the pool before the scene to be played is built.
    eng::AutoreleasePool::getInstance().clear();
    if (!check.playable) {
        result.error = check.error;
        result.seconds = cpuSeconds() - started;
        return result;
    }
    // Seeded a second time because loading and checking may have drawn random numbers. The game
    // then starts at the beginning of the seed's sequence, and the clock start is derived from the
    // seed as well, so that a try can be repeated.
    eng::seedRandom(seed);
    eng::startSimulatedClockAt(headlessClockStart(seed));
    std::error_code ec;
    const std::string path = std::filesystem::absolute(file, ec).string();
    eng::Scene* scene = createLevelScene(levelNumberOfFile(file), path, &result.error);
    auto* layer = HelloWorld::inScene(scene);
    if (!layer) {
        // A reason given by createLevelScene is kept; the general message only fills the gap.
        if (result.error.empty()) result.error = "the game-play scene could not be set up";
        result.seconds = cpuSeconds() - started;
        return result;
    }
    eng::Director::getInstance()->runWithScene(scene);
    loop.step();
    // Ends a try whose art is broken, keeping the shots counted so far. The reset takes the scene
    // down, so layer and level must not be used after this has run.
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

    // The cap bounds the loop, and a shot that could not be fired leaves it at once.
    while (result.shots < kMostShots && !BoardWatch(layer).levelOver())
        if (!playOneShot(loop, layer, result)) break;

    // Once the moves are spent or the target is met, the end-of-level check decides.
    const Level* level = layer->gameScene->level;
    // When the loop stopped for want of a possible shot, with moves left and the target unmet,
    // there is nothing to wait for and the try is reported as it stands, usually "playing".
    if (level->movesLeft <= 0 || layer->collectedTargets >= level->target)
        loop.runUntil([&] { return layer->outcome != HelloWorld::Outcome::Playing; }, kWaitOutcome);
    // The results are copied out here because the reset further down destroys the scene that layer
    // belongs to.
    result.outcome = outcomeName(layer->outcome);
    result.score = layer->score;
    result.stars = layer->starCount;
    result.frames = loop.framesRun();
    // A message left over from setting up the scene would otherwise be printed as the error of a
    // level that was played.
    result.error.clear();
    // An effect's art is loaded when it first plays.
    if (assets.faulty()) return untrusted();

    eng::Director::reset();
    eng::AutoreleasePool::getInstance().clear();
    result.seconds = cpuSeconds() - started;
    return result;
}

std::string autoplayLine(const AutoplayResult& r) {
    rapidjson::StringBuffer out;
    Writer w(out);
    w.SetMaxDecimalPlaces(3);
    w.StartObject();
    w.Key("file");
    w.String(r.file.c_str(), static_cast<rapidjson::SizeType>(r.file.size()));
    w.Key("seed");
    w.Uint(r.seed);
    w.Key("outcome");
    w.String(r.outcome.c_str());
    w.Key("shots");
    w.Int(r.shots);
    w.Key("score");
    w.Int(r.score);
    w.Key("stars");
    w.Int(r.stars);
    w.Key("frames");
    w.Uint64(r.frames);
    w.Key("seconds");
    // The writer cuts off digits beyond its limit instead of rounding them, so the value is
    // rounded first: 0.0126 is printed as 0.013, not 0.012.
    w.Double(rounded(r.seconds, 0.001));
    if (!r.error.empty()) {
        w.Key("error");
        w.String(r.error.c_str(), static_cast<rapidjson::SizeType>(r.error.size()));
    }
    w.EndObject();
    return out.GetString();
}

namespace {

// Rebuilds a child's result from its line. File and seed come from the task, so even a child that
// died without writing anything leaves a result that can be told apart; its empty line does not
// parse to an object and becomes an error.
AutoplayResult parseLine(const std::string& line, const std::string& file, unsigned seed) {
    AutoplayResult r;
    r.file = file;
    r.seed = seed;
    r.outcome = "error";
    rapidjson::Document d;
    d.Parse(line.c_str());
    if (!d.IsObject() || !d.HasMember("outcome") || !d["outcome"].IsString()) {
        r.error = "the player's process ended without a result";
        return r;
    }
    r.outcome = d["outcome"].GetString();
    // The member is looked up before it is read because RapidJSON asserts on a missing key. A
    // missing number or one of another type counts as 0.
    auto integer = [&](const char* key) {
        return d.HasMember(key) && d[key].IsInt64() ? d[key].GetInt64() : 0;
    };
    r.shots = static_cast<int>(integer("shots"));
    r.score = static_cast<int>(integer("score"));
    r.stars = static_cast<int>(integer("stars"));
    r.frames = d.HasMember("frames") && d["frames"].IsUint64() ? d["frames"].GetUint64() : 0;
    r.seconds = d.HasMember("seconds") && d["seconds"].IsNumber() ? d["seconds"].GetDouble() : 0;
    if (d.HasMember("error") && d["error"].IsString()) r.error = d["error"].GetString();
    return r;
}

// Sums up all tries, failed ones included, and counts levels by distinct file name. With two files
// of three tries each, one won twice and the other never, it gives 6 runs, 2 won, a win rate of
// 0.3333, 2 levels and 1 level won.
std::string summaryLine(const std::vector<AutoplayResult>& results) {
    int won = 0;
    long long stars = 0;
    unsigned long long frames = 0;
    double seconds = 0;
    std::set<std::string> levels, levelsWon;
    for (const AutoplayResult& r : results) {
        levels.insert(r.file);
        if (r.outcome == "won") {
            ++won;
            levelsWon.insert(r.file);
        }
        stars += r.stars;
        frames += r.frames;
        seconds += r.seconds;
    }
    const double runs = static_cast<double>(results.size());
    rapidjson::StringBuffer out;
    Writer w(out);
    w.SetMaxDecimalPlaces(4);
    w.StartObject();
    w.Key("summary");
    w.Bool(true);
    w.Key("runs");
    w.Uint64(results.size());
    w.Key("won");
    w.Int(won);
    w.Key("winRate");
    // The test for zero runs matters because a division by zero would give a value that JSON
    // cannot hold; the mean and the frame rate below are guarded in the same way.
    w.Double(runs > 0 ? rounded(won / runs, 0.0001) : 0);
    w.Key("meanStars");
    w.Double(runs > 0 ? rounded(static_cast<double>(stars) / runs, 0.001) : 0);
    w.Key("levels");
    w.Uint64(levels.size());
    w.Key("levelsWon");
    w.Uint64(levelsWon.size());
    w.Key("frames");
    w.Uint64(frames);
    w.Key("seconds");
    w.Double(rounded(seconds, 0.001));
    w.Key("framesPerCpuSecond");
    w.Double(seconds > 0 ? rounded(static_cast<double>(frames) / seconds, 1) : 0);
    w.EndObject();
    return out.GetString();
}

}  // namespace

// Long on purpose: the process pool (start a child per try, read its line, reap it, keep the
// results in task order) reads best as one loop.
std::vector<AutoplayResult> playTries(
    const std::vector<AutoplayTask>& tasks, int jobs,
    const std::optional<std::pair<int, int>>& frame,
    const std::function<void(std::size_t, const AutoplayResult&)>& inOrder,
    const std::function<void(std::size_t)>& progress) {
    // With less than one job no child would ever start, and the loop below would never end.
    if (jobs < 1) jobs = 1;
    // Every try runs in a process of its own, so that one level's state never leaks into the
    // next and tries can run side by side; the lines come out in the order of the tasks.
    std::vector<AutoplayResult> results(tasks.size());
    std::vector<bool> done(tasks.size(), false);
    std::map<pid_t, std::pair<std::size_t, int>> running;  // pid -> (task, read end)
    std::size_t next = 0, reported = 0, finished = 0;
    // Completes a task for which no child delivers a line. Setting done matters most: the
    // reporting loop stops at the first task that is not done, so a task left open would hold back
    // all later ones.
    auto fail = [&](std::size_t task, const std::string& error) {
        results[task].file = tasks[task].file;
        results[task].seed = tasks[task].seed;
        results[task].outcome = "error";
        results[task].error = error;
        done[task] = true;
    };
    while (reported < tasks.size()) {
        while (next < tasks.size() && static_cast<int>(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) {
                fail(next++,
                     std::string("no pipe for the player's process: ") + std::strerror(errno));
                continue;
            }
            // Text still in the buffers would be copied into the child by the fork and could come
            // out twice.
            std::fflush(stdout);
            std::fflush(stderr);
            const pid_t pid = fork();
            if (pid < 0) {
                close(fds[0]);
                close(fds[1]);
                fail(next++,
                     std::string("the player's process could not start: ") + std::strerror(errno));
                continue;
            }
            if (pid == 0) {
                close(fds[0]);
                // The child has its own copy of next, which still names its task because the
                // parent moves on only after the fork.
                const AutoplayResult r =
                    playLevelAutomatically(tasks[next].file, tasks[next].seed, frame);
                const std::string line = autoplayLine(r) + "\n";
                std::size_t sent = 0;
                // A write may take only part of the line, so the rest is sent until nothing is
                // left or the pipe fails.
                while (sent < line.size()) {
                    const ssize_t n = write(fds[1], line.data() + sent, line.size() - sent);
                    if (n <= 0) break;
                    sent += static_cast<std::size_t>(n);
                }
                close(fds[1]);
                // Leaves without running exit handlers and static destructors or flushing stdio,
                // all of which the child inherited from the parent.
                _exit(0);
            }
            // The parent must give up its write end, or the read after the child's exit would
            // never see the end of the data and would block.
            close(fds[1]);
            running[pid] = {next, fds[0]};
            ++next;
        }
        if (!running.empty()) {
            // A child's line is far smaller than a pipe holds, so it is read once it is done.
            int status = 0;
            const pid_t pid = waitpid(-1, &status, 0);
            // With no child left to wait for, the running tasks are closed as errors, so that the
            // loop can still finish.
            if (pid < 0) {
                for (auto& [child, entry] : running) {
                    close(entry.second);
                    fail(entry.first, "the player's process was lost");
                }
                running.clear();
            } else if (auto it = running.find(pid); it != running.end()) {
                // Task and descriptor are copied out before the entry is erased, as the iterator
                // is invalid afterwards.
                const auto [task, fd] = it->second;
                running.erase(it);
                std::string line;
                char buffer[4096];
                ssize_t n;
                while ((n = read(fd, buffer, sizeof buffer)) > 0)
                    line.append(buffer, static_cast<std::size_t>(n));
                close(fd);
                results[task] = parseLine(line, tasks[task].file, tasks[task].seed);
                // Naming the signal says more than the general message parseLine gives for a
                // missing line.
                if (WIFSIGNALED(status))
                    results[task].error = "the player's process was stopped by signal " +
                                          std::to_string(WTERMSIG(status));
                done[task] = true;
                ++finished;
                if (progress) progress(finished);
            }
        }
        // Passes on the unbroken run of finished tasks. If tasks 1 and 2 end before task 0,
        // nothing is reported until 0 is done, and then all three follow in one go, while progress
        // has already been told 1, 2 and 3.
        while (reported < tasks.size() && done[reported]) {
            if (inOrder) inOrder(reported, results[reported]);
            ++reported;
        }
    }
    return results;
}

int runAutoplay(const AutoplayOptions& options) {
    if (options.files.empty()) {
        std::fputs("marrowquintel: autoplay needs at least one level file\n", stderr);
        return 2;
    }
    const int tries = options.tries < 1 ? 1 : options.tries;
    // Every file gets the same row of seeds: two files with seed 1 and three tries make six tasks,
    // with seeds 1, 2 and 3 for the first file and again for the second.
    std::vector<AutoplayTask> tasks;
    for (const std::string& file : options.files)
        for (int t = 0; t < tries; ++t)
            tasks.push_back({file, options.seed + static_cast<unsigned>(t)});

    // A counter on the terminal for long runs; nothing when stderr is a file or a pipe.
    ProgressCounter counter("autoplay", tasks.size(), "tries");
    const std::vector<AutoplayResult> results = playTries(
        tasks, options.jobs, options.frame,
        [](std::size_t, const AutoplayResult& r) { printLine(autoplayLine(r)); },
        [&](std::size_t finished) { counter.show(finished); });
    counter.finish();

    const std::vector<LevelTally> tallies = tallyLevels(results);
    bool proven = true;
    if (options.curve) {
        for (const LevelTally& tally : tallies) {
            printLine(curveLine(tally));
            // The loop goes on after a level that is not proven, so that each level gets its line.
            if (!tally.proven()) proven = false;
        }
    }
    printLine(summaryLine(results));
    // Comes before the chart and the other exit codes: results met with broken art are not drawn,
    // and this status wins over a plain error. The JSON lines and the summary have been printed by
    // then.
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
    // Without the curve option proven keeps its starting value, so only tries that ended in error
    // can fail the run.
    return proven ? 0 : 1;
}
