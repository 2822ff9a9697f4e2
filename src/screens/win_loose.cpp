#include "screens/win_loose.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/user_default.h"
#include "screens/level_page.h"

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
    store->setStringForKey(
        "StarValues",
        starValueToString(LevelPage::levelStars, static_cast<int>(LevelPage::levelStars.size())));
    store->setStringForKey("BestScores",
                           starValueToString(LevelPage::levelBestScores,
                                             static_cast<int>(LevelPage::levelBestScores.size())));
    store->setIntegerForKey("unlockedLevels", LevelPage::unlockedLevelNo);
}
