#pragma once

#include <array>
#include <string>

// The kind codes of grid cells and bubbles, their categories and their picture tables. A kind
// code's category is its tens digit; -1 is an empty cell. This is the engine-free half of the
// bubble: the node itself is `Bubble`.
struct BubbleKind {
    static constexpr int EMPTY = -1;
    static constexpr int HURDLE = 10;
    static constexpr int HIDDEN = 11;
    static constexpr int HUB = 12;
    static constexpr int BOMB = 13;
    static constexpr int ZOMBIE = 14;
    static constexpr int GEAR = 15;
    static constexpr int GLASS = 16;
    static constexpr int WOOD = 17;
    static constexpr int WOOD_CRACKED = 18;
    static constexpr int ROW_ELIMINATOR = 20;
    static constexpr int CANNON_BOMB = 21;
    static constexpr int RAINBOW = 22;
    static constexpr int QUESTION = 23;
    static constexpr int GABRIZ = 24;
    static constexpr int PANDA = 30;
    static constexpr int HEXAGON_CAGE = 31;
    static constexpr int REAPER = 32;
    static constexpr int BASE_CAGE = 33;
    static constexpr int CAGE_CELL = 60;
    static constexpr int CAGE_CATEGORY = 6;

    // The picture tables, one per category that has its own (categories 4 and 5 have one
    // picture for every index).
    static const std::array<const char*, 9> simpleBubbleImages;
    static const std::array<const char*, 9> specialBubbleImages;
    static const std::array<const char*, 5> powerBubbleImages;
    static const std::array<const char*, 4> cageBubbleImages;

    // The category of `code` (-9..59 by tens digit); any other code keeps `previous`.
    static int categoryOf(int code, int previous);
    // The picture index of a code: the code modulo 10, truncating.
    static int pictureIndexOf(int code) { return code % 10; }
    // Whether a (category, picture index) pair names an entry of the tables. Category 0 reads
    // index 9 as 0.
    static bool hasPicture(int pictureIndex, int category);
    // The frame name of a category-1..5 picture, or "" for a pair outside the tables. Category 0
    // goes through the colour map and is served by Bubble::get_Bubble_ImageName.
    static std::string tablePicture(int pictureIndex, int category);

    // The colour of a bubble as the colour list and the cages compare it: the code itself below
    // 9, code - 10 x category from 40 up, and -1 (no colour) for codes 9..39 and empty cells.
    static int colourOf(int code, int category);

    // The colour a bubble matches by in a same-colour group: its code, or the code's last digit
    // for categories 4 and 5 (spelled and freezed bubbles).
    static int matchingColour(int code, int category) {
        return category == 4 || category == 5 ? code % (10 * category) : code;
    }

    // What a special bubble does when a shot lands beside it and makes no group. Both boards and
    // the automatic player's forecast read this one table; each board plays the reaction out
    // (the rotating board has no cages and no gabriz reactions).
    enum class BesideShot {
        None,
        Reveal,    // a hidden bubble shows its colour
        Explode,   // a bomb goes off
        Infect,    // a zombie turns the shot into a zombie
        Crack,     // whole wood cracks
        Shatter,   // cracked wood breaks
        OpenCage,  // a cage cell of the shot's colour frees the reaper it belongs to
        Absorb,    // a gabriz swallows the shot
        Spread,    // a rainbow spreads the shot's colour
        Release,   // a row eliminator sweeps its row
    };
    static BesideShot besideShot(int code, int category);

    // What a bomb's blast does to a bubble beside it, and what a row eliminator's sweep does to a
    // bubble of its row (one already on its way out is left to that). The effects and the
    // automatic player's forecast read these two tables; the effect of each kind is its own.
    enum class Struck {
        Stays,    // the hub, gears, cages and their cells, most power bubbles; whole wood shakes
        Goes,     // bursts, breaks or vanishes, and leaves its cell
        Frees,    // a caged panda is freed: a target
        GoesOff,  // a bomb goes off in its turn (a chain)
        Bursts,   // a plain bubble of a swept row bursts with it, on a scrolling board only
    };
    static Struck struckByBlast(int code, int category);
    static Struck struckBySweep(int code, int category);

    // Whether a kind code is one the game draws and plays in a level (after the reader's
    // translation): -1, 0-8, 10-18, 20-24, 30-33, 40-59.
    static bool isPlayableCode(int code);
    // 31, 32, 33: the kinds that own cage cells around them.
    static bool isBigCage(int code) {
        return code == HEXAGON_CAGE || code == REAPER || code == BASE_CAGE;
    }
};
