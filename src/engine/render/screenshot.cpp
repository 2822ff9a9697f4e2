/*
 * Advances the running game by fixed steps of a sixtieth of a second, draws the last of them into
 * a picture in memory of the director's frame size and writes that picture out as a PNG.
 */
#include "engine/render/screenshot.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/software/software_renderer.h"
#include "engine/scene/director.h"

namespace eng {

bool takeScreenshot(const std::string& path, int frames) {
    Director* director = Director::getInstance();
    Size frame = director->getFrameSize();
    SoftwareRenderer renderer(int(std::lround(frame.width)), int(std::lround(frame.height)));
    if (frames < 1) frames = 1;
    float step = 1.0f / 60.0f;
    // Runs one step fewer than asked for, so that the last is the one drawn: with 3 frames, i
    // takes 0 and 1.
    for (int i = 0; i + 1 < frames && !director->isEnded(); ++i) director->mainLoop(step);
    unsigned before = renderer.framesBegun();
    if (!director->isEnded()) director->mainLoop(step, &renderer);
    // A stopped or ended director draws nothing in its loop: draw what it shows.
    if (renderer.framesBegun() == before) director->drawScene(renderer);
    if (!renderer.writePng(path)) return false;
    log::info("screenshot: wrote " + path + " (" + std::to_string(renderer.width()) + "x" +
              std::to_string(renderer.height()) + ", after " + std::to_string(frames) + " frame" +
              (frames == 1 ? "" : "s") + ")");
    return true;
}

}  // namespace eng
