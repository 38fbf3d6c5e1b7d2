// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/graphics_screen.h"
#include "device/machine/color_paste.h"
#include "device/machine/frame_pacer.h"
#include "device/machine/host.h"
#include "device/machine/local_clock.h"
#include "device/machine/pc_keyboard.h"
#include "device/machine/pointer_sprite.h"
#include "device/machine/screen_reading.h"
#include "device/machine/software_screen.h"
#include "device/machine/wait_policy.h"

namespace tvq {

// The GraphicsScreen of every host: screen memory, keyboard, clock and pointer state here,
// the window (or canvas), events, sound and the way out in a Host.
//
// Nothing happens at construction; SetGraphicsMode opens the host (or ends the program with
// one line on standard error). Every call services the host, cheaply rate-limited: events are
// pumped at most every 2 ms and a changed picture is presented at most once a display frame,
// so the picture stays current while the program busy-waits.
//
// Waiting, which the program never does itself, follows WaitPolicy (wait_policy.h: the one
// statement of the rule; the contract in graphics_screen.h and the docs refer there): every
// call tells the policy what it was, and PollKey and SecondsSinceMidnight ask it how long to
// wait. The time of day is the host's local time read at the first clock read, carried on by
// its steady clock (LocalClock), so a step of the wall clock neither stalls nor shortens a
// pause.
//
// What a person sees is read from screen memory and palette (ReadScreen) and handed to the
// host, with its title (SetTitle, only when the title changes): an empty reading (the title
// "telvardiquosmena") at the mode's start, and from the
// first present after the program programs ATTR_MIX (start-up does, to 0) the mix, the levels
// and the marked caption, whenever they change with the presents, so at most once a display
// frame. When the program reads byte 3 (Ctrl+C) from the type-ahead buffer, which it still
// gets, the reading's "#RRGGBB" goes on the host's clipboard: the mix as the keys typed
// before it left it.
//
// A pasted colour (HostInput::Paste) is set through the program's own pointer commands: it
// waits behind the keys typed before it, like a key of the type-ahead buffer; then PollKey
// hands the program no key while the driver's status reads report the paste's presses
// (PastePresses), one a read, after which the user's pointer and the keys typed meanwhile
// are the program's again. A paste while one waits or plays replaces it (a plan under way
// starts again with the new levels and ends on the selection from before the first).
class MachineScreen : public GraphicsScreen, private HostInput {
public:
    static constexpr int kPumpInterval_ms = 2;
    // The key string that copies the mix when the program reads it: Ctrl+C.
    static constexpr std::string_view kCopyKey = "\x03";

    explicit MachineScreen(std::unique_ptr<Host> host);
    MachineScreen(const MachineScreen&) = delete;
    MachineScreen& operator=(const MachineScreen&) = delete;
    ~MachineScreen() override;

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
        int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
        // Buttons pressed and released within one batch of host events (a touchpad tap, a
        // synthetic click): they count as held until a status read has reported them once.
        int taps = 0;
        // Where the last tap was let go: the status read reports it there, not wherever the
        // pointer went after it in the same batch.
        int tapX = 0;
        int tapY = 0;
        std::uint64_t moves = 0;  // bumped whenever the host reports a position
    };
    // A call of the mouse driver: pumps events and presents, rate-limited like every call.
    void Service();
    const HostPointer& Pointer() const { return pointer_; }
    // The driver's status read has reported the buttons, taps included: the taps are spent.
    void ButtonsReported();
    // For the driver's status read: the next press of a paste while one plays (it counts as
    // taken once returned), else nothing and the status is the user's.
    std::optional<PressPoint> TakePastePress();
    // The driver's pointer, drawn over the picture; a change is presented like a redraw.
    void SetPointerOverlay(const PointerOverlay& overlay);
    // Hides the host's cursor over the picture, now or once the host is open.
    void HideHostCursor();
    // What the screen shows now (the host gets it with the next present that changes it).
    ScreenReading ReadingNow() const;

