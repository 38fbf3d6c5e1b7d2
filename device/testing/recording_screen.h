// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "device/testing/simulated_machine.h"

namespace tvq {

// A SimulatedMachine that also logs every call, in order, as one line each, so that tests can
// check the program call by call. The forms are:
//   ClearScreen()  SetGraphicsMode()  SetPaletteEntry(12,4128768)  SetTextAttribute(14)
//   WriteText(28,6,"00       00      00")   (bytes outside 32..126 as \xNN)
//   DrawLine(440,404,440,437,15)  DrawBox(..)  FillBox(..)  BorderFill(418,150,12,15)
//   PollKey()="\x00H"  Beep()  SecondsSinceMidnight()=12.34  EndProgram()
class RecordingScreen : public SimulatedMachine {
public:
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

    const std::vector<std::string>& Calls() const { return calls_; }
    // The log without the calls whose names are given (e.g. the clock reads of a pause).
    std::vector<std::string> CallsWithout(std::initializer_list<std::string_view> names) const;
    void ClearCalls() { calls_.clear(); }

    // Appends a line of the caller's own, e.g. to interleave another recorded device's calls.
    void Note(std::string line) { calls_.push_back(std::move(line)); }

private:
    std::vector<std::string> calls_;
};

// Escapes a byte string the way the log shows it.
std::string EscapeBytes(std::string_view bytes);

}  // namespace tvq
