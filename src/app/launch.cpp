#include "app/launch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/remote_settings.h"
#include "board/app_visible_game_frame.h"
#include "bridges/desktop_host.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/mixer/mixer_audio_backend.h"
#include "engine/base/log.h"
#include "engine/base/quit_signals.h"
#include "engine/devtools/input_recording.h"
#include "engine/devtools/scene_dump.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/user_default.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/window/gl_view.h"
#include "screens/game_screens_install.h"
#include "screens/level_page.h"
#include "screens/level_start.h"
#include "screens/loading.h"

namespace {

// After a replay's last line the game runs on this long, for what that input set going (a
// recording's end line gives its own length instead).
constexpr unsigned long long kReplayMargin = 120;

// Opens a replay script (checked whole, then read as the run goes); null (with the reason and
// line on stderr) when it cannot be used.
std::unique_ptr<eng::InputReplay> loadReplay(const std::string& path) {
    std::string error;
    std::unique_ptr<eng::InputReplay> replay = eng::InputReplay::open(path, error);
    if (!replay)
        std::fprintf(stderr, "marrowquintel: replay %s: %s\n", path.c_str(), error.c_str());
    return replay;
}

std::string sizeText(const eng::Size& size) {
    return std::to_string(int(std::lround(size.width))) + "x" +
           std::to_string(int(std::lround(size.height)));
}

// What a run keeps until its loop ends. In the browser the loop outlives runGame's frame (the page
// calls each frame after the hand-over), so this is on the heap and left to the page there.
struct RunState {
    std::unique_ptr<eng::InputReplay> replay;
    RemoteSettings remote;
    eng::InputRecorder recorder;
};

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

// The game-play scene of level N as `--level N` starts it, after the launch settings (the Java
// host installed, the art loaded, the level file read); null, with a message on stderr, for a
// level that cannot be played.
eng::Scene* startLevelScene(int levelNumber) {
    auto* files = eng::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(levelFileName(levelNumber));
    if (full.empty() || !files->isFileExist(full)) {
        std::fprintf(stderr, "marrowquintel: there is no level %d: %s\n", levelNumber,
                     shippedLevelsText(shippedLevels()).c_str());
        return nullptr;
    }
    DesktopHost::install();
    // The level's result saves the whole progress: it starts from the saved tables, as it does
    // when the level is reached through level selection.
    LevelPage::loadProgress();
    loadGameArt();
    std::string error;
    eng::Scene* scene = createLevelScene(levelNumber, levelFileName(levelNumber), &error);
    if (!scene)
        std::fprintf(stderr, "marrowquintel: level %d cannot be started: %s\n", levelNumber,
                     error.c_str());
    return scene;
}

}  // namespace

void releaseEngine() {
    // The sound device goes first (it belongs to SDL, as the window does), then the scenes and
    // the view (the window drops its uploads), then the caches.
    eng::AudioEngine::getInstance().setBackend(nullptr);
    eng::Director::reset();
    eng::AutoreleasePool::getInstance().clear();
    eng::SkeletonAnimation::purgeCache();
    eng::AnimationCache::destroyInstance();
    eng::SpriteFrameCache::destroyInstance();
    eng::BitmapFont::purgeCache();
    eng::TextureCache::destroyInstance();
}

