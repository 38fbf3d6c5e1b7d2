// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "device/machine/command_line.h"
#include "device/machine/host.h"
#include "device/sdl/sdl_beeper.h"
#include "device/sdl/sdl_presenter.h"

namespace tvq {

// The desktop host: an SDL2 window on X11 or Wayland, its events, SDL audio for the beep,
// and the desktop's ways out (closing the window, SIGINT, SIGTERM and SIGHUP end the program
// like E, sdl_signals.h; no display, a lost connection to it, or a window destroyed by another
// client end it with one line and status 1; SIGPIPE is ignored). Alt+Enter and F11 switch
// between the window and the desktop's full screen, Escape leaves it. An idle wait has no bound
// (idle_wait.h): every reason to wake arrives as an SDL event.
class SdlHost final : public Host {
public:
    // The signals are taken over at once, before SDL starts any thread, so that a signal
    // during start-up ends the program in the same orderly way.
    explicit SdlHost(const StartOptions& options = {});
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;
    ~SdlHost() override;

    bool Open(std::string& error) override;
    void PumpEvents(HostInput& input) override;
    void WaitForEvents(int timeout_ms) override;
    void Sleep(int duration_ms) override;
    std::uint64_t Now_ms() override;
    double LocalSecondsOfDay() override;
    int IdleWaitLimit_ms() const override;
    void Present(const std::uint32_t* argb) override;
    int FrameInterval_ms() const override { return presenter_.FrameInterval_ms(); }
    void Beep() override;
    std::uint64_t Tick(std::uint64_t now_ms) override;
    void HideCursor() override;
    void SetTitle(std::string_view title) override;
    void CopyToClipboard(std::string_view text) override;
    [[noreturn]] void Exit(int status) override;

    SdlPresenter& Presenter() { return presenter_; }
    const SdlPresenter& Presenter() const { return presenter_; }
    const SdlBeeper& Beeper() const { return beeper_; }

private:
    void HandleEvent(const SDL_Event& event, HostInput& input);
    // Alt+Enter and F11 switch between the window and full screen, Escape leaves full
    // screen: the window's keys, which the program never sees. True when `event` was one.
    bool TakeWindowKey(const SDL_Event& event);
    enum class Leaving {
        kHostGone,     // the signals act as before the host again
        kProcessEnds,  // std::_Exit follows
    };
    // Closes what Open opened.
    void Shutdown(Leaving leaving);

    SdlPresenter presenter_;
    SdlBeeper beeper_{};
    int buttons_ = 0;                             // as last reported to the machine
    std::bitset<SDL_NUM_SCANCODES> takenKeys_{};  // window keys held down, kept from the program
    bool videoInited_ = false;
};

}  // namespace tvq
