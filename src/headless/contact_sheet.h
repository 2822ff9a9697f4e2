#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A board drawn small, with what its thumbnail tells of the level.
struct BoardPicture {
    int width = 0;  // pixels; asked for before drawing, 0 for the default
    int height = 0;
    std::vector<std::uint8_t> rgba;  // row 0 at the top
    int levelType = 0;
    int moves = 0;
    int target = 0;
};

struct SheetEntry {
    std::string file;
    int level = 0;  // from the file name; 0 when it names none
    bool playable = false;
    BoardPicture picture;
};

// Contact sheets of the boards, 20 to a page in 5 rows of 4 as the level map lays them out, each
// thumbnail with its level number, type and moves. Levels go to the page of the map that shows
// them when every entry names a level of the map, else the entries fill pages in their order.
// One page is written to `path`; more go to "<stem>-<page><extension>", all listed in
// `written`. False (logged) when a picture cannot be written.
bool drawContactSheets(const std::vector<SheetEntry>& entries, const std::string& path,
                       std::vector<std::string>* written);
