#include "board/bubble_kinds.h"

namespace {

// A kind code's category is its tens digit, from -9..9 (category 0) to 50..59 (category 5);
// its picture index is its last digit.
constexpr int kCodesPerCategory = 10;
constexpr int kLowestCode = -9;
constexpr int kHighestCode = 59;
constexpr int kHighestPictureIndex = 9;
// The first spelled code: spelled and freezed codes hold their colour in the last digit.
constexpr int kFirstSpelledCode = BubbleKind::SPELLED_CATEGORY * kCodesPerCategory;

// Colour codes are 0..8, one per simple picture; 9 draws as colour 0 but is no colour.
int colourCount() {
    return static_cast<int>(BubbleKind::simpleBubbleImages.size());
}

}  // namespace

const std::array<const char*, 9> BubbleKind::simpleBubbleImages = {
    "0.png", "1.png", "2.png", "3.png", "4.png", "5.png", "6.png", "7.png", "8.png"};
const std::array<const char*, 9> BubbleKind::specialBubbleImages = {
    "hurdlebubble.png", "emptybubble.png", "emptybubble.png", "bomb1.png",     "zombie1.png",
    "wheel1.png",       "emptybubble.png", "wood.png",        "wood_crack.png"};
const std::array<const char*, 5> BubbleKind::powerBubbleImages = {
    "r1.png", "cannonbomb.png", "rainbow.png", "question.png", "gabriz.png"};
const std::array<const char*, 4> BubbleKind::cageBubbleImages = {"blur.png", "bottomforhexagon.png",
                                                                 "reapercell.png", "base.png"};

int BubbleKind::categoryOf(int code, int previous) {
    if (code >= kLowestCode && code < kCodesPerCategory) return 0;
    if (code >= kCodesPerCategory && code <= kHighestCode) return code / kCodesPerCategory;
    return previous;
}

bool BubbleKind::hasPicture(int pictureIndex, int category) {
    if (pictureIndex < 0) return false;
    switch (category) {
        case 0:
            return pictureIndex <= kHighestPictureIndex;  // 9 reads as colour 0
        case 1:
            return pictureIndex < static_cast<int>(specialBubbleImages.size());
        case 2:
            return pictureIndex < static_cast<int>(powerBubbleImages.size());
        case 3:
            return pictureIndex < static_cast<int>(cageBubbleImages.size());
        case SPELLED_CATEGORY:
        case FREEZED_CATEGORY:
            return pictureIndex <= kHighestPictureIndex;
        default:
            return false;
    }
}

std::string BubbleKind::tablePicture(int pictureIndex, int category) {
    if (category == 0 || !hasPicture(pictureIndex, category)) return "";
    switch (category) {
        case 1:
            return specialBubbleImages[pictureIndex];
        case 2:
            return powerBubbleImages[pictureIndex];
        case 3:
            return cageBubbleImages[pictureIndex];
        case SPELLED_CATEGORY:
            return "spelled.png";
        default:
            return "freezed.png";
    }
}

int BubbleKind::colourOf(int code, int category) {
    if (code >= kFirstSpelledCode) return code - kCodesPerCategory * category;
    if (code >= 0 && code < colourCount()) return code;
    return -1;
}

bool BubbleKind::isPlayableCode(int code) {
    return code == EMPTY || (code >= 0 && code < colourCount()) ||
           (code >= HURDLE && code <= WOOD_CRACKED) || (code >= ROW_ELIMINATOR && code <= GABRIZ) ||
           (code >= PANDA && code <= BASE_CAGE) ||
           (code >= kFirstSpelledCode && code <= kHighestCode);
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
        case SPELLED_CATEGORY:
        case FREEZED_CATEGORY:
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
            return code == RAINBOW ? Struck::Goes : Struck::Stays;
        case 3:
            return code == PANDA ? Struck::Frees : Struck::Stays;
        default:
            return Struck::Stays;
    }
}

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
        case SPELLED_CATEGORY:
        case FREEZED_CATEGORY:
            return Struck::Goes;
        case 3:
            return code == PANDA ? Struck::Frees : Struck::Stays;
        default:
            return Struck::Stays;
    }
}
