// A whole frame through the software back end of the test world: sprites on two sorting layers, an
// overlay UI canvas with an image and a text, and the screen fade over all of it.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_layer.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/screenshot_assert.h"
#include "engine/testing/world_test.h"
#include "engine/textures/sprite.h"
#include "engine/textures/texture2d.h"
#include "engine/ui/ui.h"

#include "framework/scenes/LoadingIndicator.h"
#include "framework/scenes/LoadingPercent.h"
#include "framework/scenes/LoadingProgressRect.h"
#include "framework/screen/ExternalLinkComponent.h"
#include "framework/screen/OrderedGameObject.h"
#include "framework/screen/OrderedViewsManager.h"
#include "framework/screen/ServiceFade.h"
#include "framework/screen/ServiceMessage.h"
#include "tests/support/headless.h"
#include "tests/support/reference_picture.h"
#include "tests/support/ui_rect.h"

using namespace engine;

namespace {

[[maybe_unused]] const bool kHeadless = zp_tests::UseDummyVideoDriver();

const Color32 kBackground{0, 0, 0, 255};
const Color32 kRed{255, 0, 0, 255};
const Color32 kGreen{0, 255, 0, 255};
const Color32 kBlue{0, 0, 255, 255};
const Color32 kYellow{255, 255, 0, 255};
const Color32 kCyan{0, 255, 255, 255};

/// A 160 x 90 software screen (10 pixels a world unit, world origin at pixel (80, 45)) with the
/// repository's content folder: sorting layers "Default" then "UI", the "FadeScreen" template and
/// the built-in font.
class SceneScreenshot : public WorldTest {
protected:
    void SetUp() override {
        for (auto* registerTypes : {&Nuvik::ServiceFade::Register, &Nuvik::ServiceMessage::Register,
                                    &Nuvik::OrderedGameObject::Register, &Nuvik::ExternalLinkComponent::Register})
            engine::TypeRegistry::Instance().RegisterOnce(registerTypes);
        auto& registry = TypeRegistry::Instance();
        registry.Register<LoadingIndicator>("LoadingIndicator");
        registry.Register<LoadingPercent>("LoadingPercent");
        registry.Register<LoadingProgressRect>("LoadingProgressRect");
        WorldTest::SetUp();
        RegisterUiTypes();
        SortingLayer::UseContentFolder();
        EnableRendering(tw(), 160, 90);

        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition({0, 0, -10});
        auto* camera = go->AddComponent<Camera>();
        camera->orthographicSize = 4.5f;
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::black();
    }
    void TearDown() override { WorldTest::TearDown(); }

    // A solid square of one world unit centred on `position`.
    static void MakeSquare(const char* name, Color32 colour, Vector2 position, const char* layer, int order) {
        auto texture = std::make_shared<Texture2D>(10, 10);
        texture->filterMode = FilterMode::Point;
        texture->SetPixels32(std::vector<Color32>(100, colour));
        texture->Apply();
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition({position.x, position.y, 0});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Create(texture, Rect(0, 0, 10, 10), Vector2(0.5f, 0.5f), 10.0f);
        r->SetSortingLayerName(layer);
        r->sortingOrder = order;
    }

    // A rectangle under `parent` with its lower-left corner at (x, y) screen pixels.
    static GameObject* MakeRect(const char* name, Transform& parent, Rect r) {
        return zp_tests::MakeUiRect(name, parent, r);
    }

    // Pixels of `area` within `tolerance` of `colour` in every channel.
    static int Count(const Bitmap& shot, RectInt area, Color32 colour, int tolerance = 0) {
        int n = 0;
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                const Color32 p = shot.GetPixel(x, y);
                if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                    std::abs(p.b - colour.b) <= tolerance) {
                    ++n;
                }
            }
        }
        return n;
    }

    // `over` at half alpha over `under`, per channel.
    static Color32 HalfBlend(Color32 over, Color32 under) {
        auto mix = [](int a, int b) { return static_cast<std::uint8_t>(std::lround((a + b) * 0.5)); };
        return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255};
    }
};

::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
                                         << int(expected.b) << ") within " << tolerance;
}

}  // namespace

