// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

// Helpers shared by the program-logic tests: a recording fake mouse driver and a reader that
// decodes text cells back from pixels through the font.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/machine/software_screen.h"
#include "device/mouse_interrupt.h"
#include "device/testing/recording_screen.h"

namespace tvq::testing {

// A mouse driver that records every interrupt and answers like a standard driver: the reset
// gives `resetAnswer` and `buttonCount`; status gives the scripted buttons and position; every
// other function leaves the registers as they came in, unless `scribble` is set, in which case
// it returns recognisable junk so that a caller's copy-back shows.
class FakeMouseDriver final : public MouseInterrupt {
public:
    struct Call {
        std::int16_t interruptNumber = 0;
        MouseRegs in{};
        MouseRegs outOnEntry{};
    };

    explicit FakeMouseDriver(std::int16_t resetAnswer = -1, std::int16_t buttonCount = 2,
                             RecordingScreen* log = nullptr)
        : resetAnswer_(resetAnswer), buttonCount_(buttonCount), log_(log) {}

    void Interrupt(std::int16_t interruptNumber, const MouseRegs& in, MouseRegs& out) override {
        calls.push_back({interruptNumber, in, out});
        if (log_ != nullptr) log_->Note(Describe(in));
        out = in;
        switch (in.ax) {
            case 0:
                out.ax = resetAnswer_;
                out.bx = buttonCount_;
                break;
            case 3:
                out.ax = statusAx;
                out.bx = buttons;
                out.cx = x;
                out.dx = y;
                break;
            default:
                if (scribble) {
                    out.ax = static_cast<std::int16_t>(in.ax + 1000);
                    out.bx = static_cast<std::int16_t>(in.bx + 1000);
                    out.cx = static_cast<std::int16_t>(in.cx + 1000);
                    out.dx = static_cast<std::int16_t>(in.dx + 1000);
                }
                break;
        }
        out.bp = 77;  // registers the callers never read
        out.si = 78;
    }

    // "Int33(ax,bx,cx,dx)" of the incoming registers, as noted into the screen's log.
    static std::string Describe(const MouseRegs& in) {
        return "Int33(" + std::to_string(in.ax) + "," + std::to_string(in.bx) + "," +
               std::to_string(in.cx) + "," + std::to_string(in.dx) + ")";
    }

    // The function numbers called so far, in order.
    std::vector<int> Functions() const {
        std::vector<int> result;
        for (const Call& call : calls) result.push_back(call.in.ax);
        return result;
    }

    void Press(std::int16_t buttonState, std::int16_t px, std::int16_t py) {
        buttons = buttonState;
        x = px;
        y = py;
    }

    std::vector<Call> calls;
    std::int16_t buttons = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t statusAx = -3;  // status leaves ax at something other than the function number
    bool scribble = false;

private:
    std::int16_t resetAnswer_ = -1;
    std::int16_t buttonCount_ = 2;
    RecordingScreen* log_ = nullptr;
};

// The character a text cell shows in `attribute` on background 0, decoded through the font
// among `candidates`; '?' when the cell matches none of them.
char DecodeCell(const SoftwareScreen& screen, int row, int column, int attribute,
                std::string_view candidates);

// A run of cells decoded as above.
std::string DecodeText(const SoftwareScreen& screen, int row, int column, int length, int attribute,
                       std::string_view candidates);

// The readout's alphabet: hexadecimal digits and the space.
inline constexpr std::string_view kHexAlphabet = "0123456789ABCDEF ";

// Log lines in RecordingScreen's form.
std::string WriteTextLine(int row, int column, std::string_view text);
std::string PaletteLine(int attribute, std::int32_t color);
std::string TextAttributeLine(int attribute);

}  // namespace tvq::testing
