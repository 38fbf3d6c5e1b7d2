// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "color/mix_state.h"

#include <cmath>
#include <cstddef>

#include "device/hex_text.h"

namespace tvq {

namespace {

// Signed 32-bit arithmetic that wraps instead of being undefined, for contributions that only
// a StoreLevel with a wild level could push that far.
std::int32_t Add32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t Multiply32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// The last second of the day: a pause whose end would fall after it waits for midnight first,
// so that its end never lies beyond the clock's wrap.
constexpr double kLastSecondOfDay = 86399.0;

}  // namespace

std::string TwoDigitHex(std::int32_t level) {
    // The 32-bit pattern's last two digits, so that even a negative level gives two.
    return HexDigits(static_cast<std::uint32_t>(level), 2);
}

std::string ReadoutText(const MixState& state) {
    const auto blue = static_cast<std::int32_t>(std::nearbyint(state.blueValue / 65536.0));
    const auto green = static_cast<std::int32_t>(std::nearbyint(state.greenValue / 256.0));
    const std::int32_t red = state.redValue;
    TextRow row;
    row.Put(kMeterPlaces[0].readoutColumn, TwoDigitHex(blue));
    row.Put(kMeterPlaces[1].readoutColumn, TwoDigitHex(green));
    row.Put(kMeterPlaces[2].readoutColumn, TwoDigitHex(red));
    return std::string(row.From(kReadoutColumn));
}

void ColorMixer::InitMixState() {
    state_.selectedChannel = "R";
    state_.redValue = 0;
    state_.blueValue = 0;
    state_.greenValue = 0;
}

void ColorMixer::SelectChannel(std::string_view code) {
    if (pointerHideHook) pointerHideHook();
    state_.selectedChannel = code;
    // Written left to right: blue, green, red.
    for (std::size_t meter = 0; meter < kMeterPlaces.size(); ++meter) {
        screen_.SetTextAttribute(state_.selectedChannel == kMeterChannels[meter] ? ATTR_SELECTED
                                                                                 : ATTR_TEXT);
        screen_.WriteText(kCaptionRow, kMeterPlaces[meter].captionColumn,
                          kMeterPlaces[meter].caption);
    }
    if (pointerShowHook) pointerShowHook();
}

const ColorMixer::ChannelRow* ColorMixer::SelectedRow() const {
    static constexpr ChannelRow kRed{&MixState::redValue, 1, 63, ATTR_RED_BAR};
    static constexpr ChannelRow kGreen{&MixState::greenValue, 256, 63 * 256, ATTR_GREEN_BAR};
    static constexpr ChannelRow kBlue{&MixState::blueValue, 65536, 63 * 65536, ATTR_BLUE_BAR};
    if (state_.selectedChannel == "R") return &kRed;
    if (state_.selectedChannel == "B") return &kBlue;
    if (state_.selectedChannel == "G") return &kGreen;
    return nullptr;
}

void ColorMixer::StepLevel(std::int32_t direction) {
    const ChannelRow* row = SelectedRow();
    if (row == nullptr) return;
    std::int32_t& value = state_.*(row->value);
    value = Add32(value, Multiply32(direction, row->step));
    // The limit is stored before the beep, and the beep comes before anything is programmed.
    if (direction > 0 && value > row->upperLimit) {
        value = row->upperLimit;
        screen_.Beep();
    } else if (direction < 0 && value < 0) {
        value = 0;
        screen_.Beep();
    }
    screen_.SetPaletteEntry(row->meterAttribute, value);
    ShowMix();
}

void ColorMixer::RaiseLevel() {
    StepLevel(+1);
}

void ColorMixer::LowerLevel() {
    StepLevel(-1);
}

void ColorMixer::ResetColors() {
    state_.redValue = 0;
    screen_.SetPaletteEntry(ATTR_RED_BAR, 0);
    state_.blueValue = 0;
    screen_.SetPaletteEntry(ATTR_BLUE_BAR, 0);
    state_.greenValue = 0;
    screen_.SetPaletteEntry(ATTR_GREEN_BAR, 0);
    ShowMix();
}

void ColorMixer::StoreLevel(std::int32_t level) {
    // A channel's step is its contribution per level.
    const ChannelRow* row = SelectedRow();
    if (row != nullptr) state_.*(row->value) = Multiply32(level, row->step);
}

void ColorMixer::ShowMix() {
    screen_.SetPaletteEntry(ATTR_MIX,
                            Add32(Add32(state_.redValue, state_.greenValue), state_.blueValue));
    screen_.SetTextAttribute(ATTR_TEXT);
    screen_.WriteText(kReadoutRow, kReadoutColumn, ReadoutText(state_));
    Pause(kStepPauseSeconds);
}

void ColorMixer::Pause(double seconds) {
    double end = 0.0;
    do {
        end = static_cast<double>(screen_.SecondsSinceMidnight()) + seconds;
    } while (end > kLastSecondOfDay);
    // Plain polling: this wait is all that paces a held key or button.
    while (static_cast<double>(screen_.SecondsSinceMidnight()) < end) {
    }
}

}  // namespace tvq
