// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "device/machine/program_name.h"
#include "device/posix/local_time.h"
#include "device/sdl/idle_wait.h"
#include "device/sdl/sdl_keys.h"
#include "device/sdl/sdl_signals.h"
#include "device/sdl/video_driver.h"
#include "device/sdl/wayland_probe.h"
#include "device/sdl/window_title.h"
#include "device/sdl/x11_errors.h"

namespace tvq {

namespace {

// The first words of a failure to open, which the machine prints after the program's name.
constexpr std::string_view kCannotOpen = "cannot open the 640x480 window: ";

// The host whose window is open, for the end that Xlib reports from inside its calls.
SdlHost* g_openHost = nullptr;
// The connection to the X server is gone: nothing may touch it on the way out.
bool g_connectionLost = false;

[[noreturn]] void EndOnLostConnection(const char* displayName) {
    std::fprintf(stderr, "%s: lost the connection to the display %s\n", kProgramName,
                 displayName != nullptr ? displayName : "");
    g_connectionLost = true;
    if (g_openHost != nullptr) g_openHost->Exit(1);
    std::fflush(nullptr);
    std::_Exit(1);
}

int ButtonBit(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_MIDDLE:
            return 4;
        default:
            return 0;
    }
}

int ButtonBits(Uint32 sdlState) {
    return ((sdlState & SDL_BUTTON_LMASK) != 0 ? 1 : 0) |
           ((sdlState & SDL_BUTTON_RMASK) != 0 ? 2 : 0) |
           ((sdlState & SDL_BUTTON_MMASK) != 0 ? 4 : 0);
}

}  // namespace

SdlHost::SdlHost(const StartOptions& options) : presenter_(options) {
    sdl_signals::Install();
}

SdlHost::~SdlHost() {
    Shutdown(Leaving::kHostGone);
}

bool SdlHost::Open(std::string& error) {
    // SDL's own signal handlers would turn SIGINT into a quit event; ours do that job.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // A colour mixer left open should not keep the desktop awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // An ordinary window: SDL would ask the compositor to step aside, as for a full-screen game.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, SdlPresenter::kTitle);
    NameWindowClass(kProgramName);
    // The window's surface is its own (on X11 a shared-memory image), not a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    VideoEnvironment env = ReadVideoEnvironment();
    if (AsksForSeat(env)) env.seat = ProbeWaylandSeat();
    const VideoChoice choice = ChooseVideoDriver(env);
    if (!choice.error.empty()) {
        error = std::string(kCannotOpen) + choice.error;
        return false;
    }
    if (!choice.driverHint.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.driverHint.c_str());
    // Before SDL opens the display, so that SDL's own X error handlers hand on to ours.
    g_openHost = this;
    X11Errors::Install(&EndOnLostConnection);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string(kCannotOpen) + VideoStartFailure(env, SDL_GetError());
        return false;
    }
    videoInited_ = true;
    // X events that SDL turns into no event of its own (the window manager's frame extents,
    // another client destroying the window) must end a wait too.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    sdl_signals::SetEventsReady(true);
    sdl_signals::StartWatching();
    if (!presenter_.Open(error)) {
        error.insert(0, kCannotOpen);
        return false;
    }
    sdl_signals::SetWindowShown(true);
    X11Errors::Watch(presenter_.Window());
    SDL_StartTextInput();
    beeper_.Open();
    return true;
}

void SdlHost::PumpEvents(HostInput& input) {
    if (sdl_signals::EndRequested()) input.CloseRequested();
    if (!videoInited_) return;
    // Pump once, then take what is queued: SDL_PollEvent would stop at the marker that a
    // wait leaves ahead of the events it woke for, and the keys would land one pump late.
    SDL_PumpEvents();
    SDL_Event events[32];
    for (;;) {
        const int count = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (count <= 0) break;
        for (int i = 0; i < count; ++i) HandleEvent(events[i], input);
        if (count < 32) break;
    }
    if (presenter_.CheckFrame()) input.RedrawNeeded();
    // Another client destroyed the window (Xlib reported it while SDL read the events).
    if (X11Errors::WindowDestroyed()) {
        std::fprintf(stderr, "%s: the window was destroyed\n", kProgramName);
        Exit(1);
    }
}

namespace {

// Ctrl+V by the layout's V (Shift allowed), pressed, not a repeat.
bool IsPasteKey(const SDL_Event& event) {
    const SDL_Keysym& key = event.key.keysym;
    return event.type == SDL_KEYDOWN && event.key.repeat == 0 && key.sym == SDLK_v &&
           (key.mod & KMOD_CTRL) != 0 && (key.mod & (KMOD_ALT | KMOD_GUI)) == 0;
}

}  // namespace

