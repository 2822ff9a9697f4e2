/*
 * Translates both ways between a board drawn as spaced characters and its grid of file values.
 * Reading goes through cellValue and drawing through cellChar, and both look in the same two
 * tables, so a new kind needs one entry to work in both directions. Reader and drawer also share
 * the layout rules: odd rows sit one space further in, and an 11-column board may omit an odd
 * row's last cell.
 */
#include "board_text.h"

#include <cstring>

namespace {

struct Glyph {
    char c;
    int value;
};

// Colour c of the game is file value c, colour 0 is file value 9.
constexpr char kColourOfValue[10] = {'.', 'o', 'y', 'g', 'b', 'v', 'p', 't', 'm', 'r'};

// A character or value listed twice would resolve to its first entry. Colour letters, digits and
// capitals of colour letters are tried before this table, so 'X' works here because no colour is
// 'x'.
constexpr Glyph kKinds[] = {
    {'#', 10}, {'~', 11}, {'+', 12}, {'*', 13}, {'%', 14}, {'&', 15}, {':', 16},
    {'|', 17}, {'!', 18}, {'=', 20}, {';', 21}, {'^', 22}, {'?', 23}, {'$', 24},
    {'@', 30}, {'(', 31}, {'X', 32}, {')', 33}, {',', 60},
};

}  // namespace

char cellChar(int value) {
    if (value >= 0 && value <= 9) return kColourOfValue[value];
    if (value >= 40 && value <= 48) return static_cast<char>('0' + value - 40);
    if (value >= 50 && value <= 58) {
        const int colour = value - 50;
        // Value 53 gives 'G'. Value 50 holds colour 0, whose letter sits at index 9, so it gives
        // 'R'.
        return static_cast<char>(kColourOfValue[colour == 0 ? 9 : colour] - 'a' + 'A');
    }
    for (const Glyph& g : kKinds)
        if (g.value == value) return g.c;
    return '\0';
}

int cellValue(char c) {
    for (int v = 0; v <= 9; ++v)
        if (kColourOfValue[v] == c) return v;
    if (c >= '0' && c <= '8') return 40 + (c - '0');
    if (c >= 'A' && c <= 'Z') {
        const char lower = static_cast<char>(c - 'A' + 'a');
        // 'R' matches at v = 9 and becomes 50, 'G' becomes 53. A capital of no colour falls
        // through to the kinds.
        for (int v = 1; v <= 9; ++v)
            if (kColourOfValue[v] == lower) return 50 + (v == 9 ? 0 : v);
    }
    for (const Glyph& g : kKinds)
        if (g.c == c) return g.value;
    return -1;
}

bool readDrawing(const std::vector<std::string>& rows, int columns,
                 std::vector<std::vector<int>>* cells, std::string* error) {
    // After a failure `cells` holds the rows read before the bad one, so the result counts only
    // when true is returned.
    cells->clear();
    std::size_t evenIndent = std::string::npos;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string& line = rows[r];
        const std::size_t indent = line.find_first_not_of(' ');
        const std::string where = "board row " + std::to_string(r + 1);
        if (indent == std::string::npos) {
            *error = where + " is empty";
            return false;
        }
        // The first row sets the margin, so the whole drawing may be shifted right by any number
        // of spaces.
        if (r == 0) evenIndent = indent;
        const std::size_t wanted = r % 2 == 0 ? evenIndent : evenIndent + 1;
        if (indent != wanted) {
            *error = where + " starts at column " + std::to_string(indent + 1) + ", not " +
                     std::to_string(wanted + 1) + " (odd rows sit one space further in)";
            return false;
        }
        std::vector<int> row;
        for (std::size_t i = indent; i < line.size(); ++i) {
            const char c = line[i];
            if (c == ' ') continue;
            // Two characters side by side are refused, while trailing spaces are skipped above.
            if (i + 1 < line.size() && line[i + 1] != ' ') {
                *error = where + ": cells are one character each, separated by spaces";
                return false;
            }
            const int v = cellValue(c);
            if (v < 0) {
                *error = where + ": no cell is drawn '" + std::string(1, c) + "'";
                return false;
            }
            row.push_back(v);
        }
        // On the scrolling board an odd row's last cell lies past the right wall: it may be
        // left out.
        if (columns == 11 && r % 2 == 1 && row.size() == 10) row.push_back(0);
        if (static_cast<int>(row.size()) != columns) {
            *error = where + " has " + std::to_string(row.size()) + " cells, not " +
                     std::to_string(columns);
            return false;
        }
        cells->push_back(row);
    }
    // Reached with no cells only when `rows` itself is empty, since a blank row has already
    // failed.
    if (cells->empty()) {
        *error = "a board of no rows";
        return false;
    }
    return true;
}

std::vector<std::string> drawBoard(const std::vector<std::vector<int>>& cells, int indent) {
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        std::string line(static_cast<std::size_t>(indent) + (r % 2), ' ');
        std::size_t count = cells[r].size();
        // An odd row's empty cell past the right wall is left out of a scrolling board.
        if (count == 11 && r % 2 == 1 && cells[r][10] == 0) count = 10;
        for (std::size_t c = 0; c < count; ++c) {
            const char ch = cellChar(cells[r][c]);
            // One undrawable value gives up the whole drawing, so a caller never gets part of a
            // board.
            if (!ch) return {};
            if (c > 0) line += ' ';
            line += ch;
        }
        rows.push_back(line);
    }
    return rows;
}
