// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/testing/recording_screen.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tvq {

namespace {

std::string Numbers(std::initializer_list<int> values) {
    std::string out;
    for (int value : values) {
        if (!out.empty()) out += ',';
        out += std::to_string(value);
    }
    return out;
}

std::string Call(std::string_view name, const std::string& arguments) {
    std::string line(name);
    line += '(';
    line += arguments;
    line += ')';
    return line;
}

}  // namespace

std::string EscapeBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte <= 126) {
            out += c;
        } else {
            char hex[8] = {};
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

void RecordingScreen::ClearScreen() {
    calls_.push_back("ClearScreen()");
    SimulatedMachine::ClearScreen();
}

void RecordingScreen::SetGraphicsMode() {
    calls_.push_back("SetGraphicsMode()");
    SimulatedMachine::SetGraphicsMode();
}

void RecordingScreen::SetPaletteEntry(int attribute, PaletteColor color) {
    calls_.push_back(Call("SetPaletteEntry", Numbers({attribute, color})));
    SimulatedMachine::SetPaletteEntry(attribute, color);
}

void RecordingScreen::SetTextAttribute(int attribute) {
    calls_.push_back(Call("SetTextAttribute", Numbers({attribute})));
    SimulatedMachine::SetTextAttribute(attribute);
}

void RecordingScreen::WriteText(int row, int column, std::string_view text) {
    calls_.push_back(Call("WriteText", Numbers({row, column}) + ",\"" + EscapeBytes(text) + "\""));
    SimulatedMachine::WriteText(row, column, text);
}

void RecordingScreen::DrawLine(int x1, int y1, int x2, int y2, int attribute) {
    calls_.push_back(Call("DrawLine", Numbers({x1, y1, x2, y2, attribute})));
    SimulatedMachine::DrawLine(x1, y1, x2, y2, attribute);
}

void RecordingScreen::DrawBox(int x1, int y1, int x2, int y2, int attribute) {
    calls_.push_back(Call("DrawBox", Numbers({x1, y1, x2, y2, attribute})));
    SimulatedMachine::DrawBox(x1, y1, x2, y2, attribute);
}

void RecordingScreen::FillBox(int x1, int y1, int x2, int y2, int attribute) {
    calls_.push_back(Call("FillBox", Numbers({x1, y1, x2, y2, attribute})));
    SimulatedMachine::FillBox(x1, y1, x2, y2, attribute);
}

void RecordingScreen::BorderFill(int x, int y, int paintAttribute, int borderAttribute) {
    calls_.push_back(Call("BorderFill", Numbers({x, y, paintAttribute, borderAttribute})));
    SimulatedMachine::BorderFill(x, y, paintAttribute, borderAttribute);
}

std::string RecordingScreen::PollKey() {
    std::string key = SimulatedMachine::PollKey();
    calls_.push_back("PollKey()=\"" + EscapeBytes(key) + "\"");
    return key;
}

void RecordingScreen::Beep() {
    calls_.push_back("Beep()");
    SimulatedMachine::Beep();
}

float RecordingScreen::SecondsSinceMidnight() {
    const float seconds = SimulatedMachine::SecondsSinceMidnight();
    char text[64] = {};
    std::snprintf(text, sizeof text, "SecondsSinceMidnight()=%.2f", static_cast<double>(seconds));
    calls_.emplace_back(text);
    return seconds;
}

void RecordingScreen::EndProgram() {
    calls_.push_back("EndProgram()");
    SimulatedMachine::EndProgram();
}

std::vector<std::string> RecordingScreen::CallsWithout(
    std::initializer_list<std::string_view> names) const {
    std::vector<std::string> kept;
    for (const std::string& line : calls_) {
        const std::string_view name = std::string_view(line).substr(0, line.find('('));
        if (std::find(names.begin(), names.end(), name) == names.end()) kept.push_back(line);
    }
    return kept;
}

}  // namespace tvq
