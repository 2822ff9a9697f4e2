/*
 * Holds one fixed table of the special bubbles and searches it by name or by file value. The
 * searches return pointers into that table, a function static that nothing changes, so they stay
 * valid until the program ends.
 */
#include "kinds.h"

const std::vector<SpecialKind>& specialKinds() {
    static const std::vector<SpecialKind> kinds = {
        {"glass", 16, true, true, 0, false},   {"wood", 17, true, true, 0, false},
        {"hurdle", 10, true, true, 0, false},  {"bomb", 13, true, true, 0, false},
        {"hidden", 11, true, true, 0, false},  {"question", 23, true, true, 0, false},
        {"rainbow", 22, true, true, 0, false}, {"frozen", 50, true, true, 0, true},
        {"spelled", 40, true, true, 0, true},  {"eliminator", 20, true, false, 0, false},
        {"gear", 15, true, true, 0, false},    {"cage", 31, true, false, 2, false},
        {"gabriz", 24, true, false, 0, false}, {"base", 33, true, false, 2, false},
        {"zombie", 14, true, true, 0, false},  {"reaper", 32, true, false, 1, false},
    };
    return kinds;
}

const SpecialKind* findKind(const std::string& name) {
    for (const SpecialKind& k : specialKinds())
        if (name == k.name) return &k;
    return nullptr;
}

bool kindFits(const SpecialKind& kind, int levelType) {
    // A kind bound to one type is turned away first: a cage (type 2) fits neither type 1 nor type
    // 3, whatever its flags say.
    if (kind.onlyType != 0 && kind.onlyType != levelType) return false;
    return levelType == 3 ? kind.rotating : kind.scrolling;
}

const SpecialKind* kindOfValue(int value) {
    if (value == 18) value = 17;  // cracked wood
    for (const SpecialKind& k : specialKinds()) {
        // A colour kind owns ten values, so 57 is frozen (50 to 59). The first match wins, so no
        // other code may lie inside such a range.
        if (k.takesColour ? (value >= k.code && value <= k.code + 9) : value == k.code) return &k;
    }
    return nullptr;
}
