#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/pointer_sprite.h"
#include "device/machine/software_screen.h"

// Kept opaque so that including this header does not bring SDL into the includer.
struct SDL_Window;
struct SDL_Renderer;

namespace tvq {

// The real machine: the GraphicsScreen in a desktop window through SDL2.
//
// Nothing happens at construction; SetGraphicsMode opens the window (or ends the program with
// one line on standard error when there is no display). Every call services the host, cheaply
// rate-limited: it pumps the window's events at most every 2 ms and presents a
// changed picture at most once a display frame, so the window stays live and current while
// the program busy-waits. When no input waits, PollKey and SecondsSinceMidnight give up the
// processor for up to 1 ms before they answer, which keeps an idle program near zero load.
// SIGINT and SIGTERM end the program at the next call, as closing the window does.
class SdlScreen final : public GraphicsScreen {
public:
    SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;
    ~SdlScreen() override;

    void ClearScreen() override;
    void SetGraphicsMode() override;
    void SetPaletteEntry(int attribute, PaletteColor color) override;
    void SetTextAttribute(int attribute) override;
    void WriteText(int row, int column, std::string_view text) override;
    void DrawLine(int x1, int y1, int x2, int y2, int attribute) override;
    void DrawBox(int x1, int y1, int x2, int y2, int attribute) override;
    void FillBox(int x1, int y1, int x2, int y2, int attribute) override;
    void BorderFill(int x, int y, int paintAttribute, int borderAttribute) override;
    std::string PollKey() override;
    void Beep() override;
    float SecondsSinceMidnight() override;
    [[noreturn]] void EndProgram() override;

    // For the mouse driver.
    struct HostPointer {
        int x = kScreenWidth / 2;  // screen pixels
        int y = kScreenHeight / 2;
        int buttons = 0;          // bit 0 left, bit 1 right, bit 2 middle
        std::uint64_t moves = 0;  // bumped whenever the host reports a position
    };
    // Pumps events and presents, rate-limited like every other call.
    void Service();
    const HostPointer& Pointer() const;
    // The driver's pointer, drawn over the picture; a change is presented like a redraw.
    void SetPointerOverlay(const PointerOverlay& overlay);
    // Hides the desktop's cursor over the window, now or once the window is open.
    void HideHostCursor();

    // For tests and benchmarks.
    // Converts, overlays, uploads and presents now, whatever changed and however recently.
    void PresentNow();
    // The last frame presented: 640 x 480 ARGB after palette conversion and pointer overlay.
    const std::vector<std::uint32_t>& LastPresentedFrame() const;
    std::uint64_t PresentCount() const;
    int FrameInterval_ms() const;
    double RemainingBeep_s() const;
    bool HasWindow() const;
    SDL_Window* Window() const;
    SDL_Renderer* Renderer() const;
    const SoftwareScreen& Screen() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tvq
