#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/launch.h"
#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "bridges/desktop_host.h"
#include "engine/assets/file_utils.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/window/headless/headless_loop.h"
#include "headless/autoplay.h"
#include "headless/level_check.h"
#include "headless/simulate.h"
#include "headless/store_command.h"
#include "play/hello_world.h"
#include "screens/level_start.h"

namespace {

const char* const kCommands[] = {"check-level", "simulate", "autoplay", "store"};
// The file every asset folder of the game holds: the bubbles' sprite sheet.
const char* const kAssetMark = "animations/Bubbles.plist";

bool parseInt(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

constexpr long long kMaxFrameSide = 8192;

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
    return "usage: marrowquintel [options]\n"
           "       marrowquintel check-level FILE... [--seed S] [--sheet F]\n"
           "       marrowquintel simulate FILE --shots A,B,... [--seed S] [--frame WxH] [--video]\n"
           "       marrowquintel autoplay FILE... [--seed S] [--tries K] [--jobs J] [--curve]\n"
           "                [--chart F] [--player human|perfect[,...]]\n"
           "       marrowquintel store list|get KEY|set KEY VALUE|unset KEY [--data-dir DIR]\n"
           "\n"
           "options:\n"
           "  --level N        start straight into level N\n"
           "  --seed S         seed the game's random numbers (replays exactly)\n"
           "  --data-dir DIR   where saved progress lives\n"
           "  --assets DIR     the asset tree to use\n"
           "  --frame WxH      the screen of a headless run (default 540x960, the default\n"
           "                   window's, which shows 576x1024 design units)\n"
           "  --shots A,B,...  simulate: aim angles in degrees (0 right, 90 up)\n"
           "  --video          a rewarded video is ready when moves run out (the game, simulate)\n"
           "  --tries K        autoplay: tries per level, seeds S, S+1, ...\n"
           "  --jobs J         autoplay: tries played side by side, one process each\n"
           "  --player P,...   autoplay: who plays: perfect (the planner's best shot, aimed\n"
           "                   exactly; the default) or human (aim error 1 degree, 1 shot in 20\n"
           "                   careless, the current shot only); several: each plays every try,\n"
           "                   the first is judged by --curve\n"
           "  --curve          autoplay: judge each level against its band of the curve\n"
           "  --chart F        autoplay: draw win rate and stars per level into the PNG F\n"
           "  --sheet F        check-level: draw the boards, 20 to a page, into the PNG F\n"
           "  --window WxH     the window's game frame in pixels (default 540x960)\n"
           "  --fullscreen     start full screen (F11 switches)\n"
           "  --screenshot F   no window: write the last frame drawn as the PNG F\n"
           "  --frames N       frames to run (headless default 1; a replay: its own length)\n"
           "  --headless       no window and no picture: run the frames only\n"
           "  --record F       write every touch and key the game receives to F (JSON lines)\n"
           "  --replay F       play the input of F instead of the window's\n"
           "  --dump-scene F   write the scene graph as JSON to F when the run ends\n"
           "  --int, --bool, --string   store set: the type of a new key\n"
           "  --remote-settings URL   fetch the remote settings from URL (\"\": no fetch)\n"
           "  --help           show this text\n"
           "  --version        show the version\n";
}

// Long on purpose: one short branch per option, in the order of the usage text above.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    std::size_t i = 0;
    if (!args.empty()) {
        for (const char* command : kCommands) {
            if (args[0] == command) {
                cl.command = command;
                i = 1;
            }
        }
    }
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
            if (!value(a, v) || !parseInt(v, n) || n < 0 || n > 0xffffffffLL)
                return {std::nullopt, "--seed needs a whole number from 0 to 4294967295"};
            cl.seed = static_cast<unsigned>(n);
        } else if (a == "--level") {
            if (!value(a, v) || !parseInt(v, n) || n < 1 || n > 100000)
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
            if (f.first > widestPlayableFrameWidth(f.second)) return {std::nullopt, tooWide(a, f)};
            cl.frame = f;
        } else if (a == "--shots") {
            if (!value(a, v) || v.empty())
                return {std::nullopt, "--shots needs angles, for example 90,60,120"};
            cl.shots = v;
        } else if (a == "--video") {
            cl.video = true;
        } else if (a == "--tries") {
            if (!value(a, v) || !parseInt(v, n) || n < 1 || n > 10000)
                return {std::nullopt, "--tries needs a whole number from 1 to 10000"};
            cl.tries = static_cast<int>(n);
        } else if (a == "--jobs") {
            if (!value(a, v) || !parseInt(v, n) || n < 1 || n > 256)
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
            cl.players.clear();
            std::size_t from = 0;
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
            if (!value(a, v) || !parseInt(v, n) || n < 1 || n > 1000000)
                return {std::nullopt, "--frames needs a number of frames from 1"};
            cl.frames = static_cast<int>(n);
            cl.framesGiven = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--record" || a == "--replay" || a == "--dump-scene") {
            if (!value(a, v) || v.empty()) return {std::nullopt, a + " needs a file"};
            (a == "--record" ? cl.record : a == "--replay" ? cl.replay : cl.dumpScene) = v;
        } else if (a == "--remote-settings") {
            if (!value(a, v))
                return {std::nullopt, "--remote-settings needs an address (\"\" for none)"};
            cl.remoteSettings = v;
        } else if (a == "--int" || a == "--bool" || a == "--string") {
            if (!cl.storeType.empty() && cl.storeType != a.substr(2))
                return {std::nullopt, "say one of --int, --bool and --string"};
            cl.storeType = a.substr(2);
        } else if (cl.command == "store" && a.size() > 1 && a[0] == '-' && parseInt(a, n)) {
            cl.files.push_back(a);  // a negative value for store set
        } else if (!a.empty() && a[0] == '-') {
            return {std::nullopt, "unknown option: " + a};
        } else if (!cl.command.empty()) {
            cl.files.push_back(a);
        } else {
            return {std::nullopt, "unknown command: " + a};
        }
    }
    return {cl, ""};
}

