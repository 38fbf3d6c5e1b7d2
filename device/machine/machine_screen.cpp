// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/machine/machine_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "device/machine/desktop_mix.h"
#include "device/machine/program_name.h"

namespace tvq {

MachineScreen::MachineScreen(std::unique_ptr<Host> host) : host_(std::move(host)) {}

MachineScreen::~MachineScreen() = default;

void MachineScreen::ClearScreen() {
    workSincePoll_ = true;
    // Before the mode is set there is no window: only screen memory is cleared and the
    // terminal is left alone.
    screen_.Clear();
    Service();
}

void MachineScreen::SetGraphicsMode() {
    workSincePoll_ = true;
    screen_.Reset();
    mixProgrammed_ = false;
    if (!open_) {
        std::string error;
        if (!host_->Open(error)) {
            std::fprintf(stderr, "%s: cannot open the 640x480 window: %s\n", kProgramName,
                         error.c_str());
            Exit(1);
        }
        open_ = true;
        title_ = kWindowTitle;
        host_->SetTitle(title_);
        pacer_.SetFrameInterval_ms(host_->FrameInterval_ms());
        if (hideCursor_) host_->HideCursor();
        PresentNow();
    }
    Service();
}

void MachineScreen::SetPaletteEntry(int attribute, PaletteColor color) {
    workSincePoll_ = true;
    screen_.SetPaletteEntry(attribute, color);
    if ((attribute & 0x0F) == ATTR_MIX) mixProgrammed_ = true;
    Service();
}

void MachineScreen::SetTextAttribute(int attribute) {
    workSincePoll_ = true;
    screen_.SetTextAttribute(attribute);
    Service();
}

void MachineScreen::WriteText(int row, int column, std::string_view text) {
    workSincePoll_ = true;
    screen_.WriteText(row, column, text);
    Service();
}

void MachineScreen::DrawLine(int x1, int y1, int x2, int y2, int attribute) {
    workSincePoll_ = true;
    screen_.DrawLine(x1, y1, x2, y2, attribute);
    Service();
}

void MachineScreen::DrawBox(int x1, int y1, int x2, int y2, int attribute) {
    workSincePoll_ = true;
    screen_.DrawBox(x1, y1, x2, y2, attribute);
    Service();
}

void MachineScreen::FillBox(int x1, int y1, int x2, int y2, int attribute) {
    workSincePoll_ = true;
    screen_.FillBox(x1, y1, x2, y2, attribute);
    Service();
}

void MachineScreen::BorderFill(int x, int y, int paintAttribute, int borderAttribute) {
    workSincePoll_ = true;
    screen_.BorderFill(x, y, paintAttribute, borderAttribute);
    Service();
}

std::string MachineScreen::PollKey() {
    Service();
    if (keyboard_.Empty()) WaitForInput();
    return keyboard_.Pop();
}

void MachineScreen::Beep() {
    workSincePoll_ = true;
    Service();
    host_->Beep();
    hostDue_ms_ = host_->Tick(host_->Now_ms());
}

float MachineScreen::SecondsSinceMidnight() {
    workSincePoll_ = true;
    const bool rightAfterARead = calls_ == callsAtClockRead_;
    Service();
    std::uint64_t now_ms = host_->Now_ms();
    if (!clock_.Started()) clock_.Start(host_->LocalSecondsOfDay(), now_ms);
    PresentIfDue(now_ms);
    host_->Sleep(rightAfterARead ? ClockSleep_ms(now_ms) : 1);
    Service();
    now_ms = host_->Now_ms();
    callsAtClockRead_ = calls_;
    return ToSecondsSinceMidnight(clock_.SecondsOfDay(now_ms));
}

void MachineScreen::EndProgram() {
    Exit(0);
}

void MachineScreen::Exit(int status) {
    host_->Exit(status);
    std::abort();  // a host's Exit does not return
}

int MachineScreen::ClockSleep_ms(std::uint64_t now_ms) const {
    // The value the program sees changes when the time of day passes the midpoint between its
    // float and the next one (about 4 ms in the daytime, 8 ms in the evening).
    const double seconds = clock_.SecondsOfDay(now_ms);
    const float shown = ToSecondsSinceMidnight(seconds);
    const double midpoint =
        (static_cast<double>(shown) + static_cast<double>(std::nextafter(shown, 86400.0f))) / 2;
    std::uint64_t until_ms =
        now_ms + static_cast<std::uint64_t>(std::max(0.0, (midpoint - seconds) * 1000.0)) + 1;
    // A present held back by the frame limit, or the host's housekeeping, does not wait for it.
    if (open_) until_ms = std::min(until_ms, pacer_.Deadline_ms(Current()));
    until_ms = std::min(until_ms, hostDue_ms_);
    return static_cast<int>(
        std::clamp<std::uint64_t>(until_ms > now_ms ? until_ms - now_ms : 0, 1, kMaxClockSleep_ms));
}

void MachineScreen::Service() {
    ++calls_;
    const std::uint64_t now_ms = host_->Now_ms();
    if (now_ms >= nextPump_ms_) Pump(now_ms);
}

void MachineScreen::SetPointerOverlay(const PointerOverlay& overlay) {
    if (overlay == overlay_) return;
    workSincePoll_ = true;
    overlay_ = overlay;
    ++overlayGeneration_;
}

void MachineScreen::HideHostCursor() {
    hideCursor_ = true;
    if (open_) host_->HideCursor();
}

void MachineScreen::PresentNow() {
    if (!open_) return;
    Present(host_->Now_ms());
}

void MachineScreen::WaitForInput() {
    const std::uint64_t now_ms = host_->Now_ms();
    // Whatever the program drew is on screen before it waits, not one wait later.
    PresentIfDue(now_ms);
    // While a button is held the program repeats its command every pass; a pass that did
    // nothing but poll and read the mouse will do the same again until input arrives, so it
    // may wait as idle. Pointer input the driver has not reported yet is read at once.
    const bool held = (pointer_.buttons | pointer_.taps) != 0;
    const int limit_ms = pointerUnreported_ || (held && workSincePoll_) ? kButtonHeldWait_ms
                                                                        : host_->IdleWaitLimit_ms();
    workSincePoll_ = false;
    std::uint64_t deadline_ms =
        limit_ms < 0 ? kNever_ms : now_ms + static_cast<std::uint64_t>(limit_ms);
    deadline_ms = std::min(deadline_ms, keyboard_.NextRepeat_ms());
    deadline_ms = std::min(deadline_ms, hostDue_ms_);
    if (open_) deadline_ms = std::min(deadline_ms, pacer_.Deadline_ms(Current()));
    if (deadline_ms == kNever_ms) {
        host_->WaitForEvents(kNoWaitLimit);
    } else if (deadline_ms > now_ms) {
        // A wait of more than a day is no different from one without a bound.
        host_->WaitForEvents(
            static_cast<int>(std::min<std::uint64_t>(deadline_ms - now_ms, 86'400'000)));
    }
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
    screen_.ConvertToArgb(frame_.data(), kScreenWidth);
    if (overlay_.visible && !pointerOutside_) {
        CompositePointer(frame_.data(), kScreenWidth, kScreenHeight, kScreenWidth, overlay_.x,
                         overlay_.y);
    }
}

void MachineScreen::Present(std::uint64_t now_ms) {
    Render();
    host_->Present(frame_.data());
    pacer_.Presented(Current(), now_ms);
    UpdateTitle();
}

void MachineScreen::UpdateTitle() {
    std::string title =
        mixProgrammed_ ? MixWindowTitle(screen_.PaletteEntry(ATTR_MIX)) : std::string(kWindowTitle);
    if (title == title_) return;
    title_ = std::move(title);
    host_->SetTitle(title_);
}

void MachineScreen::KeyDown(const PcKeyEvent& key) {
    if (open_ && mixProgrammed_ && IsCopyKey(key)) {
        host_->CopyToClipboard(MixColorHex(screen_.PaletteEntry(ATTR_MIX)));
    }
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

void MachineScreen::FocusLost() {
    keyboard_.FocusLost();
}

void MachineScreen::PointerMoved(int x, int y) {
    pointerUnreported_ = true;
    pointer_.x = std::clamp(x, 0, kScreenWidth - 1);
    pointer_.y = std::clamp(y, 0, kScreenHeight - 1);
    ++pointer_.moves;
}

void MachineScreen::PointerInWindow(bool inside) {
    if (pointerOutside_ == !inside) return;
    pointerOutside_ = !inside;
    ++overlayGeneration_;
}

void MachineScreen::ButtonDown(int buttonBit) {
    pointerUnreported_ = true;
    pointer_.buttons |= buttonBit & 0x7;
    pressedThisPump_ |= buttonBit & 0x7;
}

void MachineScreen::ButtonUp(int buttonBit) {
    pointerUnreported_ = true;
    // A release in the same batch as its press would leave nothing for the driver to see:
    // such a tap is kept until a status read reports it.
    if ((buttonBit & pressedThisPump_) != 0) {
        pointer_.taps |= buttonBit & pressedThisPump_;
        pointer_.tapX = pointer_.x;
        pointer_.tapY = pointer_.y;
    }
    pressedThisPump_ &= ~buttonBit;
    pointer_.buttons &= ~buttonBit;
}

void MachineScreen::RedrawNeeded() {
    pacer_.ForceRedraw();
}

void MachineScreen::CloseRequested() {
    Exit(0);
}

}  // namespace tvq
