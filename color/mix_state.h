// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "device/graphics_screen.h"
#include "device/screen_layout.h"

namespace tvq {

// The colour being mixed. Each channel is held as its contribution to a PaletteColor (red as
// the level, green as level * 256, blue as level * 65536), so the mix is the plain sum.
struct MixState {
    std::string selectedChannel = "R";  // "R", "G" or "B"
    std::int32_t redValue = 0;
    std::int32_t greenValue = 0;
    std::int32_t blueValue = 0;
};

// The channel code of each meter, left to right (the order of kMeterPlaces).
inline constexpr std::array<std::string_view, kMeterCount> kMeterChannels{"B", "G", "R"};

constexpr double kStepPauseSeconds = 0.1;

// Two upper-case hexadecimal digits of a level: 0 -> "00", 10 -> "0A", 63 -> "3F". Longer
// forms keep their last two digits.
std::string TwoDigitHex(std::int32_t level);

// The readout line from kReadoutColumn: each level's two digits at its meter's readout
// column (blue, 7 spaces, green, 6 spaces, red).
std::string ReadoutText(const MixState& state);

// The colour model and its commands. It reaches the machine only through the screen; the two
// pointer hooks let the pointer subsystem hide its pointer around the caption redraw without
// this class knowing about mice.
class ColorMixer {
public:
    explicit ColorMixer(GraphicsScreen& screen) : screen_(screen) {}

    void InitMixState();
    void SelectChannel(std::string_view code);
    void RaiseLevel();
    void LowerLevel();
    void ResetColors();
    void StoreLevel(std::int32_t level);
    void ShowMix();
    void Pause(double seconds);

    const MixState& State() const { return state_; }

    // Run at the start and at the end of SelectChannel; empty hooks do nothing.
    std::function<void()> pointerHideHook;
    std::function<void()> pointerShowHook;

private:
    // A channel's constants, applied by the one algorithm of each command.
    struct ChannelRow {
        std::int32_t MixState::*value = nullptr;
        std::int32_t step = 0;
        std::int32_t upperLimit = 0;
        int meterAttribute = 0;
    };
    // The row of the selected channel, looked up in the order "R", "B", "G"; null for a code
    // that is none of them (which no command leaves behind).
    const ChannelRow* SelectedRow() const;
    void StepLevel(std::int32_t direction);

    GraphicsScreen& screen_;
    MixState state_{};
};

}  // namespace tvq