void SdlHost::HandleEvent(const SDL_Event& event, HostInput& input) {
    switch (event.type) {
        case SDL_QUIT:
            input.CloseRequested();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) input.CloseRequested();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.FocusLost();
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) input.PointerInWindow(false);
            if (event.window.event == SDL_WINDOWEVENT_ENTER) input.PointerInWindow(true);
            presenter_.HandleWindowEvent(event.window);
            if (presenter_.NeedsRedraw()) input.RedrawNeeded();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (TakeWindowKey(event)) {
                input.RedrawNeeded();
                break;
            }
            ForwardKeyEvent(event, input);
            if (IsPasteKey(event)) {
                // After the key, which the program still reads (and ignores). Text that is
                // not a colour is let be in silence: the beep is the program's.
                char* text = SDL_GetClipboardText();
                if (text != nullptr) input.Paste(text);
                SDL_free(text);
            }
            break;
        case SDL_TEXTINPUT:
            ForwardKeyEvent(event, input);
            break;
        case SDL_MOUSEMOTION: {
            const ScreenPoint point = presenter_.MapWindowPoint(event.motion.x, event.motion.y);
            input.PointerMoved(point.x, point.y);
            // Keeps the buttons right even if a press or release went astray.
            ReportButtons(input, buttons_, ButtonBits(event.motion.state));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const ScreenPoint point = presenter_.MapWindowPoint(event.button.x, event.button.y);
            input.PointerMoved(point.x, point.y);
            const int bit = ButtonBit(event.button.button);
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (bit != 0) ReportButtons(input, buttons_, down ? buttons_ | bit : buttons_ & ~bit);
            break;
        }
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            presenter_.TexturesLost();  // the texture's contents are gone
            input.RedrawNeeded();
            break;
        default:
            break;
    }
}

bool SdlHost::TakeWindowKey(const SDL_Event& event) {
    const SDL_Keysym& key = event.key.keysym;
    const bool alt = (key.mod & KMOD_ALT) != 0;
    const bool others = (key.mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) != 0;
    const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    const bool toggle = !others && ((alt && enter) || (!alt && key.scancode == SDL_SCANCODE_F11));
    const bool leave =
        !others && !alt && key.scancode == SDL_SCANCODE_ESCAPE && presenter_.FullScreen();
    // Taken whole: the release too, or the program would see an Enter or F11 come up that
    // never went down (the releases of a key it has seen go down still reach it).
    const auto code = static_cast<std::size_t>(key.scancode);
    if (code >= takenKeys_.size()) return false;
    if (event.type == SDL_KEYUP) {
        const bool taken = takenKeys_.test(code);
        takenKeys_.reset(code);
        return taken;
    }
    if (!toggle && !leave) return false;
    takenKeys_.set(code);
    if (event.key.repeat != 0) return true;
    presenter_.SetFullScreen(toggle ? !presenter_.FullScreen() : false);
    return true;
}

int SdlHost::IdleWaitLimit_ms() const {
    // Before the window, nothing could end an SDL wait.
    if (!videoInited_) return kIdleWait_ms;
    const char* driver = SDL_GetCurrentVideoDriver();
    return SdlIdleWaitLimit_ms(driver != nullptr ? driver : "", sdl_signals::WakeWaits());
}

void SdlHost::WaitForEvents(int timeout_ms) {
    if (timeout_ms == 0 || timeout_ms < kNoWaitLimit) return;
    if (!videoInited_) {
        SDL_Delay(static_cast<Uint32>(timeout_ms > 0 ? timeout_ms : kIdleWait_ms));
        return;
    }
    SDL_WaitEventTimeout(nullptr, timeout_ms);
}

void SdlHost::Sleep(int duration_ms) {
    SDL_Delay(static_cast<Uint32>(std::max(0, duration_ms)));
}

std::uint64_t SdlHost::Now_ms() {
    return SDL_GetTicks64();
}

double SdlHost::LocalSecondsOfDay() {
    return PosixLocalSecondsOfDay();
}

void SdlHost::Present(const std::uint32_t* argb) {
    presenter_.Present(argb);
}

void SdlHost::Beep() {
    beeper_.Beep();
}

// The beeper keeps its audio device on a thread of its own (sdl_beeper.h): nothing is due here.
std::uint64_t SdlHost::Tick(std::uint64_t) {
    return kNever_ms;
}

void SdlHost::HideCursor() {
    if (videoInited_) SDL_ShowCursor(SDL_DISABLE);
}

void SdlHost::SetTitle(std::string_view title) {
    SetWindowTitleUtf8(presenter_.Window(), title);
}

void SdlHost::CopyToClipboard(std::string_view text) {
    if (videoInited_) SDL_SetClipboardText(std::string(text).c_str());
}

// Cleans up the host, then leaves at once. The process's exit-time work is skipped on
// purpose: nothing of ours needs it, and by then SDL has unloaded the libraries it opened at
// run time (X11 input methods, audio back-ends), whose never-freed caches a leak checker
// would otherwise report as ours.
void SdlHost::Exit(int status) {
    std::fflush(nullptr);
    Shutdown(Leaving::kProcessEnds);
    std::_Exit(status);
}

void SdlHost::Shutdown(Leaving leaving) {
    sdl_signals::SetEventsReady(false);
    const bool processEnds = leaving == Leaving::kProcessEnds;
    // A tone ends with the process: closing the device may wait for the sound server.
    if (processEnds) {
        beeper_.Abandon();
    } else {
        beeper_.Close();
    }
    // With the X connection gone, SDL's video shutdown would only run into it again; the
    // server has let go of the window already. SDL destroying a window that another client
    // destroyed waits for an event about it that may never come (under a window manager).
    // A renderer's teardown (a GL driver's threads) takes 13 - 17 ms, and at the process's end
    // the display server frees the window and all of it with the connection anyway.
    const bool windowGone = g_connectionLost || X11Errors::WindowDestroyed();
    if (!windowGone && !(processEnds && presenter_.Renderer() != nullptr)) {
        presenter_.Close();
        if (videoInited_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            videoInited_ = false;
        }
        if (!beeper_.LeftAudioUp()) SDL_Quit();
    }
    if (g_openHost == this) g_openHost = nullptr;
    // At the process's end a second signal meanwhile changes nothing.
    if (!processEnds) sdl_signals::Restore();
}

}  // namespace tvq
