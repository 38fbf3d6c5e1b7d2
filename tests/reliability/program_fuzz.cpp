// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "reliability/program_fuzz.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "device/graphics_screen.h"
#include "device/testing/simulated_machine.h"
#include "logic/logic_support.h"
#include "support/text_cells.h"

namespace tvq::fuzz {

namespace {

// The cells that may change after start-up: the three captions and the readout.
struct Cells {
    int row;
    int column;
    int length;
};
constexpr std::array<Cells, 4> kChangingCells = {{
    {26, 5, 4},   // BLUE
    {26, 13, 5},  // GREEN
    {26, 22, 3},  // RED
    {28, 6, 19},  // readout
}};

bool InChangingCells(int x, int y) {
    const int row = y / kCellHeight + 1;
    const int column = x / kCellWidth + 1;
    for (const Cells& cells : kChangingCells) {
        if (row == cells.row && column >= cells.column && column < cells.column + cells.length) {
            return true;
        }
    }
    return false;
}

// The screen, watching every drawing call the program makes once start-up is over.
class WatchedScreen final : public SimulatedMachine {
public:
    void ClearScreen() override {
        Unexpected("ClearScreen");
        SimulatedMachine::ClearScreen();
    }
    void SetGraphicsMode() override {
        Unexpected("SetGraphicsMode");
        SimulatedMachine::SetGraphicsMode();
    }
    void SetPaletteEntry(int attribute, PaletteColor color) override {
        if (started && (attribute < ATTR_BLUE_BAR || attribute > ATTR_MIX)) {
            Unexpected("SetPaletteEntry(" + std::to_string(attribute) + ")");
        }
        SimulatedMachine::SetPaletteEntry(attribute, color);
    }
    void SetTextAttribute(int attribute) override {
        if (started && attribute != ATTR_SELECTED && attribute != ATTR_TEXT) {
            Unexpected("SetTextAttribute(" + std::to_string(attribute) + ")");
        }
        SimulatedMachine::SetTextAttribute(attribute);
    }
    void WriteText(int row, int column, std::string_view text) override {
        if (started) {
            const bool caption =
                row == 26 && ((column == 5 && text == "BLUE") ||
                              (column == 13 && text == "GREEN") || (column == 22 && text == "RED"));
            const bool readout = row == 28 && column == 6 && text.size() == 19;
            if (!caption && !readout) {
                Unexpected("WriteText(" + std::to_string(row) + "," + std::to_string(column) +
                           ",\"" + std::string(text) + "\")");
            }
            drew = true;
        }
        SimulatedMachine::WriteText(row, column, text);
    }
    void DrawLine(int x1, int y1, int x2, int y2, int attribute) override {
        Unexpected("DrawLine");
        SimulatedMachine::DrawLine(x1, y1, x2, y2, attribute);
    }
    void DrawBox(int x1, int y1, int x2, int y2, int attribute) override {
        Unexpected("DrawBox");
        SimulatedMachine::DrawBox(x1, y1, x2, y2, attribute);
    }
    void FillBox(int x1, int y1, int x2, int y2, int attribute) override {
        Unexpected("FillBox");
        SimulatedMachine::FillBox(x1, y1, x2, y2, attribute);
    }
    void BorderFill(int x, int y, int paintAttribute, int borderAttribute) override {
        Unexpected("BorderFill");
        SimulatedMachine::BorderFill(x, y, paintAttribute, borderAttribute);
    }

    // The random run feeds the program key strings no keyboard types and moves the clock
    // anywhere in the day, so it answers the key polls and clock reads itself: the oldest
    // queued key, or ""; a clock that advances by a step on every read.
    std::string PollKey() override {
        if (keys.empty()) return {};
        std::string key = std::move(keys.front());
        keys.pop_front();
        return key;
    }
    float SecondsSinceMidnight() override {
        const double now = clock_s;
        clock_s = std::fmod(clock_s + clockStep_s, 86400.0);
        return static_cast<float>(now);
    }

    bool started = false;
    bool drew = false;
    std::string violation;
    std::deque<std::string> keys;
    double clock_s = 0.0;
    double clockStep_s = 0.01;

private:
    void Unexpected(const std::string& call) {
        if (started && violation.empty()) violation = call + " after start-up";
    }
};

// What the program should be in, worked out from the rules of the keys and the pointer alone.
struct Model {
    int levels[3] = {0, 0, 0};    // blue, green, red
    int selected = 2;             // red
    bool selectionShown = false;  // no caption is highlighted until the first selection
    std::uint64_t beeps = 0;
    bool ended = false;

