// One frame of a 1280 x 720 scene: 500 sprites over three sorting layers (a tenth of them rotated,
// some mirrored, all alpha-blended), drawn by the render system through the software surface back
// end and, where a window can be opened, the window back end. Counter "fps" = frames per second.
//
// The full-screen UI canvas of 50 elements is stood in for by 50 overlay quads of the same sizes
// (one full-screen panel, 49 buttons and labels) until the UI module draws real canvases here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_render_device.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/window.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 500;
constexpr int kUiElements = 50;

// A round, soft-edged blob of the size: the typical character or sticker sprite.
std::shared_ptr<Texture2D> Blob(int size, Color32 c) {
    auto tex = std::make_shared<Texture2D>(size, size);
    std::vector<Color32> px(static_cast<std::size_t>(size) * size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            float a = std::clamp(r - d, 0.0f, 1.0f);
            px[static_cast<std::size_t>(y) * size + x] = Color32(c.r, c.g, c.b, static_cast<std::uint8_t>(a * 255));
        }
    }
    tex->SetPixels32(px);
    tex->Apply();
    return tex;
}

struct Scene {
    std::unique_ptr<TestWorld> world;
    std::unique_ptr<RenderSystem> system;
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::shared_ptr<Texture2D> uiTexture;
    int overlay = 0;

    void Build(RenderDevice& device) {
        TestWorldOptions options;
        world = std::make_unique<TestWorld>(options);
        RegisterRenderTypes();
        SortingLayer::SetLayerNames({"Background", "Default", "Foreground"});
        system = std::make_unique<RenderSystem>(device);
        system->Attach(world->world());

        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 3.6f;  // 100 pixels a unit at 720 pixels high
        camera->clearFlags = CameraClearFlags::SolidColor;

        const Color32 palette[] = {{230, 57, 70, 255}, {241, 196, 15, 255}, {46, 204, 113, 255}, {52, 152, 219, 255}};
        for (int i = 0; i < 8; ++i) {
            int size = 48 + 24 * (i % 4);
            sprites.push_back(Sprite::Create(Blob(size, palette[i % 4]), Rect(0, 0, size, size), Vector2(0.5f, 0.5f), 100));
        }
        const char* layers[] = {"Background", "Default", "Foreground"};
        Random::InitState(7);
        for (int i = 0; i < kSprites; ++i) {
            GameObject* go = GameObject::Create("Sprite");
            go->transform().SetPosition({Random::Range(-6.4f, 6.4f), Random::Range(-3.6f, 3.6f), Random::Range(-1.0f, 1.0f)});
            if (i % 10 == 0) go->transform().SetLocalEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});
            auto* r = go->AddComponent<SpriteRenderer>();
            r->sprite = sprites[static_cast<std::size_t>(i) % sprites.size()];
            r->SetSortingLayerName(layers[i % 3]);
            r->sortingOrder = Random::Range(0, 20);
            r->flipX = i % 7 == 0;
        }

        // Stand-in for a full-screen canvas of 50 elements.
        uiTexture = Blob(64, {255, 255, 255, 255});
        overlay = system->AddOverlayDrawer([this](RenderContext& ctx) {
            TextureHandle h = ctx.textures.Resolve(*uiTexture);
            ctx.list.Add(DrawItem::Quad(h, Rect(0, 0, 64, 64), Rect(0, 0, kWidth, kHeight), {255, 255, 255, 40}));
            for (int i = 1; i < kUiElements; ++i) {
                float x = static_cast<float>((i * 97) % (kWidth - 160));
                float y = static_cast<float>((i * 53) % (kHeight - 60));
                DrawItem item = DrawItem::Quad(h, Rect(0, 0, 64, 64), Rect(x, y, 160, 60), {200, 220, 255, 230});
                item.order = i;
                ctx.list.Add(item);
            }
        });
        world->StepFrames(1);  // first uploads
    }

    ~Scene() {
        if (system) system->RemoveOverlayDrawer(overlay);
        system.reset();
        world.reset();
        SortingLayer::UseContentFolder();
    }
};

void RunFrames(benchmark::State& state, RenderDevice& device) {
    Scene scene;
    scene.Build(device);
    for (auto _ : state) scene.world->StepFrames(1);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameSoftwareSurface(benchmark::State& state) {
    RenderDeviceConfig config;
    config.width = kWidth;
    config.height = kHeight;
    auto device = MakeRenderDevice("sdl-surface", config);
    if (!device) {
        state.SkipWithError("no software surface");
        return;
    }
    RunFrames(state, *device);
}
BENCHMARK(BM_FrameSoftwareSurface)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameWindow(benchmark::State& state) {
    WindowConfig wc;
    wc.width = kWidth;
    wc.height = kHeight;
    wc.hidden = false;
    auto window = SdlWindow::Create(wc);
    if (!window) {
        state.SkipWithError("no window (no display)");
        return;
    }
    RenderDeviceConfig config;
    config.window = window->native();
    auto device = MakeRenderDevice("sdl-window", config);
    if (!device) {
        state.SkipWithError("no window renderer");
        return;
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    state.SetLabel(std::string("video driver ") + (driver != nullptr ? driver : "default") +
                   (static_cast<SdlRenderDevice*>(device.get())->isSoftware() ? ", drawn in software"
                                                                                 : ", accelerated SDL renderer"));
    RunFrames(state, *device);
    window->PumpEvents();
}
BENCHMARK(BM_FrameWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
