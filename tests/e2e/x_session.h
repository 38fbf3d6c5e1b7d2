// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/picture.h"
#include "support/xvfb.h"

// Xlib's display, declared as Xlib does, so that includers need not take Xlib's macros.
struct _XDisplay;

namespace tvq::e2e {

struct CloseXDisplay {
    void operator()(_XDisplay* display) const;
};
using XConnection = std::unique_ptr<_XDisplay, CloseXDisplay>;

// A connection of the test's own to an X server; null when the server does not answer. X
// errors are ignored: a window can vanish between finding and reading it (the program
// replaces it, or has just ended), and a read of it then simply comes back empty.
XConnection ConnectTo(const std::string& display);

// Window contents through a connection; empty when the window is gone.
Picture GrabWindow(_XDisplay* display, unsigned long window);

// A private Xvfb server and what the tests do on it.
class XvfbServer : public Xvfb {
public:
    using Xvfb::Xvfb;

    // Runs a program with DISPLAY set, waits for it; returns its standard output.
    std::string Run(const std::vector<std::string>& argv, int* status = nullptr) const;
    // xdotool with the given arguments.
    std::string Xdotool(const std::vector<std::string>& args) const;
    // The visible window whose title starts with the program's name (the mixed colour
    // follows it), or 0.
    unsigned long ProgramWindow() const;

    // Window contents, through Xlib.
    Picture Grab(unsigned long window) const;
    // One long of a client message: the atom of that name, or (no name) the number.
    struct ClientDatum {
        std::string atom;
        long number = 0;
    };
    // Sends a 32-bit client message of `type` about `window` with `data`: to the window
    // itself, or (toWindowManager) to the root window, where the window manager hears it.
    void SendClientMessage(unsigned long window, const std::string& type,
                           const std::vector<ClientDatum>& data, bool toWindowManager) const;
    // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
    void RequestClose(unsigned long window) const;
    // True when the X cursor over the screen is entirely transparent.
    bool CursorInvisible() const;
};

// The program under test, started inside an XvfbServer with its output captured.
class ProgramUnderTest {
public:
    ProgramUnderTest(const XvfbServer& server, const std::string& path,
                     const std::map<std::string, std::string>& extraEnvironment = {},
                     const std::vector<std::string>& arguments = {});
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    // The window id, waiting up to timeout for it to be mapped; 0 if it never appears.
    unsigned long WaitForWindow(double timeout_s);
    // The same, the window focused.
    unsigned long WaitForFocusedWindow(double timeout_s);
    // Waits for the process to end; false on timeout. Fills exit status and output.
    bool WaitForExit(double timeout_s, int* exitStatus) {
        return process_.WaitForExit(timeout_s, exitStatus);
    }
    bool Running() { return process_.Running(); }
    std::string Output() const { return output_.Text(); }  // all it printed, on both streams
    pid_t Pid() const { return process_.Pid(); }

private:
    const XvfbServer& server_;
    TemporaryFile output_{"tvq-e2e-output"};
    ChildProcess process_;
};

// Maps a small window and waits up to a second for the window manager to frame it.
bool ManagesANewWindow(const XvfbServer& server);

// A helper program (compositor, window manager) that runs for the test, output to a file
// ("": none). Its own children (weston's shell, keyboard) end with it, and it ends even if
// the test dies.
ChildProcess Background(const std::vector<std::string>& argv,
                        const std::map<std::string, std::string>& env, const std::string& logPath);

// Openbox on `server` (`arguments` after its own, output to logPath), waited for until it
// frames a new window, since it drops map requests that come while it starts (SDL would then
// wait for its window's mapping for ever); `ready` says whether it did within 30 s.
ChildProcess StartOpenbox(const XvfbServer& server, const std::string& logPath,
                          const std::vector<std::string>& arguments, bool* ready);

}  // namespace tvq::e2e