    static constexpr int kLimit = 63;

    void Select(int channel) {
        selected = channel;
        selectionShown = true;
    }
    void Raise() {
        if (levels[selected] + 1 > kLimit) {
            levels[selected] = kLimit;
            ++beeps;
        } else {
            ++levels[selected];
        }
    }
    void Lower() {
        if (levels[selected] - 1 < 0) {
            levels[selected] = 0;
            ++beeps;
        } else {
            --levels[selected];
        }
    }
    void Reset() { levels[0] = levels[1] = levels[2] = 0; }

    // Returns whether a level command (with its pause) ran.
    bool Key(const std::string& key) {
        std::string upper = key;
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        if (upper == "E") {
            ended = true;
            return false;
        }
        if (upper == "Z") {
            Reset();
            return true;
        }
        if (upper == "B") Select(0);
        if (upper == "G") Select(1);
        if (upper == "R") Select(2);
        if (upper == std::string("\0H", 2)) {
            Raise();
            return true;
        }
        if (upper == std::string("\0P", 2)) {
            Lower();
            return true;
        }
        return false;
    }

    bool Pointer(int buttons, int x, int y) {
        if (buttons == 0) return false;
        if (x >= 280 && x <= 440 && y >= 404 && y <= 436) {
            Reset();
            return true;
        }
        if (x >= 441 && x <= 600 && y >= 404 && y <= 436) {
            ended = true;
            return false;
        }
        int channel = -1;
        if (x >= 18 && x <= 36) channel = 0;
        if (x >= 82 && x <= 100) channel = 1;
        if (x >= 146 && x <= 164) channel = 2;
        if (channel < 0) return false;
        Select(channel);
        if (y < 41 || y > 396) return false;
        if (y <= 61) {
            Lower();
        } else if (y >= 381) {
            Raise();
        } else {
            // The level under the pointer: 63 - (y - 61) / 5, rounded (never a half).
            const int under = 63 - static_cast<int>(std::lround((y - 61) / 5.0));
            levels[channel] = under;
            Raise();
        }
        return true;
    }

    std::int32_t Contribution(int channel) const {
        static constexpr std::int32_t kScale[3] = {65536, 256, 1};
        return levels[channel] * kScale[channel];
    }
};

std::string Hex2(int level) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(level >> 4) & 15], kDigits[level & 15]};
}

std::string Printable(const std::string& bytes) {
    std::string out;
    char buffer[8];
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        }
    }
    return out;
}

std::string Describe(const Event& event) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "key \"%s\", buttons %d at (%d, %d)",
                  Printable(event.key).c_str(), event.buttons, event.x, event.y);
    std::string text = buffer;
    if (event.setClock) {
        std::snprintf(buffer, sizeof buffer, ", clock %.3f step %.3f", event.clock_s,
                      event.clockStep_s);
        text += buffer;
    }
    return text;
}

// Whether the cells from (row, column) show `text` in `attribute` on attribute 0.
bool CellsShow(const SoftwareScreen& screen, int row, int column, std::string_view text,
               int attribute) {
    return tvq::CellsShow(row, column, text, [&](int x, int y, bool ink) {
        return screen.Pixel(x, y) == (ink ? attribute : 0);
    });
}

}  // namespace

struct ProgramFuzzer::Run {
    WatchedScreen screen;
    testing::FakeMouseDriver driver{-1, 3};
    Program program{screen, driver};
    Model model;
    std::vector<std::uint8_t> startPixels;
    std::array<PaletteColor, kAttributeCount> startPalette{};

    Run() {
        program.StartUpBeforeMainLoop();
        const std::uint8_t* pixels = screen.Screen().Pixels();
        startPixels.assign(pixels, pixels + kScreenWidth * kScreenHeight);
        startPalette = screen.Screen().Palette();
        screen.started = true;
    }
};

ProgramFuzzer::ProgramFuzzer(int fullCheckInterval)
    : run_(std::make_unique<Run>()), fullCheckInterval_(std::max(1, fullCheckInterval)) {}

ProgramFuzzer::~ProgramFuzzer() = default;

