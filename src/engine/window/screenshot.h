#pragma once

#include <string>

namespace eng {

// Runs `frames` frames of the director (at least one) at 1/60 s each with no display, draws the
// last one with the software renderer at the director's frame size and writes it as a PNG. The
// clock is whatever the caller set (simulated for a repeatable picture). False (logged) when the
// file cannot be written; an ended director still gets its running scene drawn.
bool takeScreenshot(const std::string& path, int frames = 1);

}  // namespace eng