int runCommandLine(const CommandLine& cl) {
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
        ~ReleaseOnExit() { releaseEngine(); }
    } release;
    if (cl.dataDir) eng::UserDefault::setDataDirectory(*cl.dataDir);
    auto* files = eng::FileUtils::getInstance();
    if (cl.assetsDir)
        files->setAssetRoot(*cl.assetsDir);
    else
        files->setAssetRoot(eng::FileUtils::findAssetRoot(eng::FileUtils::executablePath()));
    if (cl.command == "store") return runStoreCommand(cl.files, cl.storeType);
    // A folder without the game's assets would give a blank window or tools whose every answer
    // is wrong: refused before anything starts.
    const std::string root = files->getAssetRoot();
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
        return runLevelCheck(cl.files, {cl.seed, cl.frame, cl.screenshot, cl.frames, cl.sheet});
    }
    if (cl.command == "autoplay") {
        AutoplayOptions options;
        options.files = cl.files;
        options.seed = cl.seed.value_or(1);
        options.tries = cl.tries.value_or(1);
        options.jobs = cl.jobs.value_or(1);
        options.frame = cl.frame;
        options.curve = cl.curve;
        options.chart = cl.chart;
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
    return runGame(cl);
}

namespace {

// The level numbers of the level files in the asset folder, in order.
std::vector<int> shippedLevels() {
    std::vector<int> numbers;
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::path(eng::FileUtils::getInstance()->getAssetRoot()) / "levelData";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const int n = levelNumberOfFile(entry.path().filename().string());
        if (n > 0 && levelFileName(n) == "levelData/" + entry.path().filename().string())
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// "levels 1 to 24 are shipped", with every run of numbers named.
std::string shippedLevelsText(const std::vector<int>& numbers) {
    if (numbers.empty()) return "no level is shipped";
    std::string runs;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        std::string run = std::to_string(numbers[i]);
        if (j > i) run += " to " + std::to_string(numbers[j]);
        runs += (runs.empty() ? "" : ", ") + run;
        i = j + 1;
    }
    const bool one = numbers.size() == 1;
    return std::string(one ? "level " : "levels ") + runs + (one ? " is" : " are") + " shipped";
}

}  // namespace

eng::Scene* startLevelScene(int levelNumber) {
    auto* files = eng::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(levelFileName(levelNumber));
    if (full.empty() || !files->isFileExist(full)) {
        std::fprintf(stderr, "marrowquintel: there is no level %d: %s\n", levelNumber,
                     shippedLevelsText(shippedLevels()).c_str());
        return nullptr;
    }
    DesktopHost::install();
    Bubble::resetStaticElements();
    loadGameArt();
    std::string error;
    eng::Scene* scene = createLevelScene(levelNumber, levelFileName(levelNumber), &error);
    if (!scene)
        std::fprintf(stderr, "marrowquintel: level %d cannot be started: %s\n", levelNumber,
                     error.c_str());
    return scene;
}
