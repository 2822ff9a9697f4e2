/*
 * Builds the bubble matrix of a level from the level reader's statics and derives the goal, the
 * shots, the top score and the lists of special cells from the same data. The constructor does
 * this through fill_Bubble_Matrix, so the reader must have loaded the wanted level beforehand.
 * addRow later extends the matrix and writes the new row count back to the reader, which keeps the
 * two in step.
 */
#include "board/level.h"

#include <string>

#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/level_read_from_json.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"

Level::Level(int levelNumber, GAMETYPE type) : gameType(type) {
    fill_Bubble_Matrix(levelNumber);
}

Level::~Level() = default;

namespace {

// Without reapers a "Clear The Top" level asks for a random number of top cells, 7 to 10.
constexpr int kFewestTopTargets = 7;
constexpr int kMostTopTargets = 10;

// A level's target by its type: the reapers (or 7 to 10 top-row markers) to clear, the cubs
// and cages to free (the whole list counts, cells past the last complete row included), or the
// one hub of a rotating board.
int targetOf(Level::GAMETYPE type, int kindReapers, const std::vector<int>& codes) {
    switch (type) {
        case Level::CLEAR_THE_TOP:
            return kindReapers > 0 ? kindReapers
                                   : eng::randomInt(kFewestTopTargets, kMostTopTargets);
        case Level::FREE_PANDA_CUBS: {
            // Reaper cages do not count towards this goal: codes 30, 31, 30, 32 give a target of
            // 3.
            int cubs = 0;
            for (int code : codes)
                if (code == BubbleKind::PANDA || code == BubbleKind::HEXAGON_CAGE ||
                    code == BubbleKind::BASE_CAGE)
                    ++cubs;
            return cubs;
        }
        case Level::ROTATING:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

Bubble* Level::bubbleAt(int row, int column) const {
    // Both bounds are tested before indexing, so a neighbour address off the board, such as row
    // -1, can be passed in directly. The casts keep the comparisons signed.
    if (row < 0 || row >= static_cast<int>(bubbleMatrix.size())) return nullptr;
    const auto& cells = bubbleMatrix[row];
    if (column < 0 || column >= static_cast<int>(cells.size())) return nullptr;
    return cells[column];
}

void Level::fill_Bubble_Matrix(int) {
    Bubble::initBubbleImageIds();

    const std::vector<int>& codes = LevelReadFromJson::image_Id_List;
    const int rows = LevelReadFromJson::total_row;
    const int columns = LevelReadFromJson::total_column;
    // Advances for empty cells too, so cell (r, c) takes entry r * columns + c: with 11 columns,
    // row 2, column 3 reads entry 25. Entries beyond rows * columns are not placed.
    std::size_t next = 0;
    // These two flags limit each kind of message to one per level instead of one per cell.
    bool reportedShort = false;
    bool reportedCode = false;
    int kindReapers = 0;
    for (int r = 0; r < rows; ++r) {
        bubbleMatrix.emplace_back();
        auto& line = bubbleMatrix.back();
        for (int c = 0; c < columns; ++c) {
            if (next >= codes.size()) {
                // The reader derives the rows from the list, so this only happens with statics
                // set by hand; the missing cells are empty.
                if (!reportedShort)
                    eng::log::error("level data holds " + std::to_string(codes.size()) +
                                    " cells, fewer than " + std::to_string(rows) + " x " +
                                    std::to_string(columns) + "; the rest is left empty");
                reportedShort = true;
                line.push_back(nullptr);
                continue;
            }
            int code = codes[next++];
            if (code == BubbleKind::EMPTY) {
                // Empty cells still take a slot; without it the later bubbles of the row would
                // shift left and no longer match their column.
                line.push_back(nullptr);
                continue;
            }
            Bubble* bubble = Bubble::create();
            if (!bubble) {
                eng::log::error("could not make a bubble node; the cell is left empty");
                line.push_back(nullptr);
                continue;
            }
            if (!reportedCode && !BubbleKind::isPlayableCode(code)) {
                // The bubble still takes its place; the level's author is told once.
                eng::log::warning("level cell (" + std::to_string(c) + ", " + std::to_string(r) +
                                  ") has kind code " + std::to_string(code) +
                                  ", which the game does not play");
                reportedCode = true;
            }
            bubble->init_Bubble(r, c, code);
            line.push_back(bubble);
            // Cell vectors hold the column first, the reverse of the (row, column) order passed to
            // init_Bubble.
            const eng::Vec2 cell(static_cast<float>(c), static_cast<float>(r));
            if (code == BubbleKind::HUB) anchorCells.push_back(cell);
            if (code == BubbleKind::REAPER) {
                reaperCells.push_back(cell);
                ++kindReapers;
            }
            // The lists overlap: a hub is in anchorCells as well, and a reaper in reaperCells,
            // while the other big cages are recorded only here.
            if (code == BubbleKind::HUB || BubbleKind::isBigCage(code))
                bigCageCells.push_back(cell);
            // Reached only for placed bubbles, of whatever kind: 40 of them make 4000.
            maxScore += 100;
        }
    }

    // Has to follow the loop, which counts the reapers.
    target = targetOf(gameType, kindReapers, codes);

    movesLeft = LevelReadFromJson::totalMoves;

    if (gameType == CLEAR_THE_TOP || gameType == FREE_PANDA_CUBS) {
        if (bubbleMatrix.empty()) {
            eng::log::error("a scrolling level needs at least one row; it has no top anchors");
        } else {
            // Each column of the top row becomes an anchor, even where its cell is empty. Any hub
            // cells found above stand before these in the list.
            for (std::size_t c = 0; c < bubbleMatrix[0].size(); ++c)
                anchorCells.emplace_back(static_cast<float>(c), 0.0f);
        }
    }

    // Scans from the bottom right to the top left, so gearCells lists lower rows first: a gear in
    // row 3 comes before one in row 1.
    for (int r = static_cast<int>(bubbleMatrix.size()) - 1; r >= 0; --r)
        for (int c = static_cast<int>(bubbleMatrix[r].size()) - 1; c >= 0; --c)
            if (bubbleMatrix[r][c] && bubbleMatrix[r][c]->image_id == BubbleKind::GEAR)
                gearCells.emplace_back(static_cast<float>(c), static_cast<float>(r));
}

void Level::addRow(int count) {
    const int columns = LevelReadFromJson::total_column;
    // A width below zero would turn into a huge size_t, hence the clamp to 0. The new cells are
    // null, the same as empty cells elsewhere in the matrix.
    for (int i = 0; i < count; ++i)
        bubbleMatrix.emplace_back(static_cast<std::size_t>(columns > 0 ? columns : 0), nullptr);
    LevelReadFromJson::total_row = static_cast<int>(bubbleMatrix.size());
}
