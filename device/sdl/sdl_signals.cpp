// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/sdl_signals.h"

#include <SDL.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "device/machine/program_name.h"

namespace tvq::sdl_signals {

namespace {

// How long the watching thread gives the program to end on its own after a signal.
constexpr std::time_t kGrace_s = 1;

volatile std::sig_atomic_t g_endRequested = 0;
// The main thread has seen the request (and so is on its way out).
std::atomic<bool> g_endTaken{false};
std::atomic<bool> g_hostAlive{false};
std::atomic<unsigned> g_hostGeneration{0};
std::atomic<bool> g_windowShown{false};
// The signals are blocked in the process's threads; false again in a child of fork.
std::atomic<bool> g_blockedHere{false};
// The watching thread runs in this process; false in a child of fork, where it is not.
std::atomic<bool> g_watcherHere{false};
bool g_watcherStarted = false;

// Held while pushing, so that SDL's queue does not go away under the push.
std::mutex g_pushLock;
bool g_eventsReady = false;

struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};
struct sigaction g_previousHup {};
struct sigaction g_previousPipe {};

sigset_t TerminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// Where the signals are not blocked (a child of fork), they arrive here.
extern "C" void RequestEnd(int) {
    g_endRequested = 1;
}

extern "C" void UnblockInChild() {
    g_watcherHere = false;
    g_blockedHere = false;
    const sigset_t set = TerminationSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// With no host any more, a signal does what it did before Install.
void Redeliver(int signal) {
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal);
    pthread_sigmask(SIG_BLOCK, &one, nullptr);
}

// The program did not end in time: most likely SDL waits for a window that is never mapped,
// where no event can reach it.
[[noreturn]] void EndFromHere() {
    if (!g_windowShown) {
        // Written as it stands: the main thread may hold any lock, the allocator's too.
        static constexpr char kRest[] =
            ": cannot open the 640x480 window: the desktop never showed it\n";
        ssize_t written = write(STDERR_FILENO, kProgramName, sizeof kProgramName - 1);
        written = write(STDERR_FILENO, kRest, sizeof kRest - 1);
        static_cast<void>(written);
        std::_Exit(1);
    }
    std::_Exit(0);
}

void Watch() {
    const sigset_t set = TerminationSignals();
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) continue;
        if (!g_hostAlive) {
            Redeliver(signal);
            continue;
        }
        const unsigned generation = g_hostGeneration;
        g_endRequested = 1;
        {
            const std::lock_guard<std::mutex> lock(g_pushLock);
            if (g_eventsReady) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        }
        timespec grace{kGrace_s, 0};
        while (nanosleep(&grace, &grace) != 0 && errno == EINTR) {
        }
        if (g_hostAlive && !g_endTaken && g_hostGeneration == generation) EndFromHere();
    }
}

extern "C" void* WatchThread(void*) {
    Watch();
    return nullptr;
}

}  // namespace

void Install() {
    if (g_hostAlive) return;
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
    g_endRequested = 0;
    g_endTaken = false;
    g_windowShown = false;
    ++g_hostGeneration;
    g_hostAlive = true;
}

void BlockInProcess() {
    if (g_blockedHere) return;
    // Once a process: the mask stays, and the thread serves every host.
    const sigset_t set = TerminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    pthread_atfork(nullptr, nullptr, &UnblockInChild);
    g_blockedHere = true;
}

void StartWatching() {
    if (g_watcherStarted || !g_blockedHere) return;
    g_watcherStarted = true;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread{};
    g_watcherHere = pthread_create(&thread, &attributes, &WatchThread, nullptr) == 0;
    pthread_attr_destroy(&attributes);
}

void Restore() {
    if (!g_hostAlive) return;
    SetEventsReady(false);
    g_hostAlive = false;
    sigaction(SIGINT, &g_previousInt, nullptr);
    sigaction(SIGTERM, &g_previousTerm, nullptr);
    sigaction(SIGHUP, &g_previousHup, nullptr);
    sigaction(SIGPIPE, &g_previousPipe, nullptr);
}

bool EndRequested() {
    if (g_endRequested == 0 && g_blockedHere) {
        // A signal sent to this thread alone (raise) stays pending here, where it is blocked.
        const sigset_t set = TerminationSignals();
        const timespec now{0, 0};
        if (sigtimedwait(&set, nullptr, &now) > 0) g_endRequested = 1;
    }
    if (g_endRequested == 0) return false;
    g_endTaken = true;
    return true;
}

bool WakeWaits() {
    return g_watcherHere;
}

void SetEventsReady(bool ready) {
    const std::lock_guard<std::mutex> lock(g_pushLock);
    g_eventsReady = ready;
}

void SetWindowShown(bool shown) {
    g_windowShown = shown;
}

}  // namespace tvq::sdl_signals
