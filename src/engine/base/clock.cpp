/*
 * Serves engine time from either a hand-advanced counter or the steady clock measured from
 * g_realStart, and calendar time separately from the system clock or an installed replacement.
 * Mode changes and resets restart both engine time sources together.
 */
#include "engine/base/clock.h"

#include <chrono>

namespace eng {
namespace {

ClockMode g_mode = ClockMode::Simulated;
double g_simulated = 0;
std::chrono::steady_clock::time_point g_realStart = std::chrono::steady_clock::now();
std::function<std::int64_t()> g_calendar;

}  // namespace

double clockNow() {
    if (g_mode == ClockMode::Simulated) return g_simulated;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_realStart).count();
}

void setClockMode(ClockMode mode) {
    g_mode = mode;
    g_simulated = 0;
    g_realStart = std::chrono::steady_clock::now();
}

void advanceClock(double seconds) {
    // Zero, negative and NaN steps fail this test, so simulated time never runs backwards here.
    if (seconds > 0) g_simulated += seconds;
}

void resetClock() {
    g_simulated = 0;
    g_realStart = std::chrono::steady_clock::now();
}

void startSimulatedClockAt(double seconds) {
    // In real mode the call does nothing, and a negative start is ignored.
    if (g_mode == ClockMode::Simulated && seconds >= 0) g_simulated = seconds;
}

std::int64_t calendarSeconds() {
    if (g_calendar) return g_calendar();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void setCalendarClock(std::function<std::int64_t()> clock) {
    g_calendar = std::move(clock);
}

}  // namespace eng
