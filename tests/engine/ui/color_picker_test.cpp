#include "engine/ui/color_picker.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/render/draw_list.h"

#include "ui_fixture.h"

namespace zp_tests {

using namespace engine;
namespace {

class ColorPickerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MakeEventSystem();
        Canvas* canvas = MakeCanvas("Canvas");
        // Square 0..200 x 100..300, a gap of 10, the hue bar 210..250.
        GameObject* go = MakeRect("Picker", *canvas, {0, 100, 250, 200});
        picker = go->AddComponent<ColorPicker>();
        picker->SetHueBarWidth(40);
        picker->onValueChanged.AddListener([this](Color c) { picked.push_back(c); });
    }
    ColorPicker* picker = nullptr;
    std::vector<Color> picked;
};

void ExpectNear(Color a, Color b) {
    EXPECT_NEAR(a.r, b.r, 0.02f);
    EXPECT_NEAR(a.g, b.g, 0.02f);
    EXPECT_NEAR(a.b, b.b, 0.02f);
    EXPECT_EQ(a.a, 1.0f);
}

TEST(HsvConversion, PrimaryAndGreyColoursRoundTrip) {
    const struct {
        HsvColor hsv;
        Color rgb;
    } cases[] = {
        {{0.0f, 1, 1}, Color::red()},     {{1.0f / 3, 1, 1}, Color::green()},       {{2.0f / 3, 1, 1}, Color::blue()},
        {{1.0f / 6, 1, 1}, {1, 1, 0, 1}}, {{0.0f, 0, 0.5f}, {0.5f, 0.5f, 0.5f, 1}}, {{0.0f, 0, 0}, Color::black()}};
    for (const auto& c : cases) {
        ExpectNear(HsvToRgb(c.hsv), c.rgb);
        ExpectNear(HsvToRgb(RgbToHsv(c.rgb)), c.rgb);
    }
    ExpectNear(HsvToRgb({1.0f, 1, 1}), Color::red());
}

TEST_F(ColorPickerTest, PressingAndDraggingOnTheSquareAndTheBarPickAndRaiseTheEvent) {
    TouchDown({200 - 1, 299});  // near the square's top-right: full saturation and value at hue 0
    ASSERT_EQ(picked.size(), 1u);
    ExpectNear(picked.back(), Color::red());

    TouchMove({0, 200});  // dragging past the square's left edge stays on the square: saturation 0
    ExpectNear(picked.back(), {0.5f, 0.5f, 0.5f, 1});
    TouchMove({230, 200});  // still the square's drag, clamped to its right edge, not the bar
    ExpectNear(picked.back(), {0.5f, 0.0f, 0.0f, 1});  // saturation 1, value 0.5
    TouchUp({230, 200});

    picked.clear();
    TouchDown({230, 100 + 200.0f / 3});  // the bar at a third: green hue
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_NEAR(picker->hsv().h, 1.0f / 3, 0.01f);
    TouchUp({230, 100 + 200.0f / 3});

    picked.clear();
    TouchDown({400, 400});  // beside the picker
    EXPECT_TRUE(picked.empty());
}

TEST_F(ColorPickerTest, SettingTheSameColourRaisesNothingAndNotifyCanBeOff) {
    picker->SetColor(Color::blue());
    ASSERT_EQ(picked.size(), 1u);
    picker->SetColor(Color::blue());
    EXPECT_EQ(picked.size(), 1u);
    picker->SetColor(Color::green(), false);
    EXPECT_EQ(picked.size(), 1u);
    ExpectNear(picker->CurrentColor(), Color::green());
}

TEST_F(ColorPickerTest, TheRendererDrawsTheSquareTheBarAndTheMarkers) {
    Canvas::ForceUpdateCanvases();
    DrawList overlay;
    UIRenderer::CollectOverlay(nullptr, overlay, {800, 600});
    EXPECT_GE(overlay.items.size(), 5u);  // square, ring (two quads), picked colour, bar, bar marker
}

}  // namespace
}  // namespace zp_tests
