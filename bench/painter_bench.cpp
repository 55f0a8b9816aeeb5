// The canvas at work in a painting scene (853 x 512): one frame of the brush at its largest size
// (touch mapping, segment, upload of the changed area through the texture cache), a finger-length
// line with the line tool, and the whole save of a painted page (outline merge, encode, write, flush,
// rename). Counters: "uploaded_px" is the pixels uploaded per frame.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"
#include "engine/render/software_render_device.h"
#include "engine/render/texture_cache.h"
#include "engine/scenes/scene_manager.h"

#include "framework/FrameworkTypes.h"
#include "painting/Painter.h"
#include "painting/TextureRotation.h"
#include "screens/ScreensTypes.h"
#include "screens/gallery/GalleryReader.h"
#include "uikit/StaticParams.h"

using engine::Vector2;

namespace {

// A world on the game's content with a painting scene loaded and the gallery's store made.
struct Scene {
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("zp_painter_bench_" + std::to_string(getpid()));
    engine::LogCapture quiet;  // keeps the scene's log lines off the console
    std::unique_ptr<engine::World> world;

    explicit Scene(const std::string& name, const std::string& page = "Cat") {
        engine::RegisterEngineTypes();
        Nuvik::RegisterFrameworkTypes();
        RegisterUikitTypes();
        RegisterPaintingTypes();
        RegisterScreensTypes();
        engine::WorldConfig config;
        config.persistentDataDir = data;
        world = std::make_unique<engine::World>(config);
        engine::Screen::SetSize(1280, 720);
        engine::PlayerPrefs::SetString("SpriteName", page);
        GalleryReader::CreateInBootScene();
        Load(name);
    }
    ~Scene() {
        world.reset();
        std::filesystem::remove_all(data);
    }
    Painter& Load(const std::string& name) {
        engine::SceneManager::LoadScene(name);
        world->Step(1.0 / 60.0);
        Painter& p = *Painter::instance;
        p.paint = false;  // the benchmarks call the tools themselves
        return p;
    }
};

// Pointer offsets from the picture's top-left corner along a wavy path, as a finger moves 12 screen
// pixels a frame.
Vector2 PathPoint(int frame) {
    const float t = static_cast<float>(frame % 600);
    return {60.0f + std::fmod(t * 12.0f, 840.0f), 288.0f + 180.0f * std::sin(t * 0.05f)};
}

void BM_BrushFrameAtLargestSize(benchmark::State& state) {
    Scene scene("Painter_Clear");
    Painter& p = *Painter::instance;
    p.brush.width = 25.0f;  // the size panel's largest
    p.brush.hardness = 0.6f;
    auto device = engine::SoftwareRenderDevice::ForSurface(64, 64);
    engine::TextureCache cache(*device);
    [[maybe_unused]] const engine::TextureHandle first = cache.Resolve(*p.currentTex);  // uploaded whole
    const engine::Rect R{160, 72, 960, 576};
    int frame = 0;
    Vector2 previous = Painter::MapToCanvas(R, PathPoint(0), p.xSize, p.ySize, 1.0f);
    const std::uint64_t before = cache.uploadedPixels();
    for (auto _ : state) {
        const Vector2 point = Painter::MapToCanvas(R, PathPoint(++frame), p.xSize, p.ySize, p.zoom);
        p.Brush(point, previous, false);
        previous = point;
        const engine::TextureHandle handle = cache.Resolve(*p.currentTex);
        benchmark::DoNotOptimize(handle);
    }
    state.counters["uploaded_px"] = static_cast<double>(cache.uploadedPixels() - before) /
                                    static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_BrushFrameAtLargestSize)->Unit(benchmark::kMicrosecond);

// The line tool's drawing at the second release (the soft line of the brush radius that the tool
// draws without its stroke band) and its upload.
void BM_LineTool100px(benchmark::State& state) {
    Scene scene("Painter_Clear");
    Painter& p = *Painter::instance;
    p.brush.width = 10.0f;
    p.brush.hardness = 0.6f;
    auto device = engine::SoftwareRenderDevice::ForSurface(64, 64);
    engine::TextureCache cache(*device);
    [[maybe_unused]] const engine::TextureHandle first = cache.Resolve(*p.currentTex);  // uploaded whole
    int i = 0;
    for (auto _ : state) {
        const float y = static_cast<float>(50 + (i++ % 400));
        p.Brush({300.0f, y}, {370.7f, y + 70.7f}, false);  // 100 px, diagonal
        const engine::TextureHandle handle = cache.Resolve(*p.currentTex);
        benchmark::DoNotOptimize(handle);
    }
}
BENCHMARK(BM_LineTool100px)->Unit(benchmark::kMicrosecond);

// The snapshot the line tool (and every stroke) takes first, for comparison.
void BM_Snapshot(benchmark::State& state) {
    Scene scene("Painter_Clear");
    Painter& p = *Painter::instance;
    for (auto _ : state) {
        p.AddHistoryStep();
        p.Brush({400, 200}, {420, 230}, false);
    }
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMicrosecond);

// The whole save of a painted page: the outline merged over the layer, PNG encoding, the atomic write.
void BM_WholeSave(benchmark::State& state) {
    Scene scene("Painter");
    for (auto _ : state) {
        state.PauseTiming();
        Painter& p = scene.Load("Painter");
        p.brush.width = 18.0f;
        p.brush.hardness = 2.0f;
        for (int k = 1; k < 200; ++k) {
            p.col =
                engine::Color(0.1f * static_cast<float>(k % 10), 0.5f, 0.9f - 0.08f * static_cast<float>(k % 10), 1);
            p.Brush(Painter::MapToCanvas({160, 72, 960, 576}, PathPoint(k), p.xSize, p.ySize, 1.0f),
                    Painter::MapToCanvas({160, 72, 960, 576}, PathPoint(k - 1), p.xSize, p.ySize, 1.0f), false);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(p.BakeStickers(true));
        state.PauseTiming();
        for (int f = 0; f < 150; ++f) scene.world->Step(1.0 / 60.0);  // lets the scene change end
        for (const auto& record : GalleryReader::instance->LoadAllFilesFromDir()) {
            GalleryReader::instance->DeleteImage(record->imagePath);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WholeSave)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
