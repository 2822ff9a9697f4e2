#pragma once

#include <string>
#include <vector>

// Reads a level file into class statics that the board builder and the game-play scenes read.
// The file is one JSON object: "leveltype", "move", "a" (the board, row by row from the top);
// file value 0 is an empty cell, 9 is colour 0, every other value is its own kind code.
class LevelReadFromJson {
  public:
    static int levelType;
    static int totalMoves;
    static int total_row;
    static int total_column;
    static std::vector<int> image_Id_List;

    // What went wrong with the last file read, in words with the place in the file; empty when
    // the file was read cleanly. A file that does not parse (or cannot be read) leaves every
    // other static as it was; a readable file with faults (no "a", a cell that is not a whole
    // number) still sets them, with a default for each fault.
    static std::string lastProblem;
    // Whether a file that cannot be read or parsed is logged ("keeping the previous level", as
    // the game does); the level tools say what is wrong themselves and switch it off.
    static bool logsFailures;

    // Resolves `path` through the resource search paths, reads and parses it and sets the
    // statics. Returns false when the file could not be read or parsed (statics unchanged).
    static bool read_Json(std::string path);
    // The same from text already in memory; `where` names the source in messages.
    static bool readFromText(const std::string& text, const std::string& where);

    // The column count of a level type: 11 for 1 and 2, 15 for 3, 0 for any other.
    static int columnsForType(int type);
};
