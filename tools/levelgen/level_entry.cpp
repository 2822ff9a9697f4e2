/*
 * Turns the description file into level entries and back, one line of eight blank-separated fields
 * per level. The kinds travel as a single comma-joined word, so a name can hold neither blanks nor
 * commas. Failures come back as false with a text in `error`. Writing goes through a temporary
 * file and a rename, so a failed write leaves the old description in place.
 */
#include "level_entry.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int LevelEntry::handmade() const {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the 9 below is the prefix's length.
    if (kinds.size() != 1 || kinds[0].rfind("handmade-", 0) != 0) return 0;
    try {
        // "handmade-12" gives 12; with no digits, or too large a number, stoi throws and the entry
        // counts as not hand-made.
        return std::stoi(kinds[0].substr(9));
    } catch (...) {
        return 0;
    }
}

bool readDescription(const std::string& path, std::vector<LevelEntry>* levels, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read the description " + path;
        return false;
    }
    // A file that cannot be opened leaves the caller's list as it was; a bad line later on leaves
    // the entries read before it.
    levels->clear();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        LevelEntry entry;
        std::string kinds;
        if (!(fields >> entry.level >> entry.type >> entry.size >> entry.colours >> kinds >>
              entry.moves >> entry.seed >> entry.win)) {
            *error = path + ":" + std::to_string(number) +
                     ": a level line is: level type size colours kinds moves seed win";
            return false;
        }
        if (kinds != "-") {
            std::istringstream names(kinds);
            std::string name;
            while (std::getline(names, name, ',')) entry.kinds.push_back(name);
        }
        levels->push_back(entry);
    }
    return true;
}

bool writeDescription(const std::string& path, const std::vector<LevelEntry>& levels,
                      std::string* error) {
    std::ostringstream out;
    out << "# The levels of Marrowquintel, one a line, read by tools/levelgen (see the README).\n"
           "# type: 1 clear the top, 2 free the cubs, 3 rotating board. size: rows of bubbles on\n"
           "# a scrolling board, rings round the hub on a rotating one. kinds: the special\n"
           "# bubbles featured, or handmade-N for a hand-made board kept. seed: the board's own.\n"
           "# win: a seed of the automatic player that wins the level (for the quick proof).\n"
           "# level type size colours kinds moves seed win\n";
    for (const LevelEntry& s : levels) {
        std::string kinds;
        for (const std::string& k : s.kinds) kinds += (kinds.empty() ? "" : ",") + k;
        if (kinds.empty()) kinds = "-";
        char line[256];
        std::snprintf(line, sizeof line, "%3d %d %2d %d %-28s %3d %6u %d\n", s.level, s.type,
                      s.size, s.colours, kinds.c_str(), s.moves, s.seed, s.win);
        out << line;
    }
    const std::string tmp = path + ".tmp";
    {
        // The inner block closes the file before the rename puts it in place of the description.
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
