#include "board/app_visible_game_frame.h"

#include <algorithm>

#include "board/bubble.h"
#include "engine/assets/file_utils.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"

AppVisibleGameFrame g_visibleframeRect;

namespace {
constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1024;
// Motion is per frame at a fixed rate.
constexpr int kFramesPerSecond = 60;
// Folders searched after the asset root: the skeletal animations, then two screens' pictures.
const char* const kSearchFolders[] = {"skeletons", "Locked", "pause"};
}  // namespace

void AppVisibleGameFrame::initialize() {
    auto* director = eng::Director::getInstance();
    initialize(director->getVisibleSize(), director->getVisibleOrigin());
}

void AppVisibleGameFrame::initialize(const eng::Size& visible, const eng::Vec2& origin) {
    const float w = visible.width;
    const float h = visible.height;
    const float ox = origin.x;
    const float oy = origin.y;
    visibleWidth = w;
    visibleHeight = h;
    visibleOrigin = origin;
    // y grows upwards: the top edge is the origin's y plus the height, the bottom edge the
    // origin's y itself.
    leftCenter = {ox, oy + h / 2};
    rightCenter = {ox + w, oy + h / 2};
    topCenter = {ox + w / 2, oy + h};
    bottomCenter = {ox + w / 2, oy};
    center = {ox + w / 2, oy + h / 2};
    topLeft = {ox, oy + h};
    topRight = {ox + w, oy + h};
    bottomLeft = {ox, oy};
    bottomRight = {ox + w, oy};
    visibleSize = visible;
}

void AppVisibleGameFrame::setDesignRect(const eng::Size& size) {
    // `center` must already be filled by initialize; the rectangle starts at its lower-left
    // corner, half a size away from it.
    designRect =
        eng::Rect(center.x - size.width / 2, center.y - size.height / 2, size.width, size.height);
    designSize = size;
}

int baseBoardWidth() {
    return (Bubble::kBoardColumns - Bubble::column_offset - Bubble::column_rightoffset) *
               Bubble::kDesignCellWidth +
           Bubble::kDesignHalfCellWidth;
}

int widestPlayableFrameWidth(int height) {
    // The top bar (80), the rows shown (11) and the cannon strip (ROW_GAP - 1 = 7 rows), at a
    // row height of 50: a frame at least as wide as the design never scales below 1.
    constexpr double kNeeded = 80 + (11 + 7) * 50.0;
    // A height of 1024 gives 1024 x 768 / 980 = 802.48, cut to 802.
    const double widest = static_cast<double>(height) * kDesignWidth / kNeeded;
    return std::max(1, static_cast<int>(widest));
}

int cellWidthFor(float scaleFactor) {
    return static_cast<int>(Bubble::kDesignCellWidth * scaleFactor);
}

void applyLaunchSettings() {
    auto* files = eng::FileUtils::getInstance();
    for (const char* folder : kSearchFolders) files->addSearchPath(folder);

    auto* director = eng::Director::getInstance();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                      eng::ResolutionPolicy::NO_BORDER);

    AppVisibleGameFrame& frame = g_visibleframeRect;
    frame.initialize();
    // The game never scales up: the smaller of visible width / base width and 1.
    const float base = static_cast<float>(baseBoardWidth());
    if (frame.visibleWidth > 0 && frame.visibleHeight > 0) {
        frame.scaleFactor = std::min(frame.visibleWidth / base, 1.0f);
    } else {
        eng::log::error("the visible frame is empty; using a scale factor of 1");
        frame.scaleFactor = 1;
    }

    const int c = cellWidthFor(frame.scaleFactor);
    const int columns = Bubble::kBoardColumns - Bubble::column_offset - Bubble::column_rightoffset;
    frame.setDesignRect(eng::Size(static_cast<float>(columns * c + c / 2), frame.visibleHeight));

    director->setAnimationInterval(1.0 / kFramesPerSecond);
}
