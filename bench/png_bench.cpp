// PNG encoder comparison on a realistic drawing: libpng against libspng at several zlib levels and
// filter settings. Counters: "bytes" is the file size; time is per encode of one 2048 x 1536 picture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/math/math.h"
#include "engine/math/random.h"
#include "engine/textures/image.h"

using namespace engine;

namespace {

// Paints one synthetic picture in memory, then times how long two PNG libraries take to encode and
// decode it. The shape helpers all write through Blend, and Drawing() calls them once and keeps
// the result, so both benchmarks work from the same pixels. The picture depends on the seed and on
// the sequence of Random calls: adding, dropping or moving one changes the pixels and with them
// the file sizes, which breaks comparison with earlier results.
constexpr int kWidth = 2048;
constexpr int kHeight = 1536;

// Blends `c` over the pixel with coverage `a` (0..1).
void Blend(std::vector<Color32>& px, int x, int y, Color32 c, float a) {
    // The shape loops do not clip to the canvas, so this test must come before the index is
    // formed; shapes may hang over any edge.
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || a <= 0.0f) return;
    Color32& d = px[static_cast<std::size_t>(y) * kWidth + x];
    a = std::min(a, 1.0f) * (static_cast<float>(c.a) / 255.0f);
    auto mix = [a](std::uint8_t dst, std::uint8_t src) {
        // With the weight held to 0..1 the result stays between the two channel values, so the
        // cast cannot wrap. For example, dst 255, src 20 and weight 0.5 give 137.5, stored as 138.
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(dst) + (static_cast<float>(src) - dst) * a));
    };
    d = Color32(mix(d.r, c.r), mix(d.g, c.g), mix(d.b, c.b), 255);
}

// Anti-aliased filled disc.
void Disc(std::vector<Color32>& px, float cx, float cy, float r, Color32 c) {
    // The extra pixel on each side leaves room for the soft edge, which reaches half a pixel
    // beyond r.
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y) {
        for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage falls from 1 to 0 across one pixel centred on the rim: for r = 10, a
            // distance of 9.5 gives 1, 10 gives 0.5 and 10.5 gives 0.
            Blend(px, x, y, c, std::clamp(r - d + 0.5f, 0.0f, 1.0f));
        }
    }
}

// Anti-aliased ring (contour line) of the given thickness.
void Ring(std::vector<Color32>& px, float cx, float cy, float r, float thickness, Color32 c) {
    float outer = r + thickness * 0.5f;
    for (int y = static_cast<int>(cy - outer - 1); y <= static_cast<int>(cy + outer + 1); ++y) {
        for (int x = static_cast<int>(cx - outer - 1); x <= static_cast<int>(cx + outer + 1); ++x) {
            // Here d is the distance from the ring's centre line, inwards or outwards. With
            // thickness 5, coverage is full up to 2, half at 2.5 and gone at 3.
            float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r);
            Blend(px, x, y, c, std::clamp(thickness * 0.5f - d + 0.5f, 0.0f, 1.0f));
        }
    }
}

// A brush stroke: discs along a wavy path, soft edged, like a finger painting.
void Stroke(std::vector<Color32>& px, Color32 c) {
    float x = Random::Range(0.0f, static_cast<float>(kWidth));
    float y = Random::Range(0.0f, static_cast<float>(kHeight));
    float angle = Random::Range(0.0f, 6.28f);
    float radius = Random::Range(6.0f, 28.0f);
    int steps = Random::Range(60, 220);
    for (int i = 0; i < steps; ++i) {
        angle += Random::Range(-0.15f, 0.15f);
        // Each step advances 0.4 of the radius, so neighbouring discs overlap into a continuous
        // band; radius 20 moves 8 pixels. The path may leave the canvas.
        x += std::cos(angle) * radius * 0.4f;
        y += std::sin(angle) * radius * 0.4f;
        Disc(px, x, y, radius, c);
    }
}

// Airbrush: a soft radial falloff (a smooth gradient, the case row filters are made for).
void Spray(std::vector<Color32>& px, float cx, float cy, float r, Color32 c) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y) {
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            // Since d is a fraction of r, the weight is 0.6 at the centre, 0.15 halfway out and 0
            // at the rim.
            if (d < 1.0f) Blend(px, x, y, c, 0.6f * (1.0f - d) * (1.0f - d));
        }
    }
}

