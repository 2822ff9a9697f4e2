// The saved progress: the tables in memory, their reader, the load from the store and the save
// of a win.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/user_default.h"
#include "screens/level_page.h"
#include "screens/win_loose.h"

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

std::string WinLoose::starValueToString(std::vector<int> table, int count) {
    std::string text;
    const int n = count < 0 ? 0 : std::min(count, static_cast<int>(table.size()));
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += ',';
        text += std::to_string(table[static_cast<std::size_t>(i)]);
    }
    return text;
}

void WinLoose::recordWin(int level, int score, int stars) {
    if (level < 1 || level > LevelPage::total_levels) {
        eng::log::error("result: level " + std::to_string(level) + " is not one of the " +
                        std::to_string(LevelPage::total_levels) + " levels; nothing saved");
        return;
    }
    const auto i = static_cast<std::size_t>(level - 1);
    if (level < LevelPage::total_levels && LevelPage::unlockedLevelNo <= level)
        LevelPage::unlockedLevelNo = level + 1;
    if (LevelPage::levelBestScores[i] < score) LevelPage::levelBestScores[i] = score;
    if (LevelPage::levelStars[i] < stars) LevelPage::levelStars[i] = stars;
}

void WinLoose::writeProgress() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // The three keys go to the file together: a kill of the game never leaves a win half saved.
    eng::UserDefault::Batch together(store);
    store->setStringForKey(
        "StarValues",
        starValueToString(LevelPage::levelStars, static_cast<int>(LevelPage::levelStars.size())));
    store->setStringForKey("BestScores",
                           starValueToString(LevelPage::levelBestScores,
                                             static_cast<int>(LevelPage::levelBestScores.size())));
    store->setIntegerForKey("unlockedLevels", LevelPage::unlockedLevelNo);
}

void WinLoose::saveWin() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    eng::UserDefault::Batch together(store);
    // The win goes over the progress as it is saved now, not over the tables this run last read:
    // a level started without level selection never read them, and another copy of the game may
    // have saved a win since.
    LevelPage::loadProgress();
    recordWin(levelNumber, currentScore, currentlevelStar);
    writeProgress();
}
