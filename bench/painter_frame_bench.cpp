// The whole frame of a painting scene as the game steps and draws it headless at 1280 x 720: the
// frame's components (controls, panels, characters, canvas), the UI pass and the drawing of the
// camera's list on the software surface back end, with the painting scene's family idling and no
// touch. Range 0: the scene (0 "Painter", 1 "Painter_Clear", 2 "Painter_Fun"); range 1: live
// stickers lying on the picture (placed from the scene's own sticker list, never baked).
// Counters: "fps" = frames a second; "items" and "item_px" = the items of the camera's list and the
// screen pixels they cover (clipped to the screen), the frame's drawing work.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/input/input_hook.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/scenes/scene_manager.h"

#include "audio/AudioTypes.h"
#include "framework/FrameworkTypes.h"
#include "painting/PaintStickerPanel.h"
#include "painting/StickerController.h"
#include "painting/TextureRotation.h"
#include "screens/ScreensTypes.h"
#include "uikit/StaticParams.h"

namespace {

const char* const kScenes[] = {"Painter", "Painter_Clear", "Painter_Fun"};

// A world on the game's content drawing into a 1280 x 720 software surface, with a painting scene.
struct DrawnScene {
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("zp_painter_frame_bench_" + std::to_string(getpid()));
    engine::LogCapture quiet;  // keeps the scene's log lines off the console
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::RenderDevice> device;
    std::unique_ptr<engine::RenderSystem> render;

    explicit DrawnScene(const std::string& name) {
        engine::RegisterEngineTypes();
        Nuvik::RegisterFrameworkTypes();
        Nuvik::RegisterAudioTypes();
        RegisterUikitTypes();
        RegisterPaintingTypes();
        RegisterScreensTypes();
        engine::WorldConfig config;
        config.persistentDataDir = data;
        world = std::make_unique<engine::World>(config);
        engine::Screen::SetSize(1280, 720);
        engine::PlayerPrefs::SetString("SpriteName", "Cat");
        device = engine::MakeRenderDevice("sdl-surface", {.width = 1280, .height = 720});
        render = std::make_unique<engine::RenderSystem>(*device);
        render->Attach(*world);
        engine::AttachInput(*world);
        engine::AttachColliderMouseEvents(*world);
        engine::SceneManager::LoadScene(name);
        Step(120);  // the starts, the panels' slide and the first uploads
    }
    ~DrawnScene() {
        render->Detach();
        render.reset();
        world.reset();
        std::filesystem::remove_all(data);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world->Step(1.0 / 60.0);
    }

    /// Places `count` stickers from the scene's sticker list in a grid over the picture.
    void PlaceStickers(int count) {
        PaintStickerPanel* panel = nullptr;
        for (PaintStickerPanel* p : engine::Object::FindObjectsOfType<PaintStickerPanel>(true)) {
            if (!p->list_PaintStickerPanelItem.empty()) panel = p;
        }
        if (panel == nullptr) return;
        const auto& items = panel->list_PaintStickerPanelItem;
        for (int i = 0; i < count; ++i) {
            StickerItem* thumbnail = items[static_cast<std::size_t>(i) % items.size()].get();
            if (thumbnail == nullptr) continue;
            thumbnail->SelectSticker();
            StickerItem* placed = StickerController::instance->currentActiveStickerItem.get();
            if (placed == nullptr) continue;
            const float x = -5.5f + 1.2f * static_cast<float>(i % 10);
            const float y = -3.0f + 1.4f * static_cast<float>(i / 10);
            placed->transform().SetPosition({x, y, placed->transform().position().z});
        }
        StickerController::instance->timer = false;  // they stay live: no bake
        Step(2);
    }
};

void BM_PainterFrame(benchmark::State& state) {
    DrawnScene scene(kScenes[state.range(0)]);
    scene.PlaceStickers(static_cast<int>(state.range(1)));
    for (auto _ : state) scene.world->Step(1.0 / 60.0);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const engine::DrawList list = scene.render->BuildCameraList(*engine::Camera::main());
    double covered = 0;
    for (const engine::DrawItem& item : list.items) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const engine::Vector2& c : item.quad) {
            x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
        }
        const float w = std::clamp(x1, 0.0f, 1280.0f) - std::clamp(x0, 0.0f, 1280.0f);
        const float h = std::clamp(y1, 0.0f, 720.0f) - std::clamp(y0, 0.0f, 720.0f);
        covered += static_cast<double>(w) * static_cast<double>(h);
    }
    state.counters["items"] = static_cast<double>(list.items.size());
    state.counters["item_px"] = covered;
}
BENCHMARK(BM_PainterFrame)
    ->ArgNames({"scene", "stickers"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 50})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
