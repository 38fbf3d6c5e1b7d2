// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/graphics_screen.h"
#include "device/machine/host.h"

namespace tvq {

// The browser host: a <canvas> of the page (web_page.js) and its events, Web Audio for the
// tone, the page's title, line and names (from the machine's reading) and clipboard. The
// program's loop never returns to the browser, so waiting and sleeping yield to it (the build
// runs with Asyncify) and events that arrive meanwhile end a wait at once. The page places the
// picture and maps the pointer onto it itself, against the canvas as it shows at that moment, so no
// geometry is kept here.
class WebHost final : public Host {
public:
    WebHost();

    bool Open(std::string& error) override;
    void PumpEvents(HostInput& input) override;
    void WaitForEvents(int timeout_ms) override;
    // Every reason to wake in a page is an event: the wait needs no bound.
    int IdleWaitLimit_ms() const override { return kNoWaitLimit; }
    void Sleep(int duration_ms) override;
    std::uint64_t Now_ms() override;
    double LocalSecondsOfDay() override;
    // The frame comes as the canvas's bytes (0xAABBGGRR words), ready for its ImageData.
    PixelOrder FramePixelOrder() const override { return PixelOrder::kAbgr; }
    void Present(const std::uint32_t* abgr) override;
    // The canvas is hidden on the black stage until the first present (web_page.js).
    bool BlackUntilFirstPresent() const override { return true; }
    int FrameInterval_ms() const override { return kFrameInterval_ms; }
    void Beep() override;
    std::uint64_t Tick(std::uint64_t) override { return kNever_ms; }
    void HideCursor() override;
    void SetTitle(std::string_view title) override;
    void ShowReading(const ScreenReading& reading) override;
    void CopyToClipboard(std::string_view text) override;
    // Blanks the canvas, offers to start again, stops listening, and never returns: the
    // program's stack stays suspended for good.
    [[noreturn]] void Exit(int status) override;

private:
    static constexpr int kFrameInterval_ms = 16;
    // The longest the program runs before it yields to the browser: a task of 50 ms or more
    // holds up input, and on a phone's slower processor 10 ms here are about 40.
    static constexpr std::uint64_t kSlice_ms = 10;

    int buttons_ = 0;
    std::uint64_t sliceStart_ms_ = 0;  // when the program last gave the browser its turn
    bool painted_ = false;             // the first picture is on the screen
};

}  // namespace tvq
