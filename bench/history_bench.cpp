// Cost of the canvas's undo history on the 853 x 512 canvas: one history step after a typical stroke
// and after a bucket fill, an undo, and the memory ten such steps hold, each beside one full copy of
// the picture. Goals for the fills: a step under 1 ms (also at the 90th percentile), ten steps in at
// most 8 MB.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include "engine/math/math.h"

#include "painting/Drawing.h"
#include "painting/PaintHistory.h"
#include "painting/PixelImage.h"
#include "painting/TextureExtension.h"
#include "painting/paint_fixtures.h"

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

/// A colouring page as the bucket sees it: its picture and outline mask (one large background around
/// forty shapes, some with a shape inside).
struct FillPage {
    zp_tests::Page page = zp_tests::MakePage(kW, kH, 20240501u, 40, true);
    std::mt19937 rng{7u};
    int n = 0;

    /// The next fill, as the bucket does it on a page (picture and mask together). With
    /// `background`, every fill recolours the large background area (the costliest step); otherwise
    /// each lands on a random point, often inside a shape.
    void Fill(bool background) {
        const Color32 colour(static_cast<std::uint8_t>(40 + (n * 67) % 200),
                             static_cast<std::uint8_t>(90 + n * 13 % 150),
                             static_cast<std::uint8_t>(200 - (n * 29) % 180), 255);
        ++n;
        int x = 1;
        int y = 1;
        if (!background) {
            x = std::uniform_int_distribution<int>(0, kW - 1)(rng);
            y = std::uniform_int_distribution<int>(0, kH - 1)(rng);
        }
        TextureExtension::FloodFillBorder32(page.texture.view(), page.mask, x, y, colour, Color32(0, 0, 0, 204));
    }
};

/// The 90th percentile of `ms`, in the same unit.
double Percentile90(std::vector<double> ms) {
    if (ms.empty()) return 0.0;
    std::sort(ms.begin(), ms.end());
    return ms[static_cast<std::size_t>(0.9 * static_cast<double>(ms.size() - 1))];
}

/// One history step after a bucket fill on a full history (the fill is not timed). Arg: 1 fills
/// the large background each time, 0 fills at random points. Counters: the 90th percentile and the
/// slowest step.
void BM_HistoryStepAfterAFill(benchmark::State& state) {
    const bool background = state.range(0) != 0;
    FillPage page;
    PaintHistory history;
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        page.Fill(background);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        history.Push(page.page.texture.pixels, page.page.mask.colors, kW);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::ClobberMemory();
    }
    state.counters["p90ms"] = Percentile90(ms);
    state.counters["maxms"] = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
}
BENCHMARK(BM_HistoryStepAfterAFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// An undo of a bucket fill on a full history (refilling the history is not timed). Arg as above.
void BM_UndoAfterFills(benchmark::State& state) {
    const bool background = state.range(0) != 0;
    FillPage page;
    PaintHistory history;
    for (auto _ : state) {
        state.PauseTiming();
        while (history.Count() < PaintHistory::kLimit) {
            history.Push(page.page.texture.pixels, page.page.mask.colors, kW);
            page.Fill(background);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(history.Pop(page.page.texture.pixels, page.page.mask.colors));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UndoAfterFills)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// What ten steps of bucket fills hold on the page (picture and mask). Arg as above.
void BM_MemoryOfTenFillSteps(benchmark::State& state) {
    const bool background = state.range(0) != 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        FillPage page;
        PaintHistory history;
        for (int i = 0; i < PaintHistory::kLimit; ++i) {
            history.Push(page.page.texture.pixels, page.page.mask.colors, kW);
            page.Fill(background);
        }
        bytes = history.ByteSize();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["heldMB"] = static_cast<double>(bytes) / 1e6;
    state.counters["goalMB"] = 8.0;
}
BENCHMARK(BM_MemoryOfTenFillSteps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

/// What the history's own encoding was chosen over: the old pixels of the rows a background fill
/// changed (picture and mask), raw as they were once kept, compressed with libdeflate at level 1.
/// Counter: the compressed size of one step.
void BM_DeflateLevel1OfAFillStep(benchmark::State& state) {
    FillPage page;
    std::vector<Color32> before = page.page.texture.pixels;
    std::vector<Color32> beforeMask = page.page.mask.colors;
    page.Fill(true);
    std::vector<Color32> changed;
    for (int y = 0; y < kH; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * kW;
        for (const auto* pair : {&before, &beforeMask}) {
            const std::vector<Color32>& now = pair == &before ? page.page.texture.pixels : page.page.mask.colors;
            if (std::memcmp(pair->data() + row, now.data() + row, kW * sizeof(Color32)) != 0) {
                changed.insert(changed.end(), pair->begin() + static_cast<std::ptrdiff_t>(row),
                               pair->begin() + static_cast<std::ptrdiff_t>(row + kW));
            }
        }
    }
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
    const std::size_t in = changed.size() * sizeof(Color32);
    std::vector<std::uint8_t> out(libdeflate_deflate_compress_bound(compressor, in));
    std::size_t size = 0;
    for (auto _ : state) {
        size = libdeflate_deflate_compress(compressor, changed.data(), in, out.data(), out.size());
        benchmark::DoNotOptimize(size);
    }
    libdeflate_free_compressor(compressor);
    state.counters["inMB"] = static_cast<double>(in) / 1e6;
    state.counters["outMB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_DeflateLevel1OfAFillStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
