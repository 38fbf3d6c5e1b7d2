// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The floor of any WebAssembly page, for the web benchmark (tests/web/measure.mjs): a program
// built with the page's flags whose main fills the 640 x 480 canvas once, and marks that
// moment and the animation frame after it as the page does (window.tvqStats).
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// clang-format off
EM_JS(void, tvq_floor_present, (const void* rgba), {
    var canvas = document.getElementById('screen');
    var context = canvas.getContext('2d', { alpha: false });
    context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4), 640, 480), 0, 0);
    var stats = (window.tvqStats = { firstPresent: performance.now(), firstShown: -1 });
    requestAnimationFrame(function() { stats.firstShown = performance.now(); });
});
// clang-format on

int main() {
    // The program's background blue, as the canvas's bytes R, G, B, A.
    constexpr std::uint32_t kBlue = 0xFFC20000u;
    const std::vector<std::uint32_t> pixels(std::size_t{640} * 480, kBlue);
    tvq_floor_present(pixels.data());
}
