#include "device/sdl/sdl_signals.h"

#include <csignal>

namespace tvq::sdl_signals {

namespace {

volatile std::sig_atomic_t g_endRequested = 0;

extern "C" void RequestEnd(int) {
    g_endRequested = 1;
}

bool g_installed = false;
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};
struct sigaction g_previousHup {};
struct sigaction g_previousPipe {};

}  // namespace

void Install() {
    if (g_installed) return;
    struct sigaction action {};
    action.sa_handler = &RequestEnd;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &g_previousInt);
    sigaction(SIGTERM, &action, &g_previousTerm);
    sigaction(SIGHUP, &action, &g_previousHup);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &g_previousPipe);
    g_installed = true;
}

bool EndRequested() {
    return g_endRequested != 0;
}

void Restore() {
    if (!g_installed) return;
    sigaction(SIGINT, &g_previousInt, nullptr);
    sigaction(SIGTERM, &g_previousTerm, nullptr);
    sigaction(SIGHUP, &g_previousHup, nullptr);
    sigaction(SIGPIPE, &g_previousPipe, nullptr);
    g_installed = false;
}

}  // namespace tvq::sdl_signals
