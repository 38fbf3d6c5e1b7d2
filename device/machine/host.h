// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/machine/color_paste.h"
#include "device/machine/never.h"
#include "device/machine/pc_keys.h"
#include "device/machine/pixel_order.h"
#include "device/machine/screen_reading.h"

namespace tvq {

// An idle wait with no bound: only an event or something falling due ends it.
constexpr int kNoWaitLimit = -1;
// The idle wait's bound for a host that must poll for something (IdleWaitLimit_ms).
constexpr int kIdleWait_ms = 16;

// What a host tells the machine while it pumps its events. MachineScreen implements it.
class HostInput {
public:
    virtual ~HostInput() = default;

    // Keyboard. KeyDown is a physical press, never a host repeat; HostRepeat stands for a
    // repeat of the host's own (ignored, and so is the text it causes). Text is UTF-8, either
    // in the key-down (PcKeyEvent::text) or right after it, or on its own (an input method).
    virtual void KeyDown(const PcKeyEvent& key) = 0;
    virtual void HostRepeat() = 0;
    virtual void KeyUp(int usage) = 0;
    virtual void TextInput(std::string_view utf8) = 0;
    // The window lost the keyboard: releases will not be seen, so nothing may keep repeating.
    virtual void FocusLost() = 0;
    // How many more keys the 15-key type-ahead buffer takes now: a key typed into a full one
    // is lost, as on a PC. A host that types for someone (a script) waits for room.
    virtual int TypeAheadRoom() const = 0;

    // Pointer, in screen pixels (0..639, 0..479: the host maps its window's points through
    // PictureToScreen). Buttons are bit 0 left, bit 1 right, bit 2 middle.
    virtual void PointerMoved(int x, int y) = 0;
    virtual void ButtonDown(int buttonBit) = 0;
    virtual void ButtonUp(int buttonBit) = 0;
    // The pointer left the window (false) or came back (true): the driver's arrow is drawn
    // only while it is inside, the driver's own state unchanged. Hosts that cannot tell never
    // call it.
    virtual void PointerInWindow(bool inside) { static_cast<void>(inside); }

    // Whether the driver's arrow is drawn over the picture (it is from the start). A host
    // whose last input was a touch hides it (a finger needs none) and shows it again at the
    // next mouse move; the driver's state is unchanged. Hosts without touch never call it.
    virtual void ArrowShown(bool shown) { static_cast<void>(shown); }

    // Text the host's clipboard gave (Ctrl+V, the page's paste): a colour sets the mix, by
    // the program's own pointer presses, after the keys typed before it. The result says what
    // was understood; other text changes nothing, and the host says so (never with a beep).
    // The key itself still goes to the program.
    virtual PasteResult Paste(std::string_view text) = 0;

    // The host's picture is gone (exposed, resized, lost its texture): present again.
    virtual void RedrawNeeded() = 0;
    // The user closed the window, or the process was asked to end: the program ends as E
    // ends it, with status 0.
    virtual void CloseRequested() = 0;
};

// For hosts that see the whole button state at once: reports its change from `reported` (the
// buttons last reported, updated here) as downs and ups.
inline void ReportButtons(HostInput& input, int& reported, int now) {
    if ((now & ~reported) != 0) input.ButtonDown(now & ~reported);
    if ((reported & ~now) != 0) input.ButtonUp(reported & ~now);
    reported = now;
}

// The host interface: the few things a new back-end must write. MachineScreen (the
// GraphicsScreen every host shares) gives it everything else for free: screen memory and the
// drawing primitives, the font, palette conversion and the driver's arrow pointer, the PC
// keyboard (type-ahead buffer, typematic, scan-code tables), the mouse driver
// (HostMouseDriver), the time of day, the frame pacer (present only what changed, at most
// once a display frame), the waiting policy (WaitPolicy), the beep's tone (BeepTone), the
// title (only its changes), the picture's place and drawing (FitPicture, DrawPicture), the
// window's start scale (StartScale) and the command line (command_line.h).
//
// All calls come from the program's one thread.
class Host {
public:
    virtual ~Host() = default;

    // Opens the picture's place (window, canvas) at the graphics mode. On failure returns
    // false with the reason in `error`, as a person reads it: what could not be opened, and
    // why. The machine prints it after the program's name and ends with status 1.
    virtual bool Open(std::string& error) = 0;

    // Hands every event that waits now to `input`; never blocks.
    virtual void PumpEvents(HostInput& input) = 0;
    // Blocks until an event may be waiting or `timeout_ms` has passed, whichever is first;
    // kNoWaitLimit waits for an event alone.
    virtual void WaitForEvents(int timeout_ms) = 0;
    // The longest an idle wait may last when nothing falls due, or kNoWaitLimit when every
    // reason to wake (the end of the run included) arrives as an event.
    virtual int IdleWaitLimit_ms() const = 0;
    // Gives up the processor for about `duration_ms`.
    virtual void Sleep(int duration_ms) = 0;
    // A steady clock in milliseconds.
    virtual std::uint64_t Now_ms() = 0;
    // Local time of day by the wall clock, in seconds since midnight (0 <= s < 86400, with a
    // fraction). The machine reads it once and carries it on with Now_ms.
    virtual double LocalSecondsOfDay() = 0;

    // Shows a 640 x 480 frame of 0xAARRGGBB pixels (palette applied, pointer drawn), scaled
    // by the host. Called only after Open succeeded, paced by the machine.
    virtual void Present(const std::uint32_t* argb) = 0;
    // The order of Present's pixels: a host that shows another order (a canvas's bytes) gets
    // its frame in that order from the conversion through the palette, with no pass of its own.
    virtual PixelOrder FramePixelOrder() const { return PixelOrder::kArgb; }
    // Whether the picture shows black until the first present (the page shows its canvas only
    // from then on): the graphics mode's black frame is then not presented.
    virtual bool BlackUntilFirstPresent() const { return false; }
    // Shortest time between two presents: one frame of the display.
    virtual int FrameInterval_ms() const = 0;

    // Starts the warning tone (about 0.2 s of 800 Hz) without blocking; never queues.
    virtual void Beep() = 0;
    // Housekeeping between events (e.g. pausing the audio device after a tone). Returns when
    // the host next needs it, or kNever_ms.
    virtual std::uint64_t Tick(std::uint64_t now_ms) = 0;

    // Hides the host's own cursor over the picture (the driver draws its arrow instead).
    virtual void HideCursor() = 0;
    // The window's title (WindowTitle of the screen's reading), UTF-8: at the mode's start,
    // then only when it changes (a new marked caption alone is no change), with the presents.
    virtual void SetTitle(std::string_view title) = 0;
    // What the screen shows, read by the machine (screen_reading.h): at the mode's start, then
    // whenever it changes, with the presents (so at most once a display frame). For a host
    // that shows more than the title (the page).
    virtual void ShowReading(const ScreenReading& reading) { static_cast<void>(reading); }
    // Puts text on the host's clipboard.
    virtual void CopyToClipboard(std::string_view text) = 0;

    // Closes the window and everything else the host opened, then ends the run with
    // `status`. Does not return (a test host may throw instead).
    [[noreturn]] virtual void Exit(int status) = 0;
};

}  // namespace tvq
