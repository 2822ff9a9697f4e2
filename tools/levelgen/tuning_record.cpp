/*
 * Writes a tuning record as keyword-led text lines and reads the same text back, so both functions
 * must agree on the keywords and on the order of the values after each. The reader takes the lines
 * in whatever order they come and passes over comments, blank lines and unknown keywords.
 */
#include "tuning_record.h"

#include <cstdio>
#include <fstream>
#include <sstream>

std::string tuningRecordText(const TuningRecord& r) {
    std::ostringstream out;
    out << "# What the levels were last tuned for (written by mq_levelgen tune).\n";
    char line[96];
    std::snprintf(line, sizeof line, "player %s %g %g\n", r.player.c_str(), r.aimSigmaDegrees,
                  r.carelessShare);
    out << line << "frames";
    for (const auto& [w, h] : r.frames) out << ' ' << w << 'x' << h;
    out << "\ntries " << r.tries << " from " << r.seedBase << "\n";
    return out.str();
}

bool readTuningRecord(const std::string& path, TuningRecord* r) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    bool player = false, frames = false, tries = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "player") {
            player =
                static_cast<bool>(fields >> r->player >> r->aimSigmaDegrees >> r->carelessShare);
        } else if (key == "frames") {
            // Frames already in the record would otherwise stay in front of the ones read here.
            r->frames.clear();
            std::string frame;
            while (fields >> frame) {
                int w = 0, h = 0;
                char x = 0;
                std::istringstream size(frame);
                // "576x1024" reads as 576, the letter x and 1024; one malformed frame fails the
                // whole read.
                if (!(size >> w >> x >> h) || x != 'x') return false;
                r->frames.emplace_back(w, h);
            }
            frames = !r->frames.empty();
        } else if (key == "tries") {
            std::string from;
            tries = static_cast<bool>(fields >> r->tries >> from >> r->seedBase) && from == "from";
        }
    }
    // On false, r may already hold some of the file's values.
    return player && frames && tries;
}
