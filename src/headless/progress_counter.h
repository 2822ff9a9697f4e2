#pragma once

#include <cstddef>
#include <string>

// A counter of work done for long runs, redrawn in place on stderr ("autoplay: 120/1800 tries")
// when stderr is a terminal, and silent otherwise, so that logs and pipes stay clean.
class ProgressCounter {
  public:
    ProgressCounter(std::string what, std::size_t total, std::string unit);
    ~ProgressCounter();

    void show(std::size_t done);
    // Clears the counter's line.
    void finish();

  private:
    std::string what_;
    std::size_t total_;
    std::string unit_;
    bool terminal_;
    bool shown_ = false;
    int lastPercent_ = -1;
};
