#pragma once

#include <string>
#include <vector>

#include "rng.h"

// The motif library the level maker draws from: outlines for the scrolling boards (pictures,
// letters, channels, chains, islands), designs for the rotating boards (rings, spokes,
// flowers, shells round the hub) and colour patterns for both. A level's description names its
// design as "outline.variant/pattern" ("heart.3/rings"); the variant places and sizes the
// outline (left or right, smaller, mirrored, high or low).

using Mask = std::vector<std::vector<bool>>;  // [row][column]: the cell holds a bubble

struct Design {
    std::string outline;
    int variant = 0;
    std::string pattern;
};

// "outline.variant/pattern"; false when the text is not of that form.
bool parseDesign(const std::string& text, Design* design);
std::string designName(const Design& design);

// The outlines of the scrolling boards (types 1 and 2) or the rotating board (type 3), and how
// many variants each has.
std::vector<std::string> outlineNames(int type);
int variantsOf(int type, const std::string& outline);
// Whether the outline is drawn mirror-symmetric when centred and not mirrored.
bool outlineSymmetric(int type, const std::string& outline);
const std::vector<std::string>& patternNames(int type);

// The geometry of a board: rows and columns, and for a rotating board its hub.
struct BoardFrame {
    int rows = 0;
    int columns = 11;
    int hubRow = -1, hubColumn = -1;  // the rotating board's hub, else -1
};
// The frame of a level type and size (bubble rows of a scrolling board, rings round the hub of
// a rotating one); the last row of a board stays empty for the next shot.
BoardFrame frameOf(int type, int size);

// The cells of outline `design` on a board of that type and size, every one joined to an
// anchor (a full top row on a clear-the-top board, chains where a part would hang free, a
// path to the hub on a rotating board). False with `error` for an unknown outline or one too
// small to make a board at that size.
bool drawOutline(const Design& design, int type, int size, Mask* mask, std::string* error);

// Colours for the cells of `mask` by pattern, from `palette` (file values 1..9); `mirrored`
// keeps left and right alike on a symmetric outline. Unknown patterns paint clusters.
void paintPattern(const std::string& pattern, const BoardFrame& frame, const Mask& mask,
                  const std::vector<int>& palette, bool mirrored, LevelRng& rng,
                  std::vector<std::vector<int>>* cells);

// Hex-grid helpers shared by the outlines and the maker (odd rows sit half a cell right).
std::vector<std::pair<int, int>> gridNeighbours(int r, int c);
int hexDistance(int c1, int r1, int c2, int r2);
int mirrorColumn(int r, int c);  // the scrolling board's left-right mirror of a cell
bool maskSymmetric(const Mask& mask);
