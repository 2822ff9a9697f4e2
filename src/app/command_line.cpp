/*
 * Turns the argument list into a CommandLine, or into an error text alone, and then runs the tool
 * or the game it asks for. Parsing stops at the first argument it cannot accept. Running answers
 * help and version first, then sets the data and asset folders, and only after that dispatches on
 * the command name, an empty name meaning the game. A wrong use found during dispatch returns 2
 * and missing assets return 1; other statuses come from whatever ran.
 */
#include "app/command_line.h"

#include "app/options_table.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/launch.h"
#include "app/options_table.h"
#include "board/app_visible_game_frame.h"
#include "engine/assets/file_utils.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/user_default.h"
#include "engine/window/headless/headless_loop.h"
#include "headless/autoplay.h"
#include "headless/level_check.h"
#include "headless/simulate.h"
#include "headless/store_command.h"

namespace {

// A name listed here is accepted by the parser, but it also needs its own branch in
// runCommandLine; without one it ends at the "not available" message with status 2.
const char* const kCommands[] = {"check-level", "simulate", "autoplay", "store"};
// The file every asset folder of the game holds: the bubbles' sprite sheet.
const char* const kAssetMark = "animations/Bubbles.plist";
// Bounds of the numeric options: a seed is any unsigned 32-bit value; the others are generous
// ceilings that keep a typing slip from asking for hours of work.
constexpr long long kMaxSeed = 0xffffffffLL;
// This ceiling and the three after it fit in an int, which keeps the casts in parseCommandLine
// lossless. The messages for --tries and --jobs spell their limits out, so change number and text
// together.
constexpr long long kMaxLevelNumber = 100000;
constexpr long long kMaxTries = 10000;
constexpr long long kMaxJobs = 256;
constexpr long long kMaxFrames = 1000000;

// The whole text must be one number: "12x" fails because parsing stops at the x, and empty text, a
// leading plus or space, and a value too big for long long fail too. A leading minus is accepted,
// so callers check the lower bound. After a failure out may already be changed ("12x" leaves 12 in
// it).
bool parseInt(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

constexpr long long kMaxFrameSide = 8192;

// Splits at the first x, so "10x20x30" fails on its second half, "20x30". "768x1024" passes, 1024
// being under 4 * 768 = 3072, while "100x401" is refused. The pair in out is written only on
// success.
bool parseFrame(const std::string& text, std::pair<int, int>& out) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    if (!parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h)) return false;
    // A side past 8192 is no screen the game is for, and its picture would not fit in memory.
    if (w <= 0 || h <= 0 || w > kMaxFrameSide || h > kMaxFrameSide) return false;
    // Taller than four times its width the frame leaves the board no room: its cells would
    // shrink to nothing.
    if (h > 4 * w) return false;
    out = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

// Why a frame too wide for the board is refused, with the widest one of its height.
std::string tooWide(const std::string& option, const std::pair<int, int>& f) {
    const std::string size = std::to_string(f.first) + "x" + std::to_string(f.second);
    return option + " " + size + " is too wide for the board: its play area would cut the rows " +
           "shown over the cannon; at a height of " + std::to_string(f.second) +
           " the frame may be at most " + std::to_string(widestPlayableFrameWidth(f.second)) +
           " wide";
}

}  // namespace

std::string usageText() {
    return usageFromTable();
}

