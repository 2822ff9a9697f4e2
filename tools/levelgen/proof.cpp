/*
 * Plays many automatic tries of each chosen level file at each frame, then turns the outcomes into
 * printed tallies, curve figures and an exit status. The tasks are queued frame by frame, level by
 * level, human model before perfect player, and played in one pool. The results are read back with
 * a single running index, so the building and reading loops must keep the same order and counts.
 * Goals gathered on the way are printed last, and a missed one makes the status 1.
 */
#include "proof.h"

#include <cstdio>

#include "headless/asset_watch.h"
#include "headless/autoplay.h"
#include "headless/curve_chart.h"
#include "headless/curve_summary.h"
#include "headless/level_tally.h"
#include "headless/output_line.h"
#include "headless/progress_counter.h"

namespace {

std::string frameName(const std::pair<int, int>& frame) {
    return std::to_string(frame.first) + "x" + std::to_string(frame.second);
}

}  // namespace

int proveLevels(const std::vector<int>& which, const std::string& dir, const ProofOptions& o) {
    const PlayerModel human = PlayerModel::human();
    const PlayerModel perfect = PlayerModel::perfect();
    // Every try of every frame in one pool, so that the processes stay busy to the end.
    std::vector<AutoplayTask> tasks;
    for (const auto& frame : o.frames)
        for (int level : which) {
            const std::string file = dir + "/levelData" + std::to_string(level) + ".json";
            // Both players start from seedBase at every level and frame, so with 40 and 5 tries
            // the perfect player meets the first five of the human model's seeds.
            for (int t = 0; t < o.tries; ++t)
                tasks.push_back({file, o.seedBase + static_cast<unsigned>(t), human, frame});
            for (int t = 0; t < o.perfectTries; ++t)
                tasks.push_back({file, o.seedBase + static_cast<unsigned>(t), perfect, frame});
        }
    ProgressCounter counter("levelgen: proof", tasks.size(), "tries");
    const std::vector<AutoplayResult> results =
        playTries(tasks, o.jobs, std::nullopt, {}, [&](std::size_t done) { counter.show(done); });
    counter.finish();

    int status = 0;
    std::vector<std::pair<std::string, std::vector<CurveGoal>>> table;
    std::size_t next = 0;
    std::vector<AutoplayResult> allHuman;
    // With 40 + 5 = 45 results a level, three levels take 135 a frame, and the second frame starts
    // at index 135.
    const std::size_t perLevel = static_cast<std::size_t>(o.tries + o.perfectTries);
    for (std::size_t f = 0; f < o.frames.size(); ++f) {
        std::vector<AutoplayResult> humanTries, perfectTries;
        for (std::size_t i = 0; i < which.size() * perLevel; ++i) {
            const AutoplayResult& r = results[next++];
            // Ends the proof at once, before the goal table, though the lines of earlier frames
            // are already printed.
            if (r.outcome == "untrusted") {
                std::fprintf(stderr, "%s\n", untrustedMessage("levelgen", r.error).c_str());
                return kUntrustedStatus;
            }
            // The run goes on after a failed try, which still joins the tries to be tallied, but
            // the status stays 1.
            if (r.outcome == "error") {
                std::fprintf(stderr, "levelgen: %s with seed %u: %s\n", r.file.c_str(), r.seed,
                             r.error.c_str());
                status = 1;
            }
            (r.player == human.name() ? humanTries : perfectTries).push_back(r);
            if (r.player == human.name()) allHuman.push_back(r);
        }
        const std::vector<LevelTally> tallies = tallyLevels(humanTries);
        const std::vector<LevelTally> beside = tallyLevels(perfectTries);
        for (std::size_t i = 0; i < tallies.size(); ++i) {
            std::vector<std::pair<std::string, const LevelTally*>> others;
            // Tallies are matched by position, so both lists must hold the levels in the same
            // order. The pointer borrows from beside, which outlives the printing.
            if (i < beside.size()) others.emplace_back(perfect.name(), &beside[i]);
            printLine(curveLine(tallies[i], human.name(), others));
        }
        printLine(curveSummaryLine(tallies, human.name(), o.frames[f]));
        if (!o.bandsOnly)
            table.emplace_back(frameName(o.frames[f]), curveGoals(curveFigures(tallies)));
        if (f == 0 && o.chart && !drawCurveChart(tallies, *o.chart)) status = 1;
    }

    printLine(autoplaySummaryLine(results, human));
    if (o.perfectTries > 0) printLine(autoplaySummaryLine(results, perfect));
    if (o.bandsOnly) {
        // Few tries a frame: each level's tries of all frames together make its tally.
        std::vector<CurveGoal> goals = curveGoals(curveFigures(tallyLevels(allHuman)));
        // Keeps just the first goal, so the band goal must come first in what curveGoals returns.
        goals.resize(1);
        table.emplace_back("all frames together", goals);
    }
    std::printf(
        "# the human model (aim error %.1f degrees, %.0f %% careless) on seeds %u to %u, "
        "%d tries a level and frame\n",
        human.aimSigmaDegrees, 100 * human.carelessShare, o.seedBase,
        o.seedBase + static_cast<unsigned>(o.tries) - 1, o.tries);
    for (const auto& [frame, goals] : table) {
        std::printf("# %s\n", frame.c_str());
        for (const CurveGoal& goal : goals) {
            std::printf("#   %-4s %-45s %s\n", goal.met ? "ok" : "MISS", goal.name.c_str(),
                        goal.figure.c_str());
            if (!goal.met && status == 0) status = 1;
        }
    }
    return status;
}
