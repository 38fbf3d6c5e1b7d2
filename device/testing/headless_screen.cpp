#include "device/testing/headless_screen.h"

#include <cmath>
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

HeadlessScreen::HeadlessScreen() = default;

void HeadlessScreen::ClearScreen() {
    screen_.Clear();
}
void HeadlessScreen::SetGraphicsMode() {
    screen_.Reset();
}
void HeadlessScreen::SetPaletteEntry(int attribute, PaletteColor color) {
    screen_.SetPaletteEntry(attribute, color);
}
void HeadlessScreen::SetTextAttribute(int attribute) {
    screen_.SetTextAttribute(attribute);
}
void HeadlessScreen::WriteText(int row, int column, std::string_view text) {
    screen_.WriteText(row, column, text);
}
void HeadlessScreen::DrawLine(int x1, int y1, int x2, int y2, int attribute) {
    screen_.DrawLine(x1, y1, x2, y2, attribute);
}
void HeadlessScreen::DrawBox(int x1, int y1, int x2, int y2, int attribute) {
    screen_.DrawBox(x1, y1, x2, y2, attribute);
}
void HeadlessScreen::FillBox(int x1, int y1, int x2, int y2, int attribute) {
    screen_.FillBox(x1, y1, x2, y2, attribute);
}
void HeadlessScreen::BorderFill(int x, int y, int paintAttribute, int borderAttribute) {
    screen_.BorderFill(x, y, paintAttribute, borderAttribute);
}

std::string HeadlessScreen::PollKey() {
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

void HeadlessScreen::Beep() {
    ++beeps_;
}

float HeadlessScreen::SecondsSinceMidnight() {
    const double now = clock_;
    clock_ = WrapToDay(clock_ + clockStep_);
    return static_cast<float>(now);
}

void HeadlessScreen::EndProgram() {
    ended_ = true;
    throw ProgramEnded{};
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
