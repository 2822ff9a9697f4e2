// The board-side operations of the bubble kinds with rules of their own: big cages and their
// cells, gear clusters, hidden and question reveals, spelled recolouring.
#include <algorithm>

#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/grid_cells.h"
#include "board/level_read_from_json.h"
#include "board/my_game_scene.h"
#include "bridges/sound_manager.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"

namespace {

// A spelled bubble's code is its colour plus 40 (category 4).
constexpr int kSpelledCodeBase = 40;

// Entries are (column, row) and may include the no-cell value, which callers filter with
// GridCells::isNoCell before using them as indices.
MyGameScene::Cells neighbourCells(int row, int column) {
    return GridCells::neighbourCells(row, column, LevelReadFromJson::total_row,
                                     LevelReadFromJson::total_column);
}

// Exact comparison of floats works here because cells hold whole numbers.
bool contains(const MyGameScene::Cells& cells, const eng::Vec2& cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

}  // namespace

// Gives the cells a big cage takes up besides its own; null or any other kind gives none. The
// cells are not checked against the board, so callers must do that.
MyGameScene::Cells MyGameScene::getGroupBubblesPos_CageBubble(Bubble* cage) {
    Cells group;
    if (!cage) return group;
    const int c = cage->column;
    const int r = cage->row;
    switch (cage->image_id) {
        case BubbleKind::HEXAGON_CAGE:
        case BubbleKind::REAPER:
            group = neighbourCells(r, c);
            break;
        case BubbleKind::BASE_CAGE: {
            // Three cells down one side: the right side on odd rows, the left on even ones.
            const int d = (r % 2 != 0) ? 1 : -1;
            // A cage in row 3, column 5 takes column 6 in rows 2 to 4; one in row 4, column 5
            // takes column 4 in rows 3 to 5.
            for (int dr = -1; dr <= 1; ++dr)
                group.emplace_back(static_cast<float>(c + d), static_cast<float>(r + dr));
            break;
        }
        default:
            break;
    }
    return group;
}

// Turns the cells around each big cage into cage cells. Listed cells that no longer hold a big
// cage are passed over.
void MyGameScene::editNeighboursofBigCageBubble() {
    const int rows = static_cast<int>(level->bubbleMatrix.size());
    for (const eng::Vec2& at : level->bigCageCells) {
        Bubble* cage = level->bubbleAt(static_cast<int>(at.y), static_cast<int>(at.x));
        if (!cage || !BubbleKind::isBigCage(cage->image_id)) continue;
        for (const eng::Vec2& cell : getGroupBubblesPos_CageBubble(cage)) {
            if (GridCells::isNoCell(cell)) continue;
            const int r = static_cast<int>(cell.y);
            const int c = static_cast<int>(cell.x);
            // The row is checked first because the column limit is read from that row, whose
            // length may differ from the others.
            if (r < 0 || r >= rows || c < 0 || c >= static_cast<int>(level->bubbleMatrix[r].size()))
                continue;
            // A reference into the matrix, so a bubble made here fills the empty cell. A bubble
            // already there is kept and only changes its kind.
            Bubble*& slot = level->bubbleMatrix[r][c];
            if (!slot) {
                slot = Bubble::create();
                if (!slot) continue;
                slot->row = r;
                slot->column = c;
            }
            slot->image_id = BubbleKind::CAGE_CELL;
            slot->category = BubbleKind::CAGE_CATEGORY;
        }
    }
}

// Collects a cluster of touching gears by recursion: gears gets the gears' own cells, toMove the
// cells around them, both filled and empty. The lists are added to, not cleared, and the
// isGearMoved marks stay set on return.
void MyGameScene::processBubbleGear(Bubble* gear, Cells* toMove, Cells* emptyCells, Cells* gears) {
    if (!gear || !toMove || !emptyCells || !gears) return;
    // Marked before the neighbours are visited, or two touching gears would call each other
    // without end.
    gear->isGearMoved = true;
    gears->emplace_back(static_cast<float>(gear->column), static_cast<float>(gear->row));
    for (const eng::Vec2& cell : neighbourCells(gear->row, gear->column)) {
        if (GridCells::isNoCell(cell)) continue;
        Bubble* neighbour = level->bubbleAt(static_cast<int>(cell.y), static_cast<int>(cell.x));
        if (!neighbour) {
            // An empty cell has no bubble to carry a mark, so emptyCells does that job: one shared
            // by two gears enters toMove once.
            if (!contains(*emptyCells, cell)) {
                toMove->push_back(cell);
                emptyCells->push_back(cell);
            }
        } else if (neighbour->isGearMoved) {
            continue;
        } else if (neighbour->image_id == BubbleKind::GEAR) {
            processBubbleGear(neighbour, toMove, emptyCells, gears);
        } else {
            // The mark keeps a bubble that touches two gears from being listed twice.
            neighbour->isGearMoved = true;
            toMove->push_back(cell);
        }
    }
}

void MyGameScene::hiddenBubbleToSimpleBubble(Bubble* b) {
    if (!b) return;
    std::vector<int> colours = getBubbleTypeinMainbubbleMatrix();
    if (colours.empty()) {
        eng::log::warning(
            "no colour on the board or in the cannon; the hidden bubble stays hidden");
        return;
    }
    // The colours are distinct, so each has the same chance however many bubbles show it.
    const int colour = colours[eng::randomInt(0, static_cast<int>(colours.size()) - 1)];
    hiddenBubbleToSimpleBubble(b, colour);
}

void MyGameScene::hiddenBubbleToSimpleBubble(Bubble* b, int colour) {
    if (!b) return;
    SoundManager::shared().playSound(Sound::HiddenBubble);
    // Kind and colour change before the picture is asked for, so that showOwnPicture works on the
    // new state.
    b->category = 0;
    b->image_id = colour;
    b->showOwnPicture();
}

// The colours are gathered once, before the loop, so recolouring does not change the choice
// midway. Each bubble then gets its own draw, in hidden rows too.
void MyGameScene::spelled() {
    std::vector<int> colours = getBubbleTypeinMainbubbleMatrix();
    if (colours.empty()) return;
    for (auto& line : level->bubbleMatrix) {
        for (Bubble* bubble : line) {
            if (!bubble || bubble->category != 4) continue;
            const int colour = colours[eng::randomInt(0, static_cast<int>(colours.size()) - 1)];
            bubble->showFrame(Bubble::get_Bubble_ImageName(colour % 10, 0));
            // Colour 3 is stored as 43 while the picture name is built from 3; the category stays
            // 4.
            bubble->image_id = colour + kSpelledCodeBase;
        }
    }
}
