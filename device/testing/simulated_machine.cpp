// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/testing/simulated_machine.h"

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "device/machine/key_names.h"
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

}  // namespace

SimulatedMachine::SimulatedMachine() : MachineScreen(std::make_unique<SimulatedHost>()) {
    // One key at a time, as the program takes them, so that a long script never overflows the
    // type-ahead buffer.
    Simulated().scriptReady = [this] { return MachineScreenProbe::KeysWaiting(*this) == 0; };
}

void SimulatedMachine::QueueKey(std::string_view key) {
    const std::optional<PcKeyEvent> typed = ParseKeyChord(key);
    if (!typed) throw std::invalid_argument("no key is called " + std::string(key));
    const PcKeyEvent event = *typed;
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
