#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/host.h"
#include "device/machine/machine_screen.h"

namespace tvq {

// The browser host: a <canvas> of the page (web_page.js) and its events, Web Audio for the
// tone, the page's title and clipboard. The program's loop never returns to the browser, so
// waiting and sleeping yield to it (the build runs with Asyncify) and events that arrive
// meanwhile end a wait at once.
class WebHost final : public Host {
public:
    WebHost();

    bool Open(std::string& error) override;
    void PumpEvents(HostInput& input) override;
    void WaitForEvents(int timeout_ms) override;
    void Sleep(int duration_ms) override;
    std::uint64_t Now_ms() override;
    double LocalSecondsOfDay() override;
    int IdleWaitLimit_ms() const override { return MachineScreen::kIdleWait_ms; }
    void Present(const std::uint32_t* argb) override;
    int FrameInterval_ms() const override { return kFrameInterval_ms; }
    void Beep() override;
    std::uint64_t Tick(std::uint64_t) override { return kNever_ms; }
    void HideCursor() override;
    void SetTitle(std::string_view title) override;
    void CopyToClipboard(std::string_view text) override;
    // Blanks the canvas, offers to start again, stops listening, and never returns: the
    // program's stack stays suspended for good.
    [[noreturn]] void Exit(int status) override;

private:
    static constexpr int kFrameInterval_ms = 16;

    // The canvas's place: the page area in CSS pixels and in device pixels.
    struct Stage {
        int cssWidth = kScreenWidth;
        int cssHeight = kScreenHeight;
        int deviceWidth = kScreenWidth;
        int deviceHeight = kScreenHeight;
    };
    void SetStage(const Stage& stage);

    Stage stage_{};
    int buttons_ = 0;
    std::vector<std::uint32_t> rgba_ =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
};

}  // namespace tvq
