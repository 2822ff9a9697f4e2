// A full board in the desktop window, for measuring: about 150 bubbles from the bubble sheet on
// a slowly turning board, the background, the mascot skeleton, a particle emitter and score
// labels. Runs for --seconds S (default 10) and logs the frame rate and the CPU time per second
// of play; --screenshot FILE draws one frame with no window instead.
//
//   SDL_RENDER_DRIVER=software xvfb-run -a build/dev/mq_board_window --seconds 20
#include <cstdio>
#include <string>

#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/base/app_identity.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/window/gl_view.h"

namespace {

// Builds the whole scene at once from the director's visible area, so the view and the design
// resolution must be set before the call. With seconds at 0 or below the scene never ends itself.
eng::Scene* boardScene(float seconds) {
    eng::Director* director = eng::Director::getInstance();
    eng::Size size = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    eng::Vec2 center(origin.x + size.width / 2, origin.y + size.height / 2);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("animations/Bubbles.plist");

    eng::Scene* scene = eng::Scene::create();
    // A picture that cannot be made is left out and the rest still runs, as with the mascot,
    // sparks and score below; such a run measures a lighter scene.
    if (eng::Sprite* bg = eng::Sprite::create("bg.jpg")) {
        bg->setPosition(center);
        scene->addChild(bg);
    }
    // The board: 14 rows of 11 cells of 50 units, odd rows half a cell to the right, turning
    // about its centre as the rotating level does.
    eng::Node* board = eng::Node::create();
    board->setPosition(center.x, center.y + 120);
    scene->addChild(board);
    int count = 0;
    for (int row = 0; row < 14; ++row) {
        for (int col = 0; col < 11; ++col) {
            // Names run from 0.png to 8.png. As 3 divides 9, a row uses just three of them: row 0
            // has 0, 3, 6 and row 1 has 7, 1, 4.
            std::string frame = std::to_string((row * 7 + col * 3) % 9) + ".png";
            eng::Sprite* bubble = eng::Sprite::createWithSpriteFrameName(frame);
            // A skipped bubble is not counted, so the logged total shows whether the board is
            // full: 154 when every frame was found.
            if (!bubble) continue;
            bubble->setScale(50.0f / bubble->getContentSize().width);
            // Rows lie from 286 to -286 about the board's centre. Their step of 44 is less than
            // the 50-unit width, so the shifted rows nest.
            bubble->setPosition((col - 5) * 50.0f + (row % 2 ? 25.0f : 0.0f), (6.5f - row) * 44.0f);
            board->addChild(bubble);
            ++count;
        }
    }
    // Scaling by dt keeps the speed at 20 degrees a second whatever the frame rate, a full turn in
    // 18 seconds.
    board->schedule([board](float dt) { board->setRotation(board->getRotation() + 20 * dt); },
                    "turn");
    if (auto* mascot = eng::SkeletonAnimation::createWithJsonFile(
            "Big-panda-animations/big-panda-animations.json",
            "Big-panda-animations/big-panda-animations.atlas", 1)) {
        mascot->setScale(0.3f);
        mascot->setPosition(origin.x + 120, origin.y + 160);
        // setAnimation starts track 0 and the two addAnimation calls queue behind it, so their
        // order is the order of play.
        mascot->setAnimation(0, "idle-animation", true);
        mascot->addAnimation(0, "small-win", true, 3.3f);
        mascot->addAnimation(0, "idle-animation", true, 0);
        scene->addChild(mascot, 5);
    }
    if (auto* sparks = eng::ParticleSystemQuad::create("starParticleEffect.plist")) {
        // An emitter that finishes stays in the scene instead of removing itself.
        sparks->setAutoRemoveOnFinish(false);
        sparks->setPosition(center.x + 150, origin.y + 200);
        scene->addChild(sparks, 6);
    }
    eng::Label* score = eng::Label::createWithBMFont("Panel/newFont/coloredNum.fnt", "0");
    if (score) {
        score->setPosition(center.x, origin.y + size.height - 60);
        scene->addChild(score, 7);
        // The text follows the director's frame total, so it keeps changing and the label's
        // rebuilding is part of the load measured.
        score->schedule(
            [score](float) {
                score->setString(std::to_string(eng::Director::getInstance()->getTotalFrames()));
            },
            "count");
    }
    eng::log::info("board window: " + std::to_string(count) + " bubbles");
    if (seconds > 0)
        scene->scheduleOnce([](float) { eng::Director::getInstance()->end(); }, seconds, "stop");
    return scene;
}

}  // namespace

// Returns 2 for a bad command line, 1 when no view can be made, and otherwise what the view's run
// returns.
int main(int argc, char** argv) {
    eng::setAppIdentity({"marrowquintel", "marrowquintel/" MQ_VERSION});
    float seconds = 10;
    eng::ViewOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last, without its value, fails the i + 1 test and falls through to the
        // usage message.
        if (a == "--seconds" && i + 1 < argc) {
            seconds = std::stof(argv[++i]);
        } else if (a == "--screenshot" && i + 1 < argc) {
            options.headless = true;
            options.screenshotPath = argv[++i];
        } else if (a == "--frames" && i + 1 < argc) {
            options.screenshotFrames = std::stoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--screenshot FILE [--frames N]]\n",
                         argv[0]);
            return 2;
        }
    }
    auto* files = eng::FileUtils::getInstance();
    // Set before the scene is built, since boardScene names its files relative to the asset root
    // and search path.
    files->setAssetRoot(eng::FileUtils::findAssetRoot(eng::FileUtils::executablePath()));
    files->addSearchPath("skeletons");
    // A fixed seed makes the engine's random draws start the same way in each run, so that
    // measurements can be compared.
    eng::seedRandom(1);
    eng::GLView::setViewOptions(options);
    eng::Director* director = eng::Director::getInstance();
    eng::GLView* view = eng::GLView::create("Marrowquintel board");
    if (!view) return 1;
    director->setOpenGLView(view);
    // NO_BORDER fills the window and may crop the 768 by 1024 design area, which is why boardScene
    // places things by the visible size and origin.
    director->setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::NO_BORDER);
    // A screenshot run passes 0, so no timer is set to end it.
    director->runWithScene(boardScene(options.headless ? 0 : seconds));
    int status = view->run();
    eng::Director::reset();
    return status;
}
