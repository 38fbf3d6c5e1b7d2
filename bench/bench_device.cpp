// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The software screen's two heavy operations: a border fill of the whole screen and the
// conversion of one frame to ARGB for presenting; and the drawing of a frame at the fit's
// place (DrawPicture): sharp above scale 1, averaged below it.
#include <benchmark/benchmark.h>

#include <vector>

#include "device/machine/frame_scaler.h"
#include "device/machine/software_screen.h"
#include "device/machine/viewport.h"

namespace {

void BM_BorderFillWholeScreen(benchmark::State& state) {
    tvq::SoftwareScreen screen;
    int paint = 1;
    for (auto _ : state) {
        // Alternating paints keep every pass a full fill of the empty (border-free) screen.
        screen.BorderFill(320, 240, paint, 15);
        paint = paint == 1 ? 2 : 1;
        benchmark::DoNotOptimize(screen.Pixels());
    }
    state.SetItemsProcessed(state.iterations() * tvq::kScreenWidth * tvq::kScreenHeight);
}
BENCHMARK(BM_BorderFillWholeScreen)->Unit(benchmark::kMicrosecond);

void BM_ConvertToArgb(benchmark::State& state) {
    tvq::SoftwareScreen screen;
    for (int a = 0; a < 16; ++a) screen.FillBox(a * 40, 0, a * 40 + 39, 479, a);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(tvq::kScreenWidth) *
                                     tvq::kScreenHeight);
    for (auto _ : state) {
        screen.ConvertToArgb(frame.data(), tvq::kScreenWidth);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * tvq::kScreenWidth * tvq::kScreenHeight);
}
BENCHMARK(BM_ConvertToArgb)->Unit(benchmark::kMicrosecond);

// One frame drawn into a room of range(0) x range(1) pixels at FitPicture's place, bars kept:
// 1024 x 768 (fractional, nearest), 1280 x 960 (scale 2), 640 x 480 (scale 1) and, averaged,
// a narrow page's 447 x 315, 320 x 240 and 604 x 453.
void BM_DrawPicture(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(tvq::kScreenWidth) *
                                     tvq::kScreenHeight);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | (i * 2654435761u);
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(width) * height);
    const tvq::PixelRect picture = tvq::FitPicture(width, height);
    for (auto _ : state) {
        tvq::DrawPicture(frame.data(), buffer.data(), width, height, width * 4, picture,
                         tvq::Bars::kKeep);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * picture.w * picture.h);
}
BENCHMARK(BM_DrawPicture)
    ->Args({1024, 768})
    ->Args({1280, 960})
    ->Args({640, 480})
    ->Args({447, 315})
    ->Args({320, 240})
    ->Args({604, 453})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
