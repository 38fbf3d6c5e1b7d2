// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/machine_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "device/hex_text.h"
#include "device/machine/program_name.h"
#include "device/machine/screen_reading.h"

namespace tvq {

MachineScreen::MachineScreen(std::unique_ptr<Host> host) : host_(std::move(host)) {}

MachineScreen::~MachineScreen() = default;

void MachineScreen::ClearScreen() {
    // Before the mode is set there is no window: only screen memory is cleared and the
    // terminal is left alone.
    screen_.Clear();
    Serve(MachineCall::kWork);
}

void MachineScreen::SetGraphicsMode() {
    screen_.Reset();
    mixProgrammed_ = false;
    if (!open_) {
        std::string error;
        if (!host_->Open(error)) {
            // One write, and no printf (which the page would otherwise carry whole).
            const std::string line = std::string(kProgramName) + ": " + error + "\n";
            std::fputs(line.c_str(), stderr);
            Exit(1);
        }
        open_ = true;
        pixelOrder_ = host_->FramePixelOrder();
        shown_ = ScreenReading{};
        host_->SetTitle(WindowTitle(shown_));
        host_->ShowReading(shown_);
        pacer_.SetFrameInterval_ms(host_->FrameInterval_ms());
        if (hideCursor_) host_->HideCursor();
        // The mode's black frame; a host whose picture is black until its first present only
        // counts it as shown, so that the start-up's drawing is held back as after a present.
        if (host_->BlackUntilFirstPresent()) {
            pacer_.Presented(Current(), host_->Now_ms());
        } else {
            PresentNow();
        }
        blankShown_ = true;
    }
    Serve(MachineCall::kWork);
}

void MachineScreen::SetPaletteEntry(int attribute, PaletteColor color) {
    screen_.SetPaletteEntry(attribute, color);
    if ((attribute & 0x0F) == ATTR_MIX) mixProgrammed_ = true;
    Serve(MachineCall::kWork);
}

void MachineScreen::SetTextAttribute(int attribute) {
    screen_.SetTextAttribute(attribute);
    Serve(MachineCall::kWork);
}

void MachineScreen::WriteText(int row, int column, std::string_view text) {
    screen_.WriteText(row, column, text);
    Serve(MachineCall::kWork);
}

void MachineScreen::DrawLine(int x1, int y1, int x2, int y2, int attribute) {
    screen_.DrawLine(x1, y1, x2, y2, attribute);
    Serve(MachineCall::kWork);
}

void MachineScreen::DrawBox(int x1, int y1, int x2, int y2, int attribute) {
    screen_.DrawBox(x1, y1, x2, y2, attribute);
    Serve(MachineCall::kWork);
}

void MachineScreen::FillBox(int x1, int y1, int x2, int y2, int attribute) {
    screen_.FillBox(x1, y1, x2, y2, attribute);
    Serve(MachineCall::kWork);
}

void MachineScreen::BorderFill(int x, int y, int paintAttribute, int borderAttribute) {
    screen_.BorderFill(x, y, paintAttribute, borderAttribute);
    Serve(MachineCall::kWork);
}

std::string MachineScreen::PollKey() {
    Serve(MachineCall::kKeyPoll);
    if (!PastePlaying() && keyboard_.Empty()) WaitForInput();
    if (PastePlaying()) {
        if (!pressAwaited_) {
            pressAwaited_ = true;
            return {};
        }
        // Two polls without a status read between them: the program takes no presses.
        pasteWaiting_ = false;
        pastePlan_ = {};
        pressAwaited_ = false;
    }
    std::string key = keyboard_.Pop();
    if (!key.empty() && keysAheadOfPaste_ > 0) --keysAheadOfPaste_;
    // Ctrl+C copies the mix when the program reads it, so after every key typed before it.
    if (key == kCopyKey && open_ && mixProgrammed_) {
        host_->CopyToClipboard(MixHex(ReadingNow()));
    }
    return key;
}

void MachineScreen::Beep() {
    Serve(MachineCall::kWork);
    host_->Beep();
    hostDue_ms_ = host_->Tick(host_->Now_ms());
}

float MachineScreen::SecondsSinceMidnight() {
    Serve(MachineCall::kClockRead);
    std::uint64_t now_ms = host_->Now_ms();
    if (!clock_.Started()) clock_.Start(host_->LocalSecondsOfDay(), now_ms);
    PresentIfDue(now_ms);
    host_->Sleep(policy_.ClockSleep_ms(now_ms, clock_.SecondsOfDay(now_ms), Due_ms()));
    PumpIfDue(host_->Now_ms());
    now_ms = host_->Now_ms();
    return ToSecondsSinceMidnight(clock_.SecondsOfDay(now_ms));
}

void MachineScreen::EndProgram() {
    Exit(0);
}

void MachineScreen::Exit(int status) {
    host_->Exit(status);
    std::abort();  // a host's Exit does not return
}

void MachineScreen::Service() {
    Serve(MachineCall::kMouseRead);
}

void MachineScreen::Serve(MachineCall call) {
    policy_.Called(call);
    PumpIfDue(host_->Now_ms());
}

void MachineScreen::PumpIfDue(std::uint64_t now_ms) {
    if (now_ms >= nextPump_ms_) Pump(now_ms);
}

std::uint64_t MachineScreen::Due_ms() const {
    // A present held back by the frame limit, and the host's housekeeping.
    return std::min(open_ ? pacer_.Deadline_ms(Current()) : kNever_ms, hostDue_ms_);
}

void MachineScreen::SetPointerOverlay(const PointerOverlay& overlay) {
    if (overlay == overlay_) return;
    policy_.Called(MachineCall::kMouseChange);
    overlay_ = overlay;
    ++overlayGeneration_;
}

// The host's overlay news is no call of the program's: the wait policy does not hear it, the
// pacer presents it.
void MachineScreen::ArrowShown(bool shown) {
    if (shown == arrowShown_) return;
    arrowShown_ = shown;
    ++overlayGeneration_;
}

void MachineScreen::HideHostCursor() {
    hideCursor_ = true;
    if (open_) host_->HideCursor();
}

ScreenReading MachineScreen::ReadingNow() const {
    return ReadScreen(screen_, mixProgrammed_);
}

void MachineScreen::PresentNow() {
    if (!open_) return;
    Present(host_->Now_ms());
}

void MachineScreen::WaitForInput() {
    const std::uint64_t now_ms = host_->Now_ms();
    // Whatever the program drew is on screen before it waits, not one wait later. A wait while
    // the mode's black frame is all that was shown ends the start-up's drawing: that picture
    // is shown at once, not held a frame behind the black one.
    if (blankShown_ && open_ && pacer_.Pending(Current())) {
        Present(now_ms);
    } else {
        PresentIfDue(now_ms);
    }
    const int wait_ms = policy_.IdleWait_ms(now_ms, (pointer_.buttons | pointer_.taps) != 0,
                                            host_->IdleWaitLimit_ms(),
                                            std::min(Due_ms(), keyboard_.NextRepeat_ms()));
    if (wait_ms != 0) host_->WaitForEvents(wait_ms);
    Pump(host_->Now_ms());
}

void MachineScreen::Pump(std::uint64_t now_ms) {
    nextPump_ms_ = now_ms + kPumpInterval_ms;
    pumpNow_ms_ = now_ms;
    pressedThisPump_ = 0;
    host_->PumpEvents(*this);
    keyboard_.Tick(now_ms);
    hostDue_ms_ = host_->Tick(now_ms);
    PresentIfDue(now_ms);
}

FramePacer::Generations MachineScreen::Current() const {
    return {screen_.PixelGeneration(), screen_.PaletteGeneration(), overlayGeneration_};
}

void MachineScreen::PresentIfDue(std::uint64_t now_ms) {
    if (open_ && pacer_.Due(Current(), now_ms)) Present(now_ms);
}

void MachineScreen::Render() {
    screen_.ConvertToArgb(frame_.data(), kScreenWidth, pixelOrder_);
    // The arrow's black and white are the same words in either order.
    static_assert(ArgbToAbgr(kPointerOutlineArgb) == kPointerOutlineArgb &&
                  ArgbToAbgr(kPointerFillArgb) == kPointerFillArgb);
    if (overlay_.visible && arrowShown_ && !pointerOutside_) {
        CompositePointer(frame_.data(), kScreenWidth, kScreenHeight, kScreenWidth, overlay_.x,
                         overlay_.y);
    }
}

void MachineScreen::Present(std::uint64_t now_ms) {
    blankShown_ = false;
    Render();
    host_->Present(frame_.data());
    pacer_.Presented(Current(), now_ms);
    UpdateReading();
}

void MachineScreen::UpdateReading() {
    ScreenReading reading = ReadingNow();
    if (reading == shown_) return;
    // A new marked caption alone leaves the title as it is.
    const std::string title = WindowTitle(reading);
    if (title != WindowTitle(shown_)) host_->SetTitle(title);
    shown_ = reading;
    host_->ShowReading(shown_);
}

void MachineScreen::KeyDown(const PcKeyEvent& key) {
    keyboard_.KeyDown(key, pumpNow_ms_);
}

void MachineScreen::HostRepeat() {
    keyboard_.HostRepeat();
}

void MachineScreen::KeyUp(int usage) {
    keyboard_.KeyUp(usage);
}

void MachineScreen::TextInput(std::string_view utf8) {
    keyboard_.TextInput(utf8);
}

int MachineScreen::TypeAheadRoom() const {
    return static_cast<int>(KeyboardBuffer::kCapacity - keyboard_.Size());
}

void MachineScreen::FocusLost() {
    keyboard_.FocusLost();
}

void MachineScreen::PointerMoved(int x, int y) {
    policy_.PointerInput();
    pointer_.x = std::clamp(x, 0, kScreenWidth - 1);
    pointer_.y = std::clamp(y, 0, kScreenHeight - 1);
    ++pointer_.moves;
}

PasteResult MachineScreen::Paste(std::string_view text) {
    const std::optional<Color8> color = ParseColorText(text);
    if (!color) return {};
    const std::array<int, kMeterCount> levels = LevelsOf(*color);
    if (pastePlan_.count != 0) {
        // Under way: again from the first press, with the selection it found.
        pastePlan_ = PastePresses(levels, pasteRestores_);
        nextPress_ = 0;
    } else {
        keysAheadOfPaste_ = keyboard_.Size();
    }
    pasteWaiting_ = true;
    pasteLevels_ = levels;
    // As pasted, and as the palette will show the levels (the title's conversion).
    const auto hex = [](std::uint32_t rgb) { return "#" + HexDigits(rgb, 6); };
    const auto level = [&levels](Meter meter) { return levels[static_cast<std::size_t>(meter)]; };
    const PaletteColor mix =
        level(Meter::kRed) + 256 * level(Meter::kGreen) + 65536 * level(Meter::kBlue);
    return {true,
            hex(static_cast<std::uint32_t>((color->red << 16) | (color->green << 8) | color->blue)),
            hex(PaletteColorToArgb(mix))};
}

bool MachineScreen::PastePlaying() {
    if (!pasteWaiting_) return false;
    // A repeat taken back from the buffer's end may be one the paste waited behind.
    keysAheadOfPaste_ = std::min(keysAheadOfPaste_, keyboard_.Size());
    return keysAheadOfPaste_ == 0;
}

std::optional<PressPoint> MachineScreen::TakePastePress() {
    if (!PastePlaying()) return std::nullopt;
    pressAwaited_ = false;
    if (pastePlan_.count == 0) {
        pasteRestores_ = ReadingNow().marked;
        pastePlan_ = PastePresses(pasteLevels_, pasteRestores_);
        nextPress_ = 0;
    }
    const PressPoint press = pastePlan_.presses[nextPress_++];
    if (nextPress_ == pastePlan_.count) {
        pasteWaiting_ = false;
        pastePlan_ = {};
    }
    return press;
}

void MachineScreen::ButtonsReported() {
    pressedDuringPaste_ = 0;
    // A tap the status read reports is acted on like a press.
    if (pointer_.taps != 0) policy_.Called(MachineCall::kMouseChange);
    pointer_.taps = 0;
    policy_.ButtonsReported();
}

void MachineScreen::PointerInWindow(bool inside) {
    if (pointerOutside_ == !inside) return;
    pointerOutside_ = !inside;
    ++overlayGeneration_;
}

void MachineScreen::ButtonDown(int buttonBit) {
    policy_.PointerInput();
    pointer_.buttons |= buttonBit & 0x7;
    pressedThisPump_ |= buttonBit & 0x7;
    if (pasteWaiting_) pressedDuringPaste_ |= buttonBit & 0x7;
}

void MachineScreen::ButtonUp(int buttonBit) {
    policy_.PointerInput();
    // A release in the same batch as its press would leave nothing for the driver to see:
    // such a tap is kept until a status read reports it.
    // So is a press let go while a paste's presses stand in for the user's.
    const int unseen = buttonBit & (pressedThisPump_ | pressedDuringPaste_);
    if (unseen != 0) {
        pointer_.taps |= unseen;
        pointer_.tapX = pointer_.x;
        pointer_.tapY = pointer_.y;
    }
    pressedThisPump_ &= ~buttonBit;
    pressedDuringPaste_ &= ~buttonBit;
    pointer_.buttons &= ~buttonBit;
}

void MachineScreen::RedrawNeeded() {
    pacer_.ForceRedraw();
}

void MachineScreen::CloseRequested() {
    Exit(0);
}

}  // namespace tvq
