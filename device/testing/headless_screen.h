#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

#include "device/graphics_screen.h"
#include "device/machine/software_screen.h"

namespace tvq {

// A GraphicsScreen with no host at all: it draws into a SoftwareScreen that tests can read
// pixel by pixel, takes its keys from a script, and runs on a clock the test sets. EndProgram
// throws ProgramEnded. Nothing is presented anywhere.
class HeadlessScreen : public GraphicsScreen {
public:
    HeadlessScreen();

    void ClearScreen() override;
    void SetGraphicsMode() override;
    void SetPaletteEntry(int attribute, PaletteColor color) override;
    void SetTextAttribute(int attribute) override;
    void WriteText(int row, int column, std::string_view text) override;
    void DrawLine(int x1, int y1, int x2, int y2, int attribute) override;
    void DrawBox(int x1, int y1, int x2, int y2, int attribute) override;
    void FillBox(int x1, int y1, int x2, int y2, int attribute) override;
    void BorderFill(int x, int y, int paintAttribute, int borderAttribute) override;
    std::string PollKey() override;  // oldest queued key, or ""
    void Beep() override;            // counts
    float SecondsSinceMidnight() override;
    [[noreturn]] void EndProgram() override;  // throws ProgramEnded

    // Script.
    void QueueKey(std::string key);
    void QueueKeys(std::initializer_list<std::string> keys);
    std::size_t PendingKeys() const { return keys_.size(); }

    // The clock reads `now` (wrapped into 0..86400) and then advances by `step` seconds on
    // every SecondsSinceMidnight call, so that a busy wait on it terminates.
    void SetClock(double nowSeconds, double stepSeconds = 0.01);
    double ClockNow() const { return clock_; }

    int BeepCount() const { return beeps_; }
    bool Ended() const { return ended_; }
    SoftwareScreen& Screen() { return screen_; }
    const SoftwareScreen& Screen() const { return screen_; }

private:
    SoftwareScreen screen_;
    std::deque<std::string> keys_;
    double clock_ = 0.0;
    double clockStep_ = 0.01;
    int beeps_ = 0;
    bool ended_ = false;
};

}  // namespace tvq
