// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "support/levels_picture.h"

#include <array>
#include <cstddef>
#include <string>

#include "app/program.h"
#include "device/machine/host_mouse_driver.h"
#include "device/testing/simulated_machine.h"

namespace tvq {

// Drives the real Program on a simulated machine by queued keys until the asked levels are
// reached, then returns the presented frame. The keys are all queued first and then consumed by
// main loop passes, so the picture is taken only when no key is pending.
std::vector<std::uint32_t> PictureOfLevels(int blue, int green, int red, Meter selected,
                                           bool arrowShown) {
    SimulatedMachine screen;
    HostMouseDriver driver(screen);
    Program program(screen, driver);
    screen.SetClock(36000.0);
    program.StartUpBeforeMainLoop();
    if (!arrowShown) {
        screen.Simulated().QueueBatch({[](HostInput& input) { input.PointerInWindow(false); }});
    }
    // The order has to follow Meter's values, since `selected` is cast to an index into both
    // arrays.
    const std::array<int, kMeterCount> levels{blue, green, red};
    const std::array<const char*, kMeterCount> keys{"B", "G", "R"};
    // Level 3 for blue queues "B" and then "Up" three times; level 0 only selects the meter.
    const auto climb = [&](std::size_t meter) {
        screen.QueueKey(keys[meter]);
        for (int step = 0; step < levels[meter]; ++step) screen.QueueKey("Up");
    };
    for (std::size_t meter = 0; meter < kMeterCount; ++meter) {
        if (meter != static_cast<std::size_t>(selected)) climb(meter);
    }
    // Climbing this one last leaves it as the marked meter.
    climb(static_cast<std::size_t>(selected));
    while (screen.PendingKeys() > 0) program.MainLoopPass();
    screen.PresentNow();
    std::vector<std::uint32_t> picture = screen.LastPresentedFrame();
    // Clears the top byte, leaving plain 0xRRGGBB words to compare.
    for (std::uint32_t& pixel : picture) pixel &= 0xFFFFFF;
    return picture;
}

}  // namespace tvq
