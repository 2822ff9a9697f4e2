/*
 * Redraws one status line on stderr in place and wipes it when finished or destroyed; shown_ tells
 * finish whether there is a line to wipe.
 */
#include "headless/progress_counter.h"

#include <unistd.h>

#include <cstdio>

ProgressCounter::ProgressCounter(std::string what, std::size_t total, std::string unit)
    : what_(std::move(what)),
      total_(total),
      unit_(std::move(unit)),
      terminal_(isatty(STDERR_FILENO) == 1) {}

ProgressCounter::~ProgressCounter() {
    finish();
}

void ProgressCounter::show(std::size_t done) {
    if (!terminal_ || total_ == 0) return;
    // Multiplied before dividing, in whole numbers: 120 of 1800 gives 6.
    const int percent = static_cast<int>(100 * done / total_);
    // Redrawn at each whole percent and at the end, not at every step of a fast run.
    if (percent == lastPercent_ && done != total_) return;
    lastPercent_ = percent;
    std::fprintf(stderr, "\r%s: %zu/%zu %s (%d %%)", what_.c_str(), done, total_, unit_.c_str(),
                 percent);
    std::fflush(stderr);
    shown_ = true;
}

void ProgressCounter::finish() {
    if (!shown_) return;
    // Back to the first column, then the terminal code that erases to the line's end.
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}
