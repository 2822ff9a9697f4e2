#include "engine/base/clock.h"

#include <chrono>

namespace eng {
namespace {

ClockMode g_mode = ClockMode::Simulated;
double g_simulated = 0;
std::chrono::steady_clock::time_point g_realStart = std::chrono::steady_clock::now();

}  // namespace

double clockNow() {
    if (g_mode == ClockMode::Simulated) return g_simulated;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_realStart).count();
}

ClockMode clockMode() {
    return g_mode;
}

void setClockMode(ClockMode mode) {
    g_mode = mode;
    g_simulated = 0;
    g_realStart = std::chrono::steady_clock::now();
}

void advanceClock(double seconds) {
    if (seconds > 0) g_simulated += seconds;
}

void resetClock() {
    g_simulated = 0;
    g_realStart = std::chrono::steady_clock::now();
}

void startSimulatedClockAt(double seconds) {
    if (g_mode == ClockMode::Simulated && seconds >= 0) g_simulated = seconds;
}

}  // namespace eng
