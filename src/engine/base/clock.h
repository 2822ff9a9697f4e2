#pragma once

#include <cstdint>
#include <functional>

namespace eng {

// The engine clock, in seconds. Headless it is simulated: it stands still until the director's
// main loop advances it by each frame's step, so a headless run repeats exactly. In a window it is
// the real monotonic clock. Game logic asks this clock, never the system's.
enum class ClockMode { Simulated, Real };

double clockNow();
// Switching mode restarts the clock at 0.
void setClockMode(ClockMode mode);
// Moves the simulated clock on by `seconds` (ignored by the real clock).
void advanceClock(double seconds);
// Puts the simulated clock back to 0 (tests).
void resetClock();
// Sets the simulated clock to `seconds` (ignored by the real clock). A headless run starts its
// clock at a time of its own, so that what the game draws from the clock differs from run to run
// as on a device, and still repeats for the same start.
void startSimulatedClockAt(double seconds);

// The calendar clock, whole seconds since 1970: for the age of files that outlive a run (the
// remote settings' cache), never for game logic. A test puts a clock of its own in its place
// (an empty function puts the system's back).
std::int64_t calendarSeconds();
void setCalendarClock(std::function<std::int64_t()> clock);

}  // namespace eng
