#pragma once

#include <string>
#include <vector>

// The result popup of a level, won or lost.
class WinLoose {
  public:
    // The stored form of a progress table: entries 0..count-1 in decimal, joined by ",", no
    // trailing comma; empty for count 0. A count beyond the table writes the whole table.
    static std::string starValueToString(std::vector<int> table, int count);

    // A win of `level` in memory: the next level unlocked (unless it is the last or a higher one
    // is unlocked already), and the best score and best stars raised. A level outside the tables
    // changes nothing.
    static void recordWin(int level, int score, int stars);
    // The whole progress written to the store: "StarValues", "BestScores", "unlockedLevels".
    static void writeProgress();
};
