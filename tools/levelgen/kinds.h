#pragma once

#include <string>
#include <vector>

// The special bubbles a level may feature, by the names the description uses.
struct SpecialKind {
    const char* name;
    int code;          // the file value; for spelled and frozen the value of colour 0
    bool scrolling;    // may appear on the scrolling boards (types 1 and 2)
    bool rotating;     // may appear on the rotating board (type 3)
    int onlyType;      // 0, or the one level type it belongs to (cages, reapers)
    bool takesColour;  // spelled and frozen bubbles hold a colour: code + colour
};

const std::vector<SpecialKind>& specialKinds();
// nullptr for a name that is no kind.
const SpecialKind* findKind(const std::string& name);
bool kindFits(const SpecialKind& kind, int levelType);
// The kind of a file value (spelled 41 is "spelled"), nullptr for colours, empty cells, the hub
// and the cubs (the goals of their level types) and values of no rule.
const SpecialKind* kindOfValue(int value);
