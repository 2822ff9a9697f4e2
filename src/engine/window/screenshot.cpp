/*
 * Steps the director to the wanted frame and writes that one frame as a PNG. The frames before it
 * run without a renderer and only move the game on. `takeScreenshot` takes the picture's size from
 * the director and turns a failed allocation into a logged false.
 */
#include "engine/window/screenshot.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "engine/base/log.h"
#include "engine/render/software/software_renderer.h"
#include "engine/scene/director.h"

namespace eng {

namespace {

bool drawAndWrite(const std::string& path, int frames, int width, int height) {
    Director* director = Director::getInstance();
    SoftwareRenderer renderer(width, height);
    if (frames < 1) frames = 1;
    float step = 1.0f / 60.0f;
    // Stops one short of the count: for 3 frames, two run here undrawn and the third is drawn
    // below.
    for (int i = 0; i + 1 < frames && !director->isEnded(); ++i) director->mainLoop(step);
    // Comparing the renderer's count before and after shows whether the loop really drew, whatever
    // kept it from drawing.
    unsigned before = renderer.framesBegun();
    if (!director->isEnded()) director->mainLoop(step, &renderer);
    // A stopped or ended director draws nothing in its loop: draw what it shows.
    if (renderer.framesBegun() == before) director->drawScene(renderer);
    std::string why;
    if (!renderer.writePng(path, why)) {
        log::error("screenshot: cannot write '" + path + "': " + why);
        return false;
    }
    log::info("screenshot: wrote " + path + " (" + std::to_string(renderer.width()) + "x" +
              std::to_string(renderer.height()) + ", after " + std::to_string(frames) + " frame" +
              (frames == 1 ? "" : "s") + ")");
    return true;
}

}  // namespace

bool takeScreenshot(const std::string& path, int frames) {
    Size frame = Director::getInstance()->getFrameSize();
    const int width = int(std::lround(frame.width)), height = int(std::lround(frame.height));
    try {
        return drawAndWrite(path, frames, width, height);
    } catch (const std::bad_alloc&) {
        char size[32];
        // Four bytes a pixel, in MiB: 540x960 gives 2073600 / 1048576, about 1.98, printed as 2.
        // Starting with 4.0 keeps the product in double, so a huge size does not overflow int.
        std::snprintf(size, sizeof size, "%.0f", 4.0 * width * height / (1 << 20));
        log::error("screenshot: no memory for a " + std::to_string(width) + "x" +
                   std::to_string(height) + " picture (" + size + " MiB); nothing was written to " +
                   path);
        return false;
    }
}

}  // namespace eng
