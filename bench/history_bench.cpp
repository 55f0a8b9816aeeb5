// Cost of the canvas's undo history on the 853 x 512 canvas: one history step after a typical stroke,
// an undo, and the memory ten such steps hold, each beside one full copy of the picture.

#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/math/math.h"

#include "painting/Drawing.h"
#include "painting/PaintHistory.h"
#include "painting/PixelImage.h"

using engine::Color;
using engine::Color32;
using engine::Vector2;

namespace {

constexpr int kW = 853;
constexpr int kH = 512;

/// A finger's brush stroke across part of the picture (radius 10), different for each `n`.
void TypicalStroke(PixelImage& picture, int n) {
    const float y = 60.0f + static_cast<float>((n * 37) % 380);
    const Vector2 from{80.0f + static_cast<float>((n * 53) % 200), y};
    const Vector2 to{from.x + 320.0f, y + 90.0f};
    Drawing::PaintLine(from, to, 10.0f, Color(0.2f, 0.5f, 0.9f, 1.0f), 0.6f, picture.view(), false);
}

/// The page mode's border mask: reference colours in blocks, as a page would have them.
std::vector<Color32> PageMask() {
    std::vector<Color32> mask(static_cast<std::size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            mask[static_cast<std::size_t>(y) * kW + x] =
                ((x / 64 + y / 64) % 2) != 0 ? Color32(230, 57, 70, 255) : Color32(156, 214, 240, 255);
        }
    }
    return mask;
}

void BM_FullCopyOfThePicture(benchmark::State& state) {
    PixelImage picture(kW, kH, Color32(255, 255, 255, 255));
    std::vector<Color32> copy(picture.pixels.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), picture.pixels.data(), copy.size() * sizeof(Color32));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.counters["MB"] = static_cast<double>(copy.size() * sizeof(Color32)) / 1e6;
}
BENCHMARK(BM_FullCopyOfThePicture)->Unit(benchmark::kMillisecond);

/// One history step after a typical stroke (the stroke itself is not timed). Arg: with the page mask.
void BM_HistoryStepAfterAStroke(benchmark::State& state) {
    const bool page = state.range(0) != 0;
    PixelImage picture(kW, kH, Color32(255, 255, 255, 255));
    const std::vector<Color32> mask = page ? PageMask() : std::vector<Color32>{};
    PaintHistory history;
    history.Push(picture.pixels, mask, kW);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TypicalStroke(picture, n++);
        state.ResumeTiming();
        history.Push(picture.pixels, mask, kW);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HistoryStepAfterAStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// An undo of a typical stroke (refilling the history is not timed). Arg: with the page mask.
void BM_Undo(benchmark::State& state) {
    const bool page = state.range(0) != 0;
    PixelImage picture(kW, kH, Color32(255, 255, 255, 255));
    std::vector<Color32> mask = page ? PageMask() : std::vector<Color32>{};
    PaintHistory history;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        while (history.Count() < PaintHistory::kLimit) {
            history.Push(picture.pixels, mask, kW);
            TypicalStroke(picture, n++);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(history.Pop(picture.pixels, mask));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Undo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// What ten steps of typical strokes hold, beside ten literal full copies of the picture.
void BM_MemoryOfTenSteps(benchmark::State& state) {
    const bool page = state.range(0) != 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        PixelImage picture(kW, kH, Color32(255, 255, 255, 255));
        const std::vector<Color32> mask = page ? PageMask() : std::vector<Color32>{};
        PaintHistory history;
        for (int i = 0; i < PaintHistory::kLimit; ++i) {
            history.Push(picture.pixels, mask, kW);
            TypicalStroke(picture, i);
        }
        bytes = history.ByteSize();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["heldMB"] = static_cast<double>(bytes) / 1e6;
    state.counters["tenFullCopiesMB"] = 10.0 * kW * kH * sizeof(Color32) / 1e6;
}
BENCHMARK(BM_MemoryOfTenSteps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
