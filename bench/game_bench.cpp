// The game's hot paths on shipped levels: a frame of play, the software renderer drawing a full
// board, the same-colour and floating searches that follow every landing, and the automatic
// player choosing one shot (a sweep of flights and landings) and playing a whole try. Run with
// --benchmark_filter to pick.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "board/app_visible_game_frame.h"
#include "board/bubble.h"
#include "board/level.h"
#include "board/my_game_scene.h"
#include "bridges/desktop_host.h"
#include "engine/assets/file_utils.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/user_default.h"
#include "engine/render/software/software_renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/window/headless/headless_loop.h"
#include "headless/autoplay.h"
#include "headless/shot_planner.h"
#include "play/hello_world.h"
#include "screens/level_start.h"

namespace {

// A shipped level on the stage of a headless director, its intro over, nothing in flight.
class Stage {
  public:
    explicit Stage(int levelNumber) {
        eng::seedRandom(1);
        eng::log::setThreshold(eng::LogLevel::Error);
        eng::UrlOpener::setLaunchingEnabled(false);
        dataDir_ = std::filesystem::temp_directory_path() / "mq_bench_store";
        eng::UserDefault::setDataDirectory(dataDir_.string());
        eng::FileUtils::getInstance()->setAssetRoot(MQ_BENCH_ASSETS);
        loop_ = std::make_unique<eng::HeadlessLoop>(eng::Size(768, 1024));
        Bubble::resetStaticElements();
        applyLaunchSettings();
        loadGameArt();
        DesktopHost::install();
        std::string error;
        eng::Scene* scene = createLevelScene(levelNumber, levelFileName(levelNumber), &error);
        if (!scene) return;
        eng::Director::getInstance()->runWithScene(scene);
        loop_->step(120);
        layer_ = dynamic_cast<HelloWorld*>(scene->getChildByName("scrollLayer"));
    }
    ~Stage() {
        eng::AutoreleasePool::getInstance().clear();
        eng::Director::reset();
        eng::AutoreleasePool::getInstance().clear();
        Bubble::resetStaticElements();
        eng::UserDefault::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    HelloWorld* layer() const { return layer_; }
    Level* level() const { return layer_->gameScene->level; }
    eng::HeadlessLoop& loop() { return *loop_; }

  private:
    std::filesystem::path dataDir_;
    std::unique_ptr<eng::HeadlessLoop> loop_;
    HelloWorld* layer_ = nullptr;
};

// Level 349 is a full scrolling board of the last page with three kinds of special bubble; level
// 355 a rotating board of four rings round its hub.
constexpr int kScrolling = 349;
constexpr int kRotating = 355;

// A frame of a board at rest between shots: the tasks, the actions and the physics step.
void BM_FrameAtRest(benchmark::State& state) {
    Stage stage(static_cast<int>(state.range(0)));
    if (!stage.layer()) return state.SkipWithError("the level did not start");
    for (auto _ : state) stage.loop().step();
}
BENCHMARK(BM_FrameAtRest)->Arg(kScrolling)->Arg(kRotating);

// One frame drawn at the window's default size.
void BM_DrawFrame(benchmark::State& state) {
    Stage stage(static_cast<int>(state.range(0)));
    if (!stage.layer()) return state.SkipWithError("the level did not start");
    eng::SoftwareRenderer renderer(540, 960);
    for (auto _ : state) eng::Director::getInstance()->drawScene(renderer);
}
BENCHMARK(BM_DrawFrame)->Arg(kScrolling)->Arg(kRotating)->Unit(benchmark::kMillisecond);

// The same-colour group of every bubble on the board, one search each.
void BM_GroupSearch(benchmark::State& state) {
    Stage stage(kScrolling);
    if (!stage.layer()) return state.SkipWithError("the level did not start");
    std::vector<Bubble*> bubbles;
    for (const auto& row : stage.level()->bubbleMatrix)
        for (Bubble* b : row)
            if (b) bubbles.push_back(b);
    for (auto _ : state)
        for (Bubble* b : bubbles)
            benchmark::DoNotOptimize(stage.layer()->findLinked_Bubble(b, true, true));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(bubbles.size()));
}
BENCHMARK(BM_GroupSearch);

// What still hangs from the anchors of a full board.
void BM_FloatingSearch(benchmark::State& state) {
    Stage stage(kScrolling);
    if (!stage.layer()) return state.SkipWithError("the level did not start");
    const std::vector<eng::Vec2> anchors = stage.level()->anchorCells;
    for (auto _ : state) {
        stage.layer()->reset_Bubbles();
        benchmark::DoNotOptimize(stage.layer()->find_floatingBubbles(anchors));
    }
}
BENCHMARK(BM_FloatingSearch);

// The automatic player's choice of the first shot: both magazine bubbles over a sweep of angles.
void BM_PlanShot(benchmark::State& state) {
    Stage stage(static_cast<int>(state.range(0)));
    if (!stage.layer()) return state.SkipWithError("the level did not start");
    const ShotPlanner planner(stage.layer());
    for (auto _ : state) benchmark::DoNotOptimize(planner.plan());
}
BENCHMARK(BM_PlanShot)->Arg(kScrolling)->Arg(kRotating)->Unit(benchmark::kMillisecond);

// A whole try of the automatic player, set-up to outcome, as autoplay plays it in each of its
// processes; the counter is the figure autoplay prints, frames simulated per CPU second.
void BM_AutoplayTry(benchmark::State& state) {
    eng::log::setThreshold(eng::LogLevel::Error);
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "mq_bench_try";
    eng::UserDefault::setDataDirectory(dataDir.string());
    eng::FileUtils::getInstance()->setAssetRoot(MQ_BENCH_ASSETS);
    const std::string file =
        std::string(MQ_BENCH_ASSETS) + "/" + levelFileName(static_cast<int>(state.range(0)));
    unsigned seed = 1;
    double frames = 0;
    for (auto _ : state) {
        const AutoplayResult r = playLevelAutomatically(file, seed++, std::nullopt);
        if (!r.error.empty()) return state.SkipWithError(r.error.c_str());
        frames += static_cast<double>(r.frames);
    }
    state.counters["frames_per_second"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    eng::UserDefault::destroyInstance();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}
BENCHMARK(BM_AutoplayTry)->Arg(kScrolling)->Arg(kRotating)->Unit(benchmark::kMillisecond);

}  // namespace
