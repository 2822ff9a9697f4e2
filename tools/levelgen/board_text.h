#pragma once

#include <string>
#include <vector>

// The board language of the description: a board drawn as rows of characters, one a cell,
// separated by spaces, each odd row one space further in (it sits half a bubble to the right on
// the board). The characters:
//
//   .                    empty
//   r o y g b v p t m    a bubble of that colour: red orange yellow green blue violet pink
//                        teal maroon (file values 9, 1 .. 8)
//   R O Y G B V P T M    a frozen bubble holding that colour
//   0 .. 8               a spelled bubble holding colour 0 (red) .. 8 (maroon)
//   #  hurdle     ~  hidden     +  hub        *  bomb       %  zombie     &  gear
//   :  glass      |  wood       !  cracked wood            =  row eliminator
//   ;  cannon bomb (no rule)    ^  rainbow    ?  question   $  gabriz
//   @  panda cub  (  hexagon cage             )  base       X  reaper     ,  cage cell

// The character of a file value; '\0' for a value of no character.
char cellChar(int value);
// The file value of a character; -1 for a character of no cell.
int cellValue(char c);

// Reads the rows of a drawn board of `columns` columns into file values, row by row. A row
// of the scrolling board may leave out its odd row's last cell (the cell past the right
// wall). False with `error` (naming the row) on an unknown character, a row of the wrong
// length or a row not indented as its parity says.
bool readDrawing(const std::vector<std::string>& rows, int columns,
                 std::vector<std::vector<int>>* cells, std::string* error);

// The rows of a board as the language draws them, with `indent` spaces before even rows; none
// when a cell holds a value of no character.
std::vector<std::string> drawBoard(const std::vector<std::vector<int>>& cells, int indent);
