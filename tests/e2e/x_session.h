#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tvq::e2e {

// One RGB picture grabbed from the X server.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row-major
    std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
    bool WritePng(const std::string& path) const;
};

// A private Xvfb server for one test: started on a free display, stopped with the test.
class XvfbServer {
public:
    XvfbServer(int width, int height);
    XvfbServer() = default;  // no server at all
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Ok() const { return pid_ > 0 && !display_.empty(); }
    // Stops the server now, as if the display went away (the destructor does it otherwise).
    void Stop();
    const std::string& Display() const { return display_; }  // ":NN"

    // Runs a program with DISPLAY set, waits for it; returns its standard output.
    std::string Run(const std::vector<std::string>& argv, int* status = nullptr) const;
    // xdotool with the given arguments.
    std::string Xdotool(const std::vector<std::string>& args) const;

    // Window contents, through Xlib.
    Picture Grab(unsigned long window) const;
    // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
    void RequestClose(unsigned long window) const;
    // True when the X cursor over the screen is entirely transparent.
    bool CursorInvisible() const;

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The program under test, started inside an XvfbServer with its output captured.
class ProgramUnderTest {
public:
    ProgramUnderTest(const XvfbServer& server, const std::string& path,
                     const std::map<std::string, std::string>& extraEnvironment = {});
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    // The window id, waiting up to timeout for it to be mapped; 0 if it never appears.
    unsigned long WaitForWindow(double timeout_s);
    // Waits for the process to end; false on timeout. Fills exit status and output.
    bool WaitForExit(double timeout_s, int* exitStatus);
    bool Running();
    std::string Output() const;  // everything printed on stdout and stderr
    pid_t Pid() const { return pid_; }

private:
    const XvfbServer& server_;
    pid_t pid_ = -1;
    std::string outputPath_;
    bool reaped_ = false;
    int status_ = 0;
};

}  // namespace tvq::e2e
