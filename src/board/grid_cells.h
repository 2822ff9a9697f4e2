#pragma once

#include <vector>

#include "engine/base/geometry.h"

// The hexagonal grid's addressing. A cell travels as a vector (column, row); row 0 is the top
// row and odd rows sit half a cell to the right. (-1, -1) is the no-cell marker.
//
// neighbour_offset[row parity][direction] is (column delta, row delta) for the six directions
// right, upper-right, upper-left, left, lower-left, lower-right, in that order.
extern const int neighbour_offset[2][6][2];

struct GridCells {
    static constexpr eng::Vec2 NO_CELL{-1, -1};

    // The six neighbour cells of (row, column) in direction order, each the marker when it lies
    // outside a matrix of `rows` x `columns`.
    static std::vector<eng::Vec2> neighbourCells(int row, int column, int rows, int columns);
    // Whether (row, column) lies inside a matrix of `rows` x `columns`.
    static bool inside(int row, int column, int rows, int columns) {
        return row >= 0 && row < rows && column >= 0 && column < columns;
    }
    static bool isNoCell(const eng::Vec2& cell) { return cell == NO_CELL; }
    // The directions in which a shot that hit a bubble looks for a free cell beside it, by the
    // side it came from: to the left or right of the bubble, above or below its centre.
    static const std::vector<int>& slotOrder(bool shotIsLeft, bool shotIsAbove);
};
