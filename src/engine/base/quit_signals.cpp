#include "engine/base/quit_signals.h"

#include <signal.h>

namespace eng::quit_signals {

namespace {

// Interrupt, terminate, the terminal hung up, and a write to a pipe that no one reads (the log
// piped into a program that has ended).
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile sig_atomic_t quitRequested = 0;
volatile sig_atomic_t pipeBroken = 0;

void setAction(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void onSignal(int signal) {
    quitRequested = 1;
    // The next one is not caught. A broken pipe stays broken, though: what the game writes on
    // its way out (the log) must not end it before the store is flushed, so later writes to it
    // fail quietly instead.
    if (signal == SIGPIPE) pipeBroken = 1;
    setAction(signal, signal == SIGPIPE ? SIG_IGN : SIG_DFL);
}

}  // namespace

void install() {
    quitRequested = 0;
    pipeBroken = 0;
    for (int signal : kSignals) setAction(signal, onSignal);
}

void uninstall() {
    for (int signal : kSignals)
        setAction(signal, signal == SIGPIPE && pipeBroken ? SIG_IGN : SIG_DFL);
    quitRequested = 0;
}

bool requested() {
    return quitRequested != 0;
}

}  // namespace eng::quit_signals
