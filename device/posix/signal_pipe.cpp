// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/posix/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tvq::signal_pipe {

namespace {

// Turns signals into bytes in a pipe that the program can poll. Install makes the pipe, then sets
// Note as the handler, which writes each signal's number; Take drains them into one set. The two
// descriptors are process-wide and stay open once made.
int g_read = -1;
int g_write = -1;

extern "C" void Note(int signal) {
    // errno is put back because the interrupted code may be about to read its own.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a wake-up; the signal's byte can go.
    ssize_t written = write(g_write, &byte, 1);
    static_cast<void>(written);
    errno = saved;
}

void Catch(int signal) {
    struct sigaction action {};
    action.sa_handler = &Note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

bool Install(std::initializer_list<int> signals) {
    if (g_read < 0) {
        int ends[2] = {-1, -1};
        // Non-blocking at both ends: Note must not stall on a full pipe, and Take ends its loop
        // when a read finds nothing.
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        g_read = ends[0];
        g_write = ends[1];
    }
    for (const int signal : signals) Catch(signal);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    return true;
}

int ReadEnd() {
    return g_read;
}

unsigned long long Take() {
    unsigned long long set = 0;
    if (g_read < 0) return set;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t count = read(g_read, bytes, sizeof bytes);
        if (count <= 0) break;
        for (ssize_t i = 0; i < count; ++i) {
            if (bytes[i] < 64) set |= 1ull << bytes[i];
        }
    }
    return set;
}

void RaiseDefault(int signal) {
    struct sigaction previous {};
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, &previous);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    // A blocked signal would stay pending past raise() and then meet the restored handler instead
    // of the default action.
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal);
    sigaction(signal, &previous, nullptr);
}

}  // namespace tvq::signal_pipe