// Long on purpose: one short branch per option, in the order of the options table.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    std::size_t i = 0;
    if (!args.empty()) {
        // A command counts only as the first argument. With "--seed 3 simulate" nothing matches
        // here, and the loop below later refuses "simulate" as an unknown command.
        for (const char* command : kCommands) {
            if (args[0] == command) {
                cl.command = command;
                i = 1;
            }
        }
    }
    // Takes the argument after the option, whatever it looks like, so a value may begin with a
    // dash. Moving i forward keeps the loop from reading that value again as an option. It returns
    // false, with out untouched, when the option comes last.
    auto value = [&](const std::string& option, std::string& out) -> bool {
        if (i + 1 >= args.size()) return false;
        out = args[++i];
        (void)option;
        return true;
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        long long n = 0;
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--seed") {
            // The order of these tests matters: value() fills v before parseInt reads it, and the
            // range is tested only once n holds a parsed number. Refusing negatives here keeps the
            // cast to unsigned from wrapping. The other numeric options follow the same pattern.
            if (!value(a, v) || !parseInt(v, n) || n < 0 || n > kMaxSeed)
                return {std::nullopt, "--seed needs a whole number from 0 to 4294967295"};
            cl.seed = static_cast<unsigned>(n);
        } else if (a == "--level") {
            if (!value(a, v) || !parseInt(v, n) || n < 1 || n > kMaxLevelNumber)
                return {std::nullopt, "--level needs a level number from 1"};
            cl.level = static_cast<int>(n);
        } else if (a == "--data-dir") {
            if (!value(a, v) || v.empty()) return {std::nullopt, "--data-dir needs a directory"};
            cl.dataDir = v;
        } else if (a == "--assets") {
            if (!value(a, v) || v.empty()) return {std::nullopt, "--assets needs a directory"};
            cl.assetsDir = v;
        } else if (a == "--frame") {
            std::pair<int, int> f;
            if (!value(a, v) || !parseFrame(v, f))
                return {std::nullopt,
                        "--frame needs WIDTHxHEIGHT, at most four times as tall as wide and at "
                        "most 8192 a side, for example 768x1024"};
            // Checked here and not in parseFrame because --window shares that parser and may be
            // wider: runGame shows such a window with black borders.
            if (f.first > widestPlayableFrameWidth(f.second)) return {std::nullopt, tooWide(a, f)};
            cl.frame = f;
        } else if (a == "--shots") {
            if (!value(a, v) || v.empty())
                return {std::nullopt, "--shots needs angles, for example 90,60,120"};
            cl.shots = v;
        } else if (a == "--video") {
            cl.video = true;
        } else if (a == "--tries") {
            if (!value(a, v) || !parseInt(v, n) || n < 1 || n > kMaxTries)
                return {std::nullopt, "--tries needs a whole number from 1 to 10000"};
            cl.tries = static_cast<int>(n);
        } else if (a == "--jobs") {
            if (!value(a, v) || !parseInt(v, n) || n < 1 || n > kMaxJobs)
                return {std::nullopt, "--jobs needs a whole number from 1 to 256"};
            cl.jobs = static_cast<int>(n);
        } else if (a == "--window") {
            std::pair<int, int> f;
            if (!value(a, v) || !parseFrame(v, f))
                return {std::nullopt,
                        "--window needs WIDTHxHEIGHT, at most four times as tall as wide and at "
                        "most 8192 a side, for example 540x960"};
            cl.window = f;
        } else if (a == "--curve") {
            cl.curve = true;
        } else if (a == "--player") {
            if (!value(a, v) || v.empty()) return {std::nullopt, "--player needs human or perfect"};
            // A second --player replaces the list of the first instead of adding to it.
            cl.players.clear();
            std::size_t from = 0;
            // For "human,perfect" (13 characters) the first pass takes 0 to 5 and sets from to 6;
            // the second finds no comma, takes the rest and sets from to 14, which ends the loop.
            // The <= means a trailing comma still passes an empty name to PlayerModel::named.
            while (from <= v.size()) {
                const std::size_t comma = std::min(v.find(',', from), v.size());
                const auto player = PlayerModel::named(v.substr(from, comma - from));
                if (!player) return {std::nullopt, "--player needs human or perfect, or both"};
                cl.players.push_back(*player);
                from = comma + 1;
            }
        } else if (a == "--chart" || a == "--sheet") {
            if (!value(a, v) || v.empty()) return {std::nullopt, a + " needs a file"};
            (a == "--chart" ? cl.chart : cl.sheet) = v;
        } else if (a == "--fullscreen") {
            cl.fullscreen = true;
        } else if (a == "--screenshot") {
            if (!value(a, v) || v.empty()) return {std::nullopt, "--screenshot needs a file"};
            cl.screenshot = v;
        } else if (a == "--frames") {
            if (!value(a, v) || !parseInt(v, n) || n < 1 || n > kMaxFrames)
                return {std::nullopt, "--frames needs a number of frames from 1"};
            cl.frames = static_cast<int>(n);
            // frames defaults to 1, so this flag is how runGame tells an explicit "--frames 1"
            // from no option at all; without the option a replay sets its own length.
            cl.framesGiven = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--record" || a == "--replay" || a == "--dump-scene") {
            if (!value(a, v) || v.empty()) return {std::nullopt, a + " needs a file"};
            (a == "--record" ? cl.record : a == "--replay" ? cl.replay : cl.dumpScene) = v;
        } else if (a == "--remote-settings") {
            // Unlike the file and directory options, an empty value is accepted here: it asks for
            // no address, whereas an absent option leaves the optional unset.
            if (!value(a, v))
                return {std::nullopt, "--remote-settings needs an address (\"\" for none)"};
            cl.remoteSettings = v;
        } else if (a == "--int" || a == "--bool" || a == "--string") {
            // Repeating the same type is harmless; "--int --bool" is refused because "int" is
            // already stored and differs from "bool".
            if (!cl.storeType.empty() && cl.storeType != a.substr(2))
                return {std::nullopt, "say one of --int, --bool and --string"};
            cl.storeType = a.substr(2);
        } else if (cl.command == "store" && a.size() > 1 && a[0] == '-' && parseInt(a, n)) {
            // This branch has to precede the unknown-option one, which would refuse "-5". Only
            // whole numbers pass: "-1.5" stops at the dot and is reported as an unknown option.
            cl.files.push_back(a);  // a negative value for store set
        } else if (!a.empty() && a[0] == '-') {
            return {std::nullopt, "unknown option: " + a};
        } else if (!cl.command.empty()) {
            // An empty argument also lands here, kept as a positional one.
            cl.files.push_back(a);
        } else {
            return {std::nullopt, "unknown command: " + a};
        }
    }
    // Options are not matched against the command: "--tries" given to simulate parses and is
    // simply not read.
    return {cl, ""};
}