// Long on purpose: the launch steps in the order the engine needs them (run length, window,
// view, search paths, host, remote settings, first scene, loop), each a few commented lines;
// split up, that order would be harder to follow.
int runGame(const CommandLine& cl) {
    // The asset root is set by the command line before this.
    if (cl.seed) eng::seedRandom(*cl.seed);

    auto state = std::make_unique<RunState>();
    std::unique_ptr<eng::InputReplay>& replay = state->replay;
    if (cl.replay) {
        replay = loadReplay(*cl.replay);
        if (!replay) return 2;
    }
    // How long the run lasts: --frames, else a replay's own length, else one frame headless and
    // until the player quits in a window.
    unsigned long long frames = cl.framesGiven ? unsigned(cl.frames) : 1;
    if (replay && !cl.framesGiven) frames = replay->framesToRun(kReplayMargin);

    eng::ViewOptions options;
    if (cl.window) {
        options.frame = eng::Size(float(cl.window->first), float(cl.window->second));
        // A window so wide that the board's rows would reach over the cannon shows the widest
        // frame of its height that holds the board, with black borders at the sides.
        const int widest = widestPlayableFrameWidth(cl.window->second);
        if (cl.window->first > widest) {
            options.window = options.frame;
            options.frame.width = float(widest);
            eng::log::info("launch: a " + std::to_string(cl.window->first) + "x" +
                           std::to_string(cl.window->second) +
                           " window is wider than the board can use; it shows the game's " +
                           std::to_string(widest) + "x" + std::to_string(cl.window->second) +
                           " frame with black borders at the sides");
        }
    }
    // A recording replays in the game frame it was recorded in, whatever the window: the game
    // lays its screens out for its frame, and another would see other touches land elsewhere.
    // The window keeps the size asked for and shows that frame in it.
    if (replay && replay->gameFrame()) {
        const eng::Size recorded = *replay->gameFrame();
        if (recorded != options.frame) {
            const eng::Size asked = options.frame;
            if (cl.window)
                options.window = eng::Size(float(cl.window->first), float(cl.window->second));
            options.frame = recorded;
            eng::log::info("launch: the replay was recorded in a " + sizeText(recorded) +
                           " game frame; it plays in that frame" +
                           (cl.window ? " (the " + sizeText(asked) + " frame asked for is not used)"
                                      : std::string()));
        }
    }
    options.fullscreen = cl.fullscreen;
    if (cl.screenshot || cl.headless) {
        options.headless = true;
        if (cl.screenshot) options.screenshotPath = *cl.screenshot;
        options.screenshotFrames =
            int(std::min<unsigned long long>(frames, std::numeric_limits<int>::max()));
    } else {
        options.fixedStep = cl.record || cl.replay;
        if (cl.framesGiven) options.windowFrames = frames;
        // The window opens where the player left it; a replay leaves the tester's store as it
        // found it.
        options.rememberPlacement = !cl.replay;
        options.sizeGiven = cl.window.has_value();
    }
    eng::GLView::setViewOptions(options);

    // Launch: the drawing context, the view, the design resolution, 60 frames per second.
    // The context attributes are the engine's own: 8 bits a colour channel, 24 of depth, 8 of
    // stencil.
    eng::GLView::setGLContextAttrs(eng::GLContextAttrs{});
    eng::Director* director = eng::Director::getInstance();
    if (!director->getOpenGLView()) {
        eng::GLView* view = eng::GLView::create("Marrowquintel");
        if (!view) {
            eng::log::error(
                "launch: no window could be opened; --screenshot FILE draws a frame "
                "without one");
            return 1;
        }
        director->setOpenGLView(view);
        // A window plays sound through the mixer; a run without one stays silent.
        if (!options.headless)
            eng::AudioEngine::getInstance().setBackend(eng::MixerAudioBackend::open());
    }
    // Search paths, design resolution, the visible frame and scale factor, 60 frames per second.
    applyLaunchSettings();

    // The host app's side (ads, installed apps, the version code) and the screens the game-play
    // scene opens. A run with no window opens no web page either.
    DesktopHost::install();
    // The desktop has no ads: --video makes a stand-in video ready for the out-of-bubbles offer.
    DesktopHost::setRewardVideoLoaded(cl.video);
    installGameScreens();
    if (options.headless) eng::UrlOpener::setLaunchingEnabled(false);
    // The remote settings are fetched in the background; nothing waits for them.
    RemoteSettings& remote = state->remote;
    remote.start(RemoteSettings::chooseAddress(cl.remoteSettings));

    eng::Scene* first = nullptr;
    if (cl.level) {
        // Straight into a level: the sound switches as the title screen would set them. A
        // screenshot is looked at, not heard.
        if (!cl.screenshot) applyStoredSoundSwitches();
        first = startLevelScene(*cl.level);
        if (!first) return 1;
    } else {
        first = Loading::createScene();
    }
    director->runWithScene(first);

    eng::InputRecorder& recorder = state->recorder;
    if (cl.record && !recorder.start(*cl.record, director->getOpenGLView()->getFrameSize()))
        return 1;
    if (replay) replay->install();

    // Every way out ends the loop: the window closed, Ctrl+Q, the exit popup, SIGINT, SIGTERM,
    // SIGHUP or SIGPIPE.
    eng::quit_signals::install();
#ifdef __EMSCRIPTEN__
    // The page's loop never comes back here: the run's state stays for as long as the page.
    (void)state.release();
#endif
    int status = director->getOpenGLView()->run();
    if (eng::quit_signals::requested()) eng::log::info("launch: quit signal; saving and leaving");
    eng::quit_signals::uninstall();
    remote.finish(options.headless);
    eng::UserDefault::flushInstance();
    if (!recorder.finish(director->getTotalFrames())) status = 1;
    if (cl.dumpScene && !eng::writeSceneDump(*cl.dumpScene)) status = 1;
    if (replay && replay->failed()) status = 1;
    return status;
}
