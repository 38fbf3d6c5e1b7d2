// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/testing/headless_screen.h"

#include <cmath>
#include <memory>
#include <utility>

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

HeadlessScreen::HeadlessScreen() : MachineScreen(std::make_unique<ScriptedHost>()) {}

std::string HeadlessScreen::PollKey() {
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

float HeadlessScreen::SecondsSinceMidnight() {
    const double now = clock_;
    clock_ = WrapToDay(clock_ + clockStep_);
    return static_cast<float>(now);
}

void HeadlessScreen::EndProgram() {
    ended_ = true;
    MachineScreen::EndProgram();
}

void HeadlessScreen::QueueKey(std::string key) {
    keys_.push_back(std::move(key));
}

void HeadlessScreen::QueueKeys(std::initializer_list<std::string> keys) {
    for (const std::string& key : keys) keys_.push_back(key);
}

void HeadlessScreen::SetClock(double nowSeconds, double stepSeconds) {
    clock_ = WrapToDay(nowSeconds);
    clockStep_ = stepSeconds;
}

}  // namespace tvq
