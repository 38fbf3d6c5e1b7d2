// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/testing/simulated_machine.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "device/machine/cp437.h"
#include "device/testing/machine_screen_probe.h"

namespace tvq {

namespace {

constexpr double kSecondsPerDay = 86400.0;

double WrapToDay(double seconds) {
    double wrapped = std::fmod(seconds, kSecondsPerDay);
    if (wrapped < 0.0) wrapped += kSecondsPerDay;
    // fmod of a tiny negative value plus a day can round up to exactly one day.
    if (wrapped >= kSecondsPerDay) wrapped = 0.0;
    return wrapped;
}

std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The character a US layout puts on a key, unshifted, for the keys whose symbol matters to
// the keyboard's tables (letters, digits and the punctuation Ctrl turns into control codes).
char32_t UsSymbol(int usage) {
    if (usage >= usage::kA && usage <= usage::kZ) {
        return U'a' + static_cast<char32_t>(usage - usage::kA);
    }
    if (usage >= usage::k1 && usage <= usage::k9) {
        return U'1' + static_cast<char32_t>(usage - usage::k1);
    }
    switch (usage) {
        case usage::k0:
            return U'0';
        case usage::kMinus:
            return U'-';
        case usage::kLeftBracket:
            return U'[';
        case usage::kBackslash:
            return U'\\';
        case usage::kRightBracket:
            return U']';
        default:
            return 0;
    }
}

}  // namespace

bool KeyEventFor(std::string_view key, PcKeyEvent& event) {
    // A key that gives its key string itself: any key with any usual modifiers.
    static constexpr unsigned kModifiers[] = {
        0,
        keymod::kCtrl,
        keymod::kLeftAlt,
        keymod::kShift,
        keymod::kCtrl | keymod::kShift,
        keymod::kNumLock,
        keymod::kNumLock | keymod::kShift,
        keymod::kRightAlt,
    };
    for (unsigned modifiers : kModifiers) {
        for (int usage = 1; usage <= usage::kReturn2; ++usage) {
            PcKeyEvent candidate;
            candidate.usage = usage;
            candidate.symbol = UsSymbol(usage);
            candidate.modifiers = modifiers;
            const KeyMapping mapping = MapPcKeyDown(candidate);
            if (mapping.kind == KeyMapping::Kind::kKey && mapping.key == key) {
                event = candidate;
                return true;
            }
        }
    }
    // One character: typed by an ordinary key whose layout gives it (its letter key for a
    // letter, else the key left of 1).
    if (key.size() != 1) return false;
    const auto byte = static_cast<unsigned char>(key[0]);
    const char32_t c = kCp437ToUnicode[byte];
    if (byte < 0x20 || byte == 0x7F) return false;
    event = PcKeyEvent{};
    const char lower = static_cast<char>(byte | 0x20);
    if (lower >= 'a' && lower <= 'z') {
        event.usage = usage::kA + (lower - 'a');
        event.symbol = static_cast<char32_t>(lower);
        if (byte != static_cast<unsigned char>(lower)) event.modifiers = keymod::kShift;
    } else {
        event.usage = usage::kGrave;
        event.symbol = c;
    }
    event.text = Utf8(c);
    return true;
}

SimulatedMachine::SimulatedMachine() : MachineScreen(std::make_unique<SimulatedHost>()) {
    // One key at a time, as the program takes them, so that a long script never overflows the
    // type-ahead buffer.
    Simulated().scriptReady = [this] { return MachineScreenProbe::KeysWaiting(*this) == 0; };
}

void SimulatedMachine::QueueKey(std::string_view key) {
    PcKeyEvent event;
    if (!KeyEventFor(key, event)) {
        throw std::invalid_argument("no key types the key string of " + std::to_string(key.size()) +
                                    " bytes");
    }
    const int usage = event.usage;
    Simulated().Script({[event](tvq::HostInput& input) { input.KeyDown(event); },
                        [usage](tvq::HostInput& input) { input.KeyUp(usage); }});
}

void SimulatedMachine::QueueKeys(std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) QueueKey(key);
}

std::size_t SimulatedMachine::PendingKeys() const {
    return Simulated().ScriptLeft() + MachineScreenProbe::KeysWaiting(*this);
}

void SimulatedMachine::SetClock(double nowSeconds) {
    Simulated().wall_s = WrapToDay(nowSeconds);
    MachineScreenProbe::StartClock(*this, Simulated().wall_s);
}

double SimulatedMachine::ClockNow() {
    return MachineScreenProbe::SecondsOfDay(*this, Simulated().LocalSecondsOfDay());
}

}  // namespace tvq
