// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The software screen's two heavy operations: a border fill of the whole screen and the
// conversion of one frame to ARGB for presenting.
#include <benchmark/benchmark.h>

#include <vector>

#include "device/machine/software_screen.h"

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

}  // namespace
