// The saved progress: the tables in memory, their reader and the load from the store.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/user_default.h"
#include "screens/level_page.h"

const int LevelPage::total_levels = 360;
std::vector<int> LevelPage::levelStars(LevelPage::total_levels, 0);
std::vector<int> LevelPage::levelBestScores(LevelPage::total_levels, 0);
int LevelPage::unlockedLevelNo = 0;

namespace {

// What one piece of a stored table says: nothing (empty or blank), or a number.
bool readPiece(const std::string& piece, int* value) {
    std::size_t at = 0;
    while (at < piece.size() && std::isspace(static_cast<unsigned char>(piece[at]))) ++at;
    if (at == piece.size()) return false;
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(piece.c_str() + at, &end, 10);
    if (end == piece.c_str() + at) {
        *value = 0;  // not a number at all
    } else if (number > INT_MAX || (errno == ERANGE && number > 0)) {
        *value = INT_MAX;
    } else if (number < INT_MIN || (errno == ERANGE && number < 0)) {
        *value = INT_MIN;
    } else {
        *value = static_cast<int>(number);
    }
    return true;
}

}  // namespace

void LevelPage::readTable(const std::string& text, std::vector<int>& table, const char* key) {
    std::size_t index = 0;
    std::size_t start = 0;
    bool overflowed = false;
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        int value = 0;
        if (readPiece(text.substr(start, comma - start), &value)) {
            if (index < table.size())
                table[index] = value;
            else
                overflowed = true;
        }
        ++index;
        start = comma + 1;
    }
    if (overflowed)
        eng::log::warning(std::string("saved progress: \"") + key + "\" has " +
                          std::to_string(index) + " entries, more than the " +
                          std::to_string(table.size()) + " levels; the rest are ignored");
}

void LevelPage::stringtoarrayforstars(std::string text) {
    readTable(text, levelStars, "StarValues");
}

void LevelPage::stringtoarrayforscores(std::string text) {
    readTable(text, levelBestScores, "BestScores");
}

void LevelPage::loadProgress() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // Another copy of the game may have saved a win since this one last read the store.
    store->refresh();
    const int stored = store->getIntegerForKey("unlockedLevels", 1);
    unlockedLevelNo = stored;
    // A stored value outside the levels (an edited store) would leave nothing playable or point
    // past the last page; the nearest level is used and the store keeps what it has until the
    // next win writes it.
    if (stored < 1 || stored > total_levels) {
        unlockedLevelNo = stored < 1 ? 1 : total_levels;
        eng::log::warning("saved progress: \"unlockedLevels\" is " + std::to_string(stored) +
                          ", outside 1.." + std::to_string(total_levels) + "; using " +
                          std::to_string(unlockedLevelNo));
    }
    stringtoarrayforstars(store->getStringForKey("StarValues", ""));
    stringtoarrayforscores(store->getStringForKey("BestScores", ""));
}
