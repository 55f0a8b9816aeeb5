// The gallery with 200 saved pictures: opening the scene (the folder listed and every picture read
// once), deleting one picture in the open chooser, and opening the picture chooser, timed from the tap that opens it
// until it takes taps, with the longest frame while it is open. Counters: "max_frame_ms" the longest frame from the
// opening on (60 frames), "gallery_frame_ms" the longest of 10 frames before it (the scene alone, drawn by the software
// renderer), "show_ms" the opening call itself, "first_frame_ms" the frame after it, "cells" the chooser's pictures.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/io/file.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/test_world.h"
#include "engine/textures/image.h"

#include "framework/FrameworkTypes.h"
#include "painting/TextureRotation.h"
#include "screens/ScreensTypes.h"
#include "screens/gallery/GalleryController.h"
#include "screens/gallery/GalleryReader.h"
#include "screens/gallery/PanelImages.h"
#include "uikit/StaticParams.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPictures = 200;
constexpr int kWidth = 853;
constexpr int kHeight = 512;

// Canvas-sized pictures with bands and a disc, different for each, written once for the run.
const fs::path& Pictures() {
    static const fs::path folder = [] {
        const fs::path dir = fs::temp_directory_path() / ("zp_gallery_bench_" + std::to_string(getpid()));
        fs::create_directories(dir);
        std::vector<engine::Color32> px(static_cast<std::size_t>(kWidth) * kHeight);
        for (int n = 0; n < kPictures; ++n) {
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const int dx = x - 200 - n * 3, dy = y - 256;
                    const bool disc = dx * dx + dy * dy < 120 * 120;
                    px[static_cast<std::size_t>(y) * kWidth + x] =
                        disc ? engine::Color32(static_cast<std::uint8_t>(n), 200, 60, 255)
                             : engine::Color32(255, static_cast<std::uint8_t>(255 - (x / 40) * 8), 240, 255);
                }
            }
            const auto bytes = engine::EncodePng(kWidth, kHeight, px);
            if (!engine::WriteFileAtomic(dir / ("myArt_bench_" + std::to_string(n) + ".png"), bytes)) std::abort();
        }
        return dir;
    }();
    return folder;
}

// A test world on the game's content with the pictures in its gallery folder, rendering at 1280x720.
std::unique_ptr<engine::TestWorld> World() {
    auto world = std::make_unique<engine::TestWorld>();
    Nuvik::RegisterFrameworkTypes();
    RegisterUikitTypes();
    RegisterPaintingTypes();
    RegisterScreensTypes();
    engine::Screen::SetSize(1280, 720);
    engine::EnableRendering(*world, 1280, 720);
    const fs::path folder = world->dataDir() / GalleryReader::kDefaultFolderName;
    fs::create_directories(folder);
    for (const auto& e : fs::directory_iterator(Pictures())) fs::copy_file(e.path(), folder / e.path().filename());
    GalleryReader::CreateInBootScene();
    return world;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_OpenGalleryWith200Pictures(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = World();
        state.ResumeTiming();
        engine::SceneManager::LoadScene("gallery");
        world->StepFrames(1);
        state.PauseTiming();
        benchmark::DoNotOptimize(GalleryController::instance->list_GalleryImageParams.size());
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenGalleryWith200Pictures)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenPictureChooserWith200Pictures(benchmark::State& state) {
    double maxFrame = 0.0;
    double galleryFrame = 0.0;
    double showCall = 0.0;
    double firstFrame = 0.0;
    double cells = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = World();
        engine::SceneManager::LoadScene("gallery");
        world->StepFrames(2);
        for (int frame = 0; frame < 10; ++frame) {
            const Clock::time_point f0 = Clock::now();
            world->StepFrames(1);
            galleryFrame = std::max(galleryFrame, Ms(Clock::now() - f0));
        }
        PanelImages& chooser = *PanelImages::instance;
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        GalleryController::instance->SetSceneState(GalleryController::SceneState::PanelImages);
        chooser.ShowPanelImages();
        showCall = Ms(Clock::now() - start);
        for (int frame = 0; frame < 60; ++frame) {
            const Clock::time_point f0 = Clock::now();
            world->StepFrames(1);
            maxFrame = std::max(maxFrame, Ms(Clock::now() - f0));
            if (frame == 0) firstFrame = Ms(Clock::now() - f0);
            if (chooser.currentPanelState == PanelImages::PanelState::shown && frame < 30) {
                state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
                frame = 30;  // from here on only the longest frame counts
            }
        }
        state.PauseTiming();
        cells = 0;
        for (GalleryImageParams* c : engine::Object::FindObjectsOfType<GalleryImageParams>(true)) {
            cells += c->isPlaceUsedInTable ? 1 : 0;
        }
        world.reset();
        state.ResumeTiming();
    }
    state.counters["max_frame_ms"] = maxFrame;
    state.counters["gallery_frame_ms"] = galleryFrame;
    state.counters["show_ms"] = showCall;
    state.counters["first_frame_ms"] = firstFrame;
    state.counters["cells"] = cells;
}
BENCHMARK(BM_OpenPictureChooserWith200Pictures)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A delete in the open chooser: the file goes and the grid is rebuilt, with the frame after it.
void BM_DeleteOneOf200Pictures(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = World();
        engine::SceneManager::LoadScene("gallery");
        world->StepFrames(2);
        GalleryController::instance->SetSceneState(GalleryController::SceneState::PanelImages);
        PanelImages::instance->ShowPanelImages();
        world->StepSeconds(0.5);
        GalleryImageParams* cell = nullptr;
        for (GalleryImageParams* c : engine::Object::FindObjectsOfType<GalleryImageParams>(true)) {
            if (c->isPlaceUsedInTable) cell = c;
        }
        state.ResumeTiming();
        cell->DeleteImage();
        world->StepFrames(1);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteOneOf200Pictures)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
