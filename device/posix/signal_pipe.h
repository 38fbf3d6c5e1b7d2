// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>

namespace tvq::signal_pipe {

// Signals as readable bytes, for a host that waits in poll(): each signal handed to Install
// writes its number into a non-blocking pipe (the self-pipe), so a wait on ReadEnd() ends at
// once and the signal is acted on in the program's own thread, outside any handler. Set up
// once a process, in main, before anything starts another thread; SIGPIPE is ignored with
// it, so a line written into a closed pipe cannot change the exit status.
bool Install(std::initializer_list<int> signals);

// The pipe's end to poll for POLLIN; -1 before Install.
int ReadEnd();

// What came since the last call, as a set of signal numbers below 64 (bit n: signal n).
unsigned long long Take();

// Puts `signal` back to its default action and raises it (SIGTSTP: the process stops here),
// then takes it over again once the process runs on.
void RaiseDefault(int signal);

}  // namespace tvq::signal_pipe