// A colouring page: white paper, flat filled areas with black contours, brush strokes on top.
const std::vector<Color32>& Drawing() {
    // The lambda runs on the first call only; callers fetch the picture before their timing loop,
    // so painting it is not measured.
    static const std::vector<Color32> pixels = [] {
        std::vector<Color32> px(static_cast<std::size_t>(kWidth) * kHeight, Color32(255, 255, 255, 255));
        Random::InitState(20240611);
        const Color32 palette[] = {{230, 57, 70, 255},  {241, 196, 15, 255}, {46, 204, 113, 255},  {52, 152, 219, 255},
                                   {155, 89, 182, 255}, {255, 159, 67, 255}, {236, 240, 241, 255}, {121, 85, 72, 255}};
        for (int i = 0; i < 40; ++i) {
            float cx = Random::Range(0.0f, static_cast<float>(kWidth));
            float cy = Random::Range(0.0f, static_cast<float>(kHeight));
            float r = Random::Range(40.0f, 260.0f);
            Disc(px, cx, cy, r, palette[Random::Range(0, 8)]);
            // Drawn after its disc, so the contour covers the disc's soft edge.
            Ring(px, cx, cy, r, 5.0f, Color32(20, 20, 20, 255));
        }
        for (int i = 0; i < 35; ++i) Stroke(px, palette[Random::Range(0, 8)]);
        for (int i = 0; i < 12; ++i) {
            Spray(px, Random::Range(0.0f, static_cast<float>(kWidth)), Random::Range(0.0f, static_cast<float>(kHeight)),
                  Random::Range(60.0f, 200.0f), palette[Random::Range(0, 8)]);
        }
        return px;
    }();
    return pixels;
}

void BM_EncodePng(benchmark::State& state) {
    // The range positions follow the order in which EncodeArgs passes its values: library, level,
    // filter.
    auto library = static_cast<PngLibrary>(state.range(0));
    PngEncodeOptions options{static_cast<int>(state.range(1)), static_cast<PngFilters>(state.range(2))};
    if (!IsPngLibraryAvailable(library)) {
        state.SkipWithError("library not built in");
        return;
    }
    const auto& px = Drawing();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto png = EncodePngWith(library, kWidth, kHeight, px, options);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(std::string(library == PngLibrary::Spng ? "spng" : "libpng") + " level " +
                   std::to_string(options.compressionLevel) + " filters " +
                   (options.filters == PngFilters::None  ? "none"
                    : options.filters == PngFilters::Sub ? "sub"
                    : options.filters == PngFilters::Up  ? "up"
                                                         : "adaptive"));
}

// Registers the full grid of 2 libraries, 4 levels and 4 filter settings, 32 runs in all.
void EncodeArgs(benchmark::internal::Benchmark* b) {
    for (int lib : {static_cast<int>(PngLibrary::Libpng), static_cast<int>(PngLibrary::Spng)}) {
        for (int level : {1, 3, 6, 9}) {
            for (int filter : {static_cast<int>(PngFilters::None), static_cast<int>(PngFilters::Sub),
                               static_cast<int>(PngFilters::Up), static_cast<int>(PngFilters::Adaptive)}) {
                b->Args({lib, level, filter});
            }
        }
    }
}
BENCHMARK(BM_EncodePng)->Apply(EncodeArgs)->ArgNames({"lib", "level", "filter"})->Unit(benchmark::kMillisecond);

void BM_DecodePng(benchmark::State& state) {
    auto library = static_cast<PngLibrary>(state.range(0));
    if (!IsPngLibraryAvailable(library)) {
        state.SkipWithError("library not built in");
        return;
    }
    // Encoded once, outside the timed loop, and shared by the runs of both libraries, so each
    // decoder reads identical bytes.
    static const auto png = EncodePngWith(PngLibrary::Libpng, kWidth, kHeight, Drawing(), DefaultPngEncodeOptions());
    for (auto _ : state) {
        // A new Bitmap per iteration keeps a decode from reusing the previous one's storage;
        // creating and destroying it counts towards the time.
        Bitmap image;
        std::string error;
        benchmark::DoNotOptimize(DecodePngWith(library, png, image, error));
    }
    state.SetLabel(library == PngLibrary::Spng ? "spng" : "libpng");
}
BENCHMARK(BM_DecodePng)
    ->Arg(static_cast<int>(PngLibrary::Libpng))
    ->Arg(static_cast<int>(PngLibrary::Spng))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
