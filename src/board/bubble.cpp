/*
 * Gives a bubble its picture from its kind code and its place from its grid cell, and maps points
 * back to cells. The grid measures and the colour map are statics shared by all bubbles, and the
 * scale comes from the global visible frame. That frame must therefore be set up before positions
 * are asked for, and the colour map filled before simple pictures are. A bubble gets its cell and
 * code first; showing the picture and setting the position are separate steps that read them.
 */
#include "board/bubble.h"

#include "board/app_visible_game_frame.h"
#include "board/bubble_kinds.h"
#include "board/frame_animation.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"

int Bubble::ROW_GAP = 8;
int Bubble::rowOffset = 0;
int Bubble::usable_ScreenRows = 0;
int Bubble::column_offset = 0;
int Bubble::column_rightoffset = 0;
float Bubble::BubbleGrid_OriginX = 0;
std::vector<int> Bubble::simpleBubbleIMageIds;

Bubble* Bubble::create() {
    return eng::make<Bubble>();
}

Bubble::~Bubble() = default;

bool Bubble::init() {
    return eng::Sprite::init();
}

void Bubble::onEnter() {
    eng::Sprite::onEnter();
    // Set again at each entry into a scene, so a scale given to the bubble before that is
    // overwritten.
    setScale(g_visibleframeRect.scaleFactor);
}

// Sets fields only: the picture and position stay as they were until showOwnPicture and
// set_BubblePosition are called.
void Bubble::init_Bubble(int r, int c, int code) {
    row = r;
    column = c;
    image_id = code;
    category = BubbleKind::categoryOf(code, category);
}

std::string Bubble::get_Bubble_ImageName(int pictureIndex, int cat) {
    // Simple bubbles take two steps: the colour picks an entry of the colour map, and that entry
    // picks the picture. If entry 2 holds 4, index 2 shows simple picture 4.
    if (cat == 0) {
        if (pictureIndex == kColourZeroAlias) pictureIndex = 0;
        if (pictureIndex >= 0 && pictureIndex < static_cast<int>(simpleBubbleIMageIds.size())) {
            int image = simpleBubbleIMageIds[pictureIndex];
            if (image >= 0 && image < static_cast<int>(BubbleKind::simpleBubbleImages.size()))
                return BubbleKind::simpleBubbleImages[image];
        }
    } else {
        std::string name = BubbleKind::tablePicture(pictureIndex, cat);
        if (!name.empty()) return name;
    }
    eng::log::error("no bubble picture for index " + std::to_string(pictureIndex) +
                    " of category " + std::to_string(cat));
    return "";
}

// Makes each colour stand for its own picture. Clearing first keeps a repeated call from appending
// a second set, and drops any remapping.
void Bubble::initBubbleImageIds() {
    simpleBubbleIMageIds.clear();
    for (std::size_t i = 0; i < BubbleKind::simpleBubbleImages.size(); ++i)
        simpleBubbleIMageIds.push_back(static_cast<int>(i));
}

bool Bubble::showFrame(const std::string& frameName) {
    if (frameName.empty()) return false;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

bool Bubble::showOwnPicture() {
    return showFrame(get_Bubble_ImageName(BubbleKind::pictureIndexOf(image_id), category));
}

int Bubble::cellWidth() {
    // Cut to a whole number: at a visible width of 576 the factor is 576 / 655, about 0.879, and
    // 50.1 becomes 50. The row height keeps its fraction, about 43.97.
    return static_cast<int>(kDesignCellWidth * g_visibleframeRect.scaleFactor);
}

float Bubble::rowHeight() {
    return kDesignRowHeight * g_visibleframeRect.scaleFactor;
}

float Bubble::topLine() {
    // The top bar's 80 units are not scaled, unlike the cells: a frame top at 1024 gives 944 at
    // any factor.
    return g_visibleframeRect.topCenter.y - kTopBarHeight;
}

namespace {

// x and y of a cell in the board layer, measured down from the top line (which carries the
// visible origin's y). The row's parity comes from its whole part; the row itself is used as
// given.
eng::Vec2 cellPoint(float column, float row) {
    const int c = Bubble::cellWidth();
    const float h = Bubble::rowHeight();
    // Odd rows sit half a cell further right. Comparing with 0 also catches negative odd rows,
    // whose remainder is -1.
    const float shift = (static_cast<int>(row) % 2 != 0) ? 1.0f : 0.5f;
    float x = Bubble::BubbleGrid_OriginX + (column + shift) * c -
              static_cast<float>(Bubble::column_offset * c);
    float y = Bubble::topLine() - row * h - 0.5f * h;
    return {x, y};
}

}  // namespace

void Bubble::set_BubblePosition() {
    setPosition(cellPoint(static_cast<float>(column), static_cast<float>(row)));
}

eng::Vec2 Bubble::calculate_Spritepos(const eng::Vec2& cell) {
    // One rule for every cell-to-point question: a snapped shot settles where set_BubblePosition
    // would put it, on frames whose visible origin is not at y 0 too.
    return cellPoint(cell.x, cell.y);
}

eng::Vec2 Bubble::getPosition_InGrid(const eng::Vec2& point, eng::Node*) {
    const int c = cellWidth();
    const float h = rowHeight();
    // Reverses cellPoint. At factor 1, with the top line at 944 and no offsets, column 2 of row 1
    // lies at (171, 869): 75 / 50 gives row 1, and (171 - 28.5) / 57 gives column 2. The row must
    // come first, as its parity decides the shift. The casts cut toward zero, so a point less than
    // a row above the top line still gives row 0.
    int r = static_cast<int>((topLine() - point.y) / h);
    const float k = (r % 2 != 0) ? 0.5f : 0.0f;
    int col = static_cast<int>(
        (point.x - BubbleGrid_OriginX + static_cast<float>(column_offset * c) - k * c) / c);
    return {static_cast<float>(col), static_cast<float>(r)};
}

void Bubble::reset_gridPosition(const eng::Vec2& cell) {
    // Cells travel as (column, row), so y is the row. The sprite does not move until
    // set_BubblePosition is called.
    row = static_cast<int>(cell.y);
    column = static_cast<int>(cell.x);
}

// Leaves the grid's x origin and the colour map as they are.
void Bubble::resetStaticElements() {
    rowOffset = 0;
    usable_ScreenRows = 0;
    column_offset = 0;
    column_rightoffset = 0;
    ROW_GAP = 8;
}

void Bubble::simpleToZombiebubble() {
    // Half the zombies sway one way, half the other.
    const int way = eng::randomInt(1, 2);
    runFrameAnimationForever(this, "zombie", way == 1);
}

void Bubble::breakwoodBubble() {
    // Code and category do not change, so a later showOwnPicture brings back the picture they
    // stand for.
    showFrame("wood_crack.png");
}

void Bubble::freezedtoSimple() {
    // Needs the old category, so it comes before the reset: category 2 with code 23 leaves 23 % 20
    // = 3. The test keeps category 0 from causing a division by zero.
    if (category > 0) image_id = image_id % (10 * category);
    category = 0;
    showOwnPicture();
    removeAllChildren();
}
