/*
 * Finds the six neighbours of a hexagonal cell from a table keyed on row parity, and gives the
 * order in which the cells around a struck bubble are tried.
 */
#include "board/grid_cells.h"

#include <iterator>

const int neighbour_offset[2][6][2] = {
    {{1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}},  // even rows
    {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {0, 1}, {1, 1}},    // odd rows
};

std::vector<eng::Vec2> GridCells::neighbourCells(int row, int column, int rows, int columns) {
    std::vector<eng::Vec2> cells;
    cells.reserve(std::size(neighbour_offset[0]));
    // Parity matters because odd rows are shifted: upper-right of row 3, column 4 is row 2, column
    // 5, but from row 2, column 4 it is row 1, column 4.
    const auto& offsets = neighbour_offset[row & 1];
    for (const auto& d : offsets) {
        int c = column + d[0];
        int r = row + d[1];
        if (inside(r, c, rows, columns))
            cells.emplace_back(static_cast<float>(c), static_cast<float>(r));
        else
            cells.push_back(NO_CELL);
    }
    return cells;
}

// The numbers are direction indices into neighbour_offset, so {3, 2, 1} tries left, upper-left,
// then upper-right.
const std::vector<int>& GridCells::slotOrder(bool shotIsLeft, bool shotIsAbove) {
    static const std::vector<int> kLeftAbove = {3, 2, 1};
    static const std::vector<int> kRightAbove = {1, 0, 2};
    static const std::vector<int> kRightBelow = {5, 0, 4};
    static const std::vector<int> kLeftBelow = {4};
    return shotIsAbove ? (shotIsLeft ? kLeftAbove : kRightAbove)
                       : (shotIsLeft ? kLeftBelow : kRightBelow);
}