std::string ProgramFuzzer::CheckWholeScreen() {
    ++stats_.fullScreenChecks;
    const std::uint8_t* pixels = run_->screen.Screen().Pixels();
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kScreenWidth + x;
            if (pixels[i] != run_->startPixels[i] && !InChangingCells(x, y)) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") changed after start-up";
            }
        }
    }
    return {};
}

std::string ProgramFuzzer::Step(const Event& event) {
    Run& run = *run_;
    Model& model = run.model;
    WatchedScreen& screen = run.screen;
    ++stats_.events;

    if (event.setClock) {
        screen.clock_s = event.clock_s;
        screen.clockStep_s = event.clockStep_s;
        if (event.clock_s > 86398.8) ++stats_.midnightPauses;
    }
    run.driver.Press(event.buttons, event.x, event.y);
    if (!event.key.empty()) screen.keys.push_back(event.key);
    screen.drew = false;

    const std::uint64_t beepsBefore = model.beeps;
    const bool changed =
        event.key.empty() ? model.Pointer(event.buttons, event.x, event.y) : model.Key(event.key);
    if (event.key.empty() && event.buttons != 0) ++stats_.pointerPresses;
    if (changed) ++stats_.levelChanges;
    stats_.beeps += model.beeps - beepsBefore;

    bool ended = false;
    try {
        run.program.MainLoopPass();
    } catch (const ProgramEnded&) {
        ended = true;
    }
    const std::string where =
        " (event " + std::to_string(stats_.events) + ": " + Describe(event) + ")";
    if (ended != model.ended) {
        return std::string(ended ? "the program ended" : "the program did not end") + where;
    }
    if (ended) {
        if (screen.Simulated().exitStatus != 0)
            return "the program ended with a non-zero status" + where;
        if (std::string failure = CheckWholeScreen(); !failure.empty()) return failure + where;
        run_ = std::make_unique<Run>();
        ++stats_.runs;
        return {};
    }
    if (!screen.violation.empty()) return screen.violation + where;
    if (!screen.keys.empty()) return "the key was not taken" + where;

    // The colour state and the palette mirror the model.
    const MixState& state = run.program.Mixer().State();
    const std::int32_t values[3] = {state.blueValue, state.greenValue, state.redValue};
    static constexpr const char* kCodes[3] = {"B", "G", "R"};
    for (int channel = 0; channel < 3; ++channel) {
        if (values[channel] != model.Contribution(channel)) {
            return std::string("channel ") + kCodes[channel] + " holds " +
                   std::to_string(values[channel]) + ", expected level " +
                   std::to_string(model.levels[channel]) + where;
        }
        if (model.levels[channel] < 0 || model.levels[channel] > 63) {
            return "a level left 0..63" + where;
        }
    }
    if (state.selectedChannel != kCodes[model.selected]) {
        return "selected " + std::string(state.selectedChannel) + ", expected " +
               kCodes[model.selected] + where;
    }
    std::array<PaletteColor, kAttributeCount> palette = run.startPalette;
    palette[ATTR_BLUE_BAR] = model.Contribution(0);
    palette[ATTR_GREEN_BAR] = model.Contribution(1);
    palette[ATTR_RED_BAR] = model.Contribution(2);
    palette[ATTR_MIX] = model.Contribution(0) + model.Contribution(1) + model.Contribution(2);
    if (screen.Screen().Palette() != palette)
        return "the palette does not mirror the levels" + where;
    if (screen.BeepCount() != static_cast<int>(model.beeps)) {
        return "beeps " + std::to_string(screen.BeepCount()) + ", expected " +
               std::to_string(model.beeps) + where;
    }

    // What was written shows the state: the readout its levels, the captions the selection.
    if (screen.drew || stats_.events % fullCheckInterval_ == 0) {
        const std::string readout = Hex2(model.levels[0]) + "       " + Hex2(model.levels[1]) +
                                    "      " + Hex2(model.levels[2]);
        const SoftwareScreen& memory = screen.Screen();
        if (!CellsShow(memory, 28, 6, readout, ATTR_TEXT)) {
            return "the readout does not show \"" + readout + "\"" + where;
        }
        static constexpr Cells kCaptions[3] = {{26, 5, 4}, {26, 13, 5}, {26, 22, 3}};
        static constexpr std::string_view kNames[3] = {"BLUE", "GREEN", "RED"};
        for (int channel = 0; channel < 3; ++channel) {
            const int attribute =
                model.selectionShown && model.selected == channel ? ATTR_SELECTED : ATTR_TEXT;
            if (!CellsShow(memory, kCaptions[channel].row, kCaptions[channel].column,
                           kNames[channel], attribute)) {
                return std::string("caption ") + std::string(kNames[channel]) +
                       " is not in attribute " + std::to_string(attribute) + where;
            }
        }
    }
    if (stats_.events % fullCheckInterval_ == 0) {
        if (std::string failure = CheckWholeScreen(); !failure.empty()) return failure + where;
    }
    return {};
}

