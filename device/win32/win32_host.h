// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/command_line.h"
#include "device/machine/host.h"
#include "device/win32/wave_beeper.h"

namespace tvq {

// The native Windows host: one window of our own class (per-monitor DPI aware, through the
// application manifest), opened at the largest whole scale that fits the monitor's work area
// with its frame (StartScale), the picture drawn nearest-neighbour at FitPicture's place (a
// whole scale or a sharp fraction) with black bars; keys by their scan codes,
// text from WM_CHAR; waveOut for the beep; the window's title and the clipboard.
//
// Alt+Enter and F11 switch between the window and a borderless popup over the whole monitor
// the window is on (the display's mode unchanged); Escape leaves it; the window's placement
// comes back as it was. The program never sees these keys.
//
// Ends: the close button, Alt+F4 and log-off end the program like E (status 0); a window
// destroyed by anything but Exit ends it with one line and status 1.
class Win32Host final : public Host {
public:
    explicit Win32Host(const StartOptions& options = {});
    Win32Host(const Win32Host&) = delete;
    Win32Host& operator=(const Win32Host&) = delete;
    ~Win32Host() override;

    bool Open(std::string& error) override;
    void PumpEvents(HostInput& input) override;
    void WaitForEvents(int timeout_ms) override;
    // Every reason to wake is a message: the wait needs no bound.
    int IdleWaitLimit_ms() const override { return kNoWaitLimit; }
    void Sleep(int duration_ms) override;
    std::uint64_t Now_ms() override;
    double LocalSecondsOfDay() override;
    void Present(const std::uint32_t* argb) override;
    int FrameInterval_ms() const override { return frameInterval_ms_; }
    void Beep() override;
    std::uint64_t Tick(std::uint64_t now_ms) override;
    void HideCursor() override;
    void SetTitle(std::string_view title) override;
    void CopyToClipboard(std::string_view text) override;
    [[noreturn]] void Exit(int status) override;

    // The window procedure's way in (a static function cannot reach the members).
    // From the window's creation on (window_ is still unset while CreateWindowEx runs).
    void Attach(void* window) { window_ = window; }
    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

private:
    void Fit(const void* suggestedRect);
    void Paint(void* dc) const;
    void KeyMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    void MouseMessage(std::uintptr_t wParam, std::intptr_t lParam);
    void CharMessage(std::uintptr_t wParam);
    // Ctrl+V: the clipboard's text is pasted (silently when it is not a colour).
    void PasteClipboard();
    // True when the key was one of the window's own (Alt+Enter, F11, Escape in full screen).
    bool TakeWindowKey(bool down, unsigned virtualKey, std::intptr_t lParam);
    void SetFullScreen(bool on);
    // Button changes seen while no pump was under way, handed on at the next.
    void ReportPendingButtons(HostInput& input);
    void Shutdown();
    void ShowTitle();

    void* window_ = nullptr;        // HWND
    void* dc_ = nullptr;            // HDC: the window's own, valid while the window is
    void* highResTimer_ = nullptr;  // for timed waits: 1 ms accuracy, where Windows has one
    HostInput* input_ = nullptr;    // while pumping
    // What happened while no pump was under way, or must wait for the pump's end.
    bool redrawPending_ = false;
    bool focusLostPending_ = false;
    bool closeRequested_ = false;
    bool destroyed_ = false;  // the window went without Exit
    bool exiting_ = false;
    bool hideCursor_ = false;
    StartOptions options_{};
    int buttons_ = 0;  // as last reported
    // The buttons' latest state when it changed outside a pump, or -1.
    int pendingButtons_ = -1;
    bool fullScreen_ = false;
    // The window's placement (WINDOWPLACEMENT) and style before full screen.
    std::vector<unsigned char> placement_{};
    std::uint32_t windowStyle_ = 0;
    std::uint32_t takenKeys_ = 0;  // bits of the window's keys held down: 1 Enter, 2 F11, 4 Esc
    bool fakeCtrlHeld_ = false;    // AltGr's left Ctrl, filtered out
    char16_t highSurrogate_ = 0;
    int frameInterval_ms_ = 16;
    std::int64_t counterFrequency_hz_ = 1;
    // A raised system timer resolution, for the pause's short sleeps only.
    bool periodRaised_ = false;
    std::uint64_t lastSleep_ms_ = 0;
    // The latest title, and whether it waits for its turn (SetTitle).
    std::wstring title_{};
    bool titlePending_ = false;
    // The titles' bucket: one may be shown once the clock is an interval past this.
    std::uint64_t titleCredit_ms_ = 0;
    std::vector<std::uint32_t> frame_ =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    WaveBeeper beeper_{};
};

}  // namespace tvq
