#include "engine/base/quit_signals.h"

#include <signal.h>

namespace eng::quit_signals {

namespace {

volatile sig_atomic_t quitRequested = 0;

void onSignal(int signal) {
    quitRequested = 1;
    // The next one is not caught.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

void install() {
    quitRequested = 0;
    setHandler(onSignal);
}

void uninstall() {
    setHandler(SIG_DFL);
    quitRequested = 0;
}

bool requested() {
    return quitRequested != 0;
}

}  // namespace eng::quit_signals
