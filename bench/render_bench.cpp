// One frame of a 1280 x 720 scene: 500 sprites over three sorting layers (a tenth of them rotated,
// some mirrored, all alpha-blended) under a full-screen overlay UI canvas of 50 elements, drawn by the
// render system through the software surface back end and, where a display exists, the window back
// end. Counter "fps" = frames per second.
//
// The canvas is what a colouring screen shows: a translucent full-screen panel, a tool bar laid out by
// a horizontal layout group (sprite buttons with labels), a palette of colour swatches laid out by a
// grid layout group, a progress bar drawn as a filled image, stickers, and best-fit titles. A frame
// includes the UI pass (scaler, layout, batching) as well as the drawing.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_render_device.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/window.h"
#include "engine/scenes/scene.h"
#include "engine/testing/test_world.h"
#include "engine/ui/ui.h"

#include "tests/support/ui_rect.h"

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

std::shared_ptr<Sprite> SpriteOf(std::shared_ptr<Texture2D> tex) {
    const int size = tex->width();
    return Sprite::Create(std::move(tex), Rect(0, 0, static_cast<float>(size), static_cast<float>(size)),
                          Vector2(0.5f, 0.5f), 100);
}

// A UI rectangle under `parent` with its lower-left corner at (x, y) of the parent's lower-left corner.
GameObject* UiRect(const char* name, Transform& parent, Rect r) { return zp_tests::MakeUiRect(name, parent, r); }

// A child stretched over its parent's whole rectangle (laid out by the parent).
GameObject* UiFill(const char* name, Transform& parent) {
    GameObject* go = GameObject::CreateUI(name);
    go->transform().SetParent(&parent, false);
    RectTransform* rt = go->rectTransform();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    return go;
}

Image* UiImage(GameObject* go, Color color, std::shared_ptr<Sprite> sprite = nullptr) {
    auto* img = go->AddComponent<Image>();
    img->SetColor(color);
    if (sprite) img->SetSprite(std::move(sprite));
    return img;
}

Text* UiText(GameObject* go, const std::shared_ptr<Font>& font, std::string text, int size, Color color, bool bestFit) {
    auto* t = go->AddComponent<Text>();
    t->SetFont(font);
    t->SetText(std::move(text));
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(TextAnchor::MiddleCenter);
    if (bestFit) {
        t->SetResizeTextForBestFit(true);
        t->SetResizeTextMinSize(10);
        t->SetResizeTextMaxSize(size);
    }
    return t;
}

struct Scene {
    std::unique_ptr<TestWorld> world;
    std::unique_ptr<RenderSystem> system;
    std::vector<std::shared_ptr<Sprite>> sprites;
    int uiElements = 0;

