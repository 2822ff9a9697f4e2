/*
 * Reads the level description into entries and writes it back. Reading takes two passes: level
 * lines and board drawings are collected first, then each level that names a hand-made board
 * receives a copy of it, so a drawing may stand below its level. Writing formats the level lines
 * anew under a fixed header and copies the board section from the file on disk, so changes to a
 * board in memory are not saved, nor are comments between level lines.
 */
#include "level_entry.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr const char* kBoardsHeading = "# Hand-made boards";

bool startsWith(const std::string& s, const char* prefix) {
    // Searching backwards from position 0 can match only at the start.
    return s.rfind(prefix, 0) == 0;
}

// "board N type T moves M" and the rows up to "end".
bool readBoard(std::istream& in, const std::string& head, int* number, HandmadeBoard* board,
               std::string* error) {
    std::istringstream fields(head);
    std::string word, typeWord, movesWord;
    if (!(fields >> word >> board->number >> typeWord >> board->type >> movesWord >>
          board->moves) ||
        typeWord != "type" || movesWord != "moves" || board->number < 1) {
        *error = "a board starts: board N type T moves M";
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // The caller's line count moves on with each row, so errors after this board still give
        // the right line.
        ++*number;
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        // Only an exact "end" closes the board; with a space after it, or indented, it becomes a
        // row. A line starting with '#' is a row here too.
        if (line == "end") return true;
        board->rows.push_back(line);
    }
    *error = "board " + std::to_string(board->number) + " has no \"end\"";
    return false;
}

}  // namespace

int LevelEntry::handmade() const {
    if (kinds.size() != 1 || kinds[0].rfind("handmade-", 0) != 0) return 0;
    try {
        // "handmade-" is 9 characters long, so "handmade-12" gives 12; text that is no number
        // throws and gives 0.
        return std::stoi(kinds[0].substr(9));
    } catch (...) {
        return 0;
    }
}

bool readDescription(const std::string& path, std::vector<LevelEntry>* levels, std::string* error,
                     std::vector<HandmadeBoard>* boardsOut) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read the description " + path;
        return false;
    }
    // Cleared only once the file is open. A later error leaves the levels read so far in the list,
    // while `boardsOut` is filled only on success.
    levels->clear();
    std::map<int, HandmadeBoard> boards;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (startsWith(line, "board ")) {
            HandmadeBoard board;
            // Taken before readBoard advances the count, so it is the line of the "board" heading.
            board.line = number;
            if (!readBoard(in, line, &number, &board, error)) {
                *error = where + *error;
                return false;
            }
            if (!boards.emplace(board.number, board).second) {
                *error = where + "a second board " + std::to_string(board.number);
                return false;
            }
            continue;
        }
        std::istringstream fields(line);
        LevelEntry entry;
        std::string kinds;
        if (!(fields >> entry.level >> entry.type >> entry.size >> entry.colours >> kinds >>
              entry.moves >> entry.seed >> entry.win)) {
            *error = where + "a level line is: level type size colours kinds moves seed win design";
            return false;
        }
        // The design is the one optional field: a line of eight fields still reads.
        if (!(fields >> entry.design)) entry.design = "-";
        if (kinds != "-") {
            std::istringstream names(kinds);
            std::string name;
            while (std::getline(names, name, ',')) entry.kinds.push_back(name);
        }
        levels->push_back(entry);
    }
    for (LevelEntry& entry : *levels) {
        const int n = entry.handmade();
        // 0 can stand for "no board" because readBoard refuses numbers below 1.
        if (n == 0) continue;
        const auto found = boards.find(n);
        if (found == boards.end()) {
            *error = path + ": level " + std::to_string(entry.level) + " names board " +
                     std::to_string(n) + ", which the description does not draw";
            return false;
        }
        entry.board = found->second;
    }
    if (boardsOut) {
        // The map hands the boards over in ascending number, not in file order.
        boardsOut->clear();
        for (const auto& [n, board] : boards) boardsOut->push_back(board);
    }
    return true;
}

bool writeDescription(const std::string& path, const std::vector<LevelEntry>& levels,
                      std::string* error) {
    // The hand-made boards are the designer's: kept as drawn.
    std::string boards;
    {
        std::ifstream old(path);
        std::string line;
        bool inBoards = false;
        while (std::getline(old, line)) {
            // Stays true from the heading to the end of the file, so a drawing must stand below
            // the heading to survive a rewrite.
            inBoards = inBoards || startsWith(line, kBoardsHeading);
            if (inBoards) boards += line + "\n";
        }
    }
    std::ostringstream out;
    out << "# The levels of Marrowquintel, one a line, read by tools/levelgen (see the README).\n"
           "# type: 1 clear the top, 2 free the cubs, 3 rotating board. size: rows of bubbles on\n"
           "# a scrolling board, rings round the hub on a rotating one. kinds: the special\n"
           "# bubbles featured, or handmade-N for board N drawn below. seed: the board's own.\n"
           "# win: a seed of the automatic player that wins the level (for the quick proof).\n"
           "# design: the board's outline and colour pattern (mq_levelgen motifs lists them).\n"
           "# level type size colours kinds moves seed win design\n";
    for (const LevelEntry& s : levels) {
        std::string kinds;
        for (const std::string& k : s.kinds) kinds += (kinds.empty() ? "" : ",") + k;
        // An empty column would vanish between the spaces, and the reader would take the moves for
        // the kinds.
        if (kinds.empty()) kinds = "-";
        char line[320];
        std::snprintf(line, sizeof line, "%3d %d %2d %d %-28s %3d %6u %d %s\n", s.level, s.type,
                      s.size, s.colours, kinds.c_str(), s.moves, s.seed, s.win,
                      s.design.empty() ? "-" : s.design.c_str());
        out << line;
    }
    // The copy starts at the heading, so this blank line is not copied next time and does not pile
    // up.
    if (!boards.empty()) out << "\n" << boards;
    const std::string tmp = path + ".tmp";
    {
        // The stream closes with this block, before the rename.
        std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
        if (!file || !(file << out.str()) || !file.flush()) {
            *error = "cannot write " + tmp;
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        *error = "cannot replace " + path;
        return false;
    }
    return true;
}