Event RandomEvent(std::mt19937_64& random) {
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Event event;
    const int kind = below(100);
    if (kind < 22) {
        event.key = std::string(1, static_cast<char>(below(256)));
    } else if (kind < 40) {
        event.key = std::string(1, '\0') + static_cast<char>(below(256));
    } else if (kind < 62) {
        static const std::string kCommands[] = {"r",
                                                "R",
                                                "g",
                                                "G",
                                                "b",
                                                "B",
                                                "z",
                                                std::string("\0H", 2),
                                                std::string("\0P", 2),
                                                std::string("\0h", 2),
                                                std::string("\0p", 2),
                                                std::string("\0H", 2),
                                                std::string("\0P", 2)};
        event.key = kCommands[below(static_cast<int>(std::size(kCommands)))];
    } else if (kind < 65) {
        const int length = 2 + below(3);
        for (int i = 0; i < length; ++i) event.key += static_cast<char>(below(256));
    }
    // The pointer as the driver reports it; polled only when no key waits.
    const int buttons = below(10);
    event.buttons = static_cast<std::int16_t>(buttons < 4   ? 0
                                              : buttons < 9 ? 1 + below(7)
                                                            : below(65536) - 32768);
    if (below(3) == 0) {
        // Somewhere on an arrow strip or a button.
        const int target = below(4);
        if (target < 3) {
            event.x = static_cast<std::int16_t>(16 + 64 * target + below(24));
            event.y = static_cast<std::int16_t>(30 + below(380));
        } else {
            event.x = static_cast<std::int16_t>(275 + below(330));
            event.y = static_cast<std::int16_t>(400 + below(42));
        }
    } else {
        event.x = static_cast<std::int16_t>(below(760) - 60);
        event.y = static_cast<std::int16_t>(below(600) - 60);
    }
    const int clock = below(100);
    if (clock < 4) {
        event.setClock = true;
        event.clock_s = below(86400) + below(100) / 100.0;
    } else if (clock < 6) {
        event.setClock = true;  // within the last 1.2 s of the day: the pause crosses midnight
        event.clock_s = 86398.8 + below(119) / 100.0;
    }
    if (event.setClock) event.clockStep_s = 0.01 + below(5) / 100.0;
    return event;
}

Event EventFromBytes(const std::uint8_t*& data, std::size_t& size) {
    auto next = [&]() -> std::uint8_t {
        if (size == 0) return 0;
        --size;
        return *data++;
    };
    Event event;
    const std::uint8_t kind = next();
    const int length = kind & 3;  // 0: the pointer; 1, 2, 3: that many key bytes
    for (int i = 0; i < length; ++i) event.key += static_cast<char>(next());
    if (length == 0) {
        event.buttons = static_cast<std::int16_t>(next() & 7);
        event.x = static_cast<std::int16_t>(next() * 3 - 60);
        event.y = static_cast<std::int16_t>(next() * 2 + (kind >> 7) - 20);
    }
    if ((kind & 0x40) != 0) {
        event.setClock = true;
        const std::uint8_t at = next();
        event.clock_s = (kind & 0x20) != 0 ? 86398.8 + (at % 120) / 100.0 : at * 337.0;
        event.clockStep_s = 0.01 + (next() % 5) / 100.0;
    }
    return event;
}

std::string RunRandom(std::uint64_t count, std::uint64_t seed, Stats* stats) {
    std::mt19937_64 random(seed);
    ProgramFuzzer fuzzer;
    std::string failure;
    for (std::uint64_t i = 0; i < count && failure.empty(); ++i) {
        failure = fuzzer.Step(RandomEvent(random));
    }
    if (failure.empty()) failure = fuzzer.CheckWholeScreen();
    if (stats != nullptr) *stats = fuzzer.GetStats();
    return failure;
}

}  // namespace tvq::fuzz