    // For tools and benchmarks.
    // Converts, overlays and presents now, whatever changed and however recently.
    void PresentNow();
    // The last frame presented: 640 x 480 pixels after palette conversion and pointer overlay,
    // in the host's FramePixelOrder (ARGB unless the host asks for another).
    const std::vector<std::uint32_t>& LastPresentedFrame() const { return frame_; }
    const SoftwareScreen& Screen() const { return screen_; }
    SoftwareScreen& Screen() { return screen_; }
    Host& GetHost() { return *host_; }
    const Host& GetHost() const { return *host_; }

protected:
    friend struct MachineScreenProbe;  // device/testing/machine_screen_probe.h

    // The end of every run: the host closes and the process ends (a test host throws).
    [[noreturn]] void Exit(int status);

private:
    // HostInput.
    void KeyDown(const PcKeyEvent& key) override;
    void HostRepeat() override;
    void KeyUp(int usage) override;
    void TextInput(std::string_view utf8) override;
    void FocusLost() override;
    int TypeAheadRoom() const override;
    void PointerMoved(int x, int y) override;
    void ButtonDown(int buttonBit) override;
    void ButtonUp(int buttonBit) override;
    void ArrowShown(bool shown) override;
    void PointerInWindow(bool inside) override;
    void RedrawNeeded() override;
    void CloseRequested() override;
    PasteResult Paste(std::string_view text) override;

    // A paste's presses play now: it has no key ahead of it any more.
    bool PastePlaying();

    void Pump(std::uint64_t now_ms);
    void PresentIfDue(std::uint64_t now_ms);
    void Render();
    void Present(std::uint64_t now_ms);
    // Notes the call for the wait policy and pumps the host's events if they are due.
    void Serve(MachineCall call);
    void PumpIfDue(std::uint64_t now_ms);
    void WaitForInput();
    // The earliest a wait or sleep must end for the machine's own sake, or kNever_ms.
    std::uint64_t Due_ms() const;
    FramePacer::Generations Current() const;
    void UpdateReading();

    std::unique_ptr<Host> host_;
    SoftwareScreen screen_{};
    PcKeyboard keyboard_{};
    LocalClock clock_{};
    HostPointer pointer_{};
    int pressedThisPump_ = 0;  // buttons that went down in the batch being pumped
    // The pasted colour not yet set (a newer paste replaces it), behind the keys that were
    // typed before it; its plan once it plays, and the next press of that.
    bool pasteWaiting_ = false;
    std::array<int, kMeterCount> pasteLevels_{};
    std::size_t keysAheadOfPaste_ = 0;
    PressPlan pastePlan_{};
    std::optional<Meter> pasteRestores_{};  // the meter marked when the plan was made
    std::size_t nextPress_ = 0;
    bool pressAwaited_ = false;   // PollKey held a key back for a press not yet read
    int pressedDuringPaste_ = 0;  // user's buttons pressed while a paste plays, not reported
    PointerOverlay overlay_{};
    bool arrowShown_ = true;  // the host's say: false while its last input was a touch
    std::uint64_t overlayGeneration_ = 0;
    bool pointerOutside_ = false;  // the host's pointer is outside its window
    FramePacer pacer_{};
    std::vector<std::uint32_t> frame_ =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    std::uint64_t nextPump_ms_ = 0;
    std::uint64_t pumpNow_ms_ = 0;
    std::uint64_t hostDue_ms_ = kNever_ms;
    bool open_ = false;
    PixelOrder pixelOrder_ = PixelOrder::kArgb;  // the host's, once open
    bool hideCursor_ = false;
    bool mixProgrammed_ = false;  // ATTR_MIX programmed since the mode was set
    bool blankShown_ = false;     // the mode's black frame is the last presented
    ScreenReading shown_{};       // as last given to the host
    WaitPolicy policy_{};
};

}  // namespace tvq
