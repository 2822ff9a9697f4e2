#pragma once

#include <string>
#include <utility>
#include <vector>

// What the levels were last tuned for, written by `tune` beside the description: the player model
// and its parameters, the frames, the tries a frame and the first seed. The suite's band check
// reads it: levels tuned for another player or at other frames are not held to the human curve.
struct TuningRecord {
    std::string player;
    double aimSigmaDegrees = 0;
    double carelessShare = 0;
    std::vector<std::pair<int, int>> frames;
    int tries = 0;
    unsigned seedBase = 0;
};

// "player human 1 0.05\nframes 576x1024 473x1024 768x1024\ntries 16 from 1\n", after a comment.
std::string tuningRecordText(const TuningRecord& record);
// False when the file is missing or does not read as a record.
bool readTuningRecord(const std::string& path, TuningRecord* record);
