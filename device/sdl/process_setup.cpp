// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/process_setup.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "device/posix/environment.h"
#include "device/sdl/sdl_signals.h"

namespace tvq {

namespace {

extern "C" void DropWaylandLog(const char*, va_list) {}

// SDL's own messages (SDL_Log, and its complaints about drivers it tries) are kept from
// standard error unless TVQ_VERBOSE=1 asks for them.
extern "C" void SdlLog(void*, int, SDL_LogPriority, const char* message) {
    std::fprintf(stderr, "SDL: %s\n", message);
}
extern "C" void DropSdlLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

void PrepareProcess() {
    MakeStandardStreamsSane();
    PrepareLibraries();
    sdl_signals::BlockInProcess();
}

void MakeStandardStreamsSane() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        // The lowest free number: this one, as those below it are open.
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

void PrepareLibraries() {
    // Xlib's own input method, which composes nothing and talks to no server.
    setenv("XMODIFIERS", "@im=none", 1);
    // SDL picks a D-Bus method from these: fcitx when named, else ibus at the address named
    // (read as a file holding it; this one holds none). SDL then runs without one.
    setenv("SDL_IM_MODULE", "none", 1);
    setenv("IBUS_ADDRESS", "/dev/null", 1);
    // An address of no known kind: libdbus fails at once where it would launch a bus.
    if (EnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").empty())
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    wl_log_set_handler_client(&DropWaylandLog);
    SDL_LogSetOutputFunction(EnvironmentVariable("TVQ_VERBOSE") == "1" ? &SdlLog : &DropSdlLog,
                             nullptr);
}

}  // namespace tvq
