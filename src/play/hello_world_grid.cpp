// The grid queries of the game-play scene: neighbours, bounds, row offsets and aim angles.
#include <algorithm>
#include <cmath>

#include "board/bubble.h"
#include "board/grid_cells.h"
#include "board/level_read_from_json.h"
#include "board/my_game_scene.h"
#include "play/hello_world.h"

namespace {
// Answers where cells lie and what they hold, with a cell stored as x = column and y = row. Bounds
// come from the static LevelReadFromJson totals and contents from the level's bubbleMatrix, so
// code that resizes the matrix must update total_row too, as remove_EmptyRows does.
constexpr float kDegreesPerRadian = 57.29578f;
}  // namespace

std::vector<Bubble*> HelloWorld::neighbour_BubblesList(int row, int column) {
    std::vector<Bubble*> bubbles;
    // Without a level, in-bounds cells still yield entries, all null, so callers must test each
    // one.
    const Level* level = gameScene ? gameScene->level : nullptr;
    for (const eng::Vec2& cell : neighbour_BubblesPositionList(row, column)) {
        if (GridCells::isNoCell(cell)) continue;
        bubbles.push_back(
            level ? level->bubbleAt(static_cast<int>(cell.y), static_cast<int>(cell.x)) : nullptr);
    }
    return bubbles;
}

std::vector<eng::Vec2> HelloWorld::neighbour_BubblesPositionList(int row, int column) {
    return GridCells::neighbourCells(row, column, LevelReadFromJson::total_row,
                                     LevelReadFromJson::total_column);
}

bool HelloWorld::check_IsvalidPosition(const eng::Vec2& cell) {
    return cell.x >= 0 && cell.x <= static_cast<float>(LevelReadFromJson::total_column - 1) &&
           cell.y >= 0 && cell.y <= static_cast<float>(LevelReadFromJson::total_row - 1);
}

eng::Vec2 HelloWorld::correct_If_Invalid_Position(const eng::Vec2& cell) {
    eng::Vec2 nudged = cell;
    if (nudged.x > static_cast<float>(LevelReadFromJson::total_column - 1))
        nudged.x -= 1;
    else if (nudged.x < 0)
        nudged.x += 1;
    // A row past the bottom is left unchanged.
    if (nudged.y < 0) nudged.y += 1;
    return nudged;
}

int HelloWorld::getShift_rowOffset(int emptyRows) {
    // One empty row stays at the bottom, hence the minus one: offset 5 with 3 empty rows gives 2
    // and leaves 3. The outer max turns a negative result into 0.
    const int k = std::max(0, std::min(Bubble::rowOffset, emptyRows - 1));
    Bubble::rowOffset -= k;
    return k;
}

bool HelloWorld::islast_RowEmpty() {
    // A board with no columns, level or rows counts as empty.
    if (LevelReadFromJson::total_column <= 0) return true;
    const Level* level = gameScene ? gameScene->level : nullptr;
    if (!level || level->bubbleMatrix.empty()) return true;
    const auto& last = level->bubbleMatrix.back();
    return std::all_of(last.begin(), last.end(), [](const Bubble* b) { return b == nullptr; });
}

float HelloWorld::getAngleOfTwoVectors(const eng::Vec2& from, const eng::Vec2& to) {
    // The result lies within -180 to 180, negative when `to` is lower; coinciding points give 0.
    return std::atan2(to.y - from.y, to.x - from.x) * kDegreesPerRadian;
}
