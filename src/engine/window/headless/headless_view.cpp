/*
 * Runs the director for a set number of frames without a window, either drawing nothing or leaving
 * the whole run to `takeScreenshot`, and turns the outcome into an exit status.
 */
#include "engine/window/headless/headless_view.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/window/screenshot.h"

namespace eng {

HeadlessView* HeadlessView::create(const ViewOptions& options) {
    auto* view = new HeadlessView(options);
    view->autorelease();
    return view;
}

HeadlessView::HeadlessView(const ViewOptions& options) : GLView(options.frame), options_(options) {
    setClockMode(ClockMode::Simulated);
}

int HeadlessView::run() {
    if (options_.screenshotPath.empty()) {
        Director* director = Director::getInstance();
        // A count of 0 runs no frame here, while the screenshot path raises it to 1.
        for (int i = 0; i < options_.screenshotFrames && !director->isEnded(); ++i)
            director->mainLoop(1.0f / 60.0f);
        return 0;
    }
    return takeScreenshot(options_.screenshotPath, options_.screenshotFrames) ? 0 : 1;
}

}  // namespace eng
