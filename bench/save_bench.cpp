// Saving a finished picture: PNG encoding of a painted canvas with each encoder and setting, beside
// libpng's default settings (zlib level 6, adaptive row filters) as the anchor, and the whole save
// into the gallery (encode, write, flush, rename). Counters: "bytes" is the file size, "x_anchor" how
// many times faster than the anchor in the same run, "size_vs_anchor" the file size over the anchor's.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/core/core.h"
#include "engine/math/math.h"
#include "engine/math/random.h"
#include "engine/textures/image.h"

#include "painting/Drawing.h"
#include "painting/ImageProperties.h"
#include "painting/PixelImage.h"
#include "painting/TextureExtension.h"
#include "painting/paint_fixtures.h"
#include "screens/gallery/GalleryReader.h"

using engine::Color;
using engine::Color32;
using engine::PngFilters;
using engine::PngLibrary;

namespace {

// A colouring page as a child leaves it: areas filled with the bucket, brush strokes of several sizes,
// spray, and the page's black outline over everything.
PixelImage PaintedPicture(int W, int H) {
    zp_tests::Page page = zp_tests::MakePage(W, H, 20261227u, W / 24, true);
    PixelView canvas(page.texture.pixels, W, H);
    engine::Random::InitState(77);
    const Color palette[] = {{0.90f, 0.22f, 0.27f, 1}, {0.95f, 0.77f, 0.06f, 1}, {0.18f, 0.80f, 0.44f, 1},
                             {0.20f, 0.60f, 0.86f, 1}, {0.61f, 0.35f, 0.71f, 1}, {1.00f, 0.62f, 0.26f, 1}};
    for (int i = 0; i < 40; ++i) {
        const int x = engine::Random::Range(0, W);
        const int y = engine::Random::Range(0, H);
        TextureExtension::FloodFillBorder32(canvas, page.mask, x, y, Color32(palette[i % 6]), Color32(0, 0, 0, 204));
    }
    const float scale = static_cast<float>(H) / 512.0f;
    for (int s = 0; s < 25; ++s) {
        engine::Vector2 p(engine::Random::Range(0.0f, static_cast<float>(W)),
                          engine::Random::Range(0.0f, static_cast<float>(H)));
        const float radius = engine::Random::Range(5.0f, 25.0f) * scale;
        const Color col = palette[engine::Random::Range(0, 6)];
        const float hardness = s % 3 == 0 ? 1.0f : s % 3 == 1 ? 3.0f : 10.0f;  // soft to hard edges
        for (int k = 0; k < 30; ++k) {
            const engine::Vector2 q(p.x + engine::Random::Range(-12.0f, 12.0f) * scale,
                                    p.y + engine::Random::Range(-12.0f, 12.0f) * scale);
            Drawing::PaintLine(p, q, radius, col, hardness, canvas, s % 5 == 4);
            p = q;
        }
    }
    for (std::size_t i = 0; i < page.texture.pixels.size(); ++i) {
        const Color32 m = page.mask.colors[i];
        if (m.a > 0) {
            Color32& d = page.texture.pixels[i];
            const int a = m.a;
            d = Color32(static_cast<std::uint8_t>((d.r * (255 - a) + m.r * a) / 255),
                        static_cast<std::uint8_t>((d.g * (255 - a) + m.g * a) / 255),
                        static_cast<std::uint8_t>((d.b * (255 - a) + m.b * a) / 255), 255);
        }
    }
    return std::move(page.texture);
}

const PixelImage& Picture(int W, int H) {
    static std::map<std::pair<int, int>, PixelImage> cache;
    auto it = cache.find({W, H});
    if (it == cache.end()) it = cache.emplace(std::make_pair(W, H), PaintedPicture(W, H)).first;
    return it->second;
}

const char* FilterName(PngFilters f) {
    return f == PngFilters::None ? "none" : f == PngFilters::Sub ? "sub" : f == PngFilters::Up ? "up" : "adaptive";
}

// Seconds per encode and the size with libpng's defaults, measured in this run.
std::pair<double, std::size_t> Anchor(int W, int H) {
    static std::map<std::pair<int, int>, std::pair<double, std::size_t>> cache;
    auto it = cache.find({W, H});
    if (it != cache.end()) return it->second;
    const PixelImage& px = Picture(W, H);
    const engine::PngEncodeOptions defaults{6, PngFilters::Adaptive};
    std::size_t bytes = 0;
    double best = 1e9;
    for (int round = 0; round < 7; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        bytes = engine::EncodePngWith(PngLibrary::Libpng, W, H, px.pixels, defaults).size();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return cache[{W, H}] = {best, bytes};
}

void BM_EncodePainted(benchmark::State& state) {
    const int W = static_cast<int>(state.range(0));
    const int H = static_cast<int>(state.range(1));
    const auto library = static_cast<PngLibrary>(state.range(2));
    const engine::PngEncodeOptions options{static_cast<int>(state.range(3)), static_cast<PngFilters>(state.range(4))};
    const PixelImage& px = Picture(W, H);
    const auto anchor = Anchor(W, H);
    std::size_t bytes = 0;
    double best = 1e9;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto png = engine::EncodePngWith(library, W, H, px.pixels, options);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["x_anchor"] = anchor.first / best;
    state.counters["size_vs_anchor"] = static_cast<double>(bytes) / static_cast<double>(anchor.second);
    state.SetLabel(std::string(library == PngLibrary::Libdeflate ? "libdeflate" : "libpng") + " level " +
                   std::to_string(options.compressionLevel) + " filters " + FilterName(options.filters));
}

void EncodeArgs(benchmark::internal::Benchmark* b) {
    const auto libpng = static_cast<int>(PngLibrary::Libpng);
    const auto deflate = static_cast<int>(PngLibrary::Libdeflate);
    const auto none = static_cast<int>(PngFilters::None);
    const auto up = static_cast<int>(PngFilters::Up);
    const auto adaptive = static_cast<int>(PngFilters::Adaptive);
    for (auto [w, h] : {std::pair{853, 512}, std::pair{2048, 1536}}) {
        b->Args({w, h, libpng, 6, adaptive});  // the anchor: libpng's defaults
        b->Args({w, h, libpng, 6, none});
        b->Args({w, h, libpng, 2, none});
        b->Args({w, h, libpng, 3, none});
        for (int level : {1, 2, 3, 4, 6}) b->Args({w, h, deflate, level, none});
        b->Args({w, h, deflate, 2, up});
        b->Args({w, h, deflate, 6, adaptive});
    }
}
BENCHMARK(BM_EncodePainted)
    ->Apply(EncodeArgs)
    ->ArgNames({"w", "h", "lib", "level", "filter"})
    ->Unit(benchmark::kMillisecond);

// The store's part of a save with the engine's encoder: encode, write to a temporary file, flush to
// disk, rename. (The canvas compositing before it is measured with the painting benchmarks.)
void BM_EncodeAndStore(benchmark::State& state) {
    const int W = static_cast<int>(state.range(0));
    const int H = static_cast<int>(state.range(1));
    const PixelImage& px = Picture(W, H);
    const auto dir = std::filesystem::temp_directory_path() / ("zp_save_bench_" + std::to_string(getpid()));
    {
        engine::WorldConfig config;
        config.persistentDataDir = dir;
        engine::World world(config);
        auto* store = engine::GameObject::Create("GalleryReader")->AddComponent<GalleryReader>();
        std::size_t bytes = 0;
        for (auto _ : state) {
            const auto png = engine::EncodePng(W, H, px.pixels);
            const std::string path = store->SaveImage(png);
            bytes = png.size();
            state.PauseTiming();
            store->DeleteImage(path);
            state.ResumeTiming();
        }
        state.counters["bytes"] = static_cast<double>(bytes);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_EncodeAndStore)->Args({853, 512})->Args({2048, 1536})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
