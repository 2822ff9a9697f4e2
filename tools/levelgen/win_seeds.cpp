/*
 * Looks for a winning seed for each wanted level by playing batches of tries in rounds. A level
 * stays in `open` until one of its tries wins, so later and longer rounds are spent only on levels
 * still without a win; what is left in `open` at the end is the result.
 */
#include "win_seeds.h"

#include <cstdio>
#include <map>
#include <set>

#include "headless/autoplay.h"

std::vector<int> findWinSeeds(std::vector<LevelEntry>& levels, const std::vector<int>& which,
                              const std::string& dir, int jobs, int most) {
    const std::set<int> wanted(which.begin(), which.end());
    // The entries are changed through these pointers, so `levels` must not be resized during the
    // search.
    std::map<int, LevelEntry*> open;
    for (LevelEntry& entry : levels)
        if (wanted.count(entry.level)) open[entry.level] = &entry;
    auto fileOf = [&](int level) { return dir + "/levelData" + std::to_string(level) + ".json"; };
    // First the seeds the description has, then ever wider runs of seeds for the levels left.
    std::vector<std::pair<int, int>> rounds = {{0, 0}, {1, 8}, {9, most}};
    for (const auto& [from, to] : rounds) {
        if (open.empty() || from > most) break;
        std::vector<AutoplayTask> tasks;
        // Runs in step with `tasks`: result i belongs to the level and seed at asked[i].
        std::vector<std::pair<int, unsigned>> asked;
        for (const auto& [level, entry] : open) {
            if (from == 0) {
                // No seed recorded yet, so the level waits for the next round.
                if (entry->win <= 0) continue;
                tasks.push_back({fileOf(level), static_cast<unsigned>(entry->win)});
                asked.emplace_back(level, static_cast<unsigned>(entry->win));
                continue;
            }
            for (int seed = from; seed <= to; ++seed) {
                tasks.push_back({fileOf(level), static_cast<unsigned>(seed)});
                asked.emplace_back(level, static_cast<unsigned>(seed));
            }
        }
        const std::vector<AutoplayResult> results = playTries(tasks, jobs, std::nullopt);
        for (std::size_t i = 0; i < results.size(); ++i) {
            const auto it = open.find(asked[i].first);
            // Seeds were queued in rising order, so the lowest winner is taken first; once its
            // level is erased, further wins in the batch are passed over.
            if (it == open.end() || results[i].outcome != "won") continue;
            if (it->second->win != static_cast<int>(asked[i].second))
                std::fprintf(stderr, "levelgen: level %d: won with seed %u\n", it->first,
                             asked[i].second);
            it->second->win = static_cast<int>(asked[i].second);
            open.erase(it);
        }
    }
    std::vector<int> unwon;
    for (const auto& [level, entry] : open) unwon.push_back(level);
    return unwon;
}