int runCommandLine(const CommandLine& cl) {
    // Help wins over version, and both return before the engine is touched, whatever command was
    // given.
    if (cl.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("marrowquintel %s (version code %d)\n", MQ_VERSION, MQ_VERSION_CODE);
        return 0;
    }
    // Whichever command runs and however it ends, what it loaded goes with it.
    struct ReleaseOnExit {
        // Runs after the returned status has been computed, so the command has finished with the
        // engine by then.
        ~ReleaseOnExit() { releaseEngine(); }
    } release;
    if (cl.dataDir) eng::UserDefault::setDataDirectory(*cl.dataDir);
    auto* files = eng::FileUtils::getInstance();
    if (cl.assetsDir)
        files->setAssetRoot(*cl.assetsDir);
    else
        files->setAssetRoot(eng::FileUtils::findAssetRoot(eng::FileUtils::executablePath()));
    // Dispatched ahead of the asset check, so the store command works where the game's assets are
    // absent.
    if (cl.command == "store") return runStoreCommand(cl.files, cl.storeType);
    // A folder without the game's assets would give a blank window or tools whose every answer
    // is wrong: refused before anything starts.
    const std::string root = files->getAssetRoot();
    // With an error code passed in, a path that cannot be examined counts as missing instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(root) / kAssetMark, ec)) {
        if (cl.assetsDir)
            std::fprintf(stderr,
                         "marrowquintel: --assets %s holds no game assets (there is no %s in it); "
                         "give the asset folder the build makes, such as build/release/assets\n",
                         cl.assetsDir->c_str(), kAssetMark);
        else
            std::fprintf(stderr,
                         "marrowquintel: the game's assets were not found (no %s under '%s'); "
                         "build the game, or give the asset folder with --assets DIR\n",
                         kAssetMark, root.c_str());
        return 1;
    }
    if (cl.command == "check-level") {
        eng::UrlOpener::setLaunchingEnabled(false);
        // The braces fill the options by position, so their order must follow the receiving type.
        // Without --frames, cl.frames is 1.
        return runLevelCheck(cl.files, {cl.seed, cl.frame, cl.screenshot, cl.frames, cl.sheet});
    }
    if (cl.command == "autoplay") {
        AutoplayOptions options;
        options.files = cl.files;
        // Without --seed autoplay runs with seed 1, whereas check-level and simulate are handed
        // the empty optional.
        options.seed = cl.seed.value_or(1);
        options.tries = cl.tries.value_or(1);
        options.jobs = cl.jobs.value_or(1);
        options.frame = cl.frame;
        options.curve = cl.curve;
        options.chart = cl.chart;
        // With no --player the default in AutoplayOptions stands; an empty list is not copied over
        // it.
        if (!cl.players.empty()) options.players = cl.players;
        return runAutoplay(options);
    }
    if (cl.command == "simulate") {
        SimulateOptions options;
        if (cl.files.size() != 1) {
            std::fputs("marrowquintel: simulate needs exactly one level file\n", stderr);
            return 2;
        }
        options.file = cl.files.front();
        std::string error;
        // The test for --shots comes first, so the optional is read only when set. The message
        // below makes the same distinction: fixed text when absent, the parser's reason when
        // malformed.
        if (!cl.shots || !parseShotList(*cl.shots, options.shots, error)) {
            std::fprintf(stderr, "marrowquintel: %s\n",
                         cl.shots ? error.c_str() : "simulate needs --shots A,B,...");
            return 2;
        }
        options.seed = cl.seed;
        options.frame = cl.frame;
        options.video = cl.video;
        options.screenshot = cl.screenshot;
        options.frames = cl.frames;
        return runSimulate(options);
    }
    if (!cl.command.empty()) {
        std::fprintf(stderr, "marrowquintel: %s is not available in this build yet\n",
                     cl.command.c_str());
        return 2;
    }
    // runGame relies on the asset root having been set above.
    return runGame(cl);
}
