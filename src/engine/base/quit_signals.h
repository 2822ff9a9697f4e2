#pragma once

namespace eng {

// SIGINT, SIGTERM, SIGHUP (the terminal closed) and SIGPIPE (the log written to a pipe that
// was closed) as a request to quit: the main loop ends at its next frame and the game leaves the
// way it does when the window is closed (saving what is unsaved). A second signal before that
// ends the process at once, as without the handler, but for SIGPIPE: once the pipe is broken,
// writes to it fail without ending the game, even after uninstall(), so the way out finishes.
namespace quit_signals {

void install();
// Puts the default actions back and forgets a request.
void uninstall();
bool requested();

}  // namespace quit_signals
}  // namespace eng
