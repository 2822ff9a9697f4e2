#pragma once

namespace eng {

// SIGINT and SIGTERM as a request to quit: the main loop ends at its next frame and the game
// leaves the way it does when the window is closed (saving what is unsaved). A second signal
// before that ends the process at once, as without the handler.
namespace quit_signals {

void install();
// Puts the default actions back and forgets a request.
void uninstall();
bool requested();

}  // namespace quit_signals
}  // namespace eng