    void Build(RenderDevice& device) {
        TestWorldOptions options;
        world = std::make_unique<TestWorld>(options);
        RegisterRenderTypes();
        RegisterUiTypes();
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
            sprites.push_back(SpriteOf(Blob(size, palette[i % 4])));
        }
        const char* layers[] = {"Background", "Default", "Foreground"};
        Random::InitState(7);
        for (int i = 0; i < kSprites; ++i) {
            GameObject* go = GameObject::Create("Sprite");
            go->transform().SetPosition(
                {Random::Range(-6.4f, 6.4f), Random::Range(-3.6f, 3.6f), Random::Range(-1.0f, 1.0f)});
            if (i % 10 == 0) go->transform().SetLocalEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});
            auto* r = go->AddComponent<SpriteRenderer>();
            r->sprite = sprites[static_cast<std::size_t>(i) % sprites.size()];
            r->SetSortingLayerName(layers[i % 3]);
            r->sortingOrder = Random::Range(0, 20);
            r->flipX = i % 7 == 0;
        }

        BuildCanvas();
        world->StepFrames(1);  // first uploads and text rasterisation
    }

    void BuildCanvas() {
        std::shared_ptr<Font> font = Font::GetBuiltin("Arial.ttf");
        GameObject* canvasObject = GameObject::CreateUI("Canvas");
        canvasObject->AddComponent<Canvas>()->SetSortingOrder(10);
        auto* scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1280, 720});
        scaler->SetMatchWidthOrHeight(0.5f);
        canvasObject->AddComponent<GraphicRaycaster>();
        Transform& root = canvasObject->transform();

        std::shared_ptr<Sprite> button = SpriteOf(Blob(96, {255, 255, 255, 255}));
        std::shared_ptr<Sprite> sticker = SpriteOf(Blob(128, {255, 160, 200, 255}));

        // 1: the full-screen panel.
        UiImage(UiFill("Panel", root), Color(1, 1, 1, 0.15f));
        ++uiElements;

        // 2-18: the tool bar with eight sprite buttons, each with a label.
        GameObject* bar = UiRect("ToolBar", root, {40, 620, 1200, 90});
        UiImage(bar, Color(0.2f, 0.25f, 0.35f, 0.85f));
        auto* row = bar->AddComponent<HorizontalLayoutGroup>();
        row->SetPadding({10, 10, 5, 5});
        row->SetSpacing(10);
        row->SetChildForceExpandWidth(true);
        row->SetChildForceExpandHeight(true);
        row->SetChildControlWidth(true);
        row->SetChildControlHeight(true);
        ++uiElements;
        const char* tools[] = {"Pencil", "Brush", "Bucket", "Eraser", "Stamp", "Undo", "Redo", "Save"};
        for (const char* tool : tools) {
            GameObject* b = GameObject::CreateUI(tool);
            b->transform().SetParent(&bar->transform(), false);
            UiImage(b, Color(0.9f, 0.9f, 1.0f, 1.0f), button);
            UiText(UiFill("Label", b->transform()), font, tool, 28, Color(0.1f, 0.1f, 0.2f, 1), true);
            uiElements += 2;
        }

        // 19-39: the palette, 20 swatches in a grid of four columns.
        GameObject* palette = UiRect("Palette", root, {20, 140, 260, 460});
        UiImage(palette, Color(0.15f, 0.15f, 0.2f, 0.8f));
        auto* grid = palette->AddComponent<GridLayoutGroup>();
        grid->SetPadding({10, 10, 10, 10});
        grid->SetCellSize({55, 80});
        grid->SetSpacing({5, 10});
        grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
        grid->SetConstraintCount(4);
        ++uiElements;
        for (int i = 0; i < 20; ++i) {
            GameObject* s = GameObject::CreateUI("Swatch");
            s->transform().SetParent(&palette->transform(), false);
            const float h = static_cast<float>(i) / 20.0f;
            UiImage(s, Color(0.5f + 0.5f * std::sin(6.283f * h), 0.5f + 0.5f * std::sin(6.283f * h + 2.094f),
                             0.5f + 0.5f * std::sin(6.283f * h + 4.189f), 1.0f));
            ++uiElements;
        }

        // 40-41: the progress bar and its fill.
        UiImage(UiRect("ProgressBack", root, {340, 30, 600, 36}), Color(0.1f, 0.1f, 0.1f, 0.7f));
        Image* fill = UiImage(UiRect("ProgressFill", root, {344, 34, 592, 28}), Color(0.3f, 0.85f, 0.4f, 1));
        fill->SetType(Image::Type::Filled);
        fill->SetFillMethod(Image::FillMethod::Horizontal);
        fill->SetFillAmount(0.6f);
        uiElements += 2;

        // 42-43: title and score, best fit.
        UiText(UiRect("Title", root, {340, 540, 600, 70}), font, "Colour the picture!", 60, Color(1, 1, 1, 1), true);
        UiText(UiRect("Score", root, {1000, 30, 260, 60}), font, "Stars: 12", 40, Color(1, 0.9f, 0.2f, 1), true);
        uiElements += 2;

        // 44-49: stickers.
        for (int i = 0; i < 6; ++i) {
            UiImage(UiRect("Sticker", root,
                           {1060.0f + 60.0f * (i % 3), 200.0f + 130.0f * static_cast<float>(i / 3), 120, 120}),
                    Color(1, 1, 1, 0.9f), sticker);
            ++uiElements;
        }

        // 50: a hint line.
        UiText(UiRect("Hint", root, {340, 80, 600, 40}), font, "Tap a colour, then tap the picture", 24,
               Color(0.95f, 0.95f, 0.95f, 1), false);
        ++uiElements;
    }

    ~Scene() {
        system.reset();
        world.reset();
        SortingLayer::UseContentFolder();
    }
};

void RunFrames(benchmark::State& state, RenderDevice& device) {
    Scene scene;
    scene.Build(device);
    if (scene.uiElements != kUiElements) {
        state.SkipWithError("the canvas does not hold the planned number of elements");
        return;
    }
    for (auto _ : state) scene.world->StepFrames(1);
    state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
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

// SDL falls back to its display-less drivers when no display answers; those are only measured when
// SDL_VIDEODRIVER asks for them.
bool DisplayLess(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

void BM_FrameWindow(benchmark::State& state) {
    WindowConfig wc;
    wc.width = kWidth;
    wc.height = kHeight;
    wc.hidden = false;
    auto window = SdlWindow::Create(wc);
    if (!window) {
        state.SkipWithError("skipped: no display (SDL could not open a window)");
        return;
    }
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string driver = current != nullptr ? current : "unknown";
    const bool requested = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (DisplayLess(driver) && !requested) {
        const std::string message = "skipped: no display (SDL fell back to its '" + driver +
                                    "' video driver; set SDL_VIDEODRIVER to measure it anyway)";
        state.SkipWithError(message.c_str());
        return;
    }
    RenderDeviceConfig config;
    config.window = window->native();
    auto device = MakeRenderDevice("sdl-window", config);
    if (!device) {
        state.SkipWithError("skipped: no window renderer");
        return;
    }
    state.SetLabel("video driver " + driver +
                   (dynamic_cast<SdlRenderDevice*>(device.get()) == nullptr ? ", drawn in software"
                                                                            : ", accelerated SDL renderer"));
    RunFrames(state, *device);
    window->PumpEvents();
}
BENCHMARK(BM_FrameWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
