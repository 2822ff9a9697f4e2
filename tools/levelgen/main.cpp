// mq_levelgen: the level designer's tool. The committed description (levels.txt) says, per
// level, its type, size, colours, the special kinds it features, its moves and its seed; the
// tool draws the level files from it, always the same files from the same description.
//
//   mq_levelgen plan                 write a first draft of the description (the curve's plan)
//   mq_levelgen generate             write assets/levelData/levelData<N>.json from it
//   mq_levelgen check                say whether the files are what the description gives
//   mq_levelgen tune                 fit each level's moves into its band with the human model
//                                    at the three frames players meet (16 tries a frame from
//                                    seed 1), then find it a seed the perfect player wins
//   mq_levelgen prove                the proof: 40 tries a level and frame from seed 1,000,000
//                                    (seeds the tuner never plays), the goals of the curve
//   mq_levelgen quick-proof --page P play each level of page P once, with a seed that wins it
//   mq_levelgen win-seeds            find each level a seed the perfect player wins it with
//   mq_levelgen bands                print the bands of the curve
//   mq_levelgen design [--redraw]    choose the designs of the drawn levels that have none
//                                    (--redraw: of every drawn level) from the motif library
//   mq_levelgen redesign --levels L  a level that fits no moves: a new seed and design, a colour
//                                    and a row more (too easy) or fewer (too hard)
//   mq_levelgen variety              the variety of the boards (outlines, symmetry, growth)
//   mq_levelgen draw --levels N      print boards in the board language of the description
//   mq_levelgen motifs               list the outlines and colour patterns of the library
// options: --description F  --out DIR  --levels A-B[,C...]  --jobs J  --tries K  --seed-base S
//          --frames WxH,...  --perfect-tries K  --chart F  --bands-only  --require-tuned
//          --tuning F  --redraw
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board_maker.h"
#include "board_text.h"
#include "curve_plan.h"
#include "designs.h"
#include "engine/assets/file_utils.h"
#include "engine/base/log.h"
#include "engine/platform/user_default.h"
#include "file_writer.h"
#include "headless/asset_watch.h"
#include "headless/autoplay.h"
#include "headless/level_curve.h"
#include "level_entry.h"
#include "motifs.h"
#include "proof.h"
#include "tuner.h"
#include "tuning_record.h"
#include "win_seeds.h"

namespace {

// The exit status of a check that stands aside (CTest's skip).
constexpr int kNotTunedStatus = 77;

struct Options {
    std::string command;
    std::string description = std::string(MQ_SOURCE_DIR) + "/tools/levelgen/levels.txt";
    std::string out = std::string(MQ_SOURCE_DIR) + "/assets/levelData";
    std::set<int> levels;  // empty: all
    int page = 0;
    int jobs = 2;
    std::optional<int> tries;
    std::optional<unsigned> seedBase;
    std::optional<int> perfectTries;
    std::vector<std::pair<int, int>> frames{level_curve::kProofFrames.begin(),
                                            level_curve::kProofFrames.end()};
    std::optional<std::string> chart;
    bool bandsOnly = false;
    bool requireTuned = false;
    std::string tuning = std::string(MQ_SOURCE_DIR) + "/tools/levelgen/tuning.txt";
    bool redraw = false;  // design: choose every drawn level's design again
};

// "576x1024,473x1024": frames the tools accept (at most four times as tall as wide, 8192 a side).
bool parseFrames(const std::string& text, std::vector<std::pair<int, int>>* out) {
    std::istringstream in(text);
    std::string part;
    out->clear();
    while (std::getline(in, part, ',')) {
        const auto x = part.find('x');
        if (x == std::string::npos) return false;
        try {
            const int w = std::stoi(part.substr(0, x));
            const int h = std::stoi(part.substr(x + 1));
            if (w < 1 || h < 1 || w > 8192 || h > 8192 || h > 4 * w) return false;
            out->emplace_back(w, h);
        } catch (...) {
            return false;
        }
    }
    return !out->empty();
}

// Splits at the commas, then each part at its first dash: "3-5,9" adds 3, 4, 5 and 9. Gives false
// for a backward range, a level outside 1 to kLevels or a part that does not start with a number.
// Numbers are added to what the set already holds, so a second --levels widens the first.
bool parseLevels(const std::string& text, std::set<int>* out) {
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        const auto dash = part.find('-');
        try {
            // stoi throws on an empty part, so "-5" and "3-" both end in the catch below.
            const int a = std::stoi(part.substr(0, dash));
            const int b = dash == std::string::npos ? a : std::stoi(part.substr(dash + 1));
            if (a < 1 || b < a || b > level_curve::kLevels) return false;
            for (int n = a; n <= b; ++n) out->insert(n);
        } catch (...) {
            return false;
        }
    }
    return !out->empty();
}

