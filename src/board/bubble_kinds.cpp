/*
 * Classifies kind codes and answers what a cell of a given kind looks like, matches and does when
 * hit. categoryOf turns a code into a category first; the code and category, or the code's last
 * digit and category, then select a frame name, a colour or a reaction to a shot, a blast or a
 * sweep. The functions keep no state and read only constant tables, so they may be called in any
 * order.
 */
#include "board/bubble_kinds.h"

const std::array<const char*, 9> BubbleKind::simpleBubbleImages = {
    "0.png", "1.png", "2.png", "3.png", "4.png", "5.png", "6.png", "7.png", "8.png"};
// The position in this table is the last digit of the code, so the order must follow the constants
// 10 to 18: BOMB is 13 and takes entry 3, "bomb1.png".
const std::array<const char*, 9> BubbleKind::specialBubbleImages = {
    "hurdlebubble.png", "emptybubble.png", "emptybubble.png", "bomb1.png",     "zombie1.png",
    "wheel1.png",       "emptybubble.png", "wood.png",        "wood_crack.png"};
const std::array<const char*, 5> BubbleKind::powerBubbleImages = {
    "r1.png", "cannonbomb.png", "rainbow.png", "question.png", "gabriz.png"};
const std::array<const char*, 4> BubbleKind::cageBubbleImages = {"blur.png", "bottomforhexagon.png",
                                                                 "reapercell.png", "base.png"};

// CAGE_CELL (60) lies outside both ranges, so category 6 never comes out of the division; a cell
// keeps it only when it is passed in as `previous`. Code 47 gives 4 whatever `previous` was.
int BubbleKind::categoryOf(int code, int previous) {
    if (code >= -9 && code <= 9) return 0;
    if (code >= 10 && code <= 59) return code / 10;
    return previous;
}

bool BubbleKind::hasPicture(int pictureIndex, int category) {
    // Truncating modulo makes the index of an empty cell -1, which is turned away here.
    if (pictureIndex < 0) return false;
    switch (category) {
        case 0:
            // This limit is one past the last entry of simpleBubbleImages (0 to 8), so index 9
            // must be mapped to 0 before that table is read.
            return pictureIndex <= 9;
        case 1:
            return pictureIndex < static_cast<int>(specialBubbleImages.size());
        case 2:
            return pictureIndex < static_cast<int>(powerBubbleImages.size());
        case 3:
            return pictureIndex < static_cast<int>(cageBubbleImages.size());
        case 4:
        case 5:
            return pictureIndex <= 9;
        default:
            return false;
    }
}

std::string BubbleKind::tablePicture(int pictureIndex, int category) {
    // The array reads below are unchecked, so this test must stay ahead of them. It also leaves
    // category 5 as the only one that can reach the default.
    if (category == 0 || !hasPicture(pictureIndex, category)) return "";
    switch (category) {
        case 1:
            return specialBubbleImages[pictureIndex];
        case 2:
            return powerBubbleImages[pictureIndex];
        case 3:
            return cageBubbleImages[pictureIndex];
        case 4:
            return "spelled.png";
        default:
            return "freezed.png";
    }
}

int BubbleKind::colourOf(int code, int category) {
    // Expects the category that belongs to the code: 43 with category 4 gives colour 3, and 52
    // with category 5 gives 2.
    if (code >= 40) return code - 10 * category;
    if (code >= 0 && code < 9) return code;
    return -1;
}

bool BubbleKind::isPlayableCode(int code) {
    // The upper bounds follow the picture tables: nine special kinds end at 18, five power kinds
    // at 24 and four cages at 33. A new kind needs both its table entry and a wider range here.
    return code == EMPTY || (code >= 0 && code <= 8) || (code >= 10 && code <= 18) ||
           (code >= 20 && code <= 24) || (code >= 30 && code <= 33) || (code >= 40 && code <= 59);
}

BubbleKind::BesideShot BubbleKind::besideShot(int code, int category) {
    switch (category) {
        case 1:
            switch (code) {
                case HIDDEN:
                    return BesideShot::Reveal;
                case BOMB:
                    return BesideShot::Explode;
                case ZOMBIE:
                    return BesideShot::Infect;
                case WOOD:
                    return BesideShot::Crack;
                case WOOD_CRACKED:
                    return BesideShot::Shatter;
                default:
                    return BesideShot::None;
            }
        // A cage cell is recognised by its category alone; the code is not looked at.
        case CAGE_CATEGORY:
            return BesideShot::OpenCage;
        case 2:
            switch (code) {
                case GABRIZ:
                    return BesideShot::Absorb;
                case RAINBOW:
                    return BesideShot::Spread;
                case ROW_ELIMINATOR:
                    return BesideShot::Release;
                default:
                    return BesideShot::None;
            }
        default:
            return BesideShot::None;
    }
}

BubbleKind::Struck BubbleKind::struckByBlast(int code, int category) {
    switch (category) {
        case 0:
        case 4:
        case 5:
            return Struck::Goes;
        case 1:
            switch (code) {
                case HURDLE:
                case HIDDEN:
                case ZOMBIE:
                case GLASS:
                case WOOD_CRACKED:
                    return Struck::Goes;
                case BOMB:
                    return Struck::GoesOff;
                default:
                    return Struck::Stays;  // the hub, gears, whole wood
            }
        case 2:
            // The rainbow is the only power bubble that a blast removes; a sweep takes the whole
            // category.
            return code == RAINBOW ? Struck::Goes : Struck::Stays;
        case 3:
            return code == PANDA ? Struck::Frees : Struck::Stays;
        default:
            return Struck::Stays;
    }
}

// Harsher than struckByBlast: gears and whole wood stay in a blast but go here. Plain bubbles get
// Bursts instead of Goes, so callers can tell them apart from spelled and freezed ones.
BubbleKind::Struck BubbleKind::struckBySweep(int code, int category) {
    switch (category) {
        case 0:
            return Struck::Bursts;
        case 1:
            switch (code) {
                case BOMB:
                    return Struck::GoesOff;
                case HUB:
                    return Struck::Stays;
                default:
                    return Struck::Goes;  // hurdles, hidden, zombies, gears, glass, wood
            }
        case 2:
        case 4:
        case 5:
            return Struck::Goes;
        case 3:
            return code == PANDA ? Struck::Frees : Struck::Stays;
        default:
            return Struck::Stays;
    }
}
