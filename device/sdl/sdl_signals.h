// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

namespace tvq {

// The desktop's signals: SIGINT, SIGTERM and SIGHUP end the program as closing the window
// does; SIGPIPE is ignored, so a line written into a closed pipe cannot change the exit
// status.
//
// The three are blocked in the process's first thread, before SDL starts, so that every
// thread started afterwards blocks them too; one small thread of ours takes them with
// sigwait() and pushes SDL_QUIT, which ends a wait without a bound at once. A child of fork()
// has no such thread: there they are unblocked again, and a handler asks for the end at the
// next pump (the child's waits keep their bound, see WakeWaits).
namespace sdl_signals {

// Blocks the three in the calling thread, so that every thread started afterwards blocks
// them too, and unblocks them again in a child of fork(). Once a process, from main while
// it has one thread (PrepareProcess, process_setup.h); without it the signals are not
// watched and waits keep their bound.
void BlockInProcess();
// The host takes the signals (the handlers above); the watching thread aside. Again after
// Restore.
void Install();
// Starts the watching thread, once a process. Called once SDL's video has started and before
// the window is shown: a process with a second thread pays for locking in every stdio call, and
// Xlib's start-up reads its compose table a character at a time (about 6 ms more to the first
// frame). Until then a signal waits, blocked, for the next pump.
void StartWatching();
// Acts as before Install again: the host is gone.
void Restore();

// A termination signal came (also one raised in this thread alone): the caller ends the
// program.
bool EndRequested();
// Whether a termination signal wakes a waiting SDL_WaitEvent: the watching thread runs in
// this process (not in a child of fork).
bool WakeWaits();

// SDL's event queue is up (true) or about to go (false): only while it is up does a signal
// push SDL_QUIT.
void SetEventsReady(bool ready);
// The window has been shown. A signal that EndRequested has not reported a second later
// (SDL stuck waiting for a window the window manager never maps) ends the process from the
// watching thread: with status 0 once the window was shown, otherwise with the one line that
// it never came and status 1.
void SetWindowShown(bool shown);

}  // namespace sdl_signals

}  // namespace tvq