int usage(const char* why) {
    if (why) std::fprintf(stderr, "mq_levelgen: %s\n", why);
    std::fputs(
        "usage: mq_levelgen plan|generate|check|tune|prove|quick-proof|win-seeds|bands|design|\n"
        "       redesign|variety|draw|motifs [--description F]\n"
        "       [--out DIR] [--levels A-B,C] [--page P] [--jobs J] [--tries K] [--seed-base S]\n"
        "       [--frames WxH,...] [--perfect-tries K] [--chart F] [--bands-only]\n"
        "       [--require-tuned] [--tuning F] [--redraw]\n"
        "tune and prove play at the frames players meet, 576x1024, 473x1024 and 768x1024\n"
        "(576x1024 is what the default 540x960 window shows); quick-proof and win-seeds at the\n"
        "default window's.\n",
        stderr);
    return 2;
}

bool wanted(const Options& o, int level) {
    return o.levels.empty() || o.levels.count(level) > 0;
}

// The commands that write, compare or play level files all take the name from here, so they agree
// on it.
std::string fileOf(const std::string& dir, int level) {
    return dir + "/levelData" + std::to_string(level) + ".json";
}

// Binary mode keeps the bytes as they are, so check compares exactly what generate wrote, line
// ends included.
bool readText(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// Every level's file text; false (reported) when a line makes no board or two levels share one.
bool drawAll(const Options& o, const std::vector<LevelEntry>& levels,
             std::vector<std::pair<int, std::string>>* files) {
    std::set<std::string> boards;
    bool ok = true;
    for (const LevelEntry& entry : levels) {
        Board board;
        std::string error;
        if (!makeBoard(entry, &board, &error)) {
            std::fprintf(stderr, "mq_levelgen: level %d: %s\n", entry.level, error.c_str());
            ok = false;
            continue;
        }
        const std::string text = levelFileText(board, entry.moves);
        const std::string cells = levelFileText(board, 0);
        if (!boards.insert(cells).second) {
            std::fprintf(stderr, "mq_levelgen: level %d has the board of an earlier level\n",
                         entry.level);
            ok = false;
        }
        if (wanted(o, entry.level)) files->push_back({entry.level, text});
    }
    return ok;
}

// The player's processes need the game's art from the build's asset tree beside the tool, and
// a store of their own.
void setUpPlayer() {
    eng::log::setThreshold(eng::LogLevel::Error);
    eng::FileUtils::getInstance()->setAssetRoot(
        eng::FileUtils::findAssetRoot(eng::FileUtils::executablePath()));
    // The process id in the name keeps runs at the same time from sharing a store.
    const std::string store =
        (std::filesystem::temp_directory_path() / ("mq_levelgen_store_" + std::to_string(getpid())))
            .string();
    eng::UserDefault::setDataDirectory(store);
}

// Plays the files as they lie in the output directory, without drawing them from the description
// again. Each is played once, with its entry's `win` seed, or seed 1 when none is known.
int quickProof(const Options& o, const std::vector<LevelEntry>& levels) {
    setUpPlayer();
    std::vector<AutoplayTask> tasks;
    // A page, when given, decides alone: with --page 3 the --levels list is not looked at.
    for (const LevelEntry& s : levels)
        if (level_curve::pageOf(s.level) == o.page || (o.page == 0 && wanted(o, s.level)))
            tasks.push_back({fileOf(o.out, s.level), static_cast<unsigned>(s.win > 0 ? s.win : 1)});
    if (tasks.empty()) return usage("no level to prove");
    const std::vector<AutoplayResult> results = playTries(tasks, o.jobs, std::nullopt);
    int lost = 0;
    for (const AutoplayResult& r : results) {
        // Any outcome but a win counts against the proof, errors as well as lost games.
        if (r.outcome == "won") continue;
        ++lost;
        std::printf("%s with seed %u: %s%s%s\n", r.file.c_str(), r.seed, r.outcome.c_str(),
                    r.error.empty() ? "" : ": ", r.error.c_str());
    }
    std::printf("%zu levels played with a seed that won them, %d not won\n", results.size(), lost);
    return lost == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage(nullptr);
    o.command = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* {
            return i + 1 < args.size() ? &args[++i] : nullptr;
        };
        const std::string* v = nullptr;
        if (a == "--description" && (v = value())) {
            o.description = *v;
        } else if (a == "--out" && (v = value())) {
            o.out = *v;
        } else if (a == "--redraw") {
            o.redraw = true;
        } else if (a == "--levels" && (v = value())) {
            if (!parseLevels(*v, &o.levels)) return usage("--levels needs A-B,C from 1 to 360");
        } else if (a == "--page" && (v = value())) {
            o.page = std::atoi(v->c_str());
            if (o.page < 1 || o.page > level_curve::kPages) return usage("--page needs 1 to 18");
        } else if (a == "--jobs" && (v = value())) {
            o.jobs = std::max(1, std::atoi(v->c_str()));
        } else if (a == "--tries" && (v = value())) {
            o.tries = std::max(1, std::atoi(v->c_str()));
        } else if (a == "--perfect-tries" && (v = value())) {
            o.perfectTries = std::max(0, std::atoi(v->c_str()));
        } else if (a == "--seed-base" && (v = value())) {
            const long long seed = std::atoll(v->c_str());
            if (seed < 0 || seed > 4000000000LL) return usage("--seed-base needs 0 to 4000000000");
            o.seedBase = static_cast<unsigned>(seed);
        } else if (a == "--frames" && (v = value())) {
            if (!parseFrames(*v, &o.frames)) return usage("--frames needs WxH[,WxH...]");
        } else if (a == "--chart" && (v = value())) {
            o.chart = *v;
        } else if (a == "--bands-only") {
            o.bandsOnly = true;
        } else if (a == "--require-tuned") {
            o.requireTuned = true;
        } else if (a == "--tuning" && (v = value())) {
            o.tuning = *v;
        } else {
            return usage(("unknown option or missing value: " + a).c_str());
        }
    }

    if (o.command == "bands") {
        std::fputs(level_curve::bandTable().c_str(), stdout);
        return 0;
    }
    if (o.command == "motifs") {
        for (int type : {1, 3}) {
            std::printf("%s outlines:", type == 1 ? "scrolling" : "rotating");
            int n = 0;
            for (const std::string& name : outlineNames(type))
                std::printf("%s%s%s", n++ % 10 == 0 ? "\n  " : " ", name.c_str(),
                            outlineSymmetric(type, name) ? "" : "*");
            std::printf("\n%s patterns:", type == 1 ? "scrolling" : "rotating");
            for (const std::string& name : patternNames(type)) std::printf(" %s", name.c_str());
            std::printf("\n");
        }
        std::printf(
            "(* drawn asymmetric; every outline has variants .0 to .N: placed left or "
            "right, smaller, mirrored, high or low)\n");
        return 0;
    }
    std::string error;
    if (o.command == "plan") {
        // The hand-made boards come from the description there is.
        std::vector<LevelEntry> old;
        std::vector<HandmadeBoard> boards;
        std::vector<LevelEntry> plan;
        if (readDescription(o.description, &old, &error, &boards)) plan = planCurve(boards, &error);
        if (plan.empty() || !writeDescription(o.description, plan, &error)) {
            std::fprintf(stderr, "mq_levelgen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    std::vector<LevelEntry> levels;
    if (!readDescription(o.description, &levels, &error)) {
        std::fprintf(stderr, "mq_levelgen: %s\n", error.c_str());
        return 1;
    }
    if (o.command == "generate" || o.command == "check") {
        std::vector<std::pair<int, std::string>> files;
        bool ok = drawAll(o, levels, &files);
        int differ = 0;
        std::error_code ec;
        if (o.command == "generate") std::filesystem::create_directories(o.out, ec);
        for (const auto& [level, text] : files) {
            const std::string path = fileOf(o.out, level);
            if (o.command == "generate") {
                if (!writeFileChecked(path, text, &error)) {
                    std::fprintf(stderr, "mq_levelgen: %s\n", error.c_str());
                    ok = false;
                }
                continue;
            }
            std::string committed;
            if (!readText(path, &committed) || committed != text) {
                std::fprintf(stderr, "mq_levelgen: %s is not what the description gives\n",
                             path.c_str());
                ++differ;
            }
        }
        if (o.command == "check")
            std::printf("%zu level files checked against the description, %d differ\n",
                        files.size(), differ);
        else
            std::printf("%zu level files written to %s\n", files.size(), o.out.c_str());
        return ok && differ == 0 ? 0 : 1;
    }
    if (o.command == "quick-proof") return quickProof(o, levels);
    if (o.command == "design") {
        chooseDesigns(levels, o.redraw, o.levels);
        if (!writeDescription(o.description, levels, &error)) {
            std::fprintf(stderr, "mq_levelgen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (o.command == "redesign") {
        // Levels that fit no moves: one the fewest moves still win too often asks more of
        // the player (a colour and a row more), one the most moves lose too often less; each
        // gets a new seed and another design.
        if (o.levels.empty()) return usage("redesign needs --levels");
        for (LevelEntry& e : levels) {
            if (!o.levels.count(e.level) || e.handmade() > 0) continue;
            const bool easy = e.moves <= 8;
            const int step = easy ? 1 : -1;
            e.colours = std::clamp(e.colours + step, 3, 7);
            if (e.type == 3)
                e.size = std::clamp(e.size + step, 2, 4);
            else
                e.size = std::clamp(e.size + step, 6, 12);
            e.seed += 1000;
            e.design = "-";
        }
        chooseDesigns(levels, false, o.levels);
        if (!writeDescription(o.description, levels, &error)) {
            std::fprintf(stderr, "mq_levelgen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (o.command == "variety") {
        bool ok = false;
        std::fputs(varietyReport(levels, &ok).c_str(), stdout);
        return ok ? 0 : 1;
    }
    if (o.command == "draw") {
        for (const LevelEntry& entry : levels) {
            if (!wanted(o, entry.level)) continue;
            Board board;
            if (!makeBoard(entry, &board, &error)) {
                std::fprintf(stderr, "mq_levelgen: level %d: %s\n", entry.level, error.c_str());
                return 1;
            }
            std::printf("level %d type %d moves %d design %s\n", entry.level, entry.type,
                        entry.moves, entry.design.c_str());
            for (const std::string& row : drawBoard(board.cells, 2))
                std::printf("%s\n", row.c_str());
        }
        return 0;
    }
    if (o.command == "win-seeds") {
        setUpPlayer();
        std::vector<int> which;
        for (const LevelEntry& s : levels)
            if (wanted(o, s.level)) which.push_back(s.level);
        const std::vector<int> unwon = findWinSeeds(levels, which, o.out, o.jobs);
        if (!writeDescription(o.description, levels, &error)) {
            std::fprintf(stderr, "mq_levelgen: %s\n", error.c_str());
            return 1;
        }
        std::printf("%zu levels given a winning seed, %zu won by none:",
                    which.size() - unwon.size(), unwon.size());
        for (int n : unwon) std::printf(" %d", n);
        std::printf("\n");
        return unwon.empty() ? 0 : 1;
    }
    if (o.command == "prove") {
        if (o.requireTuned) {
            // Levels tuned for another player or at other frames are not held to this curve:
            // the check stands aside (status 77, a skip) and says why.
            TuningRecord record;
            const PlayerModel human = PlayerModel::human();
            if (!readTuningRecord(o.tuning, &record) || record.player != human.name() ||
                record.aimSigmaDegrees != human.aimSigmaDegrees ||
                record.carelessShare != human.carelessShare || record.frames != o.frames) {
                std::printf(
                    "mq_levelgen: the levels were not tuned for the human model at these "
                    "frames (%s says otherwise or is missing): run mq_levelgen tune\n",
                    o.tuning.c_str());
                return kNotTunedStatus;
            }
        }
        setUpPlayer();
        ProofOptions p;
        p.tries = o.tries.value_or(p.tries);
        p.seedBase = o.seedBase.value_or(p.seedBase);
        p.perfectTries = o.perfectTries.value_or(p.perfectTries);
        p.jobs = o.jobs;
        p.frames = o.frames;
        p.chart = o.chart;
        p.bandsOnly = o.bandsOnly;
        std::vector<int> which;
        for (const LevelEntry& s : levels)
            if (wanted(o, s.level)) which.push_back(s.level);
        return proveLevels(which, o.out, p);
    }
    if (o.command == "tune") {
        setUpPlayer();
        TuneOptions t;
        t.workDir = (std::filesystem::temp_directory_path() /
                     ("mq_levelgen_work_" + std::to_string(getpid())))
                        .string();
        std::filesystem::create_directories(t.workDir);
        t.tries = o.tries.value_or(t.tries);
        t.seedBase = o.seedBase.value_or(t.seedBase);
        t.frames = o.frames;
        t.jobs = o.jobs;
        std::vector<int> which;
        for (const LevelEntry& s : levels)
            if (wanted(o, s.level)) which.push_back(s.level);
        const std::vector<int> unfit = tuneLevels(levels, which, t);
        std::filesystem::remove_all(t.workDir);
        // The files first, every one checked: a description that names files never written
        // would pass for the truth.
        std::vector<std::pair<int, std::string>> files;
        bool ok = drawAll(o, levels, &files);
        for (const auto& [level, text] : files) {
            if (!writeFileChecked(fileOf(o.out, level), text, &error)) {
                std::fprintf(stderr, "mq_levelgen: %s\n", error.c_str());
                ok = false;
            }
        }
        // The quick proof's seed: one the perfect player wins at the default window's frame.
        std::vector<int> unwon;
        if (ok) unwon = findWinSeeds(levels, which, o.out, o.jobs);
        if (!writeDescription(o.description, levels, &error)) {
            std::fprintf(stderr, "mq_levelgen: %s\n", error.c_str());
            return 1;
        }
        // The record speaks for every level: written only when all of them were tuned and fit.
        if (o.levels.empty() && unfit.empty()) {
            TuningRecord record{t.player.name(),
                                t.player.aimSigmaDegrees,
                                t.player.carelessShare,
                                t.frames,
                                t.tries,
                                t.seedBase};
            if (!writeFileChecked(o.tuning, tuningRecordText(record), &error)) {
                std::fprintf(stderr, "mq_levelgen: %s\n", error.c_str());
                ok = false;
            }
        } else {
            std::fprintf(stderr,
                         "mq_levelgen: %s is left as it was (not every level was tuned "
                         "and fits)\n",
                         o.tuning.c_str());
        }
        std::printf("%zu levels tuned, %zu fit no moves:", which.size(), unfit.size());
        for (int n : unfit) std::printf(" %d", n);
        std::printf("; %zu won by no seed of the perfect player:", unwon.size());
        for (int n : unwon) std::printf(" %d", n);
        std::printf("\n");
        return ok && unfit.empty() && unwon.empty() ? 0 : 1;
    }
    return usage(("unknown command: " + o.command).c_str());
}