TEST_F(SceneScreenshot, SpritesByLayerAndOrderUnderTheCanvasUnderTheHalfFade) {
    // Overlapping squares, made in an order the sort must undo: "Top" is made first and has the
    // lowest order, but its layer is drawn last; "Middle" beats "Low" on order within "Default".
    MakeSquare("Top", kGreen, {-5.0f, 0}, "UI", -10);       // pixels x 25..34
    MakeSquare("Middle", kRed, {-4.5f, 0}, "Default", 10);  // x 30..39
    MakeSquare("Low", kBlue, {-4.0f, 0}, "Default", 0);     // x 35..44; all y 40..49

    GameObject* canvasObject = GameObject::CreateUI("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({160, 90});
    // The image covers the low square's right edge; the text sits over the empty background.
    MakeRect("Panel", canvasObject->transform(), {43, 30, 30, 30})->AddComponent<Image>()->SetColor(Color(1, 1, 0, 1));
    const RectInt textArea{90, 10, 65, 40};
    auto* text = MakeRect("Label", canvasObject->transform(), Rect(90, 10, 65, 40))->AddComponent<Text>();
    std::shared_ptr<Font> font = Font::GetBuiltin("Arial.ttf");
    ASSERT_TRUE(font);
    text->SetFont(font);
    text->SetText("Hi!");
    text->SetFontSize(28);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor(Color(0, 1, 1, 1));

    StepFrames(1);
    const Bitmap scene = Screenshot(tw());
    ASSERT_EQ(scene.width, 160);
    ASSERT_EQ(scene.height, 90);
    EXPECT_EQ(scene.GetPixel(27, 45), kGreen) << "Top alone";
    EXPECT_EQ(scene.GetPixel(32, 45), kGreen) << "Top (layer UI, order -10) over Middle (layer Default, order 10)";
    EXPECT_EQ(scene.GetPixel(37, 45), kRed) << "Middle (order 10) over Low (order 0)";
    EXPECT_EQ(scene.GetPixel(41, 45), kBlue) << "Low alone";
    EXPECT_EQ(scene.GetPixel(44, 45), kYellow) << "the canvas image over Low";
    EXPECT_EQ(scene.GetPixel(58, 45), kYellow) << "the image's centre";
    EXPECT_EQ(scene.GetPixel(80, 80), kBackground);
    const int glyphPixels = Count(scene, textArea, kCyan);
    EXPECT_GT(glyphPixels, 30) << "solid glyph pixels in the text's colour";
    const int inkPixels = textArea.width * textArea.height - Count(scene, textArea, kBackground);
    EXPECT_LT(inkPixels, textArea.width * textArea.height / 2) << "glyphs, not a filled box";
    EXPECT_EQ(Count(scene, {0, 0, 160, 90}, kCyan, 40), Count(scene, textArea, kCyan, 40))
        << "no text outside its area";
    EXPECT_TRUE(MatchesReference(scene, zp_tests::ReferencePicture("layers_canvas.png"), 0, "scene"));

    // The fade shown, then held at half alpha in a colour of distinct channels.
    const Color fadeColour(0.8f, 0.4f, 0.2f, 1.0f);
    const Color32 fade32(204, 102, 51, 255);
    Nuvik::ServiceFade::FadeScreen(1.0f, 0.0f, nullptr, fadeColour);
    Nuvik::ServiceFade::SetAlpha(0.5f);
    StepFrames(1);
    const Bitmap faded = Screenshot(tw());
    EXPECT_TRUE(Near(faded.GetPixel(32, 45), HalfBlend(fade32, kGreen), 2)) << "over the top sprite";
    EXPECT_TRUE(Near(faded.GetPixel(37, 45), HalfBlend(fade32, kRed), 2)) << "over the middle sprite";
    EXPECT_TRUE(Near(faded.GetPixel(41, 45), HalfBlend(fade32, kBlue), 2)) << "over the low sprite";
    EXPECT_TRUE(Near(faded.GetPixel(58, 45), HalfBlend(fade32, kYellow), 2)) << "over the canvas image";
    EXPECT_TRUE(Near(faded.GetPixel(80, 80), HalfBlend(fade32, kBackground), 2)) << "over the background";
    EXPECT_TRUE(Near(faded.GetPixel(0, 0), HalfBlend(fade32, kBackground), 2))
        << "the corner: the fade covers the screen";
    EXPECT_EQ(Count(faded, textArea, HalfBlend(fade32, kCyan), 2), glyphPixels) << "the text under the fade";
    EXPECT_TRUE(MatchesReference(faded, zp_tests::ReferencePicture("layers_canvas_half_fade.png"), 0, "faded"));
    EXPECT_TRUE(tw().UnexpectedErrors().empty()) << ::testing::PrintToString(tw().UnexpectedErrors());
}
